#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>

class OdbcStatement;

// One open ODBC connection under a Qt SQL connection name, closed when the object goes.
// It keeps its prepared statements by their text, so any statement object that runs a text
// again reuses the server's parse and plan; closing the connection releases them all.
class Connection
{
public:
    // Opens the connection; throws DatabaseError with the driver's text when it cannot.
    Connection(const QString &name, const QString &connectionString);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString name() const { return m_name; }
    bool isOpen() const;
    // Whether the driver knows the connection to be gone.
    bool isDead() const;
    // Marks a connection found gone; its owner opens a new one when no transaction is left on it.
    void markBroken() { m_broken = true; }
    bool isBroken() const { return m_broken; }
    bool inTransaction() const { return m_inTransaction; }
    // Tells the transactions of every connection of the program apart: a number no other
    // transaction had, given when this one began.
    quint64 transactionSerial() const { return m_transactionSerial; }
    // The ODBC connection handle (SQLHDBC), for statements that bind their own buffers.
    void *odbcHandle() const { return m_handle; }

    // The statement prepared for a text with "?" markers; prepared on first use.
    OdbcStatement &prepared(const QString &positionalSql);
    // Drops a prepared statement that a failure may have spoilt.
    void forget(const QString &positionalSql);

    void begin();
    void commit();
    void rollback();

private:
    struct TextHash
    {
        size_t operator()(const QString &text) const { return qHash(text); }
    };

    QString m_name;
    bool m_broken = false;
    bool m_inTransaction = false;
    quint64 m_transactionSerial = 0;
    void *m_handle = nullptr;  // the ODBC connection handle (SQLHDBC) under Qt's connection
    std::unordered_map<QString, std::unique_ptr<OdbcStatement>, TextHash> m_statements;
};
