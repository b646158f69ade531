#include "data/LockTimeout.h"

#include "data/Connection.h"
#include "data/DataModule.h"

namespace {

// The server's SQLSTATE for a lock wait that ran out, kept so callers can still tell it apart.
constexpr const char *LockNotAvailable = "55P03";

// Two-integer keys below the workers' ids, which the entries' day locks use: one an import holds
// while it runs, and one that it holds exclusively and every write holds shared.
const char *const ImportRunningSql = "select pg_try_advisory_xact_lock(-1, 1)";
const char *const WritesLockedOutSql = "select pg_advisory_xact_lock(-1, 2)";
const char *const WriteAdmittedSql = "select pg_advisory_xact_lock_shared(-1, 2)";
// The same without waiting, then the caller's locks (%1) unless it was refused; in that order.
const char *const TryAdmittedSql =
    "select case when pg_try_advisory_xact_lock_shared(-1, 2) then %1 else false end as taken";
const char *const TryLocksSql = "select %1 as taken";

QString busyText(HeldLock lock)
{
    switch (lock) {
    case HeldLock::WorkerDay:
        return QStringLiteral("Другое рабочее место сейчас записывает данные этого рабочего за этот день. Ничего не "
                              "записано, введённые данные остались в окне: попробуйте ещё раз через минуту.");
    case HeldLock::MonthRebuild:
        return QStringLiteral("Другое рабочее место сейчас перестраивает табель этого месяца. Ничего не записано, "
                              "введённые данные остались в окне: попробуйте ещё раз через минуту.");
    case HeldLock::MonthInUse:
        return QStringLiteral("Другое рабочее место сейчас записывает данные этого месяца. Табель не перестроен: "
                              "попробуйте ещё раз через минуту.");
    case HeldLock::Name:
        return QStringLiteral("Другое рабочее место сейчас записывает такое же название. Ничего не записано, "
                              "введённые данные остались в окне: попробуйте ещё раз через минуту.");
    case HeldLock::Item:
        return QStringLiteral("Другое рабочее место сейчас изменяет, удаляет или использует эту же запись "
                              "справочника. Ничего не изменено: попробуйте ещё раз через минуту.");
    case HeldLock::ImportRunning:
        return QStringLiteral("Сейчас идёт импорт старой базы данных, он заменяет справочники, записи смен и "
                              "табель. Ничего не записано, введённые данные остались в окне: попробуйте ещё раз, "
                              "когда импорт закончится.");
    }
    return {};
}

template <typename Statement>
auto waiting(HeldLock lock, Statement statement)
{
    try {
        return statement();
    } catch (const DatabaseError &error) {
        if (error.isLockTimeout())
            throw LockTimeout(lock);
        throw;
    }
}

// The transaction whose write was last admitted past a running import.
thread_local quint64 admittedTransaction = 0;

bool isAdmitted(DataModule &data)
{
    return data.inTransaction() && data.connection().transactionSerial() == admittedTransaction;
}

void markAdmitted(DataModule &data)
{
    if (data.inTransaction())
        admittedTransaction = data.connection().transactionSerial();
}

// Waits for a running import once a transaction: the shared lock stays until the transaction ends.
void admitWrite(DataModule &data)
{
    if (isAdmitted(data))
        return;
    waiting(HeldLock::ImportRunning, [&] { return data.execute(QString::fromUtf8(WriteAdmittedSql)); });
    markAdmitted(data);
}

}  // namespace

LockTimeout::LockTimeout(HeldLock lock)
    : DatabaseError(busyText(lock), QString::fromLatin1(LockNotAvailable))
    , m_lock(lock)
{}

void waitForLock(DataModule &data, HeldLock lock, const QString &sql, const QVariantMap &params)
{
    admitWrite(data);
    waiting(lock, [&] { return data.execute(sql, params); });
}

bool tryWriteLocks(DataModule &data, const QString &tryLocks, const QVariantMap &params)
{
    const QString sql = QString::fromUtf8(isAdmitted(data) ? TryLocksSql : TryAdmittedSql).arg(tryLocks);
    if (!data.scalar(sql, params).toBool())
        return false;
    markAdmitted(data);
    return true;
}

void holdReferences(DataModule &data, const QString &countSql, const QVariantMap &params, int expected,
                    const QString &goneText)
{
    admitWrite(data);
    if (waiting(HeldLock::Item, [&] { return data.count(countSql, params); }) < expected)
        throw DatabaseError(goneText);
}

bool lockOutWrites(DataModule &data)
{
    if (!data.scalar(QString::fromUtf8(ImportRunningSql)).toBool())
        return false;
    data.execute(QString::fromUtf8(WritesLockedOutSql));
    return true;
}
