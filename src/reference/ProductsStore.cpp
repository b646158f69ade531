/*
 * Stores and deletes products of accounts_dep.izdel. saveProduct works inside one transaction: it
 * takes the case-insensitive name lock for the marka, checks that no other product has that marka,
 * and only then inserts or updates, committing at the end. deleteProduct hands the product's
 * operation and shift-record counts to deleteUnused.
 */
#include "reference/ProductsStore.h"

#include "data/DataModule.h"
#include "data/Transaction.h"
#include "reference/ProductGroup.h"
#include "reference/SaveLock.h"

namespace {

// Both sides are put in upper case by the server, so the check agrees with itself on every letter.
const char *const DuplicateSql =
    "select count(*) as cnt from accounts_dep.izdel where upper(marka)=upper(:marka) and id<>:id";
const char *const InsertSql = "insert into accounts_dep.izdel(marka, nom, massa) values (:marka, :nom, :massa)";
const char *const UpdateSql = "update accounts_dep.izdel set marka=:marka, nom=:nom, massa=:massa where id=:id";
const char *const OperationsSql = "select count(*) as cnt from accounts_dep.oper where i_id=:id";
const char *const RecordsSql = "select count(*) as cnt from accounts_dep.smena where i_id=:id";
const char *const DeleteSql = "delete from accounts_dep.izdel where id=:id";

}  // namespace

bool saveProduct(DataModule &data, const Product &product)
{
    // A new product binds id 0; the insert does not use :id, while the duplicate check compares
    // every row's id with it.
    const int id = product.id.value_or(0);
    const QVariantMap values{{QStringLiteral("marka"), product.marka},
                             {QStringLiteral("nom"), productGroup(product.marka)},
                             {QStringLiteral("massa"), product.massa},
                             {QStringLiteral("id"), id}};
    Transaction transaction(data.connection());
    // The lock is taken before the count, so a second save of the same name waits and then sees
    // the first one's row.
    lockUniqueName(data, QStringLiteral("izdel:"), product.marka);
    if (data.count(QString::fromUtf8(DuplicateSql), values) > 0)
        return false;
    data.execute(QString::fromUtf8(product.id ? UpdateSql : InsertSql), values);
    transaction.commit();
    return true;
}

ReferenceUses deleteProduct(DataModule &data, int id)
{
    // Operations and shift records both count as uses.
    return deleteUnused(data, id, OperationsSql, RecordsSql, QString::fromUtf8(DeleteSql));
}
