#pragma once

#include <QVector>

class Spreadsheet;
struct HistoryEntry;

// The changes as a workbook, one row per change under a heading row: when (a date and time the
// spreadsheet reads as one), the table and the row's id, the action, who made it and what
// changed. Texts are written as texts, so a role or a field that looks like a number stays as
// it was told.
void exportHistory(const QVector<HistoryEntry> &history, Spreadsheet &sheet);
