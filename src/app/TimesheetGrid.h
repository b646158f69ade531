#pragma once

#include "DatasetModel.h"

#include <QColor>

// The confirmation marks that count as confirmed.
bool isConfirmed(const QString &mark);
// The mark a double click writes: confirmed records become "no", the others "ok".
QString toggledMark(const QString &mark);
// Colour of the "OK" cell: green for a confirmed record, red otherwise.
QColor confirmationColor(const QString &mark);

// Columns of the records grid, in order.
QVector<GridColumn> timesheetColumns();
