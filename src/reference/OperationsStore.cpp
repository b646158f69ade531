#include "reference/OperationsStore.h"

#include "data/DataModule.h"
#include "data/Transaction.h"
#include "reference/SaveLock.h"

namespace {

const char *const BasePriceSql = "select round(min(price)::numeric, 4) as cena from accounts_dep.norm where o_id=:o";
const char *const MarkaSql = "select marka from accounts_dep.izdel where id=:id";
const char *const DuplicateSql = "select count(*) as cnt from accounts_dep.OPER where vid=:oper_vid and "
                                 "naimen=:naimen and i_id=:i_id and id<>:id";
// The id the insert of Oper_ins just generated on this connection.
const char *const NewOperationSql = "select currval(pg_get_serial_sequence('accounts_dep.oper', 'id'))";
const char *const NormInsSql = "insert into accounts_dep.norm(o_id, price, norma, prize)\n"
                               "values (:o_id, :price, 0, 0)";
const char *const RecordsSql = "select count(*) as cnt from accounts_dep.smena where o_id=:id";

const char *const DuplicateMessage = "Операция с такими параметрами уже заведена!";

// Refuses a duplicate with the module's message; the key stays locked until the transaction ends.
bool isDuplicate(DataModule &data, const OperationKey &key, int operation)
{
    lockUniqueKey(data, QStringLiteral("oper:%1/%2/%3").arg(key.type).arg(key.kind).arg(key.product));
    return data.CheckCount(QString::fromUtf8(DuplicateSql),
                           {{QStringLiteral("oper_vid"), key.type},
                            {QStringLiteral("naimen"), key.kind},
                            {QStringLiteral("i_id"), key.product},
                            {QStringLiteral("id"), operation}},
                           QString::fromUtf8(DuplicateMessage));
}

void bindKey(Command &command, const OperationKey &key)
{
    command.setParam(QStringLiteral("oper_vid"), key.type);
    command.setParam(QStringLiteral("naimen"), key.kind);
    command.setParam(QStringLiteral("i_id"), key.product);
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
    if (isDuplicate(data, key, 0))
        return std::nullopt;
    Command &insert = data.operationInsert();
    bindKey(insert, key);
    insert.setParam(QStringLiteral("cena_new"), startingPrice);
    insert.execute();
    const int operation = data.scalar(QString::fromUtf8(NewOperationSql)).toInt();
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
    Command &edit = data.operationUpdate();
    bindKey(edit, key);
    edit.setParam(QStringLiteral("id"), operation);
    edit.execute();
    transaction.commit();
    return true;
}

ReferenceUses deleteOperation(DataModule &data, int operation)
{
    return deleteUnused(data, operation, nullptr, RecordsSql, data.operationDelete().sql());
}
