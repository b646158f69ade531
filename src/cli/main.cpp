#include "cli/HeadlessExport.h"
#include "cli/HeadlessRebuild.h"
#include "cli/HeadlessReport.h"
#include "cli/ImportCommand.h"
#include "cli/MonthCommand.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

const char *const Usage =
    "usage: piecework-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  report    writes a period report or the monthly hours sheet as PDF\n"
    "  import    replaces the legacy tables with those of a legacy ODBC source\n"
    "  export    writes the product summary, the monthly hours or the price list as a spreadsheet\n"
    "  rebuild   rebuilds a month of the hours table from the production records\n"
    "  month     closes a month to changes, opens it again, or lists the closed months\n"
    "\n"
    "'piecework-cli COMMAND --help' lists the options of a command.\n";

}  // namespace

int main(int argc, char *argv[])
{
    // A scheduled job has no screen: reports are painted off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("piecework-cli"));
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    const QString command = arguments.value(0);
    QTextStream errors(stderr);
    if (command == QLatin1String("report"))
        return runHeadlessReport(arguments.mid(1), errors);
    if (command == QLatin1String("import"))
        return runImportCommand(arguments.mid(1), errors);
    if (command == QLatin1String("export"))
        return runHeadlessExport(arguments.mid(1), errors);
    if (command == QLatin1String("rebuild")) {
        QTextStream output(stdout);
        return runHeadlessRebuild(arguments.mid(1), output, errors);
    }
    if (command == QLatin1String("month")) {
        QTextStream output(stdout);
        return runMonthCommand(arguments.mid(1), output, errors);
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream(stdout) << Usage;
        return 0;
    }
    errors << (command.isEmpty() ? QStringLiteral("no command given")
                                 : QStringLiteral("unknown command '%1'").arg(command))
           << "\n\n"
           << Usage;
    return 2;
}
