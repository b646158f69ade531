#include "entries/HoursUpkeep.h"

#include "data/DataModule.h"
#include "data/LockTimeout.h"

#include <stdexcept>
#include <tuple>

namespace {

// Saves share the month with each other; only a rebuild takes it alone.
const char *const SharedMonthLockSql = "select pg_advisory_xact_lock_shared(:month::bigint)";
const char *const WholeMonthLockSql = "select pg_advisory_xact_lock(:month::bigint)";
const char *const WorkerLockSql = "select pg_advisory_xact_lock(:worker::integer, :code::integer)";

// %1 is the day's column, %2 the day's total.
const char *const DayTotalSql =
    "(select coalesce(sum(time), 0) from accounts_dep.smena where w_id=:w and smena=:s and data=:d)";
const char *const UpdateDaySql =
    "update accounts_dep.h_tabel set %1=%2 where w_id=:w and smena=:s and month=:m and year=:y";
const char *const InsertRowSql = "insert into accounts_dep.h_tabel(smena, w_id, month, year, %1) "
                                 "select :s, :w, :m, :y, %2";
// The same upkeep as the server's function, which the accounts that add or delete records may run
// without any right on the hours table.
const char *const UpkeepSql = "select accounts_dep.upkeep_day_hours(:w, :s, :d, :add)";

// Advisory lock keys: the worker, then a code that is positive for a day and negative for a
// month, so day and month locks never collide.
qint64 dayCode(const WorkerDay &day)
{
    return day.date.toJulianDay() * 8 + day.shift;
}

qint64 monthCode(const WorkerDay &day)
{
    return -((qint64(day.date.year()) * 100 + day.date.month()) * 8 + day.shift);
}

// The whole month's key, in the one-number key space, apart from the worker-and-code pairs.
qint64 wholeMonthKey(const QDate &day)
{
    return qint64(day.year()) * 100 + day.month();
}

void lockWorker(DataModule &data, int worker, qint64 code)
{
    waitForLock(data, HeldLock::WorkerDay, QString::fromUtf8(WorkerLockSql),
                {{QStringLiteral("worker"), worker}, {QStringLiteral("code"), int(code)}});
}

}  // namespace

bool operator<(const WorkerDay &a, const WorkerDay &b)
{
    // Month before day, so taking day locks and then month locks in this order never deadlocks.
    const auto key = [](const WorkerDay &d) {
        return std::tuple(d.worker, d.date.year(), d.date.month(), d.shift, d.date.day());
    };
    return key(a) < key(b);
}

QString dayColumn(int day)
{
    if (day < 1 || day > 31)
        throw std::out_of_range("day of month");
    return QStringLiteral("d%1").arg(day);
}

void lockWorkerDay(DataModule &data, const WorkerDay &day)
{
    // The month first, then the day; two statements, so a wait that runs out names its lock.
    waitForLock(data, HeldLock::MonthRebuild, QString::fromUtf8(SharedMonthLockSql),
                {{QStringLiteral("month"), wholeMonthKey(day.date)}});
    lockWorker(data, day.worker, dayCode(day));
}

void lockWholeMonth(DataModule &data, const QDate &day)
{
    waitForLock(data, HeldLock::MonthInUse, QString::fromUtf8(WholeMonthLockSql),
                {{QStringLiteral("month"), wholeMonthKey(day)}});
}

void updateDayHours(DataModule &data, const WorkerDay &day, MissingHoursRow missing)
{
    const QVariantMap params{{QStringLiteral("w"), day.worker},
                             {QStringLiteral("s"), day.shift},
                             {QStringLiteral("m"), day.date.month()},
                             {QStringLiteral("y"), day.date.year()},
                             {QStringLiteral("d"), day.date}};
    const QString column = dayColumn(day.date.day());
    const QString total = QString::fromUtf8(DayTotalSql);
    // The month lock keeps two first saves of different days from both adding the month's row.
    lockWorker(data, day.worker, monthCode(day));
    if (data.hasRoleFunctions()) {
        QVariantMap upkeep = params;
        upkeep.insert(QStringLiteral("add"), missing == MissingHoursRow::Insert);
        data.scalar(QString::fromUtf8(UpkeepSql), upkeep);
        return;
    }
    if (data.execute(QString::fromUtf8(UpdateDaySql).arg(column, total), params) > 0 ||
        missing == MissingHoursRow::Leave)
        return;
    data.execute(QString::fromUtf8(InsertRowSql).arg(column, total), params);
}
