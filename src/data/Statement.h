#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

class OdbcStatement;

// A statement with named parameters on one connection. Values are always bound, never pasted.
class Statement
{
public:
    Statement(QString name, QString connectionName);
    virtual ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    QString name() const { return m_name; }
    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }

    // Names are matched without regard to case, as written after the colon.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }

    // Forgets the prepared statement; must happen before its connection closes.
    void releasePrepared();

protected:
    // Binds and runs the statement, prepared once and run again as long as its text stays the same,
    // so the server parses and plans it once. Throws DatabaseError with the server's text.
    OdbcStatement &run();

private:
    QString m_name;
    QString m_connectionName;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    std::unique_ptr<OdbcStatement> m_prepared;
    QString m_preparedSql;
    QStringList m_preparedParameters;
};

// A statement without a result set.
class Command : public Statement
{
public:
    using Statement::Statement;
    // Returns the number of rows the statement touched.
    int execute();
};
