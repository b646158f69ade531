#include "reference/ReferenceUses.h"

#include "data/DataModule.h"
#include "data/LockTimeout.h"
#include "data/Transaction.h"

ReferenceUses deleteUnused(DataModule &data, int id, const char *operationsSql, const char *recordsSql,
                           const QString &deleteSql)
{
    const QVariantMap key{{QStringLiteral("id"), id}};
    Transaction transaction(data.connection());
    // The delete holds the item's row until the transaction ends: a write that is adding a use
    // holds it for key share, so the delete waits for it and the counts see its use; one that
    // comes later waits for the delete and finds the item gone.
    waitForLock(data, HeldLock::Item, deleteSql, key);
    const ReferenceUses uses{operationsSql ? data.count(QString::fromUtf8(operationsSql), key) : 0,
                             data.count(QString::fromUtf8(recordsSql), key)};
    if (uses.any())
        return uses;
    transaction.commit();
    return uses;
}
