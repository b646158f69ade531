#include "data/Connection.h"

#include "data/DatabaseError.h"
#include "data/PreparedStatement.h"
#include "data/ServerError.h"

#include <atomic>
#include <libpq-fe.h>
#include <utility>

namespace {

// A transaction's start, sent with its first statement.
const QByteArray BeginSql = QByteArrayLiteral("begin");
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
    // The server's notices and warnings (a table skipped, a session ended by the administrator)
    // would go to the standard error of a program that has none to show; what matters comes
    // back as a statement's error.
    PQsetNoticeProcessor(m_handle, [](void *, const char *) {}, nullptr);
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

void Connection::sendAhead(const QByteArray &sql)
{
    m_ahead << sql;
}

std::vector<PGresult *> Connection::runTogether(const std::vector<Request> &requests)
{
    if (m_ahead.isEmpty() && requests.size() == 1) {
        const Request &only = requests.front();
        return {PQexecPrepared(m_handle, only.name.constData(), only.count, only.values, nullptr, nullptr, 0)};
    }
    const QList<QByteArray> ahead = std::exchange(m_ahead, {});
    const bool sent = sendTogether(ahead, requests);
    std::vector<PGresult *> results = sent ? receiveTogether(size_t(ahead.size()), requests.size())
                                           : std::vector<PGresult *>(requests.size(), nullptr);
    // A connection left with results it could not read is not used again.
    if (!PQexitPipelineMode(m_handle))
        m_broken = true;
    return results;
}

bool Connection::sendTogether(const QList<QByteArray> &ahead, const std::vector<Request> &requests)
{
    // One round trip: every statement sent, one sync after the last. A failure aborts what
    // follows it until the sync, so no statement runs without what had to go before it.
    bool sent = PQenterPipelineMode(m_handle);
    for (const QByteArray &sql : ahead)
        sent = sent && PQsendQueryParams(m_handle, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (const Request &request : requests) {
        sent = sent && PQsendQueryPrepared(m_handle, request.name.constData(), request.count, request.values, nullptr,
                                           nullptr, 0);
    }
    return sent && PQpipelineSync(m_handle);
}

std::vector<PGresult *> Connection::receiveTogether(size_t ahead, size_t requests)
{
    std::vector<PGresult *> results(requests, nullptr);
    PGresult *failure = nullptr;
    size_t failedAt = 0;
    // Each statement's result is followed by a null; the sync's own result ends the round trip.
    bool received = true;
    for (size_t statement = 0; statement < ahead + requests; ++statement) {
        PGresult *result = PQgetResult(m_handle);
        if (!result) {
            received = false;
            break;
        }
        for (PGresult *more = PQgetResult(m_handle); more; more = PQgetResult(m_handle))
            PQclear(more);
        const ExecStatusType status = PQresultStatus(result);
        if (!failure && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            failure = result;
            failedAt = statement;
        } else if (!failure && statement >= ahead) {
            results[statement - ahead] = result;
        } else {
            PQclear(result);
        }
    }
    if (received)
        PQclear(PQgetResult(m_handle));
    // The first failure stands in the place of the statement it stopped; one sent ahead, in the
    // first one's. A connection that broke off leaves no result to stand on.
    const size_t stopped = failure ? (failedAt < ahead ? 0 : failedAt - ahead) : (received ? requests : 0);
    for (size_t later = stopped; later < requests; ++later)
        PQclear(std::exchange(results[later], nullptr));
    if (failure)
        results[stopped] = failure;
    return results;
}

QByteArray Connection::runWithoutResult(const QByteArray &sql)
{
    QByteArray text = sql;
    // The simple protocol takes several statements in one text.
    if (!m_ahead.isEmpty())
        text = std::exchange(m_ahead, {}).join(";\n") + ";\n" + sql;
    PGresult *result = PQexec(m_handle, text.constData());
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
    sendAhead(BeginSql);
    m_inTransaction = true;
    static std::atomic<quint64> serials = 0;
    m_transactionSerial = ++serials;
}

void Connection::commit()
{
    m_inTransaction = false;
    // A transaction that ran nothing has nothing to end.
    if (m_ahead.removeOne(BeginSql))
        return;
    QByteArray status;
    try {
        status = runWithoutResult("commit");
    } catch (const DatabaseError &error) {
        if (isDead() || error.isConnectionLost()) {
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
    if (m_ahead.removeOne(BeginSql) || isDead())
        return;
    PQclear(PQexec(m_handle, "rollback"));
}
