#pragma once

#include <QLocale>
#include <QString>

// Exact decimals kept as text ("-12345678901234567890.25"), as the server writes NUMERIC:
// quantities reach 28 digits, beyond what a double holds.

// The product of two decimal texts, exact, without trailing zeros after the point; empty when
// either is not a decimal.
QString multiplyDecimals(const QString &a, const QString &b);

// A decimal text as the user reads it in `locale`: groups of thousands (when `grouped`) and the
// locale's decimal separator; other texts come back as they are.
QString localizedDecimal(const QString &decimal, const QLocale &locale, bool grouped = true);
