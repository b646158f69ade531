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
    QTextStream output(stdout);
    if (printsHelp(arguments, output, Usage))
        return 0;
    QCommandLineParser parser;
    if (!parseOptions(parser, {"database", "server", "from", "to", "kind", "xlsx", "month", "year"}, arguments.mid(1),
                      errors, Usage))
        return 2;
    const bool hours = name == QLatin1String("hours");
    const bool prices = name == QLatin1String("price-list");
    if (!hours && !prices && name != QLatin1String("products-summary")) {
        errors << "unknown export '" << name << "'\n" << Usage;
        return 2;
    }
    return runCommand(errors, Usage, [&] {
        const QString path = requiredOption(parser, QStringLiteral("xlsx"));
        std::function<void(Dataset &, Spreadsheet &)> fill;
        if (prices) {
            fill = [](Dataset &query, Spreadsheet &sheet) { exportPriceList(query, sheet); };
        } else if (hours) {
            const int month = intOption(parser, QStringLiteral("month"), 1, 12);
            const int year = intOption(parser, QStringLiteral("year"), 1900, 9999);
            fill = [=](Dataset &query, Spreadsheet &sheet) { exportHours(query, sheet, month, year, Silent); };
        } else {
            const QDate from = dateOption(parser, QStringLiteral("from"));
            const QDate to = dateOption(parser, QStringLiteral("to"));
            const ProductKind kind = kindOption(parser);
            fill = [=](Dataset &query, Spreadsheet &sheet) {
                exportProductSummary(query, sheet, from, to, kind, Silent);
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
