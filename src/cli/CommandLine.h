#pragma once

#include "reports/ReportQueries.h"

#include <QCommandLineParser>
#include <QDate>
#include <QHash>
#include <QTextStream>

#include <functional>
#include <memory>

class DataModule;

// What the command-line commands share: their options, their checks and their messages.

// An argument that is missing or wrong: exit status 2 with the usage.
struct BadArgument
{
    QString message;
};

// Prints the usage to `output` when the arguments ask for help.
bool printsHelp(const QStringList &arguments, QTextStream &output, const char *usage);

// Parses `arguments` (after the command and its subject) with the given value options; "kind"
// defaults to "all".
// False, with the message written, for a parse error or an unexpected word.
bool parseOptions(QCommandLineParser &parser, const QStringList &options, const QStringList &arguments,
                  QTextStream &errors, const char *usage);

QString requiredOption(const QCommandLineParser &parser, const QString &option);
// The option's value when it is given, even empty; `fallback` otherwise.
QString optionOr(const QCommandLineParser &parser, const QString &option, const QString &fallback);
QDate dateOption(const QCommandLineParser &parser, const QString &option);
int intOption(const QCommandLineParser &parser, const QString &option, int low, int high);
// --kind: all (the default), finished or blanks.
ProductKind kindOption(const QCommandLineParser &parser);

// The role the command line tells the server, for the history of changes and the month log.
inline const char *const CommandLineRole = "командная строка";

// Runs a command's work and returns its exit status: a bad argument is 2 with the usage, a
// database error 1 with the server's text.
int runCommand(QTextStream &errors, const char *usage, const std::function<int()> &work);
// The data module connected to --database on --server, its session marked as the command line's.
std::unique_ptr<DataModule> connectedModule(const QCommandLineParser &parser);
