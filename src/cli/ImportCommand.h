#pragma once

#include <QStringList>

class QTextStream;

// "piecework-cli import …": replaces the legacy tables of a database with a legacy ODBC source.
// `arguments` are those after "import". Returns the process exit code: 0 on success, 2 for a
// bad argument, 1 when a database fails; progress and messages go to `errors`.
int runImportCommand(const QStringList &arguments, QTextStream &errors);
