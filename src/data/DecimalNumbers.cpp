/*
 * Turns typed characters and texts into decimals that use either "," or "." as the separator.
 */
#include "data/DecimalNumbers.h"

#include <QRegularExpression>

std::optional<QChar> decimalKey(QChar typed)
{
    if (typed >= u'0' && typed <= u'9')
        return typed;
    if (typed == u'.' || typed == u',')
        return QChar(u',');
    return std::nullopt;
}

std::optional<double> readDecimal(const QString &text)
{
    // Accepts "12", "12,", "12,5" and ",5"; rejects a sign, a second separator or an empty text.
    static const QRegularExpression number(QStringLiteral("^(\\d+[.,]?\\d*|[.,]\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    QString plain = trimmed;
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

int significantDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    const qsizetype first = digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    if (first < 0)
        return 0;
    // For "0,0120" the digits are "00120": the first nonzero digit is at 2 and the last at 3,
    // which gives 2.
    return int(digits.lastIndexOf(QRegularExpression(QStringLiteral("[1-9]"))) - first + 1);
}
