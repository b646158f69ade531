#include "Statement.h"

#include "DatabaseError.h"
#include "NamedParameters.h"
#include "OdbcStatement.h"

#include <QSqlDatabase>
#include <QSqlDriver>

Statement::Statement(QString name, QString connectionName)
    : m_name(std::move(name)), m_connectionName(std::move(connectionName))
{
}

void Statement::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toLower(), value);
}

Statement::~Statement() = default;

QVariant Statement::param(const QString &name) const
{
    return m_params.value(name.toLower());
}

void Statement::releasePrepared()
{
    m_prepared.reset();
    m_preparedSql.clear();
}

namespace {

// The ODBC connection handle under Qt's connection of that name.
void *odbcConnection(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("Нет подключения к базе данных"));
    const QVariant handle = db.driver()->handle();
    return *static_cast<void *const *>(handle.constData());
}

} // namespace

OdbcStatement &Statement::run()
{
    if (!m_prepared || m_preparedSql != m_sql) {
        releasePrepared();
        const PositionalStatement positional = toPositional(m_sql);
        auto statement = std::make_unique<OdbcStatement>(odbcConnection(m_connectionName));
        statement->prepare(positional.sql);
        m_prepared = std::move(statement);
        m_preparedSql = m_sql;
        m_preparedParameters = positional.parameters;
    }
    QVector<QVariant> values;
    values.reserve(m_preparedParameters.size());
    for (const QString &parameter : std::as_const(m_preparedParameters)) {
        if (!m_params.contains(parameter))
            throw DatabaseError(QStringLiteral("%1: не задан параметр :%2").arg(m_name, parameter));
        values.push_back(m_params.value(parameter));
    }
    try {
        m_prepared->execute(values);
    } catch (const DatabaseError &) {
        // A failed statement may have spoilt the prepared one (a lost connection, a dropped table).
        releasePrepared();
        throw;
    }
    return *m_prepared;
}

int Command::execute()
{
    OdbcStatement &statement = run();
    const int affected = statement.rowsAffected();
    statement.closeResult();
    return affected;
}
