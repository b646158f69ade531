#include "data/ReportQuery.h"

#include "data/DataModule.h"
#include "data/DatabaseError.h"

namespace {

const char *const WorkingMemorySql = "select set_config('work_mem', :m, false)";
// Back to the session's own default.
const char *const DefaultWorkingMemorySql =
    "select set_config('work_mem', reset_val || coalesce(unit, ''), false) from pg_settings where name = 'work_mem'";

}  // namespace

ReportQuery::ReportQuery(DataModule &data, const QString &name)
    : m_data(data)
    , m_limit(data, LimitMs)
    , m_query(data.newQuery(name))
{
    m_data.execute(QString::fromUtf8(WorkingMemorySql),
                   {{QStringLiteral("m"), QString::fromUtf8(WorkingMemory)}});
}

ReportQuery::~ReportQuery()
{
    // A session that is gone has nothing to set back; a new one starts with the default.
    try {
        m_data.execute(QString::fromUtf8(DefaultWorkingMemorySql));
    } catch (const DatabaseError &) {
    }
}
