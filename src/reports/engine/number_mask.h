#pragma once

#include <QString>

#include <optional>

namespace report {

// A numeric picture such as "#0.00": '0' is a digit always printed, '#' a
// digit printed only when significant, '.' the decimal point. Printed
// figures always use '.', whatever the system locale says.
class NumberMask
{
public:
    // nullopt when the text is not a picture made of '#', '0' and one '.'.
    static std::optional<NumberMask> parse(const QString &mask);

    // Rounded half away from zero on the value's first 15 significant
    // digits, so 2.675 gives "2.68" although the double lies just below it.
    QString format(double value) const;

private:
    int m_minIntegerDigits = 0;
    int m_minDecimals = 0;
    int m_maxDecimals = 0;
};

// A number as printed without a mask: 15 significant digits at most, no
// exponent and no trailing zeros (10.5 -> "10.5", 3.0 -> "3").
QString shortestNumberText(double value);

}  // namespace report
