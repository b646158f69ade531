#include "data/DatabaseError.h"

#include "data/ClosedMonth.h"

namespace {

// Marks the program's own error for a lost connection.
constexpr const char *ConnectionLostState = "08000";

}  // namespace

DatabaseError DatabaseError::connectionLost()
{
    return DatabaseError(QStringLiteral("Нет связи с базой данных: сервер недоступен или соединение прервано. "
                                        "Действие не выполнено, введённые данные остались в окне. Повторите его, "
                                        "когда сервер снова будет доступен; если связь не появляется, обратитесь "
                                        "к администратору."),
                         QString::fromLatin1(ConnectionLostState));
}

bool DatabaseError::isConnectionLost() const
{
    // Class 08 is a connection exception; 57P01 to 57P03 a server shutting down or not ready.
    return m_sqlState.startsWith(QLatin1String("08")) || m_sqlState == QLatin1String("57P01") ||
           m_sqlState == QLatin1String("57P02") || m_sqlState == QLatin1String("57P03");
}

bool DatabaseError::isClosedMonth() const
{
    return m_sqlState == QLatin1String(ClosedMonthState);
}
