#pragma once

#include <QStringList>

class QTextStream;

// "piecework-cli month close|reopen|list …": closes a month to changes, opens it again with a
// reason, or lists the closed months on `output`. `arguments` are those after "month".
// Exit status 0 done, 1 a month already closed or not closed or a database error, 2 bad argument.
int runMonthCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors);
