/*
 * Builds the shared operation texts and reads and flips confirmation marks.
 */
#include "data/Domain.h"

QString productKindText(int kind)
{
    return QString::fromUtf8(kind == 0 ? FinishedProductsText : BlanksText);
}

QString operationDescription(const QString &marka, const QString &type, int kind)
{
    return marka.trimmed() + QStringLiteral("; ") + type.trimmed() + QStringLiteral("; ") + productKindText(kind);
}

bool isConfirmed(const QString &mark)
{
    return mark == QLatin1String("ok") || mark == QStringLiteral("да");
}

QString toggledMark(const QString &mark)
{
    // Both "ok" and "да" become "no"; any other mark, empty included, becomes "ok".
    return isConfirmed(mark) ? QStringLiteral("no") : QStringLiteral("ok");
}
