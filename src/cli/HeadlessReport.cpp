/*
 * Runs the report command. readRequest turns the subject and options into a Request without
 * touching the database, the PDF path is required, and only then is the module connected. prepare
 * builds the chosen report from a report query, and its layout and rows are written page by page
 * to the PDF writer. Report and file failures are reported here with status 1; database errors go
 * to runCommand.
 */
#include "cli/HeadlessReport.h"

#include "cli/CommandArguments.h"
#include "cli/CommandLine.h"
#include "data/DataModule.h"
#include "data/ReportQuery.h"
#include "reports/ReportOutput.h"
#include "reports/engine/pdf_export.h"
#include "reports/engine/report_error.h"
#include "reports/engine/report_generator.h"

#include <QTextStream>

namespace {

// Built on first use and shared. The keys are the subject words of the period reports; hours is
// handled separately.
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

const char *const Synopsis =
    "Использование: piecework-cli report workers|products|workers-detail|products-detail --database БАЗА\n"
    "                 --server СЕРВЕР --from ГГГГ-ММ-ДД --to ГГГГ-ММ-ДД [--kind all|finished|blanks] --pdf ФАЙЛ\n"
    "               piecework-cli report hours --database БАЗА --server СЕРВЕР --month М --year Г --pdf ФАЙЛ\n"
    "\n";

const char *const OwnOptions =
    "  --from, --to     период: его первый день и день после него\n"
    "  --kind           какая продукция: all (вся, по умолчанию), finished (готовая) или blanks (заготовки)\n"
    "  --month, --year  месяц табеля\n"
    "  --pdf ФАЙЛ       куда записать отчёт\n"
    "\n"
    "Код выхода: 0 записано, 2 неверный параметр, 1 ошибка базы данных или файла.\n";

const QString Usage = connectingUsage(Synopsis, OwnOptions);

// The options each kind of report allows, as checked by takesOnly.
const QStringList PeriodOptions{"database", "server", "user", "from", "to", "kind", "pdf"};
const QStringList HoursOptions{"database", "server", "user", "month", "year", "pdf"};

// What to print, read from the arguments before anything touches the database.
struct Request
{
    // Chooses between the hours sheet, which uses only month, and a period report, which uses
    // report, period and kind.
    bool hours = false;
    PeriodReport report = PeriodReport::Workers;
    Period period;
    ProductKind kind = ProductKind::All;
    Month month;
};

Request readRequest(const CommandArguments &arguments)
{
    const QString &name = arguments.subject();
    Request request;
    request.hours = name == QLatin1String("hours");
    if (!request.hours && !periodReports().contains(name))
        throw BadArgument{name.isEmpty() ? QStringLiteral("не указан отчёт")
                                         : QStringLiteral("неизвестный отчёт «%1»").arg(name)};
    // Options belonging to the other kind are rejected, such as --month given to "workers".
    arguments.takesOnly(request.hours ? HoursOptions : PeriodOptions, name);
    if (request.hours) {
        request.month = monthOptions(arguments);
        return request;
    }
    request.report = periodReports().value(name);
    request.period = periodOptions(arguments);
    request.kind = kindOption(arguments);
    return request;
}

PreparedReport prepare(const Request &request, DataModule &data)
{
    // The report query lives only inside this call and is destroyed when the prepared report is
    // returned, before any page is written.
    const ReportQuery query(data, QStringLiteral("report"));
    if (request.hours)
        return prepareHoursSheet(*query, request.month.month, request.month.year);
    return preparePeriodReport(*query, request.report, request.period.from, request.period.to, request.kind);
}

}  // namespace

int runHeadlessReport(const QStringList &arguments, QTextStream &errors)
{
    QTextStream output(stdout);
    const CommandSyntax syntax{
        "report", Usage, {"database", "server", "user", "from", "to", "kind", "pdf", "month", "year"}, true};
    return runCommand(syntax, arguments, output, errors, [&](const CommandArguments &given) {
        const Request request = readRequest(given);
        const QString pdf = requiredOption(given, QStringLiteral("pdf"));
        const std::unique_ptr<DataModule> data = connectedModule(given);
        try {
            const PreparedReport prepared = prepare(request, *data);
            // Each page is written as soon as it is laid out and let go: a year's report holds
            // its rows and one page, never all its pages.
            report::PdfWriter writer(prepared.layout.page, pdf);
            report::generateReport(prepared.layout, prepared.rows, writer);
            QString failure;
            // ReportError may come from preparing or generating the report, while a failure of the
            // file itself is reported by finish through `failure`.
            if (!writer.finish(&failure)) {
                errors << failure << '\n';
                return 1;
            }
            return 0;
        } catch (const report::ReportError &error) {
            errors << "Ошибка отчёта: " << error.message() << '\n';
            return 1;
        }
    });
}
