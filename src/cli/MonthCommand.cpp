#include "cli/MonthCommand.h"

#include "cli/CommandLine.h"
#include "data/ClosedMonth.h"
#include "data/DataModule.h"
#include "months/MonthsStore.h"

#include <QTextStream>

namespace {

const char *const Usage =
    "usage: piecework-cli month close --database DB --server SERVER --month M --year Y\n"
    "       piecework-cli month reopen --database DB --server SERVER --month M --year Y --reason TEXT\n"
    "       piecework-cli month list --database DB --server SERVER\n"
    "\n"
    "  --database DB    the database name\n"
    "  --server SERVER  a host name, an address or a unix-socket directory\n"
    "  --month, --year  the month to close or reopen\n"
    "  --reason TEXT    why the month is opened again (required, kept in the month's log)\n"
    "\n"
    "A closed month's production records and hours rows cannot be added, changed or deleted.\n"
    "'list' prints each closed month with when and by whom it was closed.\n"
    "Exit status: 0 done, 1 the month is already closed (close) or not closed (reopen), or a\n"
    "database error, 2 bad argument.\n";

}  // namespace

int runMonthCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    const QString action = arguments.value(0);
    if (printsHelp(arguments, output, Usage))
        return 0;
    const bool close = action == QLatin1String("close");
    const bool reopen = action == QLatin1String("reopen");
    if (!close && !reopen && action != QLatin1String("list")) {
        errors << (action.isEmpty() ? QStringLiteral("no month action given")
                                    : QStringLiteral("unknown month action '%1'").arg(action))
               << '\n'
               << Usage;
        return 2;
    }
    QStringList options{"database", "server"};
    if (close || reopen)
        options << "month" << "year";
    if (reopen)
        options << "reason";
    QCommandLineParser parser;
    if (!parseOptions(parser, options, arguments.mid(1), errors, Usage))
        return 2;
    return runCommand(errors, Usage, [&] {
        QDate month;
        if (close || reopen)
            month = QDate(intOption(parser, QStringLiteral("year"), 1900, 9999),
                          intOption(parser, QStringLiteral("month"), 1, 12), 1);
        const QString reason = reopen ? requiredOption(parser, QStringLiteral("reason")).trimmed() : QString();
        if (reopen && reason.isEmpty())
            throw BadArgument{QStringLiteral("--reason must say why the month is opened again")};
        const std::unique_ptr<DataModule> data = connectedModule(parser);
        const QString name = month.isValid() ? monthInWords(month) : QString();
        if (close) {
            if (closeMonth(*data, month) == CloseOutcome::AlreadyClosed) {
                errors << QString::fromUtf8(AlreadyClosedMessage).arg(name) << '\n';
                return 1;
            }
            output << "Месяц " << name << " закрыт.\n";
        } else if (reopen) {
            if (reopenMonth(*data, month, reason) != ReopenOutcome::Reopened) {
                errors << QString::fromUtf8(NotClosedMessage).arg(name) << '\n';
                return 1;
            }
            output << "Месяц " << name << " открыт.\n";
        } else {
            for (const ClosedMonthRow &row : closedMonths(*data))
                output << row.month.toString(QStringLiteral("yyyy-MM")) << '\t'
                       << row.closedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t' << row.role << '\t'
                       << row.workstation << '\t' << row.databaseUser << '\n';
        }
        return 0;
    });
}
