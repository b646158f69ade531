/*
 * Fills a Spreadsheet from a Dataset for two exports: the product summary of a period and the
 * monthly hours sheet. Each export opens its query and starts a workbook, closing the query and
 * returning false if that fails. It then names the workbook, writes a header and one line per
 * record on the first sheet, and reports progress after the header and after each row. Finally it
 * shows the workbook and closes the query.
 */
#include "reports/SpreadsheetExports.h"

#include "data/Dataset.h"
#include "data/Domain.h"
#include "reports/ReportLayouts.h"
#include "reports/Spreadsheet.h"

#include <QLocale>

#include <cmath>

namespace {

constexpr int Sheet = 1;
constexpr int DaysColumns = 31;

QString isoDate(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

}  // namespace

QString exportCaption(int written, int total)
{
    return QStringLiteral("Excel (%1 из %2)").arg(written).arg(total);
}

QString operationWithColour(const QString &type, int colour)
{
    // A colour of 0, a null colour (toInt gives 0) or a negative one leaves the type alone. ("X",
    // 3) gives "X (цвет: 3)".
    if (colour == 1)
        return type + QStringLiteral(" (грунт)");
    if (colour > 1)
        return type + QStringLiteral(" (цвет: %1)").arg(colour);
    return type;
}

QString generalNumberText(double value)
{
    // Grouping is off, so 1234.5 is not split into thousands, and the decimal mark is the default
    // locale's.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

bool exportProductSummary(Dataset &query, Spreadsheet &sheet, const QDate &from, const QDate &to, ProductKind kind,
                          const ExportProgress &progress)
{
    openProductSummary(query, from, to, kind);
    if (sheet.OpenExcel(QString()) == -1) {
        query.close();
        return false;
    }
    // to is exclusive (smena.data < :data2), so the title shows the day before it. A to set to the
    // next month's first day names the month's last day.
    sheet.setTitle(QStringLiteral("Продукция %1 — %2").arg(isoDate(from), isoDate(to.addDays(-1))));
    const int total = query.recordCount();
    progress(0, total);
    const QStringList header{QStringLiteral("Наименование"), QStringLiteral("Операция"),
                             QStringLiteral("Вид продукции"), QStringLiteral("Коробки"), QStringLiteral("Кол-во")};
    for (int column = 1; column <= header.size(); ++column)
        sheet.WriteCell(Sheet, column, 1, header.at(column - 1));
    const int nom = query.fieldIndex(QStringLiteral("nom"));
    const int vid = query.fieldIndex(QStringLiteral("vid"));
    const int color = query.fieldIndex(QStringLiteral("color"));
    const int naimen = query.fieldIndex(QStringLiteral("naimen"));
    const int mass = query.fieldIndex(QStringLiteral("mass"));
    const int kolvo = query.fieldIndex(QStringLiteral("kolvo"));
    for (int i = 0; i < total; ++i) {
        const Dataset::Row &row = query.row(i);
        const int line = i + 2;
        sheet.WriteCell(Sheet, 1, line, row.at(nom).toString());
        sheet.WriteCell(Sheet, 2, line, operationWithColour(row.at(vid).toString(), row.at(color).toInt()));
        sheet.WriteCell(Sheet, 3, line, productKindText(row.at(naimen).toInt()));
        // A null mass or quantity leaves its cell empty.
        if (!row.at(mass).isNull())
            sheet.WriteCell(Sheet, 4, line, generalNumberText(row.at(mass).toDouble()));
        if (!row.at(kolvo).isNull())
            sheet.WriteCell(Sheet, 5, line, QString::number(std::llround(row.at(kolvo).toDouble())));
        progress(i + 1, total);
    }
    sheet.ShowExcel(true);
    query.close();
    return true;
}

bool exportHours(Dataset &query, Spreadsheet &sheet, int month, int year, const ExportProgress &progress)
{
    openHoursSheet(query, month, year);
    if (sheet.OpenExcel(QString()) == -1) {
        query.close();
        return false;
    }
    sheet.setTitle(QStringLiteral("Табель по времени %1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0')));
    // Hiding only keeps the workbook in memory; nothing is handed over until the final
    // ShowExcel(true).
    sheet.ShowExcel(false);
    const int total = query.recordCount();
    progress(0, total);
    // Column 1 holds names, columns 2 to 32 the days, and column 33 the total.
    constexpr int TotalColumn = DaysColumns + 2;
    sheet.WriteCellFormatted(Sheet, 1, 1, monthName(month) + u' ' + QString::number(year), true, true, true);
    sheet.WriteCellFormatted(Sheet, 1, 2, QStringLiteral("Фамилия И.О."), true, true, true);
    for (int day = 1; day <= DaysColumns; ++day)
        sheet.WriteCellFormatted(Sheet, day + 1, 2, QString::number(day), false, true, true);
    sheet.WriteCellFormatted(Sheet, TotalColumn, 2, QStringLiteral("Итого"), true, true, true);
    const int fio = query.fieldIndex(QStringLiteral("fio"));
    QVector<int> days;
    for (int day = 1; day <= DaysColumns; ++day)
        days << query.fieldIndex(QStringLiteral("sd%1").arg(day));
    for (int i = 0; i < total; ++i) {
        const Dataset::Row &row = query.row(i);
        // Rows 1 and 2 are the month title and the column header.
        const int line = i + 3;
        sheet.WriteCellFormatted(Sheet, 1, line, row.at(fio).toString(), true, true, false);
        qint64 sum = 0;
        for (int day = 1; day <= DaysColumns; ++day) {
            // A null day converts to 0, so every day cell gets a number and counts toward the sum.
            const qint64 hours = row.at(days.at(day - 1)).toLongLong();
            sum += hours;
            sheet.WriteCellFormatted(Sheet, day + 1, line, QString::number(hours), false, true, false);
        }
        sheet.WriteCellFormatted(Sheet, TotalColumn, line, QString::number(sum), false, true, false);
        progress(i + 1, total);
    }
    sheet.ShowExcel(true);
    query.close();
    return true;
}
