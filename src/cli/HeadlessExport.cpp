#include "cli/HeadlessExport.h"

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

const char *const Usage =
    "usage: piecework-cli export products-summary --database DB --server SERVER --from YYYY-MM-DD --to YYYY-MM-DD\n"
    "                            [--kind all|finished|blanks] --xlsx FILE\n"
    "       piecework-cli export hours --database DB --server SERVER --month M --year Y --xlsx FILE\n"
    "       piecework-cli export price-list --database DB --server SERVER --xlsx FILE\n"
    "\n"
    "  --database DB    the database name\n"
    "  --server SERVER  a host name, an address or a unix-socket directory\n"
    "  --from, --to     the period: its first day and the day after it\n"
    "  --kind           which products: all (the default), finished or blanks\n"
    "  --month, --year  the month of the hours sheet\n"
    "  --xlsx FILE      where to write the workbook; it appears whole or not at all\n"
    "\n"
    "Exit status: 0 written, 2 bad argument, 1 database or file error.\n";

const ExportProgress Silent = [](int, int) {};

}  // namespace

int runHeadlessExport(const QStringList &arguments, QTextStream &errors)
{
    const QString name = arguments.value(0);
    const bool hours = name == QLatin1String("hours");
    const bool prices = name == QLatin1String("price-list");
    QCommandLineParser parser;
    if (const std::optional<int> status = startSubjectCommand(
            arguments, {"database", "server", "from", "to", "kind", "xlsx", "month", "year"},
            hours || prices || name == QLatin1String("products-summary"), "export", parser, errors, Usage))
        return *status;
    return runCommand(errors, Usage, [&] {
        const QString path = requiredOption(parser, QStringLiteral("xlsx"));
        std::function<void(Dataset &, Spreadsheet &)> fill;
        if (prices) {
            fill = [](Dataset &query, Spreadsheet &sheet) { exportPriceList(query, sheet); };
        } else if (hours) {
            const MonthOption month = monthOption(parser);
            fill = [=](Dataset &query, Spreadsheet &sheet) {
                exportHours(query, sheet, month.month, month.year, Silent);
            };
        } else {
            const PeriodOption period = periodOption(parser);
            fill = [=](Dataset &query, Spreadsheet &sheet) {
                exportProductSummary(query, sheet, period.from, period.to, period.kind, Silent);
            };
        }
        const std::unique_ptr<DataModule> data = connectedModule(parser);
        FileSpreadsheet sheet(path);
        const ReportQuery query(*data, QStringLiteral("export"));
        try {
            fill(*query, sheet);
        } catch (const SpreadsheetError &error) {
            errors << "cannot write " << path << ": " << error.text() << '\n';
            return 1;
        }
        return 0;
    });
}
