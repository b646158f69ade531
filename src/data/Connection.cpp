#include "data/Connection.h"

#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"
#include "data/ServerError.h"

#include <libpq-fe.h>

namespace {

// Program statements come from a fixed set of texts; a runaway set is simply prepared anew.
constexpr size_t MaxPreparedStatements = 500;

}  // namespace

Connection::Connection(const QString &name, const QString &connectionString)
    : m_name(name)
    , m_handle(PQconnectdb(connectionString.toUtf8().constData()))
{
    if (PQstatus(m_handle) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(m_handle)).trimmed();
        PQfinish(m_handle);
        throw DatabaseError(text, QStringLiteral("08001"));
    }
}

Connection::~Connection()
{
    m_statements.clear();
    PQfinish(m_handle);
}

bool Connection::isOpen() const
{
    return PQstatus(m_handle) == CONNECTION_OK;
}

bool Connection::isDead() const
{
    return PQstatus(m_handle) == CONNECTION_BAD;
}

PreparedStatement &Connection::prepared(const QString &positionalSql)
{
    if (const auto found = m_statements.find(positionalSql); found != m_statements.end())
        return *found->second;
    if (m_statements.size() >= MaxPreparedStatements) {
        m_statements.clear();
        // Outside a transaction, so a failure has no transaction to spoil; inside one the
        // server's statements stay until the connection ends.
        if (!m_inTransaction)
            runWithoutResult("deallocate all");
    }
    auto statement = std::make_unique<PreparedStatement>(*this, "s" + QByteArray::number(++m_statementNames),
                                                         positionalSql);
    return *m_statements.emplace(positionalSql, std::move(statement)).first->second;
}

void Connection::forget(const QString &positionalSql)
{
    m_statements.erase(positionalSql);
}

void Connection::executeScript(const QString &sql)
{
    runWithoutResult(sql.toUtf8());
}

QByteArray Connection::runWithoutResult(const QByteArray &sql)
{
    PGresult *result = PQexec(m_handle, sql.constData());
    checkResult(m_handle, result);
    const QByteArray status = PQcmdStatus(result);
    PQclear(result);
    return status;
}

void Connection::begin()
{
    if (m_broken || isDead()) {
        m_broken = true;
        throw DatabaseError::connectionLost();
    }
    try {
        runWithoutResult("begin");
    } catch (const DatabaseError &error) {
        if (isDead() || error.isConnectionLost()) {
            m_broken = true;
            throw DatabaseError::connectionLost();
        }
        throw;
    }
    m_inTransaction = true;
    static quint64 serials = 0;
    m_transactionSerial = ++serials;
}

void Connection::commit()
{
    m_inTransaction = false;
    QByteArray status;
    try {
        status = runWithoutResult("commit");
    } catch (const DatabaseError &) {
        if (isDead()) {
            m_broken = true;
            throw DatabaseError::connectionLost();
        }
        throw;
    }
    // The server ends a transaction that a failed statement spoilt by undoing it, and says so
    // only in the command's tag.
    if (status != "COMMIT")
        throw DatabaseError(QStringLiteral("Транзакция отменена сервером: одна из её команд не выполнена. "
                                           "Ничего не записано."));
}

void Connection::rollback()
{
    m_inTransaction = false;
    if (isDead())
        return;
    PQclear(PQexec(m_handle, "rollback"));
}
