#pragma once

#include "ui/DatasetModel.h"

#include <QColor>

// Colour of the "OK" cell: green for a confirmed record, red otherwise.
QColor confirmationColor(const QString &mark);

// Columns of the records grid, in order.
QVector<GridColumn> timesheetColumns();
