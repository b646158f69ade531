#include "data/LockTimeout.h"

#include "data/DataModule.h"

namespace {

// The server's SQLSTATE for a lock wait that ran out, kept so callers can still tell it apart.
constexpr const char *LockNotAvailable = "55P03";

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

}  // namespace

LockTimeout::LockTimeout(HeldLock lock)
    : DatabaseError(busyText(lock), QString::fromLatin1(LockNotAvailable))
    , m_lock(lock)
{}

void waitForLock(DataModule &data, HeldLock lock, const QString &sql, const QVariantMap &params)
{
    waiting(lock, [&] { return data.execute(sql, params); });
}

void holdReferences(DataModule &data, const QString &countSql, const QVariantMap &params, int expected,
                    const QString &goneText)
{
    if (waiting(HeldLock::Item, [&] { return data.count(countSql, params); }) < expected)
        throw DatabaseError(goneText);
}
