#pragma once

#include "data/NamedParameters.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

class DataModule;
class DatabaseError;
class PreparedStatement;

// A statement with named parameters on its module's connection. Values are always bound,
// never pasted. The prepared statement belongs to the connection, kept there by its text.
class Statement
{
public:
    Statement(QString name, DataModule &module);
    virtual ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    QString name() const { return m_name; }
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }

    // Names are matched without regard to case, as written after the colon.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }
    void setParams(const QVariantMap &params);

protected:
    // Binds and runs the statement; throws DatabaseError with the server's text.
    PreparedStatement &run();
    // Runs several statements of one module in one round trip, in order; throws the first
    // failure's DatabaseError, as run() does.
    static std::vector<PreparedStatement *> runTogether(const QList<Statement *> &statements);
    DataModule &module() const { return m_module; }
    bool inTransaction() const;
    // The module's handling of a failed statement: throws the error to report.
    [[noreturn]] void failed(const DatabaseError &error) const;

private:
    // The values in marker order, after the worker cards are brought up to date for a statement
    // that reads them.
    QVector<QVariant> boundValues();

    QString m_name;
    DataModule &m_module;
    QString m_sql;
    PositionalStatement m_positional;
    bool m_readsWorkerCards = false;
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
