/*
 * Multiplies and formats exact decimal texts without ever converting them to a double. parse()
 * splits a text into its sign, all of its digits and how many of those digits follow the point.
 * Both public functions start from that parse.
 */
#include "data/DecimalText.h"

#include <QRegularExpression>

#include <vector>

namespace {

struct Parsed
{
    bool negative = false;
    QString digits;  // integer and fraction digits together
    int scale = 0;   // how many of them follow the point
};

bool parse(const QString &text, Parsed &out)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*([-+]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch match = decimal.match(text);
    // At least one digit is required on one side of the point, so "-.5" parses (digits "5", scale
    // 1) while "." and "" do not.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return false;
    out.negative = match.captured(1) == QLatin1String("-");
    out.digits = match.captured(2) + match.captured(3);
    out.scale = int(match.captured(3).size());
    return true;
}

}  // namespace

QString multiplyDecimals(const QString &a, const QString &b)
{
    Parsed x;
    Parsed y;
    if (!parse(a, x) || !parse(b, y))
        return {};
    // Schoolbook multiplication, least significant digit first.
    std::vector<int> product(size_t(x.digits.size() + y.digits.size()), 0);
    for (qsizetype i = x.digits.size() - 1; i >= 0; --i) {
        for (qsizetype j = y.digits.size() - 1; j >= 0; --j) {
            // The position counts from the least significant digit. Carrying after each addition
            // keeps every cell between 0 and 9, and the vector's length, the sum of both digit
            // counts, is enough for the largest product.
            const size_t at = size_t((x.digits.size() - 1 - i) + (y.digits.size() - 1 - j));
            product[at] += x.digits.at(i).digitValue() * y.digits.at(j).digitValue();
            product[at + 1] += product[at] / 10;
            product[at] %= 10;
        }
    }
    QString digits;
    for (auto it = product.rbegin(); it != product.rend(); ++it)
        digits += QChar(u'0' + *it);
    // Worked example: "1.5" times "-2" gives the digits "030" with scale 1, so whole "03" becomes
    // "3", fraction "0" becomes empty, and the result is "-3".
    const int scale = x.scale + y.scale;
    QString whole = digits.left(digits.size() - scale);
    QString fraction = digits.right(scale);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // A zero product never takes a minus sign, so "-0" times "5" gives "0".
    const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
    return (x.negative != y.negative && !zero ? QStringLiteral("-") : QString()) + whole +
           (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
}

QString localizedDecimal(const QString &decimal, const QLocale &locale, bool grouped)
{
    Parsed parsed;
    if (!parse(decimal, parsed))
        return decimal;
    QString whole = parsed.digits.left(parsed.digits.size() - parsed.scale);
    const QString fraction = parsed.digits.right(parsed.scale);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (grouped && !(locale.numberOptions() & QLocale::OmitGroupSeparator)) {
        // Separators go in from the right every three digits: "1234567" gets them at positions 4
        // and then 1, which gives "1 234 567" in a locale that groups with spaces.
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, locale.groupSeparator());
    }
    return (parsed.negative ? locale.negativeSign() : QString()) + whole +
           (fraction.isEmpty() ? QString() : locale.decimalPoint() + fraction);
}
