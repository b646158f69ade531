#include "reference/ReferenceUses.h"

#include "data/DataModule.h"
#include "data/Transaction.h"

ReferenceUses deleteUnused(DataModule &data, int id, const char *operationsSql, const char *recordsSql,
                           const QString &deleteSql)
{
    const QVariantMap key{{QStringLiteral("id"), id}};
    Transaction transaction(data.connection());
    const ReferenceUses uses{operationsSql ? data.count(QString::fromUtf8(operationsSql), key) : 0,
                             data.count(QString::fromUtf8(recordsSql), key)};
    if (uses.any())
        return uses;
    data.execute(deleteSql, key);
    transaction.commit();
    return uses;
}
