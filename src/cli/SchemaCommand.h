#pragma once

#include <QStringList>

class QTextStream;

// "piecework-cli schema check|apply …": compares the plant database with what the program
// needs, or creates what is missing. `arguments` are those after "schema". Exit status: 0 up to
// date (check) or applied, 1 something missing (check), refused or a database error, 2 a bad
// argument.
int runSchemaCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors);
