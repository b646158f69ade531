#pragma once

#include <QStringList>

class QTextStream;

// "piecework-cli export products-summary|hours …": writes the spreadsheet the windows write,
// to a named file. `arguments` are those after "export". Exit status as for reports.
int runHeadlessExport(const QStringList &arguments, QTextStream &errors);
