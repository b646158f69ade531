/*
 * Entry point of piecework-cli. It prepares the environment for running without a desktop session,
 * builds the QGuiApplication and hands the arguments after the command word to the matching
 * command function; that function's return value becomes the exit status. report, import and
 * export receive only the error stream on standard error. The other commands also get a stream on
 * standard output, built inside their branch. An empty or unknown command prints a message and
 * exits with 2.
 */
#include "cli/HeadlessExport.h"
#include "cli/HeadlessRebuild.h"
#include "cli/HeadlessReport.h"
#include "cli/HistoryCommand.h"
#include "cli/ImportCommand.h"
#include "cli/MonthCommand.h"
#include "cli/RoleCommand.h"
#include "cli/SchemaCommand.h"
#include "data/LocalTimeZone.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <unistd.h>

namespace {

const char *const Usage = "Использование: piecework-cli КОМАНДА [ПАРАМЕТРЫ]\n"
                          "\n"
                          "Команды:\n"
                          "  report    записывает отчёт за период или табель за месяц в PDF\n"
                          "  import    заменяет старые таблицы таблицами старого источника данных ODBC\n"
                          "  export    записывает сводку по продукции, табель за месяц или прейскурант в книгу Excel\n"
                          "  rebuild   строит заново табель месяца по записям смен\n"
                          "  month     закрывает месяц для изменений, открывает его снова или перечисляет закрытые\n"
                          "  history   записывает изменения записей и справочников за период в книгу Excel\n"
                          "  schema    проверяет или создаёт собственные объекты программы в базе завода\n"
                          "  role      задаёт новый ключ роли (пароль её учётной записи на сервере)\n"
                          "\n"
                          "«piecework-cli КОМАНДА --help» перечисляет параметры команды.\n";

// Qt's platform set-up asks for the session's runtime directory, which a scheduled job has not
// got, and warns on every run where the job collects standard error. A private one in the
// temporary folder is named here instead; Qt creates it, readable by this user only.
void provideRuntimeDirectory()
{
    // Only an unset or empty variable is replaced, so a real session's directory is kept. Example:
    // with temporary folder /tmp and effective user id 1000 the path is
    // /tmp/piecework-runtime-1000, so each user gets a separate folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR",
                QDir::toNativeSeparators(QStringLiteral("%1/piecework-runtime-%2").arg(QDir::tempPath()).arg(geteuid()))
                    .toLocal8Bit());
}

}  // namespace

int main(int argc, char *argv[])
{
    // A scheduled job has no screen: reports are painted off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    readLocalTimeZoneOnce();
    // Both environment variables are set before QGuiApplication is constructed, because the
    // platform plugin is chosen and set up during construction.
    provideRuntimeDirectory();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("piecework-cli"));
    // Drops the program name. value(0) then gives an empty string when no command was given, which
    // leads to the "no command" message below.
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
    if (command == QLatin1String("history")) {
        QTextStream output(stdout);
        return runHistoryCommand(arguments.mid(1), output, errors);
    }
    if (command == QLatin1String("schema")) {
        QTextStream output(stdout);
        return runSchemaCommand(arguments.mid(1), output, errors);
    }
    if (command == QLatin1String("role")) {
        QTextStream output(stdout);
        return runRoleCommand(arguments.mid(1), output, errors);
    }
    // Help goes to standard output with exit 0, unlike the error paths.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream(stdout) << Usage;
        return 0;
    }
    errors << (command.isEmpty() ? QStringLiteral("не указана команда")
                                 : QStringLiteral("неизвестная команда «%1»").arg(command))
           << "\nСправка: piecework-cli --help\n";
    // The same exit status that the commands use for a bad argument.
    return 2;
}
