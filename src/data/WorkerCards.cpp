#include "data/WorkerCards.h"

QString workerCardsSql()
{
    return QStringLiteral(
        "(select distinct on (code) code, s_caption from (\n"
        "  select substring(s_code from '^[[:space:]]*0*([0-9]{1,18})[[:space:]]*$')::bigint as code,\n"
        "         s_caption, b_employee, id from cmn_contractor.person) cards\n"
        " where code is not null\n"
        " order by code, b_employee desc nulls last, id)");
}
