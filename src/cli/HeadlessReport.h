#pragma once

#include <QStringList>

class QTextStream;

// "piecework report NAME …": writes one report as PDF without opening a window.
// `arguments` are those after "report". Returns the process exit code: 0 on success,
// 2 for a bad argument, 1 when the database or the file fails; messages go to `errors`.
int runHeadlessReport(const QStringList &arguments, QTextStream &errors);
