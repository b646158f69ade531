#pragma once

#include "reports/ReportQueries.h"

#include <QCommandLineParser>
#include <QDate>
#include <QHash>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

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

// The month of an hours sheet: --month 1…12 and --year.
struct MonthOption
{
    int month = 0;
    int year = 0;
};
MonthOption monthOption(const QCommandLineParser &parser);

// A period of the period reports: --from, --to (the day after it) and --kind.
struct PeriodOption
{
    QDate from;
    QDate to;
    ProductKind kind = ProductKind::All;
};
PeriodOption periodOption(const QCommandLineParser &parser);

// The start of a command with a subject (`report workers …`, `export hours …`): help, the
// options, a subject it knows (`known`; `what` names the command in the message). The exit status
// when the command ends there, 0 after help and 2 for a bad argument; nothing otherwise.
std::optional<int> startSubjectCommand(const QStringList &arguments, const QStringList &options, bool known,
                                       const char *what, QCommandLineParser &parser, QTextStream &errors,
                                       const char *usage);

// Runs a command's work and returns its exit status: a bad argument is 2 with the usage, a
// database error 1 with the server's text.
int runCommand(QTextStream &errors, const char *usage, const std::function<int()> &work);
// The data module connected to --database on --server.
std::unique_ptr<DataModule> connectedModule(const QCommandLineParser &parser);
