/*
 * Runs the month subcommand. It checks the action word and its options, and connects to the
 * database only once they pass. Then it closes a month, reopens it with a reason, or lists the
 * closed months. runCommand receives the syntax and a lambda that does the work; the lambda throws
 * BadArgument for any input error and otherwise returns the exit status.
 */
#include "cli/MonthCommand.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/ClosedMonth.h"
#include "data/DataModule.h"
#include "months/MonthsStore.h"

#include <QTextStream>

namespace {

const char *const Synopsis =
    "Использование: piecework-cli month close --database БАЗА --server СЕРВЕР --month М --year Г\n"
    "               piecework-cli month reopen --database БАЗА --server СЕРВЕР --month М --year Г --reason ТЕКСТ\n"
    "               piecework-cli month list --database БАЗА --server СЕРВЕР\n"
    "\n";

const char *const OwnOptions =
    "  --month, --year  месяц, который закрывается или открывается\n"
    "  --reason ТЕКСТ   почему месяц открывается снова (обязательно, хранится в журнале месяцев)\n"
    "\n"
    "Записи смен и строки табеля закрытого месяца нельзя добавить, изменить или удалить.\n"
    "list печатает каждый закрытый месяц: когда и кем он закрыт.\n"
    "Код выхода: 0 выполнено, 1 месяц уже закрыт (close) или не закрыт (reopen) либо ошибка базы\n"
    "данных, 2 неверный параметр.\n";

const QString Usage = connectingUsage(Synopsis, OwnOptions);

const QStringList ListOptions{"database", "server", "user"};
const QStringList CloseOptions{"database", "server", "user", "month", "year"};
const QStringList ReopenOptions{"database", "server", "user", "month", "year", "reason"};

}  // namespace

int runMonthCommand(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    // ReopenOptions is the widest of the three lists and holds every option of close and list as
    // well, so the syntax admits any of them; takesOnly is then handed the action's own list.
    const CommandSyntax syntax{"month", Usage, ReopenOptions, true};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const QString &action = given.subject();
        const bool close = action == QLatin1String("close");
        const bool reopen = action == QLatin1String("reopen");
        if (!close && !reopen && action != QLatin1String("list"))
            throw BadArgument{action.isEmpty() ? QStringLiteral("не указано действие с месяцем")
                                               : QStringLiteral("неизвестное действие с месяцем «%1»").arg(action)};
        given.takesOnly(reopen ? ReopenOptions : close ? CloseOptions : ListOptions, action);
        // Stays a null QDate for list. For close and reopen, --month 3 gives day 1 of March in the
        // --year given; intOption refuses values outside its ranges.
        QDate month;
        if (close || reopen)
            month = QDate(intOption(given, QStringLiteral("year"), 1900, 9999),
                          intOption(given, QStringLiteral("month"), 1, 12), 1);
        // Trimmed first, so a reason made only of blanks counts as empty and is refused below.
        const QString reason = reopen ? requiredOption(given, QStringLiteral("reason")).trimmed() : QString();
        if (reopen && reason.isEmpty())
            throw BadArgument{QStringLiteral("--reason должен сказать, почему месяц открывается снова")};
        // Connects only after every argument check, so a bad argument never reaches the database.
        const std::unique_ptr<DataModule> data = connectedModule(given);
        // Empty for list, whose month stays invalid.
        const QString name = month.isValid() ? monthInWords(month) : QString();
        if (close) {
            if (closeMonth(*data, month) == CloseOutcome::AlreadyClosed) {
                errors << QString::fromUtf8(AlreadyClosedMessage).arg(name) << '\n';
                return 1;
            }
            output << "Месяц " << name << " закрыт.\n";
        } else if (reopen) {
            // Any outcome other than Reopened is reported as a month that was not closed, with
            // exit 1.
            if (reopenMonth(*data, month, reason) != ReopenOutcome::Reopened) {
                errors << QString::fromUtf8(NotClosedMessage).arg(name) << '\n';
                return 1;
            }
            output << "Месяц " << name << " открыт.\n";
        } else {
            // One tab-separated line per closed month: the month as yyyy-MM, when it was closed,
            // the role, the workstation and the database user.
            for (const ClosedMonthRow &row : closedMonths(*data))
                output << row.month.toString(QStringLiteral("yyyy-MM")) << '\t'
                       << row.closedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t' << row.role << '\t'
                       << row.workstation << '\t' << row.databaseUser << '\n';
        }
        return 0;
    });
}
