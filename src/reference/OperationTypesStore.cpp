/*
 * Writes operation types. saveOperationType locks the name, checks it and stores it in one
 * transaction, while deleteOperationType passes its two counting statements and the delete to
 * deleteUnused.
 */
#include "reference/OperationTypesStore.h"

#include "data/DataModule.h"
#include "data/Transaction.h"
#include "reference/SaveLock.h"

namespace {

// Both sides are put in upper case by the server, so the check agrees with itself on every letter.
const char *const DuplicateSql =
    "select count(*) as cnt from accounts_dep.vid_oper where upper(vid)=upper(:vid) and id<>:id";
const char *const InsertSql = "insert into accounts_dep.vid_oper(vid) values (:vid)";
const char *const UpdateSql = "update accounts_dep.vid_oper set vid=:vid where id=:id";
const char *const OperationsSql = "select count(*) as cnt from accounts_dep.oper where vid=:id";
const char *const RecordsSql = "select count(*) as cnt from accounts_dep.smena, accounts_dep.oper "
                               "where smena.o_id=oper.id and oper.vid=:id";
const char *const DeleteSql = "delete from accounts_dep.vid_oper where id=:id";

}  // namespace

bool saveOperationType(DataModule &data, std::optional<int> id, const QString &name)
{
    // A new type binds id 0, so the duplicate check compares it with every stored type; the insert
    // names only vid.
    const QVariantMap values{{QStringLiteral("vid"), name}, {QStringLiteral("id"), id.value_or(0)}};
    Transaction transaction(data.connection());
    // The name's lock is taken inside the transaction and before the duplicate count, so the count
    // and the write that follows it stay together.
    lockUniqueName(data, QStringLiteral("vid_oper:"), name);
    // Example: saving "сверловка" while "СВЕРЛОВКА" exists under another id counts 1 and returns
    // false before any write or commit.
    if (data.count(QString::fromUtf8(DuplicateSql), values) > 0)
        return false;
    data.execute(QString::fromUtf8(id ? UpdateSql : InsertSql), values);
    transaction.commit();
    return true;
}

ReferenceUses deleteOperationType(DataModule &data, int id)
{
    // The two counts go in as raw SQL text; the window reads their results as uses.operations and
    // uses.records.
    return deleteUnused(data, id, OperationsSql, RecordsSql, QString::fromUtf8(DeleteSql));
}
