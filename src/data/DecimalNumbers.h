#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Decimal numbers as the editors take them and the lists show them.

// What a decimal field makes of a typed character: digits stay, "." and "," both become the
// decimal comma, anything else is dropped (nothing).
std::optional<QChar> decimalKey(QChar typed);

// A decimal text with one comma or point as its separator, blanks around it ignored; nothing
// when the text is empty or is not such a number.
std::optional<double> readDecimal(const QString &text);

// The most significant digits any decimal keeps through a double (a float column) unchanged.
constexpr int DoubleDigits = 15;
// How many significant digits a decimal text holds: its digits without the zeros that lead or
// trail them ("0,0120" has 2, "1200" has 2).
int significantDigits(const QString &text);

