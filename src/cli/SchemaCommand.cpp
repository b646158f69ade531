#include "cli/SchemaCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/SchemaSetup.h"

#include <QRegularExpression>
#include <QTextStream>

namespace {

const char *const Usage =
    "usage: piecework-cli schema check|apply --database DB --server SERVER [--user ROLE]\n"
    "\n"
    "  check            lists what the program needs in the database and what is missing\n"
    "  apply            creates what is missing and upgrades the program's own schema, in one\n"
    "                   transaction; never drops or rewrites data\n"
    "  --database DB    the database name\n"
    "  --server SERVER  a host name, an address or a unix-socket directory\n"
    "  --user ROLE      the role to connect as, the database's owner (default: the program's role\n"
    "                   sys); its password comes from PGPASSWORD or ~/.pgpass\n"
    "\n"
    "The ERP's tables are never created: without them both commands refuse.\n"
    "Exit status: 0 up to date or applied, 1 missing (check), refused or database error,\n"
    "2 bad argument.\n";

void printList(QTextStream &output, const char *status, const QStringList &items)
{
    for (const QString &item : items)
        output << "  " << status << ' ' << item << '\n';
}

void printReport(const SchemaReport &report, SchemaMode mode, QTextStream &output)
{
    const bool applying = mode == SchemaMode::Apply;
    output << "ERP objects the program reads (never created by it):\n";
    printList(output, "ok     ", report.erpPresent);
    printList(output, "MISSING", report.erpMissing);
    if (report.roleMissing)
        output << "The program's role " << ProgramRole << " does not exist: a superuser creates it (create role "
               << ProgramRole << " login password …) with the password the program uses.\n";
    output << "Schema version: " << report.recordedVersion << " in the database, " << report.programVersion
           << " in this program\n";
    if (report.recordedVersion > report.programVersion)
        output << "The database was set up by a newer program: use that program's piecework-cli.\n";
    if (applying && report.refused())
        return;
    output << "The program's own objects (schema accounts_dep):\n";
    // Columns present are many and say little: they are counted, missing ones are named.
    const QStringList columns = report.ownPresent.filter(QRegularExpression(QStringLiteral("^column ")));
    QStringList others = report.ownPresent;
    others.removeIf([](const QString &item) { return item.startsWith(QLatin1String("column ")); });
    printList(output, "ok     ", others);
    if (!columns.isEmpty())
        output << "  ok      " << columns.size() << " columns\n";
    printList(output, applying ? "created" : "MISSING", report.ownMissing);
    output << "Rights of the program's role " << ProgramRole << ":\n";
    if (report.grantsNeeded.isEmpty() && report.grantsRefused.isEmpty() && !report.roleMissing)
        output << "  all held\n";
    for (const QString &grant : report.grantsNeeded)
        output << "  " << (applying ? "applied:       " : "would apply:   ") << grant << ";\n";
    for (const QString &grant : report.grantsRefused)
        output << "  NOT GRANTED:   " << grant << ";  (ask the owner of these objects)\n";
    if (report.roleMissing || !report.erpMissing.isEmpty())
        return;
    output << "Accounts of the gate and the roles (the server's, shared by its databases):\n";
    if (report.accountsMissing.isEmpty())
        output << "  all present\n";
    printList(output, applying ? "created" : "MISSING", report.accountsMissing);
    output << "Rights of the accounts in this database:\n";
    if (report.accountRights.isEmpty() && report.accountReadsRefused.isEmpty())
        output << "  all held\n";
    for (const QString &statement : report.accountRights)
        output << "  " << (applying ? "applied:       " : "would apply:   ") << statement << ";\n";
    for (const QString &refused : report.accountReadsRefused)
        output << "  CANNOT READ:   " << refused << "  (ask the ERP's owner to grant select on it)\n";
    if (applying && report.accountsMissing.size() > 1)
        output << "No key opens a new role account yet: give each its key with piecework-cli role set-key.\n";
}

QString summary(const SchemaReport &report, SchemaMode mode)
{
    if (!report.erpMissing.isEmpty())
        return QStringLiteral("Refused: the ERP's objects above are missing. The program never creates them on a plant "
                              "database; check the database name, or install the ERP first.");
    if (report.refused())
        return QStringLiteral("Refused: nothing was changed.");
    if (report.upToDate())
        return mode == SchemaMode::Apply ? QStringLiteral("Nothing changed: the database is up to date.")
                                         : QStringLiteral("Nothing missing.");
    return mode == SchemaMode::Apply
               ? QStringLiteral("Applied, version %1.").arg(report.programVersion)
               : QStringLiteral("Missing: run piecework-cli schema apply as the database's owner.");
}

}  // namespace

int runSchemaCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    const CommandSyntax syntax{"schema", Usage, {"database", "server", "user"}, true};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const QString &action = given.subject();
        if (action != QLatin1String("check") && action != QLatin1String("apply"))
            throw BadArgument{action.isEmpty() ? QStringLiteral("не указано действие: check или apply")
                                               : QStringLiteral("неизвестное действие «%1»").arg(action)};
        const SchemaMode mode = action == QLatin1String("apply") ? SchemaMode::Apply : SchemaMode::Check;
        const QString database = requiredOption(given, QStringLiteral("database"));
        const QString server = requiredOption(given, QStringLiteral("server"));
        const QString role = userOption(given);
        DataModule data(QStringLiteral("schema"));
        data.connectTo(connectionStringAs(database, server, role));
        try {
            const SchemaReport report = setUpSchema(data, mode);
            printReport(report, mode, output);
            output << summary(report, mode) << '\n';
            return report.refused() || (mode == SchemaMode::Check && !report.upToDate()) ? 1 : 0;
        } catch (const DatabaseError &error) {
            // The check tries every step in a transaction it rolls back, so it needs the rights
            // that apply needs.
            if (error.sqlState() == QLatin1String("42501"))
                errors << "Permission denied: check and apply run as the database's owner (--user ROLE).\n";
            throw;
        }
    });
}
