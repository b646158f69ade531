/*
 * Builds the price list of operations and writes it to a spreadsheet. priceListRows runs one query
 * that joins operations with their products and operation types, turns each record into four texts
 * under a fixed header row, and closes the query. exportPriceList takes those rows and writes them
 * cell by cell into a new workbook. Only the price cells of data rows are written without the text
 * look.
 */
#include "reference/PriceList.h"

#include "data/Dataset.h"
#include "data/Domain.h"
#include "numbers/NumberFormat.h"
#include "spreadsheet/Spreadsheet.h"

namespace {

// Every cell goes to the workbook's first sheet; sheets, rows and columns are all counted from 1
// here.
constexpr int Sheet = 1;
// The price is a number; the marka, the type and the kind stay text, "0012" and "1e5" included.
constexpr int PriceColumn = 3;
constexpr CellLooks Text{.asText = true};

QString priceListSql()
{
    return QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 THEN '%1' ELSE "
                          "'%2' END)) as nmn, oper.CENA_new as cena, oper.id, oper.i_id,\n"
                          " oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER "
                          "where OPER.i_id=IZDEL.id \n"
                          "and oper.vid=vid_oper.id order by izdel.marka, vid_oper.vid, oper.naimen")
        .arg(QString::fromUtf8(FinishedProductsText), QString::fromUtf8(BlanksText));
}

}  // namespace

QList<QStringList> priceListRows(Dataset &query)
{
    query.setSql(priceListSql());
    query.clearParams();
    query.open();
    QList<QStringList> rows{
        {QStringLiteral("Марка"), QStringLiteral("Операция"), QStringLiteral("Цена"), QStringLiteral("Вид")}};
    for (int row = 0; row < query.recordCount(); ++row) {
        // A null price gives an empty cell rather than 0.
        const QVariant price = query.value(row, QStringLiteral("cena"));
        rows.push_back({query.value(row, QStringLiteral("MARKA")).toString(),
                        query.value(row, QStringLiteral("VID")).toString(),
                        price.isNull() ? QString() : shortestNumber(price.toDouble()),
                        productKindText(query.value(row, QStringLiteral("NAIMEN")).toInt())});
    }
    // The query is closed before returning, so the rows are all the caller gets from it.
    query.close();
    return rows;
}

void exportPriceList(Dataset &query, Spreadsheet &sheet)
{
    const QList<QStringList> rows = priceListRows(query);
    sheet.startWorkbook(QStringLiteral("Цены"));
    for (int row = 0; row < rows.size(); ++row) {
        // Columns run from 1 while each row list is 0-based, hence column - 1; spreadsheet rows
        // are row + 1. For example, the first operation's price, rows[1][2], lands in column 3,
        // row 2 as a number, while the header "Цена" above it stays text.
        for (int column = 1; column <= rows.at(row).size(); ++column) {
            const QString &text = rows.at(row).at(column - 1);
            if (column == PriceColumn && row > 0)
                sheet.writeCell(Sheet, column, row + 1, text);
            else
                sheet.writeCell(Sheet, column, row + 1, text, Text);
        }
    }
    // The workbook is handed over only after every cell is written.
    sheet.finish();
}
