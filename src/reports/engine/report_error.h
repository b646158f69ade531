#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// A layout that cannot be generated: a bad expression, an unknown field,
// a mask that is not a numeric picture, a footer without its header.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);

    QString message() const { return QString::fromUtf8(what()); }
};

// A bad expression; the message quotes the expression and the position.
class ExpressionError : public ReportError
{
public:
    ExpressionError(const QString &expression, int position, const QString &problem);

    const QString &expression() const { return m_expression; }
    int position() const { return m_position; }

private:
    QString m_expression;
    int m_position;
};

}  // namespace report
