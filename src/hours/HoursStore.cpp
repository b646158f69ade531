/*
 * Counts workers and rebuilds a month of the hours table from the production records, with SQL
 * built here. rebuildMonth checks the month, opens a transaction, locks the month, deletes its
 * rows, refills them with one generated insert and commits. Nothing is written unless the whole
 * sequence succeeds.
 */
#include "hours/HoursStore.h"

#include "data/DataModule.h"
#include "data/Transaction.h"
#include "entries/HoursUpkeep.h"

#include <QDate>

#include <stdexcept>

namespace {

const char *const DeleteMonthSql = "delete from accounts_dep.h_tabel where month=:m and year=:y";
const char *const MonthWorkersSql =
    "select count(distinct w_id) from accounts_dep.h_tabel where month=:m and year=:y";

// Records without a worker or a shift belong to no hours row. Each day's total compares dates:
// cheaper per record than taking the day of the month out of each date.
const char *const RebuildMonthSql =
    "insert into accounts_dep.h_tabel(smena, w_id, month, year, %1)\n"
    "select smena, w_id, :m, :y, %2\n"
    "from accounts_dep.smena where data>=:first and data<:next and smena is not null and w_id is not null\n"
    "group by smena, w_id";

}  // namespace

int monthWorkerCount(DataModule &data, int month, int year)
{
    return data.scalar(QString::fromUtf8(MonthWorkersSql), {{QStringLiteral("m"), month}, {QStringLiteral("y"), year}})
        .toInt();
}

QString rebuildMonthSql()
{
    QStringList columns;
    QStringList totals;
    for (int day = 1; day <= 31; ++day) {
        columns << dayColumn(day);
        // Day N sums the records dated :first plus N−1 days. For June, day 31 gives July 1, which
        // the where clause already drops (data<:next), so the sum is null and coalesce stores 0.
        totals << QStringLiteral("coalesce(sum(time) filter (where data=:first::date+%1), 0)").arg(day - 1);
    }
    return QString::fromUtf8(RebuildMonthSql).arg(columns.join(u','), totals.join(QStringLiteral(",\n")));
}

int rebuildMonth(DataModule &data, int month, int year)
{
    const QDate first(year, month, 1);
    // Month 0 or 13 gives an invalid date, so the call throws before any transaction or lock is
    // taken.
    if (!first.isValid())
        throw std::out_of_range("month");
    Transaction transaction(data.connection());
    // The month is locked before its rows are deleted, so no other writer can change it
    // mid-rebuild.
    lockWholeMonth(data, first);
    const QVariantMap monthKey{{QStringLiteral("m"), month}, {QStringLiteral("y"), year}};
    data.execute(QString::fromUtf8(DeleteMonthSql), monthKey);
    QVariantMap fill = monthKey;
    fill.insert(QStringLiteral("first"), first);
    // This is the exclusive upper bound. For December it is January 1 of the next year.
    fill.insert(QStringLiteral("next"), first.addMonths(1));
    // The month was emptied just before, so the inserted count is the month's whole row count
    // afterwards.
    const int rows = data.execute(rebuildMonthSql(), fill);
    transaction.commit();
    return rows;
}
