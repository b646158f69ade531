#pragma once

#include "reports/ReportQueries.h"

#include <QDate>
#include <QTextStream>

#include <functional>
#include <memory>

class CommandArguments;
class DataModule;

// What the command-line commands share: their options, their checks and their messages.

// An argument that is missing or wrong: exit status 2 with the message.
struct BadArgument
{
    QString message;
};

// The usage of a command that connects to the database: its synopsis, the options of the
// connection (database, server, account) every such command takes, then its own options.
QString connectingUsage(const char *synopsis, const char *ownOptions);

// How a command is called: its name, its usage and the value options any of its subjects takes.
struct CommandSyntax
{
    const char *name;
    QString usage;
    QStringList options;
    bool subject = false;  // whether a word naming what to do comes first ("report workers")
};

QString requiredOption(const CommandArguments &arguments, const QString &option);
// The option's value when it is given, even empty; `fallback` otherwise.
QString optionOr(const CommandArguments &arguments, const QString &option, const QString &fallback);
int intOption(const CommandArguments &arguments, const QString &option, int low, int high);
// --from and --to: the first day of a period and the day after it, which must come later.
struct Period
{
    QDate from;
    QDate to;
};
Period periodOptions(const CommandArguments &arguments);
// --month and --year: the month of an hours sheet.
struct Month
{
    int month = 0;
    int year = 0;
};
Month monthOptions(const CommandArguments &arguments);
// --user: the database role to connect as, a name of letters, digits and "_"; the program's
// shared role sys when not given.
QString userOption(const CommandArguments &arguments);
// --kind: all (the default), finished or blanks.
ProductKind kindOption(const CommandArguments &arguments);

// The role the command line tells the server, for the history of changes and the month log.
inline const char *const CommandLineRole = "командная строка";

// Runs a command and returns its exit status: --help prints the usage to `output` and is 0; a
// bad argument is 2 and a database error 1, each with one message in `errors`. `work` writes its
// own message for any other failure and returns its status.
int runCommand(const CommandSyntax &syntax, const QStringList &arguments, QTextStream &output, QTextStream &errors,
               const std::function<int(const CommandArguments &)> &work);
// The data module connected to --database on --server, as --user.
std::unique_ptr<DataModule> connectedModule(const CommandArguments &arguments);
