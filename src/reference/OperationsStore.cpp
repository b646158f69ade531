/*
 * Reads and writes operations in accounts_dep.oper. Add and change each run in one transaction.
 * isDuplicate first locks the key, holds the product and the type so they stay meanwhile, then
 * counts other operations with the same key. Only when none is found does the write go on and
 * commit. An add also inserts the first norm row at the starting price, and delete is left to
 * deleteUnused with the count of shift records.
 */
#include "reference/OperationsStore.h"

#include "data/DataModule.h"
#include "data/LockTimeout.h"
#include "data/Transaction.h"
#include "reference/SaveLock.h"

namespace {

// The minimum is cast to numeric so round can take 4 decimals. Example: prices 12.345678 and 15
// give 12.3457.
const char *const BasePriceSql = "select round(min(price)::numeric, 4) as cena from accounts_dep.norm where o_id=:o";
const char *const MarkaSql = "select marka from accounts_dep.izdel where id=:id";
const char *const DuplicateSql = "select count(*) as cnt from accounts_dep.OPER where vid=:oper_vid and "
                                 "naimen=:naimen and i_id=:i_id and id<>:id";
// The new id comes back with the insert, whatever generator the column's default uses.
const char *const InsertSql = "insert into accounts_dep.oper(vid, naimen, i_id, cena_new) "
                              "values (:oper_vid, :naimen, :i_id, :cena_new) returning id";
const char *const UpdateSql = "update accounts_dep.oper set vid=:oper_vid, naimen=:naimen, i_id=:i_id where id=:id";
const char *const DeleteSql = "delete from accounts_dep.oper where id=:id";
const char *const NormInsSql = "insert into accounts_dep.norm(o_id, price, norma, prize)\n"
                               "values (:o_id, :price, 0, 0)";
// The product and the type stay until the save ends; a delete of either waits and sees it.
const char *const ReferencesSql =
    "select count(*) as cnt from (select id from accounts_dep.izdel where id=:i_id for key share) product, "
    "(select id from accounts_dep.vid_oper where id=:oper_vid for key share) type";
const char *const GoneMessage = "Изделие или вид операции удалены на другом рабочем месте. Операция не записана: "
                                "обновите списки и выберите их заново.";
const char *const RecordsSql = "select count(*) as cnt from accounts_dep.smena where o_id=:id";

// The key's values, and the operation's id (0 for a new one); a statement binds those it names.
QVariantMap keyValues(const OperationKey &key, int operation)
{
    // One map serves the duplicate check, the hold, the insert and the update. A new operation
    // binds id 0, so the check compares it with every stored operation.
    return {{QStringLiteral("oper_vid"), key.type},
            {QStringLiteral("naimen"), key.kind},
            {QStringLiteral("i_id"), key.product},
            {QStringLiteral("id"), operation}};
}

// The key, its product and its type stay locked until the transaction ends.
bool isDuplicate(DataModule &data, const OperationKey &key, int operation)
{
    // The lock name joins type, kind and product: type 4, kind 1 and product 17 give oper:4/1/17.
    // Saves of the same key take turns, while saves of other keys do not wait.
    lockUniqueKey(data, QStringLiteral("oper:%1/%2/%3").arg(key.type).arg(key.kind).arg(key.product));
    const QVariantMap values = keyValues(key, operation);
    // Expects a count of 1, found only when both the product and the type exist. Otherwise this is
    // a DatabaseError with GoneMessage, raised before any write.
    holdReferences(data, QString::fromUtf8(ReferencesSql), values, 1, QString::fromUtf8(GoneMessage));
    // The count leaves out the operation's own id, so a change that keeps its key is not a
    // duplicate.
    return data.count(QString::fromUtf8(DuplicateSql), values) > 0;
}

}  // namespace

double operationBasePrice(DataModule &data, int operation)
{
    return data.scalar(QString::fromUtf8(BasePriceSql), {{QStringLiteral("o"), operation}}).toDouble();
}

QString productMarka(DataModule &data, int product)
{
    return data.scalar(QString::fromUtf8(MarkaSql), {{QStringLiteral("id"), product}}).toString();
}

std::optional<int> addOperation(DataModule &data, const OperationKey &key, double startingPrice)
{
    Transaction transaction(data.connection());
    // Returning here, before commit, leaves nothing written.
    if (isDuplicate(data, key, 0))
        return std::nullopt;
    QVariantMap values = keyValues(key, 0);
    values.insert(QStringLiteral("cena_new"), startingPrice);
    // The insert's returning id is the new operation's id.
    const int operation = data.scalar(QString::fromUtf8(InsertSql), values).toInt();
    // The norm row is tied to the new id with norm and bonus 0, so the operation's lowest norm
    // price is the starting price from the start.
    data.execute(QString::fromUtf8(NormInsSql),
                 {{QStringLiteral("o_id"), operation}, {QStringLiteral("price"), startingPrice}});
    transaction.commit();
    return operation;
}

bool changeOperation(DataModule &data, int operation, const OperationKey &key)
{
    Transaction transaction(data.connection());
    if (isDuplicate(data, key, operation))
        return false;
    // The update names no price, so cena_new and the norm rows stay as they were.
    data.execute(QString::fromUtf8(UpdateSql), keyValues(key, operation));
    transaction.commit();
    return true;
}

ReferenceUses deleteOperation(DataModule &data, int operation)
{
    // The operations count is nullptr, so for an operation only shift records are counted.
    return deleteUnused(data, operation, nullptr, RecordsSql, QString::fromUtf8(DeleteSql));
}
