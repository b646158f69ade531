#include "cli/HeadlessRebuild.h"

#include "cli/CommandLine.h"
#include "data/DataModule.h"
#include "hours/HoursStore.h"

#include <QTextStream>

namespace {

const char *const Usage = "usage: piecework-cli rebuild --database DB --server SERVER --month M --year Y\n"
                          "\n"
                          "  --database DB    the database name\n"
                          "  --server SERVER  a host name, an address or a unix-socket directory\n"
                          "  --month, --year  the month to rebuild from the production records\n"
                          "\n"
                          "Prints the number of hours rows the month has afterwards.\n"
                          "Exit status: 0 rebuilt, 2 bad argument, 1 database error (the month is unchanged).\n";

}  // namespace

int runHeadlessRebuild(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    if (printsHelp(arguments, output, Usage))
        return 0;
    QCommandLineParser parser;
    if (!parseOptions(parser, {"database", "server", "month", "year"}, arguments, errors, Usage))
        return 2;
    return runCommand(errors, Usage, [&] {
        const int month = intOption(parser, QStringLiteral("month"), 1, 12);
        const int year = intOption(parser, QStringLiteral("year"), 1900, 9999);
        const std::unique_ptr<DataModule> data = connectedModule(parser);
        const int rows = rebuildMonth(*data, month, year);
        output << "hours rows: " << rows << '\n';
        return 0;
    });
}
