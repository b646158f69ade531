#pragma once

#include <QString>
#include <functional>
#include <optional>

// Runs a user action; a database error it does not handle itself is shown with the server's
// text and the program goes on. Returns false when the action failed that way.
bool reportingDatabaseErrors(const std::function<void()> &action);

// Reads a whole 32-bit number; any other text is reported as a conversion error under
// "Ошибка" and gives nothing.
std::optional<int> integerOrReport(const QString &text);
