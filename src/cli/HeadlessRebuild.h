#pragma once

#include <QStringList>

class QTextStream;

// "piecework-cli rebuild …": rebuilds a month of the hours table and prints how many hours rows
// it has afterwards to `output`. `arguments` are those after "rebuild". Exit status as for reports.
int runHeadlessRebuild(const QStringList &arguments, QTextStream &output, QTextStream &errors);
