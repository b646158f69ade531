#pragma once

#include <QString>

#include <functional>
#include <optional>

class Messages;

// Runs a user action; a database error it does not handle itself is shown with the server's
// text and the program goes on. Returns false when the action failed that way.
bool reportingDatabaseErrors(Messages &messages, const std::function<void()> &action);

// Runs an export; a workbook that could not be started or written is shown once the action,
// its busy cursor included, has ended. Returns false when the export failed that way.
bool reportingSpreadsheetErrors(Messages &messages, const std::function<void()> &action);

// A slot that runs a window's handler that way.
template <typename Window>
auto reporting(Messages &messages, Window *window, void (Window::*handler)())
{
    return [&messages, window, handler] {
        reportingDatabaseErrors(messages, [window, handler] { (window->*handler)(); });
    };
}

// Reads a whole 32-bit number; any other text is reported as a conversion error under
// "Ошибка" and gives nothing.
std::optional<int> integerOrReport(Messages &messages, const QString &text);

// Reads a decimal number with a comma or point; any other text, and a number with more
// significant digits than a float column keeps, is reported under "Ошибка" and gives nothing.
std::optional<double> decimalOrReport(Messages &messages, const QString &text);
