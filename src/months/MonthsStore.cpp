/*
 * Runs the SQL behind closing and reopening months, listing the closed months and summing a
 * month's records. A month is keyed by its year and month number, so any day in it stands for the
 * whole month. closeMonth and reopenMonth each run their statements in one transaction and turn
 * the count of affected rows into an outcome. The readers open a query, copy what they need and
 * close it.
 */
#include "months/MonthsStore.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "entries/HoursUpkeep.h"

namespace {

// The conflict clause makes a second close insert nothing instead of failing, and closeMonth
// reports that as AlreadyClosed.
const char *const CloseSql =
    "insert into accounts_dep.closed_month(year, month) values(:y, :m) on conflict (year, month) do nothing";
// The server asks for the reason in the same transaction as the reopening.
const char *const ReasonSql = "select set_config('piecework.reopen_reason', :reason, true)";
const char *const ReopenSql = "delete from accounts_dep.closed_month where year=:y and month=:m";
const char *const ListSql =
    "select year, month, closed_at::timestamp as closed_at, program_role, workstation, db_user "
    "from accounts_dep.closed_month order by year desc, month desc";
const char *const IsClosedSql = "select count(*) as cnt from accounts_dep.closed_month where year=:y and month=:m";
// The range is half-open, from the month's first day up to the next month's first day. Each
// record's amount is rounded to two places before it is summed, and coalesce makes a month with no
// records give 0 instead of null.
const char *const TotalsSql =
    "select count(*), coalesce(sum(round((kol_vo-brak)*cena::numeric, 2)), 0)::float8 "
    "from accounts_dep.smena where data>=:first and data<:next";

QVariantMap monthKey(const QDate &day)
{
    return {{QStringLiteral("y"), day.year()}, {QStringLiteral("m"), day.month()}};
}

QDate firstDay(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

}  // namespace

CloseOutcome closeMonth(DataModule &data, const QDate &day)
{
    Transaction transaction(data.connection());
    // Called after the transaction opens and before the insert, always with the month's first day,
    // whatever day was passed in.
    lockWholeMonth(data, firstDay(day));
    const int added = data.execute(QString::fromUtf8(CloseSql), monthKey(day));
    transaction.commit();
    return added > 0 ? CloseOutcome::Closed : CloseOutcome::AlreadyClosed;
}

ReopenOutcome reopenMonth(DataModule &data, const QDate &day, const QString &reason)
{
    // A reason made only of spaces counts as missing, and nothing is sent to the server in that
    // case.
    if (reason.trimmed().isEmpty())
        return ReopenOutcome::ReasonMissing;
    Transaction transaction(data.connection());
    // The third argument, true, makes the setting local to this transaction: it is in place for
    // the delete below and gone after the commit. The trimmed text is what gets stored.
    data.scalar(QString::fromUtf8(ReasonSql), {{QStringLiteral("reason"), reason.trimmed()}});
    const int removed = data.execute(QString::fromUtf8(ReopenSql), monthKey(day));
    transaction.commit();
    // No row deleted means the month was not closed in the first place.
    return removed > 0 ? ReopenOutcome::Reopened : ReopenOutcome::NotClosed;
}

QVector<ClosedMonthRow> closedMonths(DataModule &data)
{
    const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("closed_months"));
    query->setSql(QString::fromUtf8(ListSql));
    query->open();
    QVector<ClosedMonthRow> rows;
    for (int row = 0; row < query->recordCount(); ++row) {
        const auto value = [&](const char *field) { return query->value(row, QString::fromLatin1(field)); };
        // Each row becomes the first day of its month, so the month field always has day 1.
        rows.push_back({QDate(value("year").toInt(), value("month").toInt(), 1), value("closed_at").toDateTime(),
                        value("program_role").toString(), value("workstation").toString(),
                        value("db_user").toString()});
    }
    query->close();
    return rows;
}

bool isMonthClosed(DataModule &data, const QDate &day)
{
    return data.count(QString::fromUtf8(IsClosedSql), monthKey(day)) > 0;
}

MonthTotals monthTotals(DataModule &data, const QDate &day)
{
    const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("month_totals"));
    query->setSql(QString::fromUtf8(TotalsSql));
    // For a day in December, addMonths carries the upper bound into January of the next year.
    query->setParams({{QStringLiteral("first"), firstDay(day)}, {QStringLiteral("next"), firstDay(day).addMonths(1)}});
    query->open();
    // An aggregate without group by returns one row, so row 0 exists even for a month with no
    // records.
    const MonthTotals totals{query->row(0).value(0).toLongLong(), query->row(0).value(1).toDouble()};
    query->close();
    return totals;
}
