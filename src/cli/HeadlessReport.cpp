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
    bool hours = false;
    PeriodReport report = PeriodReport::Workers;
    QDate from;
    QDate to;
    ProductKind kind = ProductKind::All;
    int month = 0;
    int year = 0;
};

Request readRequest(const QString &name, const QCommandLineParser &parser)
{
    Request request;
    request.hours = name == QLatin1String("hours");
    if (request.hours) {
        request.month = intOption(parser, QStringLiteral("month"), 1, 12);
        request.year = intOption(parser, QStringLiteral("year"), 1900, 9999);
        return request;
    }
    request.report = periodReports().value(name);
    request.from = dateOption(parser, QStringLiteral("from"));
    request.to = dateOption(parser, QStringLiteral("to"));
    request.kind = kindOption(parser);
    return request;
}

report::RenderedReport generate(const Request &request, DataModule &data)
{
    const ReportQuery query(data, QStringLiteral("report"));
    if (request.hours)
        return generateHoursSheet(*query, request.month, request.year);
    return generatePeriodReport(*query, request.report, request.from, request.to, request.kind);
}

}  // namespace

int runHeadlessReport(const QStringList &arguments, QTextStream &errors)
{
    const QString name = arguments.value(0);
    QTextStream output(stdout);
    if (printsHelp(arguments, output, Usage))
        return 0;
    QCommandLineParser parser;
    if (!parseOptions(parser, {"database", "server", "from", "to", "kind", "pdf", "month", "year"}, arguments.mid(1),
                      errors, Usage))
        return 2;
    if (name != QLatin1String("hours") && !periodReports().contains(name)) {
        errors << "unknown report '" << name << "'\n" << Usage;
        return 2;
    }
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
