#include "Statement.h"

#include "DatabaseError.h"
#include "NamedParameters.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

QSqlQuery &Statement::run()
{
    if (!m_prepared || m_preparedSql != m_sql) {
        releasePrepared();
        const PositionalStatement positional = toPositional(m_sql);
        auto query = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connectionName, false));
        query->setForwardOnly(true);
        query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!query->prepare(positional.sql))
            throw DatabaseError(query->lastError().text());
        m_prepared = std::move(query);
        m_preparedSql = m_sql;
        m_preparedParameters = positional.parameters;
    }
    QSqlQuery &query = *m_prepared;
    for (int i = 0; i < m_preparedParameters.size(); ++i) {
        const QString &parameter = m_preparedParameters.at(i);
        if (!m_params.contains(parameter))
            throw DatabaseError(QStringLiteral("%1: не задан параметр :%2").arg(m_name, parameter));
        query.bindValue(i, m_params.value(parameter));
    }
    if (!query.exec()) {
        const QString text = query.lastError().text();
        // A failed statement may have spoilt the prepared one (a lost connection, a dropped table).
        releasePrepared();
        throw DatabaseError(text);
    }
    return query;
}

int Command::execute()
{
    QSqlQuery &query = run();
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}
