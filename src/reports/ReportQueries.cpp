/*
 * Builds the SQL of the period reports, the product summary and the monthly hours sheet, and opens
 * a Dataset on it. The worker statements take workerCardsSql() in their %1 slot as the person
 * table. Period queries bind :data1 and :data2 and filter rows by their naimen column through
 * keepsKind, while the hours sheet binds month and year and clears that filter. Each open function
 * closes the dataset first, so one Dataset can serve report after report.
 */
#include "reports/ReportQueries.h"

#include "data/Dataset.h"
#include "data/WorkerCards.h"

namespace {

// Gives a row per worker, product, operation type, operation and colour. kolvo is the quantity
// less defects, and summa is that quantity at each record's own price. Ordering by fio and then
// w_id keeps two workers of one name apart.
const char *const WorkersSql =
    "select smena.w_id, person.s_caption fio, sum(smena.kol_vo-smena.brak)::numeric as kolvo, \n"
    "sum((kol_vo-brak)*smena.cena) as summa,vid_oper.vid,\n"
    "izdel.nom, oper.naimen, color from %1 person,accounts_dep.smena,accounts_dep.izdel,"
    "accounts_dep.vid_oper,\n"
    "accounts_dep.oper where w_id=person.code and izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
    "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
    "group by smena.w_id, fio, izdel.nom, oper.naimen, vid_oper.vid, color order by fio, smena.w_id, izdel.nom";

// Has no worker columns. mass is izdel.massa times the net quantity, rounded to 2 places, which is
// why izdel.massa is also in the group by.
const char *const ProductsSql =
    "select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,\n"
    "izdel.nom, oper.naimen, color,  round((izdel.massa*sum(smena.kol_vo-smena.brak))::numeric,2) as mass\n"
    "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where "
    "izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
    "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
    "group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom";

// Unlike the summary, kolvo here is the gross quantity, with defects apart in brk. s_prize takes
// prize as a percent of the net sum: prize 10 on 5 good pieces at 20 gives 10.
const char *const WorkersDetailSql =
    "select smena.w_id, s_caption fio, izdel.marka, vid_oper.vid, oper.naimen, \n"
    "sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, sum((kol_vo-brak)*\n"
    // The bonus names the record's own price: accounts_dep.oper has a cena column too.
    "smena.cena) as summa, color, sum(smena.prize*(kol_vo-brak)*smena.cena/100) as s_prize \n"
    "from %1 person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,"
    "accounts_dep.vid_oper where \n"
    "smena.o_id=oper.id and smena.w_id=person.code and smena.i_id=izdel.id \n"
    "and smena.o_id=oper.id and oper.vid=vid_oper.id \n"
    "and smena.data<:data2 and smena.data>=:data1 group by smena.w_id, fio, marka, \n"
    "vid_oper.vid, oper.naimen, color order by fio, smena.w_id, marka, vid_oper.vid, oper.naimen";

// Here mass comes from the gross quantity sum(kol_vo), not the net one used in ProductsSql, and
// rows are grouped by marka as well.
const char *const ProductsDetailSql =
    "select izdel.marka, vid_oper.vid vid, oper.naimen, izdel.nom,\n"
    "sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, \n"
    "sum((kol_vo-brak)*smena.cena) as summa, color, round((izdel.massa*sum(smena.kol_vo))::numeric,2) as mass \n"
    "from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper where "
    "smena.o_id=oper.id and smena.i_id=izdel.id \n"
    "and smena.o_id=oper.id and oper.vid=vid_oper.id and smena.data<:data2 and \n"
    "smena.data>=:data1 group by izdel.nom, marka, vid_oper.vid, oper.naimen, color,massa \n"
    "order by izdel.nom,marka, vid_oper.vid, oper.naimen";

// The product summary of the spreadsheet export: the products report's rows, the mass unrounded.
const char *const ProductSummarySql =
    "select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,\n"
    "izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass \n"
    "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where "
    "izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
    "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
    "group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom";

// Yields "sum(d1) as sd1,sum(d2) as sd2,…" through sd31. The comma goes before every day but the
// first, and the second arg fills both %2 marks with the day.
QString hoursSheetSelectList()
{
    QString columns;
    for (int day = 1; day <= 31; ++day)
        columns += QStringLiteral("%1sum(d%2) as sd%2").arg(day == 1 ? "" : ",").arg(day);
    return columns;
}

}  // namespace

QString periodReportSql(PeriodReport report)
{
    // Every enumerator has its case, so the empty string at the end is reached only by a value
    // outside the enum.
    switch (report) {
    case PeriodReport::Workers:
        return QString::fromUtf8(WorkersSql).arg(workerCardsSql());
    case PeriodReport::Products:
        return QString::fromUtf8(ProductsSql);
    case PeriodReport::WorkersDetail:
        return QString::fromUtf8(WorkersDetailSql).arg(workerCardsSql());
    case PeriodReport::ProductsDetail:
        return QString::fromUtf8(ProductsDetailSql);
    }
    return {};
}

QString productSummarySql()
{
    return QString::fromUtf8(ProductSummarySql);
}

QString hoursSheetSql()
{
    return QStringLiteral("select h_tabel.w_id, person.s_caption fio,%1 from accounts_dep.h_tabel, %2 person "
                          "where\nh_tabel.w_id=person.code and month=:mnth and\n"
                          "year=:yea group by h_tabel.w_id, fio order by fio, h_tabel.w_id")
        .arg(hoursSheetSelectList(), workerCardsSql());
}

// The enum's numbers are not the column's: Finished (1) keeps naimen 0 and Blanks (2) keeps naimen
// 1. For example, Blanks with naimen 2 compares 2 with 1 and drops the row. A non-numeric naimen
// converts to 0 and so counts as finished.
bool keepsKind(ProductKind kind, const QVariant &naimen)
{
    if (kind == ProductKind::All)
        return true;
    if (naimen.isNull())
        return false;
    return naimen.toInt() == (kind == ProductKind::Finished ? 0 : 1);
}

namespace {

// The statement, both dates and the filter are all set on the closed dataset before open(). The
// filter copies kind by value and looks up the naimen column by name for each row.
void openPeriod(Dataset &query, const QString &sql, const QDate &from, const QDate &to, ProductKind kind)
{
    query.close();
    query.setSql(sql);
    query.setParam(QStringLiteral("data1"), from);
    query.setParam(QStringLiteral("data2"), to);
    query.setFilter([kind](const Dataset &dataset, const Dataset::Row &row) {
        return keepsKind(kind, row.value(dataset.fieldIndex(QStringLiteral("naimen"))));
    });
    query.open();
}

}  // namespace

void openPeriodReport(Dataset &query, PeriodReport report, const QDate &from, const QDate &to, ProductKind kind)
{
    openPeriod(query, periodReportSql(report), from, to, kind);
}

void openProductSummary(Dataset &query, const QDate &from, const QDate &to, ProductKind kind)
{
    openPeriod(query, productSummarySql(), from, to, kind);
}

void openHoursSheet(Dataset &query, int month, int year)
{
    query.close();
    query.setSql(hoursSheetSql());
    query.setParam(QStringLiteral("mnth"), month);
    query.setParam(QStringLiteral("yea"), year);
    // Without this, a kind filter left by an earlier period query on the same dataset would go on
    // applying to the hours rows.
    query.clearFilter();
    query.open();
}
