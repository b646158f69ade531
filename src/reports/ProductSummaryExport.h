#pragma once

#include "reports/ReportQueries.h"
#include "spreadsheet/ExportProgress.h"

#include <QDate>

class Dataset;
class Spreadsheet;

// The product summary of a period into a new workbook of `sheet`, handed over when done.
// `query` reads the rows (its kind filter applied). Throws SpreadsheetError when the workbook
// cannot be started or written.
void exportProductSummary(Dataset &query, Spreadsheet &sheet, const QDate &from, const QDate &to, ProductKind kind,
                          const ExportProgress &progress);

// Column 2 of the product summary: the operation type and the colour.
QString operationWithColour(const QString &type, int colour);
