#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>

#include <optional>

// One cell as the helper leaves it: the text handed over and the looks it was given.
struct WorkbookCell
{
    QString text;
    bool textFormat = false;  // number format "@": the text stays text
    bool bold = false;
    QDateTime moment;  // when valid, the cell is this date and time and `text` how it reads
};

// How a date-and-time cell reads in the spreadsheet.
inline const char *const MomentFormat = "dd.mm.yyyy hh:mm:ss";

// A sheet's cells by (row, column), both counting from 1, and which columns are fitted.
struct WorkbookSheet
{
    QMap<std::pair<int, int>, WorkbookCell> cells;
    QVector<bool> fitted;  // by column - 1

    const WorkbookCell *cell(int row, int column) const;
    bool isFitted(int column) const { return column >= 1 && column <= fitted.size() && fitted[column - 1]; }
    // The column's fitted width in character widths, from the widest text written into it.
    double fittedWidth(int column) const;
};

// A new workbook in memory: one sheet, as a new workbook of a spreadsheet application has.
struct Workbook
{
    QVector<WorkbookSheet> sheets = QVector<WorkbookSheet>(1);
};

// The largest cell address a workbook holds.
constexpr int MaxSheetRow = 1048576;
constexpr int MaxSheetColumn = 16384;

// The number a text stands for when the spreadsheet reads it as typed: digits with an optional
// sign, decimal point or comma and exponent. Anything else stays text.
std::optional<double> spreadsheetNumber(const QString &text);

// The width, in character widths, a column needs for a text.
double fittedWidth(const QString &text, bool bold);

// Writes the workbook as .xlsx. The file appears whole or not at all, and an earlier file of
// that name stays as it was when the write fails. Throws SpreadsheetError with the reason.
void saveXlsx(const Workbook &workbook, const QString &path);
