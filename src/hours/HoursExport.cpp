/*
 * Writes the month's hours list into a workbook: a title, a heading row, then one row per worker
 * from the query with its day values and a total summed here. Progress is reported once before the
 * rows and again after each row. The query is closed before the workbook is finished.
 */
#include "hours/HoursExport.h"

#include "data/Dataset.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportQueries.h"
#include "spreadsheet/Spreadsheet.h"

namespace {

constexpr int Sheet = 1;
constexpr int DaysColumns = 31;
constexpr CellLooks Heading{.asText = true, .autofit = true, .bold = true};
constexpr CellLooks DayNumber{.asText = false, .autofit = true, .bold = true};
constexpr CellLooks Name{.asText = true, .autofit = true, .bold = false};
constexpr CellLooks Hours{.asText = false, .autofit = true, .bold = false};

}  // namespace

void exportHours(Dataset &query, Spreadsheet &sheet, int month, int year, const ExportProgress &progress)
{
    sheet.startWorkbook(QStringLiteral("Табель по времени %1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0')));
    openHoursSheet(query, month, year);
    const int total = query.recordCount();
    progress(0, total);
    // The name is in column 1 and the days in columns 2 to 32, so the total lands in column 33.
    constexpr int TotalColumn = DaysColumns + 2;
    sheet.writeCell(Sheet, 1, 1, monthName(month) + u' ' + QString::number(year), Heading);
    sheet.writeCell(Sheet, 1, 2, QStringLiteral("Фамилия И.О."), Heading);
    for (int day = 1; day <= DaysColumns; ++day)
        sheet.writeCell(Sheet, day + 1, 2, QString::number(day), DayNumber);
    sheet.writeCell(Sheet, TotalColumn, 2, QStringLiteral("Итого"), Heading);
    const int fio = query.fieldIndex(QStringLiteral("fio"));
    QVector<int> days;
    for (int day = 1; day <= DaysColumns; ++day)
        days << query.fieldIndex(QStringLiteral("sd%1").arg(day));
    for (int i = 0; i < total; ++i) {
        const Dataset::Row &row = query.row(i);
        // Rows 1 and 2 hold the title and the headings, so worker i is written on row i + 3.
        const int line = i + 3;
        sheet.writeCell(Sheet, 1, line, row.at(fio).toString(), Name);
        qint64 sum = 0;
        for (int day = 1; day <= DaysColumns; ++day) {
            // days holds the field indexes of sd1 to sd31 in day order, and a null value reads as
            // 0.
            const qint64 hours = row.at(days.at(day - 1)).toLongLong();
            sum += hours;
            sheet.writeCell(Sheet, day + 1, line, QString::number(hours), Hours);
        }
        sheet.writeCell(Sheet, TotalColumn, line, QString::number(sum), Hours);
        progress(i + 1, total);
    }
    query.close();
    sheet.finish();
}
