#pragma once

#include <QString>

// Words of the trade that several windows, reports and statements share.

// Product kind of an operation (oper.naimen): 0 is a finished product, any other value a blank.
inline constexpr const char *FinishedProductsText = "Готовая продукция";
inline constexpr const char *BlanksText = "Заготовки";
QString productKindText(int kind);

// Description of an operation in the entry dialog: "marka; type; kind".
QString operationDescription(const QString &marka, const QString &type, int kind);

// The confirmation marks that count as confirmed: "ok" and "да".
bool isConfirmed(const QString &mark);
// The mark a confirmation toggle writes: confirmed records become "no", the others "ok".
QString toggledMark(const QString &mark);
