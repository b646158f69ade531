#pragma once

#include <QString>

#include <stdexcept>

// A statement the server refused or a connection that failed; the text is the server's own,
// so the user sees what went wrong.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
