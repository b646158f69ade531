#pragma once

#include "ui/DatasetModel.h"

#include <QColor>

class Clock;

// Colour of the "OK" cell: green for a confirmed record, red otherwise.
QColor confirmationColor(const QString &mark);

// Columns of the records grid, in order.
QVector<GridColumn> timesheetColumns(const Clock &clock);
