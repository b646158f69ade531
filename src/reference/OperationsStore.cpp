#include "reference/OperationsStore.h"

#include "data/DataModule.h"

namespace {

const char *const BasePriceSql = "select round(min(price)::numeric, 4) as cena from accounts_dep.norm where o_id=:o";
const char *const MarkaSql = "select marka from accounts_dep.izdel where id=:id";

}  // namespace

double operationBasePrice(DataModule &data, int operation)
{
    return data.scalar(QString::fromUtf8(BasePriceSql), {{QStringLiteral("o"), operation}}).toDouble();
}

QString productMarka(DataModule &data, int product)
{
    return data.scalar(QString::fromUtf8(MarkaSql), {{QStringLiteral("id"), product}}).toString();
}

void deleteOperation(DataModule &data, int operation)
{
    Command &remove = data.Oper_del();
    remove.setParam(QStringLiteral("id"), operation);
    remove.execute();
}
