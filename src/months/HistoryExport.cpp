/*
 * Writes the history into one sheet of a new workbook: a bold heading row, then one row per entry
 * in the order given, and finishes the workbook.
 */
#include "months/HistoryExport.h"

#include "months/HistoryChanges.h"
#include "months/HistoryStore.h"
#include "spreadsheet/Spreadsheet.h"

#include <QStringList>

void exportHistory(const QVector<HistoryEntry> &history, Spreadsheet &sheet)
{
    const QStringList heading{QStringLiteral("Когда"),    QStringLiteral("Таблица"), QStringLiteral("Запись"),
                              QStringLiteral("Действие"), QStringLiteral("Кто"),     QStringLiteral("Что изменено")};
    sheet.startWorkbook(QStringLiteral("История изменений"));
    for (int column = 0; column < heading.size(); ++column)
        sheet.writeCell(1, column + 1, 1, heading[column], {.asText = true, .autofit = true, .bold = true});
    const CellLooks text{.asText = true, .autofit = true};
    int row = 2;
    for (const HistoryEntry &entry : history) {
        sheet.writeMoment(1, 1, row, entry.at, {.autofit = true});
        sheet.writeCell(1, 2, row, entry.table, text);
        // The id is not forced to text, so the spreadsheet reads it as a number; an import's null
        // id leaves the cell empty.
        sheet.writeCell(1, 3, row, entry.recordId.isNull() ? QString() : entry.recordId.toString(), {.autofit = true});
        sheet.writeCell(1, 4, row, actionText(entry.action), text);
        sheet.writeCell(1, 5, row, authorText(entry), text);
        sheet.writeCell(1, 6, row, changesText(entry), text);
        ++row;
    }
    sheet.finish();
}
