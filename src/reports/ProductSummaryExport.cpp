/*
 * Writes the product summary of a period into a new spreadsheet workbook, in this order: start the
 * workbook, open the query, write the header row, write one line per record, close the query,
 * finish the workbook. `to` is the first day after the period, so the workbook's title shows the
 * day before it. `progress` is called once before any row, with 0, and again after each written
 * row, so the caller can show "written of total".
 */
#include "reports/ProductSummaryExport.h"

#include "data/Dataset.h"
#include "data/Domain.h"
#include "numbers/NumberFormat.h"
#include "spreadsheet/Spreadsheet.h"

#include <cmath>

namespace {

constexpr int Sheet = 1;
// Groups, operations and kinds stay text ("001" is no number); masses and quantities are numbers.
constexpr CellLooks Text{.asText = true};

QString isoDate(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

}  // namespace

// Colour 1 adds the primer note, and any colour above 1 adds its number: type "X" with colour 7
// gives "X (цвет: 7)". Zero or a negative colour returns the type unchanged.
QString operationWithColour(const QString &type, int colour)
{
    if (colour == 1)
        return type + QStringLiteral(" (грунт)");
    if (colour > 1)
        return type + QStringLiteral(" (цвет: %1)").arg(colour);
    return type;
}

void exportProductSummary(Dataset &query, Spreadsheet &sheet, const QDate &from, const QDate &to, ProductKind kind,
                          const ExportProgress &progress)
{
    sheet.startWorkbook(QStringLiteral("Продукция %1 — %2").arg(isoDate(from), isoDate(to.addDays(-1))));
    openProductSummary(query, from, to, kind);
    const int total = query.recordCount();
    // Called with 0 before the first row, so the progress shows the new total at once.
    progress(0, total);
    const QStringList header{QStringLiteral("Наименование"), QStringLiteral("Операция"),
                             QStringLiteral("Вид продукции"), QStringLiteral("Коробки"), QStringLiteral("Кол-во")};
    for (int column = 1; column <= header.size(); ++column)
        sheet.writeCell(Sheet, column, 1, header.at(column - 1), Text);
    // Field indexes are looked up once, not for every row.
    const int nom = query.fieldIndex(QStringLiteral("nom"));
    const int vid = query.fieldIndex(QStringLiteral("vid"));
    const int color = query.fieldIndex(QStringLiteral("color"));
    const int naimen = query.fieldIndex(QStringLiteral("naimen"));
    const int mass = query.fieldIndex(QStringLiteral("mass"));
    const int kolvo = query.fieldIndex(QStringLiteral("kolvo"));
    for (int i = 0; i < total; ++i) {
        const Dataset::Row &row = query.row(i);
        const int line = i + 2;
        sheet.writeCell(Sheet, 1, line, row.at(nom).toString(), Text);
        sheet.writeCell(Sheet, 2, line, operationWithColour(row.at(vid).toString(), row.at(color).toInt()), Text);
        sheet.writeCell(Sheet, 3, line, productKindText(row.at(naimen).toInt()), Text);
        // A null mass leaves the cell empty instead of writing 0.
        if (!row.at(mass).isNull())
            sheet.writeCell(Sheet, 4, line, shortestNumber(row.at(mass).toDouble()));
        if (!row.at(kolvo).isNull())
            sheet.writeCell(Sheet, 5, line, QString::number(std::llround(row.at(kolvo).toDouble())));
        progress(i + 1, total);
    }
    query.close();
    sheet.finish();
}
