/*
 * Runs the rebuild command: --month and --year are checked before connecting, then rebuildMonth
 * rebuilds that month on the connected module and the row count it returns is printed to `output`.
 * No subject is read, so any plain word is a fault.
 */
#include "cli/HeadlessRebuild.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/DataModule.h"
#include "hours/HoursStore.h"

#include <QTextStream>

namespace {

const char *const Synopsis = "Использование: piecework-cli rebuild --database БАЗА --server СЕРВЕР --month М --year Г\n"
                             "\n";

const char *const OwnOptions =
    "  --month, --year  месяц, табель которого строится заново по записям смен\n"
    "\n"
    "Печатает, сколько строк табеля у месяца после этого.\n"
    "Код выхода: 0 построено, 2 неверный параметр, 1 ошибка базы данных (месяц не изменён).\n";

const QString Usage = connectingUsage(Synopsis, OwnOptions);

}  // namespace

int runHeadlessRebuild(const QStringList &arguments, QTextStream &output, QTextStream &errors)
{
    const CommandSyntax syntax{"rebuild", Usage, {"database", "server", "user", "month", "year"}};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const auto [month, year] = monthOptions(given);
        const std::unique_ptr<DataModule> data = connectedModule(given);
        // A database error here leaves through runCommand with status 1.
        const int rows = rebuildMonth(*data, month, year);
        output << "hours rows: " << rows << '\n';
        return 0;
    });
}
