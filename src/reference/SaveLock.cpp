#include "reference/SaveLock.h"

#include "data/LockTimeout.h"

namespace {

// One bigint key, a space apart from the entries' two-integer day locks.
const char *const LockSql = "select pg_advisory_xact_lock(hashtext(:key))";

}  // namespace

void lockUniqueKey(DataModule &data, const QString &key)
{
    waitForLock(data, HeldLock::Name, QString::fromUtf8(LockSql), {{QStringLiteral("key"), key}});
}
