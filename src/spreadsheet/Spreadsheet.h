#pragma once

#include "spreadsheet/Workbook.h"

#include <QString>

#include <optional>

// What a formatted write sets beyond the text.
struct CellLooks
{
    bool asText = false;  // number format "@": the text stays text, and stays so once given
    bool autofit = false;
    bool bold = false;
};

// The spreadsheet writer: builds one workbook in memory and hands it over when finished. Every
// failure, from a cell that cannot be written to a file that cannot, throws SpreadsheetError.
// Each variant of the program (the launcher's, the hours sheet's) has an instance of its own.
class Spreadsheet
{
public:
    Spreadsheet() = default;
    virtual ~Spreadsheet();
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;

    // A new, empty workbook; `title` says what it holds, for its file name:
    // "Продукция 2026-11-01 — 2026-11-30".
    void startWorkbook(const QString &title);
    // An empty text touches nothing.
    void writeCell(int sheet, int column, int row, const QString &text);
    void writeCell(int sheet, int column, int row, const QString &text, const CellLooks &looks);
    // A date and time the spreadsheet reads as one, shown to the second; an invalid one
    // touches nothing.
    void writeMoment(int sheet, int column, int row, const QDateTime &moment, const CellLooks &looks = {});
    // Hands the workbook over (as a file, to the desktop).
    void finish();

    QString title() const { return m_title; }
    // The workbook being filled; none before the first started one.
    const Workbook *workbook() const { return m_workbook ? &*m_workbook : nullptr; }

protected:
    // Whether a spreadsheet can be made at all.
    virtual bool canStart() { return true; }
    // Hands the finished workbook to the user; throws SpreadsheetError when it cannot.
    virtual void present(const Workbook &workbook, const QString &title) = 0;

private:
    WorkbookCell *write(int sheet, int column, int row, const QString &text, const std::optional<CellLooks> &looks);

    std::optional<Workbook> m_workbook;
    QString m_title;
};

// The text of a failed write: the sheet, then the column, then the row.
QString writeErrorText(int sheet, int column, int row);
