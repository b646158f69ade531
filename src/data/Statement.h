#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

class QSqlQuery;

// A statement with named parameters on one connection. Values are always bound, never pasted.
class Statement
{
public:
    Statement(QString name, QString connectionName);

    QString name() const { return m_name; }
    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }

    // Names are matched without regard to case, as written after the colon.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

protected:
    // Prepares, binds and runs the statement; throws DatabaseError with the server's text.
    QSqlQuery run() const;

private:
    QString m_name;
    QString m_connectionName;
    QString m_sql;
    QHash<QString, QVariant> m_params;
};

// A statement without a result set.
class Command : public Statement
{
public:
    using Statement::Statement;
    // Returns the number of rows the statement touched.
    int execute();
};
