#include "cli/ImportCommand.h"

#include "cli/CommandLine.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "import/LegacyImport.h"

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
    QTextStream output(stdout);
    if (printsHelp(arguments, output, Usage))
        return 0;
    QCommandLineParser parser;
    if (!parseOptions(parser, {"database", "server", "legacy-dsn", "legacy-password"}, arguments, errors, Usage))
        return 2;
    return runCommand(errors, Usage, [&] {
        const QString dsn =
            optionOr(parser, QStringLiteral("legacy-dsn"), QString::fromLatin1(LegacyImport::DefaultDsn));
        if (dsn.isEmpty())
            throw BadArgument{QStringLiteral("--legacy-dsn is required")};
        // ODBC allows none of these in a data source name; one would add attributes of its own.
        if (dsn.contains(QRegularExpression(QStringLiteral("[\\[\\]{}(),;?*=!@\\\\]"))))
            throw BadArgument{QStringLiteral("--legacy-dsn must be a data source name")};
        const QString password =
            optionOr(parser, QStringLiteral("legacy-password"), QString::fromLatin1(LegacyImport::DefaultPassword));
        const std::unique_ptr<DataModule> target = connectedModule(parser);
        const std::unique_ptr<Connection> legacy = LegacyImport::connectLegacy(QStringLiteral("legacy"), dsn, password);
        LegacyImport import(*legacy, *target);
        const QVector<ImportTableCount> counts = import.run([&errors](const ImportProgress &progress) {
            errors << progress.table << ": " << progress.done << " из " << progress.total << " записей\n";
            errors.flush();
            return true;
        });
        errors << "Импорт завершён:\n";
        for (const ImportTableCount &count : counts)
            errors << "  " << count.table << ": загружено " << count.imported << ", удалено " << count.replaced << '\n';
        return 0;
    });
}
