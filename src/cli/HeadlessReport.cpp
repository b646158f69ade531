#include "cli/HeadlessReport.h"

#include "cli/CommandLine.h"
#include "data/DataModule.h"
#include "data/ReportQuery.h"
#include "reports/ReportOutput.h"
#include "reports/engine/pdf_export.h"
#include "reports/engine/report_error.h"

#include <QTextStream>

namespace {

const QHash<QString, PeriodReport> &periodReports()
{
    static const QHash<QString, PeriodReport> names{
        {QStringLiteral("workers"), PeriodReport::Workers},
        {QStringLiteral("products"), PeriodReport::Products},
        {QStringLiteral("workers-detail"), PeriodReport::WorkersDetail},
        {QStringLiteral("products-detail"), PeriodReport::ProductsDetail},
    };
    return names;
}

const char *const Usage =
    "usage: piecework-cli report workers|products|workers-detail|products-detail --database DB --server SERVER\n"
    "                            --from YYYY-MM-DD --to YYYY-MM-DD [--kind all|finished|blanks] --pdf FILE\n"
    "       piecework-cli report hours --database DB --server SERVER --month M --year Y --pdf FILE\n"
    "\n"
    "  --database DB    the database name\n"
    "  --server SERVER  a host name, an address or a unix-socket directory\n"
    "  --from, --to     the period: its first day and the day after it\n"
    "  --kind           which products: all (the default), finished or blanks\n"
    "  --month, --year  the month of the hours sheet\n"
    "  --pdf FILE       where to write the report\n"
    "\n"
    "Exit status: 0 written, 2 bad argument, 1 database or file error.\n";

// What to print, read from the arguments before anything touches the database.
struct Request
{
    std::optional<MonthOption> hours;
    PeriodReport report = PeriodReport::Workers;
    PeriodOption period;
};

Request readRequest(const QString &name, const QCommandLineParser &parser)
{
    if (name == QLatin1String("hours"))
        return {monthOption(parser)};
    return {std::nullopt, periodReports().value(name), periodOption(parser)};
}

report::RenderedReport generate(const Request &request, DataModule &data)
{
    const ReportQuery query(data, QStringLiteral("report"));
    if (request.hours)
        return generateHoursSheet(*query, request.hours->month, request.hours->year);
    return generatePeriodReport(*query, request.report, request.period.from, request.period.to, request.period.kind);
}

}  // namespace

int runHeadlessReport(const QStringList &arguments, QTextStream &errors)
{
    const QString name = arguments.value(0);
    QCommandLineParser parser;
    if (const std::optional<int> status = startSubjectCommand(
            arguments, {"database", "server", "from", "to", "kind", "pdf", "month", "year"},
            name == QLatin1String("hours") || periodReports().contains(name), "report", parser, errors, Usage))
        return *status;
    return runCommand(errors, Usage, [&] {
        const QString pdf = requiredOption(parser, QStringLiteral("pdf"));
        const Request request = readRequest(name, parser);
        const std::unique_ptr<DataModule> data = connectedModule(parser);
        try {
            const report::RenderedReport pages = generate(request, *data);
            QString failure;
            if (!report::savePdf(pages, pdf, &failure)) {
                errors << "cannot write " << pdf << ": " << failure << '\n';
                return 1;
            }
            return 0;
        } catch (const report::ReportError &error) {
            errors << "report error: " << error.message() << '\n';
            return 1;
        }
    });
}
