#pragma once

#include "reports/ReportQueries.h"

#include <QDate>

#include <functional>

class Dataset;
class Spreadsheet;

// Told the rows written so far and how many there are, after the header and after each row.
using ExportProgress = std::function<void(int written, int total)>;

// The product summary of a period into a new workbook of `sheet`, shown when done. `query`
// reads the rows (its kind filter applied). False when no workbook could be started.
bool exportProductSummary(Dataset &query, Spreadsheet &sheet, const QDate &from, const QDate &to, ProductKind kind,
                          const ExportProgress &progress);

// The monthly hours of all shifts into a new workbook of `sheet`, shown when done: the month's
// title, the day numbers 1 to 31 always, a row per worker with the month's total.
bool exportHours(Dataset &query, Spreadsheet &sheet, int month, int year, const ExportProgress &progress);

// "Excel (k из N)": the export buttons' progress caption.
QString exportCaption(int written, int total);

// Column 2 of the product summary: the operation type and the colour.
QString operationWithColour(const QString &type, int colour);
// Column 4 of the product summary: the shortest text of the number, up to 15 digits.
QString generalNumberText(double value);
