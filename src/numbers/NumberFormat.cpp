/*
 * Turns doubles into decimal text with no exponent and no grouping. significantDigits cuts the
 * magnitude to 15 significant digits in plain fixed notation. shortestNumber passes that text
 * straight to localized, while NumberMask::format first rounds and pads the same digits to the
 * picture's counts, using incremented for the carry. localized is the last step in both paths: it
 * swaps in the locale's decimal point and minus sign, so every step before it works on ASCII
 * digits, '.' and the magnitude only.
 */
#include "numbers/NumberFormat.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Whole numbers below this print exactly from a 64-bit integer, with no decimal conversion.
constexpr double ExactWholeLimit = 1e15;

// The digits of |value| cut to 15 significant digits, in fixed notation with a point and
// without trailing zeros.
QString significantDigits(double value)
{
    const double magnitude = std::abs(value);
    // Whole numbers such as 42.0 print as "42" at once; the sign is left to localized.
    if (magnitude < ExactWholeLimit && magnitude == std::floor(magnitude))
        return QString::number(qint64(magnitude));
    // d.dddddddddddddde±x: the 15 digits and where the point goes.
    char scientific[32];
    // Precision 14 means one digit before the point and 14 after it, 15 in all: 2.675 gives
    // 2.67500000000000e+00.
    const auto end =
        std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific, 14).ptr;
    const char *exponentAt = std::find(scientific, end, 'e');
    int exponent = 0;
    // from_chars reads a leading '-' but not a '+', so a '+' is skipped along with the 'e'; "e-03"
    // gives -3.
    std::from_chars(exponentAt + (exponentAt[1] == '+' ? 2 : 1), end, exponent);
    QByteArray digits(1, scientific[0]);
    // The digits without the point: "2" then "67500000000000", which the loop below trims to
    // "2675".
    digits.append(scientific + 2, exponentAt - scientific - 2);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QByteArray text;
    if (exponent < 0) {
        // A negative exponent puts -exponent-1 zeros after "0.": 0.0012 is 1.2e-03, which gives
        // "0." + "00" + "12".
        text = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= digits.size()) {
        // The point falls at or past the last digit, so zeros fill the rest: 1.5e20 gives "15"
        // followed by 19 zeros.
        text = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        // Otherwise the point goes after exponent+1 digits: "2675" with exponent 0 gives "2.675".
        text = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    return QString::fromLatin1(text);
}

// Adds one unit in the last place of a string of decimal digits.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Every digit was 9: "999" becomes "000" and then "1000".
    return QChar(u'1') + digits;
}

// Digits with a point, as the locale writes them; a figure of zeros has no sign.
QString localized(QString digits, bool negative, const QLocale &locale)
{
    // A value that rounds to zero, such as -0.001 through "#0.00", prints as "0.00" with no minus
    // sign.
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    digits.replace(u'.', locale.decimalPoint());
    return negative && !zero ? locale.negativeSign() + digits : digits;
}

}  // namespace

QLocale printedFigures()
{
    return QLocale();
}

QString shortestNumber(double value, const QLocale &locale)
{
    return localized(significantDigits(value), value < 0, locale);
}

std::optional<NumberMask> NumberMask::parse(const QString &mask)
{
    if (mask.isEmpty() || mask.count(u'.') > 1)
        return std::nullopt;
    const qsizetype point = mask.indexOf(u'.');
    const QString integerPart = point < 0 ? mask : mask.left(point);
    const QString decimalPart = point < 0 ? QString() : mask.mid(point + 1);
    for (QChar c : integerPart + decimalPart) {
        if (c != u'#' && c != u'0')
            return std::nullopt;
    }
    NumberMask result;
    // Only the count of each character matters, not its position: "#0.00#" gives at least one
    // integer digit, at least two decimals and at most three.
    result.m_minIntegerDigits = int(integerPart.count(u'0'));
    result.m_minDecimals = int(decimalPart.count(u'0'));
    result.m_maxDecimals = int(decimalPart.size());
    return result;
}

QString NumberMask::format(double value, const QLocale &locale) const
{
    const QString digits = significantDigits(value);
    const qsizetype point = digits.indexOf(u'.');
    QString integerDigits = point < 0 ? digits : digits.left(point);
    QString decimals = point < 0 ? QString() : digits.mid(point + 1);

    if (decimals.size() > m_maxDecimals) {
        const bool roundUp = decimals.at(m_maxDecimals) >= u'5';
        QString kept = integerDigits + decimals.left(m_maxDecimals);
        if (roundUp)
            kept = incremented(kept);
        // The integer part is cut from the rounded string by length, so a carry widens it: 9.995
        // through "#0.00" keeps "999", which becomes "1000" and splits into "10" and "00".
        integerDigits = kept.left(kept.size() - m_maxDecimals);
        decimals = kept.right(m_maxDecimals);
    }
    decimals = decimals.leftJustified(m_maxDecimals, u'0');
    // Zeros that were padded or kept on the right are trimmed back down to the minimum: 12.5
    // through "#0.00#" pads to "500" and trims to "50", giving "12.50".
    while (decimals.size() > m_minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);

    while (integerDigits.size() > 1 && integerDigits.startsWith(u'0'))
        integerDigits.remove(0, 1);
    // With no '0' before the point, a lone zero integer is dropped, so 0.5 through "#.00" reads
    // ".50".
    if (integerDigits == QLatin1String("0") && m_minIntegerDigits == 0)
        integerDigits.clear();
    integerDigits = integerDigits.rightJustified(m_minIntegerDigits, u'0');

    QString text = integerDigits;
    if (!decimals.isEmpty())
        text += QChar(u'.') + decimals;
    // A picture of only '#' given zero leaves no text, so "0" is written instead.
    if (text.isEmpty())
        text = QStringLiteral("0");
    return localized(text, value < 0, locale);
}
