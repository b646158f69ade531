/*
 * Only DatabaseError is caught and shown; any other exception passes on to the caller.
 */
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

std::optional<int> integerOrReport(const QString &text)
{
    bool ok = false;
    // Blanks around the number are allowed, so " 12 " gives 12, but the message quotes the text
    // exactly as typed.
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    Messages::current().error(QStringLiteral("Ошибка"), QStringLiteral("«%1» не является целым числом").arg(text));
    return std::nullopt;
}
