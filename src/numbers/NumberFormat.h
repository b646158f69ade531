#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Figures as people read them, formatted here alone: grids, dialogs, lists, printed reports and
// spreadsheets call these rather than QString::number or QLocale::toString. No figure has group
// separators or an exponent; the locale gives the decimal separator and the minus sign.

// The number format of printed reports: the user's, so a printout reads as the screen does.
QLocale printedFigures();

// The value in its shortest form: at most 15 significant digits, no trailing zeros, and a
// negative zero as "0". Sums carry binary noise in their last bits (0.1 + 0.2); 15 digits
// drop it without losing any figure a price or a quantity has.
QString shortestNumber(double value, const QLocale &locale = QLocale());

// A numeric picture such as "#0.00": '0' is a digit always written, '#' a digit written only
// when significant, '.' the decimal separator.
class NumberMask
{
public:
    // Nothing when the text is not a picture made of '#', '0' and one '.'.
    static std::optional<NumberMask> parse(const QString &mask);

    // Rounded half away from zero on the value's first 15 significant digits, so 2.675 gives
    // "2.68" although the double lies just below it, and one sum added up in two orders
    // (29269.745000000003, 29269.74499999999) gives one figure.
    QString format(double value, const QLocale &locale = QLocale()) const;

private:
    int m_minIntegerDigits = 0;
    int m_minDecimals = 0;
    int m_maxDecimals = 0;
};
