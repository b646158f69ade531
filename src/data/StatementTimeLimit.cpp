#include "data/StatementTimeLimit.h"

#include "data/DataModule.h"
#include "data/DatabaseError.h"

namespace {

const char *const LimitSql = "select set_config('statement_timeout', :t, false)";

}  // namespace

StatementTimeLimit::StatementTimeLimit(DataModule &data, int milliseconds)
    : m_data(data)
{
    m_data.execute(QString::fromUtf8(LimitSql), {{QStringLiteral("t"), QStringLiteral("%1ms").arg(milliseconds)}});
}

StatementTimeLimit::~StatementTimeLimit()
{
    // A session that is gone has no limit left to lift; a new one starts without it.
    try {
        m_data.execute(QString::fromUtf8(LimitSql), {{QStringLiteral("t"), QStringLiteral("0")}});
    } catch (const DatabaseError &) {
    }
}
