/*
 * Builds the exception texts; runtime_error stores the message as UTF-8 bytes, and message() turns
 * them back into a QString.
 */
#include "reports/engine/report_error.h"

namespace report {

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

// The message shows position + 1, so a zero-based position 0 reads as 1, while position() keeps
// the zero-based value.
ExpressionError::ExpressionError(const QString &expression, int position, const QString &problem)
    : ReportError(
          QStringLiteral("Ошибка в выражении «%1» (позиция %2): %3").arg(expression).arg(position + 1).arg(problem))
    , m_expression(expression)
    , m_position(position)
{}

}  // namespace report
