#include "reference/ProductsStore.h"

#include "data/DataModule.h"
#include "data/Transaction.h"
#include "reference/ProductGroup.h"
#include "reference/SaveLock.h"

namespace {

// The key is the marka in upper case, made by the program so that every letter counts.
const char *const DuplicateSql = "select count(*) as cnt from accounts_dep.izdel where upper(marka)=:key and id<>:id";
const char *const InsertSql = "insert into accounts_dep.izdel(marka, nom, massa) values (:marka, :nom, :massa)";
const char *const UpdateSql = "update accounts_dep.izdel set marka=:marka, nom=:nom, massa=:massa where id=:id";
const char *const OperationsSql = "select count(*) as cnt from accounts_dep.oper where i_id=:id";
const char *const RecordsSql = "select count(*) as cnt from accounts_dep.smena where i_id=:id";
const char *const DeleteSql = "delete from accounts_dep.izdel where id=:id";

}  // namespace

bool saveProduct(DataModule &data, const Product &product)
{
    const int id = product.id.value_or(0);
    const QString key = product.marka.toUpper();
    Transaction transaction(data.connection());
    lockUniqueKey(data, QStringLiteral("izdel:") + key);
    if (data.count(QString::fromUtf8(DuplicateSql), {{QStringLiteral("key"), key}, {QStringLiteral("id"), id}}) > 0)
        return false;
    const QVariantMap values{{QStringLiteral("marka"), product.marka},
                             {QStringLiteral("nom"), productGroup(product.marka)},
                             {QStringLiteral("massa"), product.massa},
                             {QStringLiteral("id"), id}};
    data.execute(QString::fromUtf8(product.id ? UpdateSql : InsertSql), values);
    transaction.commit();
    return true;
}

ReferenceUses deleteProduct(DataModule &data, int id)
{
    return deleteUnused(data, id, OperationsSql, RecordsSql, QString::fromUtf8(DeleteSql));
}
