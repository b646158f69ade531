#pragma once

#include <QString>

// Standard input as a key is read from it: the only place that knows the terminal.

// Whether standard input is a terminal, where a person types.
bool inputIsTerminal();

// One line of standard input without its line end; on a terminal what is typed is not shown.
// False at the end of the input.
bool readHiddenLine(QString &line);
