#include "data/Statement.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"
#include "data/WorkerCards.h"

Statement::Statement(QString name, DataModule &module)
    : m_name(std::move(name))
    , m_module(module)
{}

bool Statement::inTransaction() const
{
    return m_module.inTransaction();
}

void Statement::failed(const DatabaseError &error) const
{
    m_module.statementFailed(error);
}

Statement::~Statement() = default;

void Statement::setSql(const QString &sql)
{
    if (sql == m_sql)
        return;
    m_sql = sql;
    m_positional = toPositional(sql);
    m_readsWorkerCards = readsWorkerCards(sql);
}

void Statement::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toLower(), value);
}

QVariant Statement::param(const QString &name) const
{
    return m_params.value(name.toLower());
}

void Statement::setParams(const QVariantMap &params)
{
    clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        setParam(it.key(), it.value());
}

QVector<QVariant> Statement::boundValues()
{
    // Inside a transaction the cards stay as they were when it began.
    if (m_readsWorkerCards && !m_module.inTransaction())
        m_module.checkWorkerCards();
    QVector<QVariant> values;
    values.reserve(m_positional.parameters.size());
    for (const QString &parameter : std::as_const(m_positional.parameters)) {
        if (!m_params.contains(parameter))
            throw DatabaseError(QStringLiteral("%1: не задан параметр :%2").arg(m_name, parameter));
        values.push_back(m_params.value(parameter));
    }
    return values;
}

PreparedStatement &Statement::run()
{
    return *runTogether({this}).front();
}

std::vector<PreparedStatement *> Statement::runTogether(const QList<Statement *> &statements)
{
    DataModule &module = statements.front()->m_module;
    std::vector<PreparedStatement::Run> runs;
    {
        // Statements that go together read the worker cards as one check left them.
        const SharedWorkerCardsCheck cards(module);
        for (Statement *statement : statements)
            runs.emplace_back(nullptr, statement->boundValues());
    }
    Connection &connection = module.connection();
    try {
        // Preparing is a round trip of its own, and meets a lost connection as running does.
        for (qsizetype i = 0; i < statements.size(); ++i)
            runs[size_t(i)].first = &connection.prepared(statements.at(i)->m_positional.sql);
        PreparedStatement::executeTogether(connection, runs);
    } catch (const DatabaseError &error) {
        // A failed statement may have spoilt the prepared one (a lost connection, a dropped
        // table); which of them failed is not told apart, so each is prepared anew.
        for (Statement *statement : statements)
            connection.forget(statement->m_positional.sql);
        module.statementFailed(error);
    }
    std::vector<PreparedStatement *> ran;
    for (const PreparedStatement::Run &run : runs) {
        module.statementSucceeded();
        ran.push_back(run.first);
    }
    return ran;
}

int Command::execute()
{
    PreparedStatement &statement = run();
    const int affected = statement.rowsAffected();
    statement.closeResult();
    return affected;
}
