#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class PreparedStatement;
struct pg_conn;
struct pg_result;

// One open connection to the PostgreSQL server, through its own client library, closed when
// the object goes. It keeps its prepared statements by their text, so any statement object
// that runs a text again reuses the server's parse and plan; closing the connection releases
// them all.
class Connection
{
public:
    // Opens the connection (a libpq connection string); throws DatabaseError with the server's
    // or the library's text when it cannot.
    Connection(const QString &name, const QString &connectionString);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString name() const { return m_name; }
    bool isOpen() const;
    // Whether the connection is known to be gone.
    bool isDead() const;
    // Marks a connection found gone; its owner opens a new one when no transaction is left on it.
    void markBroken() { m_broken = true; }
    bool isBroken() const { return m_broken; }
    bool inTransaction() const { return m_inTransaction; }
    // Tells the transactions of every connection of the program apart: a number no other
    // transaction had, given when this one began.
    quint64 transactionSerial() const { return m_transactionSerial; }

    // The statement prepared for a text with "?" markers; prepared on first use.
    PreparedStatement &prepared(const QString &positionalSql);
    // Drops a prepared statement that a failure may have spoilt.
    void forget(const QString &positionalSql);
    // Statements as written, several at once, with no values: the schema's own scripts, whose
    // dollar-quoted bodies must reach the server untouched.
    void executeScript(const QString &sql);

    // A statement without values and without a result to read, sent ahead of the next prepared
    // statement in the same round trip: its failure is reported as that statement's.
    void sendAhead(const QByteArray &sql);
    // Prepared statements to run in order in one round trip, after what waits to go ahead of
    // them: each with its values in the server's text form.
    struct Request
    {
        const QByteArray &name;
        int count;
        const char *const *values;
    };
    // Returns the library's results in order, which the caller checks and frees: the first
    // failure's, the results of what ran before it, and a null for each statement it stopped.
    std::vector<pg_result *> runTogether(const std::vector<Request> &requests);

    // A transaction's "begin" goes to the server with its first statement.
    void begin();
    void commit();
    void rollback();

    pg_conn *handle() const { return m_handle; }

private:
    struct TextHash
    {
        size_t operator()(const QString &text) const { return qHash(text); }
    };
    bool sendTogether(const QList<QByteArray> &ahead, const std::vector<Request> &requests);
    std::vector<pg_result *> receiveTogether(size_t ahead, size_t requests);
    // Runs a statement without values, after what waits to go ahead; returns its command tag.
    QByteArray runWithoutResult(const QByteArray &sql);

    QString m_name;
    bool m_broken = false;
    bool m_inTransaction = false;
    quint64 m_transactionSerial = 0;
    quint64 m_statementNames = 0;
    pg_conn *m_handle = nullptr;
    QList<QByteArray> m_ahead;  // statements that go with the next one
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>, TextHash> m_statements;
};
