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

QVariant Statement::param(const QString &name) const
{
    return m_params.value(name.toLower());
}

QSqlQuery Statement::run() const
{
    const PositionalStatement positional = toPositional(m_sql);
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.prepare(positional.sql))
        throw DatabaseError(query.lastError().text());
    for (const QString &parameter : positional.parameters) {
        if (!m_params.contains(parameter))
            throw DatabaseError(QStringLiteral("%1: не задан параметр :%2").arg(m_name, parameter));
        query.addBindValue(m_params.value(parameter));
    }
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
    return query;
}

int Command::execute()
{
    return run().numRowsAffected();
}
