/*
 * Collects cell writes into an in-memory workbook, checking the sheet, column and row of each, and
 * passes the workbook to the subclass's present() on finish(). Calls go startWorkbook, then the
 * writes, then finish; finish() with no workbook does nothing.
 */
#include "spreadsheet/Spreadsheet.h"

#include "spreadsheet/SpreadsheetError.h"

QString writeErrorText(int sheet, int column, int row)
{
    return QStringLiteral("Ошибка при записи: лист %1, столбец %2, строка %3").arg(sheet).arg(column).arg(row);
}

Spreadsheet::~Spreadsheet() = default;

void Spreadsheet::startWorkbook(const QString &title)
{
    if (!canStart())
        throw SpreadsheetError(QStringLiteral("Ошибка"), QStringLiteral("Невозможно открыть Microsoft Excel."));
    // Any earlier workbook is replaced by an empty one.
    m_workbook.emplace();
    m_title = title;
}

void Spreadsheet::finish()
{
    if (m_workbook)
        present(*m_workbook, m_title);
}

void Spreadsheet::writeCell(int sheet, int column, int row, const QString &text)
{
    write(sheet, column, row, text, std::nullopt);
}

void Spreadsheet::writeCell(int sheet, int column, int row, const QString &text, const CellLooks &looks)
{
    write(sheet, column, row, text, looks);
}

void Spreadsheet::writeMoment(int sheet, int column, int row, const QDateTime &moment, const CellLooks &looks)
{
    if (!moment.isValid())
        return;
    WorkbookCell *cell = write(sheet, column, row, moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), looks);
    // The cell holds the moment and drops the text format, so the spreadsheet reads it as a date;
    // the text stays as its printed form.
    cell->moment = moment;
    cell->textFormat = false;
}

WorkbookCell *Spreadsheet::write(int sheet, int column, int row, const QString &text,
                                 const std::optional<CellLooks> &looks)
{
    // An empty text returns before any check, so even a bad sheet number goes unreported.
    if (text.isEmpty())
        return nullptr;
    if (!m_workbook || sheet < 1 || sheet > m_workbook->sheets.size())
        throw SpreadsheetError(QStringLiteral("Ошибочный номер листа Microsoft Excel"),
                               writeErrorText(sheet, column, row));
    if (column < 1 || column > MaxSheetColumn || row < 1 || row > MaxSheetRow)
        throw SpreadsheetError(QStringLiteral("Ошибка Microsoft Excel"), writeErrorText(sheet, column, row));
    WorkbookSheet &target = m_workbook->sheets[sheet - 1];
    WorkbookCell &cell = target.cells[{row, column}];
    // A write without asText leaves an earlier text format in place; only writeMoment clears it.
    if (looks && looks->asText)
        cell.textFormat = true;
    cell.text = text;
    if (looks && looks->autofit) {
        if (target.fitted.size() < column)
            target.fitted.resize(column);
        target.fitted[column - 1] = true;
    }
    // A plain write keeps an earlier bold, while a formatted one sets it either way.
    if (looks)
        cell.bold = looks->bold;
    // Clears any earlier moment; writeMoment sets it again after this returns.
    cell.moment = QDateTime();
    return &cell;
}
