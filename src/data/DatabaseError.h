#pragma once

#include <QString>

#include <stdexcept>

// A statement the server refused or a connection that failed. The text is the server's own, so
// the user sees what went wrong; a lost connection has a text of the program's own that says
// what to do.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &text, const QString &sqlState = {})
        : std::runtime_error(text.toStdString())
        , m_text(text)
        , m_sqlState(sqlState)
    {}

    // The connection is gone: the server stopped, restarted or ended the session, or the
    // network failed.
    static DatabaseError connectionLost();

    QString text() const { return m_text; }
    // The five-character SQLSTATE of the failure; empty when unknown.
    QString sqlState() const { return m_sqlState; }
    bool isConnectionLost() const;
    // Another session held a lock longer than the statement may wait.
    bool isLockTimeout() const { return m_sqlState == QLatin1String("55P03"); }
    // The server refused a write into a closed month; the text is the program's own message.
    bool isClosedMonth() const;

private:
    QString m_text;
    QString m_sqlState;
};
