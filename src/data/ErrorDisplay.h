#pragma once

#include <functional>

// Runs a user action; a database error it does not handle itself is shown with the server's
// text and the program goes on. Returns false when the action failed that way.
bool reportingDatabaseErrors(const std::function<void()> &action);
