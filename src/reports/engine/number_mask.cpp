#include "reports/engine/number_mask.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace report {

namespace {

// Whole numbers below this print exactly from a 64-bit integer, with no decimal conversion.
constexpr double exactWholeLimit = 1e15;

std::optional<QString> wholeDigits(double value)
{
    const double magnitude = std::abs(value);
    if (magnitude < exactWholeLimit && magnitude == std::floor(magnitude))
        return QString::number(qint64(magnitude));
    return std::nullopt;
}

// The digits of |value| cut to 15 significant digits, in fixed notation without trailing
// zeros. Sums of prices carry binary noise in their last bits (29269.745000000003 in one
// grouping, 29269.74499999999 in another); rounding the raw digits would print the same money
// a cent apart in two reports.
QString significantDigits(double value)
{
    if (const std::optional<QString> whole = wholeDigits(value))
        return *whole;
    // d.dddddddddddddde±x: the 15 digits and where the point goes.
    char scientific[32];
    const auto end =
        std::to_chars(scientific, scientific + sizeof scientific, std::abs(value), std::chars_format::scientific, 14)
            .ptr;
    const char *exponentAt = std::find(scientific, end, 'e');
    int exponent = 0;
    std::from_chars(exponentAt + (exponentAt[1] == '+' ? 2 : 1), end, exponent);
    QByteArray digits(1, scientific[0]);
    digits.append(scientific + 2, exponentAt - scientific - 2);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QByteArray text;
    if (exponent < 0) {
        text = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= digits.size()) {
        text = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        text = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    return QString::fromLatin1(text);
}

// Adds one unit in the last place of a string of decimal digits.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

}  // namespace

std::optional<NumberMask> NumberMask::parse(const QString &mask)
{
    if (mask.isEmpty() || mask.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? mask : mask.left(point);
    const QString decimalPart = point < 0 ? QString() : mask.mid(point + 1);
    for (QChar c : integerPart + decimalPart) {
        if (c != QLatin1Char('#') && c != QLatin1Char('0'))
            return std::nullopt;
    }
    NumberMask result;
    result.m_minIntegerDigits = int(integerPart.count(QLatin1Char('0')));
    result.m_minDecimals = int(decimalPart.count(QLatin1Char('0')));
    result.m_maxDecimals = int(decimalPart.size());
    return result;
}

QString NumberMask::format(double value) const
{
    const QString digits = significantDigits(value);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integerDigits = point < 0 ? digits : digits.left(point);
    QString decimals = point < 0 ? QString() : digits.mid(point + 1);

    if (decimals.size() > m_maxDecimals) {
        const bool roundUp = decimals.at(m_maxDecimals) >= QLatin1Char('5');
        QString kept = integerDigits + decimals.left(m_maxDecimals);
        if (roundUp)
            kept = incremented(kept);
        integerDigits = kept.left(kept.size() - m_maxDecimals);
        decimals = kept.right(m_maxDecimals);
    }
    decimals = decimals.leftJustified(m_maxDecimals, QLatin1Char('0'));
    while (decimals.size() > m_minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);

    while (integerDigits.size() > 1 && integerDigits.startsWith(QLatin1Char('0')))
        integerDigits.remove(0, 1);
    if (integerDigits == QLatin1String("0") && m_minIntegerDigits == 0)
        integerDigits.clear();
    integerDigits = integerDigits.rightJustified(m_minIntegerDigits, QLatin1Char('0'));

    QString text = integerDigits;
    if (!decimals.isEmpty())
        text += QLatin1Char('.') + decimals;
    if (text.isEmpty())
        text = QStringLiteral("0");
    const bool isZero = text.count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size();
    return value < 0 && !isZero ? QLatin1Char('-') + text : text;
}

QString shortestNumberText(double value)
{
    // Sums of prices carry binary noise (0.1 + 0.2); 15 significant digits
    // drop it without losing any figure a price or a quantity has.
    const QString digits = significantDigits(value);
    if (digits == QLatin1String("0"))
        return digits;
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace report
