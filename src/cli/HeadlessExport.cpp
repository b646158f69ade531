/*
 * Runs the export command. The subject picks a fill function and the options it allows, and every
 * argument is checked before connecting. The chosen export then writes through a file spreadsheet,
 * from a report query on the connected module. Spreadsheet failures are reported here with status
 * 1; database errors are left to runCommand.
 */
#include "cli/HeadlessExport.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/ReportQuery.h"
#include "hours/HoursExport.h"
#include "reference/PriceList.h"
#include "reports/ProductSummaryExport.h"
#include "spreadsheet/FileSpreadsheet.h"
#include "spreadsheet/SpreadsheetError.h"

#include <QTextStream>

namespace {

const char *const Synopsis =
    "Использование: piecework-cli export products-summary --database БАЗА --server СЕРВЕР --from ГГГГ-ММ-ДД\n"
    "                 --to ГГГГ-ММ-ДД [--kind all|finished|blanks] --xlsx ФАЙЛ\n"
    "               piecework-cli export hours --database БАЗА --server СЕРВЕР --month М --year Г --xlsx ФАЙЛ\n"
    "               piecework-cli export price-list --database БАЗА --server СЕРВЕР --xlsx ФАЙЛ\n"
    "\n";

const char *const OwnOptions =
    "  --from, --to     период: его первый день и день после него\n"
    "  --kind           какая продукция: all (вся, по умолчанию), finished (готовая) или blanks (заготовки)\n"
    "  --month, --year  месяц табеля\n"
    "  --xlsx ФАЙЛ      куда записать книгу; она появляется целиком или не появляется вовсе\n"
    "\n"
    "Код выхода: 0 записано, 2 неверный параметр, 1 ошибка базы данных или файла.\n";

const QString Usage = connectingUsage(Synopsis, OwnOptions);

// A progress callback that ignores its counts, so the command line shows no progress.
const ExportProgress Silent = [](int, int) {};

}  // namespace

int runHeadlessExport(const QStringList &arguments, QTextStream &errors)
{
    QTextStream output(stdout);
    const CommandSyntax syntax{
        "export", Usage, {"database", "server", "user", "from", "to", "kind", "xlsx", "month", "year"}, true};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const QString &name = given.subject();
        std::function<void(Dataset &, Spreadsheet &)> fill;
        if (name == QLatin1String("price-list")) {
            given.takesOnly({"database", "server", "user", "xlsx"}, name);
            fill = [](Dataset &query, Spreadsheet &sheet) { exportPriceList(query, sheet); };
        } else if (name == QLatin1String("hours")) {
            given.takesOnly({"database", "server", "user", "month", "year", "xlsx"}, name);
            const Month month = monthOptions(given);
            // Captured by value, because month is local to this branch and is gone by the time
            // fill runs.
            fill = [=](Dataset &query, Spreadsheet &sheet) {
                exportHours(query, sheet, month.month, month.year, Silent);
            };
        } else if (name == QLatin1String("products-summary")) {
            given.takesOnly({"database", "server", "user", "from", "to", "kind", "xlsx"}, name);
            const Period period = periodOptions(given);
            const ProductKind kind = kindOption(given);
            fill = [=](Dataset &query, Spreadsheet &sheet) {
                exportProductSummary(query, sheet, period.from, period.to, kind, Silent);
            };
        } else {
            // An empty subject means the arguments were empty or began with an option.
            throw BadArgument{name.isEmpty() ? QStringLiteral("не указано, что выгрузить")
                                             : QStringLiteral("неизвестная выгрузка «%1»").arg(name)};
        }
        // The file path is required here, after the subject's own options, so no argument error
        // waits until after connecting.
        const QString path = requiredOption(given, QStringLiteral("xlsx"));
        const std::unique_ptr<DataModule> data = connectedModule(given);
        FileSpreadsheet sheet(path);
        const ReportQuery query(*data, QStringLiteral("export"));
        try {
            // A SpreadsheetError from the fill is the file failure with exit status 1. A
            // DatabaseError passes on to runCommand, which also returns 1.
            fill(*query, sheet);
        } catch (const SpreadsheetError &error) {
            errors << error.text() << '\n';
            return 1;
        }
        return 0;
    });
}
