#pragma once

#include <QStringList>

class QTextStream;

// "piecework-cli history …": the changes made in a period, or to one production record in it,
// written to a workbook. `arguments` are those after "history".
// Exit status 0 written, 1 a database or file error, 2 bad argument.
int runHistoryCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors);
