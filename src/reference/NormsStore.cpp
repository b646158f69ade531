/*
 * Reads and writes the norm rows of one operation in accounts_dep.norm, and every statement is
 * scoped by o_id. normRows copies each record of an ordered query into a NormRow. saveNormRow
 * builds one parameter map and either inserts the row inside a transaction that first holds the
 * operation, or updates it by id. deleteNormRow locks all of the operation's rows, counts them and
 * deletes only when more than one remains. Blank values are bound as typed nulls through orNull.
 */
#include "reference/NormsStore.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/LockTimeout.h"
#include "data/Transaction.h"

namespace {

const char *const RowsSql = "select id, norma, price, prize from accounts_dep.norm where o_id=:o_id order by norma";
const char *const InsertSql = "insert into accounts_dep.norm(o_id, norma, price, prize) "
                              "values (:o_id, :norma, :price, :prize) returning id";
const char *const UpdateSql =
    "update accounts_dep.norm set norma=:norma, price=:price, prize=:prize where id=:id and o_id=:o_id";
// A new row's operation stays until the row is in; a row that comes after its delete is refused.
const char *const OperationSql =
    "select count(*) as cnt from (select id from accounts_dep.oper where id=:o_id for key share) operation";
const char *const GoneMessage = "Операция удалена на другом рабочем месте. Строка норматива не записана: "
                                "закройте окно и выберите операцию заново.";
// Two deletes of the operation's rows take turns, so each counts what the other left.
const char *const LockRowsSql = "select id from accounts_dep.norm where o_id=:o_id for update";
const char *const CountSql = "select count(*) as cnt from accounts_dep.norm where o_id=:o_id";
const char *const DeleteSql = "delete from accounts_dep.norm where id=:id and o_id=:o_id";

// A null of the column's own type, so the driver binds it as that type.
QVariant orNull(const QVariant &value, QMetaType type)
{
    // Example: a blank price binds as a null of type double rather than as an untyped null
    // QVariant.
    return value.isNull() ? QVariant(type) : value;
}

}  // namespace

QVector<NormRow> normRows(DataModule &data, int operation)
{
    std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("norm"));
    query->setSql(QString::fromUtf8(RowsSql));
    query->setParam(QStringLiteral("o_id"), operation);
    query->open();
    QVector<NormRow> rows;
    // The rows keep the query's order by norma; the id is read as an int and the other three
    // values are kept as they came.
    for (int i = 0; i < query->recordCount(); ++i) {
        rows.push_back({query->value(i, QStringLiteral("id")).toInt(), query->value(i, QStringLiteral("norma")),
                        query->value(i, QStringLiteral("price")), query->value(i, QStringLiteral("prize"))});
    }
    return rows;
}

int saveNormRow(DataModule &data, int operation, const NormRow &row)
{
    // One map serves both statements. The insert binds o_id, norma, price and prize, and the
    // update also binds id. A row without an id binds 0, which the insert never names.
    const QVariantMap values{{QStringLiteral("o_id"), operation},
                             {QStringLiteral("id"), row.id.value_or(0)},
                             {QStringLiteral("norma"), orNull(row.norma, QMetaType::fromType<int>())},
                             {QStringLiteral("price"), orNull(row.price, QMetaType::fromType<double>())},
                             {QStringLiteral("prize"), orNull(row.prize, QMetaType::fromType<int>())}};
    // Only an insert takes a transaction, because the operation must be held before the new row
    // goes in. An update names both id and o_id, so it touches only a row already stored under
    // this operation.
    if (!row.id) {
        Transaction transaction(data.connection());
        // The 1 is the count the hold expects. When the operation is gone this ends in a
        // DatabaseError carrying GoneMessage before the insert, and commit is never reached.
        holdReferences(data, QString::fromUtf8(OperationSql), values, 1, QString::fromUtf8(GoneMessage));
        // The insert's returning id is read as a scalar and becomes the new row's id.
        const int id = data.scalar(QString::fromUtf8(InsertSql), values).toInt();
        transaction.commit();
        return id;
    }
    data.execute(QString::fromUtf8(UpdateSql), values);
    // The update's result is not checked; the id that came in goes back out unchanged.
    return *row.id;
}

bool deleteNormRow(DataModule &data, int operation, int id)
{
    const QVariantMap key{{QStringLiteral("o_id"), operation}, {QStringLiteral("id"), id}};
    Transaction transaction(data.connection());
    // Locking every row of the operation first makes a second delete wait, so the count below sees
    // what the first one left.
    waitForLock(data, HeldLock::Item, QString::fromUtf8(LockRowsSql), key);
    // Example: two deletes at once on two rows take turns. The first sees 2 and deletes; the
    // second then sees 1 and returns false here, before commit.
    if (data.count(QString::fromUtf8(CountSql), key) <= 1)
        return false;
    // This is also false when the id is not a row of this operation.
    const bool deleted = data.execute(QString::fromUtf8(DeleteSql), key) > 0;
    transaction.commit();
    return deleted;
}
