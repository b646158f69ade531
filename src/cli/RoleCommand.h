#pragma once

#include <QStringList>

class QTextStream;

// piecework-cli role set-key: gives a role's database account a new key, read from standard
// input (unseen on a terminal), never from the command line. Returns the exit status.
int runRoleCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors);
