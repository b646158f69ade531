/*
 * Runs the import from the command line. It parses and checks the options, connects to the target
 * database and to the legacy ODBC source, and runs LegacyImport. Progress lines and per-table
 * results go to the errors stream. The return value is the exit status from the usage text.
 */
#include "import/ImportCommand.h"

#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "import/LegacyImport.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

namespace {

const char *const Usage =
    "usage: piecework-cli import --database DB --server SERVER [--legacy-dsn NAME] [--legacy-password TEXT]\n"
    "\n"
    "Replaces the legacy tables of the database (hours, products, nomenclature, operations,\n"
    "operation types, workers and production records) with those of a legacy ODBC data source,\n"
    "all in one transaction: on any failure every table stays as it was. The production records\n"
    "are read from a table \"smena\" that the database itself reaches through its search path.\n"
    "\n"
    "  --database DB           the database name\n"
    "  --server SERVER         a host name, an address or a unix-socket directory\n"
    "  --legacy-dsn NAME       the legacy ODBC data source (default Tabel)\n"
    "  --legacy-password TEXT  its password (default that of the legacy database)\n"
    "\n"
    "Exit status: 0 imported, 2 bad argument, 1 database error.\n";

}  // namespace

int runImportCommand(const QStringList &arguments, QTextStream &errors)
{
    // Help is handled before parsing, so it works without the required options. It prints to
    // standard output and exits with 0.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << Usage;
        return 0;
    }
    QCommandLineParser parser;
    // These options have no default. An omitted one reads as empty and is refused below.
    for (const char *option : {"database", "server"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(option), QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(QStringLiteral("legacy-dsn"), QString(), QStringLiteral("value"),
                                        QString::fromLatin1(LegacyImport::DefaultDsn)));
    parser.addOption(QCommandLineOption(QStringLiteral("legacy-password"), QString(), QStringLiteral("value"),
                                        QString::fromLatin1(LegacyImport::DefaultPassword)));
    // This lets a single dash act as a long option, so "-database X" works like "--database X".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The parser treats its first item as the program name, so a fixed one is put in front.
    if (!parser.parse(QStringList{QStringLiteral("piecework")} + arguments)) {
        errors << parser.errorText() << '\n' << Usage;
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        errors << "unexpected argument '" << parser.positionalArguments().first() << "'\n" << Usage;
        return 2;
    }
    // legacy-dsn has a default, but an explicitly empty value is still refused here.
    for (const char *option : {"database", "server", "legacy-dsn"}) {
        if (parser.value(QString::fromLatin1(option)).isEmpty()) {
            errors << "--" << option << " is required\n" << Usage;
            return 2;
        }
    }
    const QString dsn = parser.value(QStringLiteral("legacy-dsn"));
    // ODBC allows none of these in a data source name; one would add attributes of its own.
    if (dsn.contains(QRegularExpression(QStringLiteral("[\\[\\]{}(),;?*=!@\\\\]")))) {
        errors << "--legacy-dsn must be a data source name\n" << Usage;
        return 2;
    }
    try {
        Connection target(QStringLiteral("import"), connectionString(parser.value(QStringLiteral("database")),
                                                                     parser.value(QStringLiteral("server"))));
        // A failed legacy connection throws a DatabaseError naming the data source. It ends in the
        // catch below.
        const std::unique_ptr<Connection> legacy =
            LegacyImport::connectLegacy(QStringLiteral("legacy"), dsn, parser.value(QStringLiteral("legacy-password")));
        LegacyImport import(*legacy, target);
        // The callback always returns true. Each line is flushed so progress appears while the
        // import is running.
        const QVector<ImportTableCount> counts = import.run([&errors](const ImportProgress &progress) {
            errors << progress.table << ": " << progress.done << " из " << progress.total << " записей\n";
            errors.flush();
            return true;
        });
        errors << "Импорт завершён:\n";
        for (const ImportTableCount &count : counts)
            errors << "  " << count.table << ": загружено " << count.imported << ", удалено " << count.replaced << '\n';
        return 0;
    } catch (const DatabaseError &error) {
        errors << "database error: " << error.text() << '\n';
        return 1;
    }
}
