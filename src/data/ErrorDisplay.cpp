#include "ErrorDisplay.h"

#include "DatabaseError.h"
#include "Messages.h"

bool reportingDatabaseErrors(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const DatabaseError &error) {
        Messages::current().error(QStringLiteral("Ошибка базы данных"), error.text());
        return false;
    }
}
