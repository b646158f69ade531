#pragma once

#include <QList>
#include <QStringList>

class Dataset;
class Spreadsheet;

// The price list: every operation, with or without norm rows, at its starting price.

// The texts of its cells, read through `query`: the header row, then one row per operation
// ordered by marka, type and kind. A price is written in full, in the user's number format.
QList<QStringList> priceListRows(Dataset &query);

// Writes those rows into a new workbook of `sheet`, handed over when done. Throws
// SpreadsheetError when the workbook cannot be started or written.
void exportPriceList(Dataset &query, Spreadsheet &sheet);
