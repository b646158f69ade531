#pragma once

#include <QList>
#include <QStringList>

class Dataset;
class Spreadsheet;

// The price list: every operation, with or without norm rows, at its starting price.

// The texts of its cells, read through `query`: the header row, then one row per operation
// ordered by marka, type and kind. A price is written in full, in the user's number format.
QList<QStringList> priceListRows(Dataset &query);

// Writes those rows into a new workbook of `sheet`, shown when done. False when no workbook
// could be started.
bool exportPriceList(Dataset &query, Spreadsheet &sheet);
