#pragma once

#include "spreadsheet/ExportProgress.h"

class Dataset;
class Spreadsheet;

// The monthly hours of all shifts into a new workbook of `sheet`, handed over when done: the
// month's title, the day numbers 1 to 31 always, a row per worker with the month's total.
// Throws SpreadsheetError when the workbook cannot be started or written.
void exportHours(Dataset &query, Spreadsheet &sheet, int month, int year, const ExportProgress &progress);
