/*
 * Takes transaction-scoped PostgreSQL advisory locks keyed by a hash of a text. Both functions
 * wait through waitForLock with HeldLock::Name.
 */
#include "reference/SaveLock.h"

#include "data/LockTimeout.h"

namespace {

// One bigint key, a space apart from the entries' two-integer day locks.
const char *const LockSql = "select pg_advisory_xact_lock(hashtext(:key))";
// upper runs on the server after joining the space, so "abc" and "ABC" in one space hash to one
// key.
const char *const NameLockSql = "select pg_advisory_xact_lock(hashtext(:space || upper(:name)))";

}  // namespace

void lockUniqueKey(DataModule &data, const QString &key)
{
    waitForLock(data, HeldLock::Name, QString::fromUtf8(LockSql), {{QStringLiteral("key"), key}});
}

void lockUniqueName(DataModule &data, const QString &space, const QString &name)
{
    waitForLock(data, HeldLock::Name, QString::fromUtf8(NameLockSql),
                {{QStringLiteral("space"), space}, {QStringLiteral("name"), name}});
}
