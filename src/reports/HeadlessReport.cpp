/*
 * Command-line entry that writes one report to a PDF without any window. runHeadlessReport parses
 * the options and checks the report name. Inside one try block it then reads the required values
 * into a Request, connects a DataModule whose messages go to the error stream, generates either
 * the hours sheet or a period report under a statement time limit, and saves the pages as a PDF.
 * Argument errors give exit status 2; database, report and file errors give 1.
 */
#include "reports/HeadlessReport.h"

#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Messages.h"
#include "data/StatementTimeLimit.h"
#include "reports/ReportOutput.h"
#include "reports/engine/pdf_export.h"
#include "reports/engine/report_error.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

const QHash<QString, PeriodReport> &periodReports()
{
    // Built once on first use and shared; readRequest and runHeadlessReport both look names up
    // here.
    static const QHash<QString, PeriodReport> names{
        {QStringLiteral("workers"), PeriodReport::Workers},
        {QStringLiteral("products"), PeriodReport::Products},
        {QStringLiteral("workers-detail"), PeriodReport::WorkersDetail},
        {QStringLiteral("products-detail"), PeriodReport::ProductsDetail},
    };
    return names;
}

const QHash<QString, ProductKind> &productKinds()
{
    static const QHash<QString, ProductKind> kinds{
        {QStringLiteral("all"), ProductKind::All},
        {QStringLiteral("finished"), ProductKind::Finished},
        {QStringLiteral("blanks"), ProductKind::Blanks},
    };
    return kinds;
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

// Nothing here asks the user; anything a statement would show goes to standard error.
class StreamMessages final : public Messages
{
public:
    // Only a reference to the stream is kept, so the stream must outlive these messages.
    explicit StreamMessages(QTextStream &stream)
        : m_stream(stream)
    {}
    void error(const QString &title, const QString &text) override { m_stream << title << ": " << text << '\n'; }
    // Information is written exactly like an error.
    void information(const QString &title, const QString &text) override { error(title, text); }
    bool question(const QString &title, const QString &text) override
    {
        // Every question is answered no, so a statement asking for confirmation takes its negative
        // branch instead of blocking.
        error(title, text);
        return false;
    }

private:
    QTextStream &m_stream;
};

// Thrown by the option readers and caught in runHeadlessReport, which prints the text with the
// usage and returns 2.
struct BadArgument
{
    QString message;
};

QString required(const QCommandLineParser &parser, const QString &option)
{
    const QString value = parser.value(option);
    // An option that is given with an empty value is reported the same way as one that is missing.
    if (value.isEmpty())
        throw BadArgument{QStringLiteral("--%1 is required").arg(option)};
    return value;
}

QDate dateOption(const QCommandLineParser &parser, const QString &option)
{
    // Qt::ISODate needs YYYY-MM-DD; a day past the month's end, such as month 2 day 30, gives an
    // invalid date and is refused.
    const QDate date = QDate::fromString(required(parser, option), Qt::ISODate);
    if (!date.isValid())
        throw BadArgument{QStringLiteral("--%1 must be a date as YYYY-MM-DD").arg(option)};
    return date;
}

int intOption(const QCommandLineParser &parser, const QString &option, int low, int high)
{
    bool ok = false;
    const int value = required(parser, option).toInt(&ok);
    // The bounds are inclusive: --month 12 passes, while 13 or "x" throws.
    if (!ok || value < low || value > high)
        throw BadArgument{QStringLiteral("--%1 must be a number from %2 to %3").arg(option).arg(low).arg(high)};
    return value;
}

// What to print, read from the arguments before anything touches the database.
struct Request
{
    // True selects the hours sheet, which uses only month and year; the other fields serve the
    // period reports.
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
    // The hours sheet reads no --from, --to or --kind, so values given for them are ignored.
    if (request.hours) {
        request.month = intOption(parser, QStringLiteral("month"), 1, 12);
        request.year = intOption(parser, QStringLiteral("year"), 1900, 9999);
        return request;
    }
    // The name was already checked in runHeadlessReport, so the Workers default of value() is
    // never used for an unknown name.
    request.report = periodReports().value(name);
    request.from = dateOption(parser, QStringLiteral("from"));
    request.to = dateOption(parser, QStringLiteral("to"));
    // A missing --kind yields the option's default "all"; an empty or unlisted value throws.
    const QString kindName = parser.value(QStringLiteral("kind"));
    if (!productKinds().contains(kindName))
        throw BadArgument{QStringLiteral("--kind must be all, finished or blanks")};
    request.kind = productKinds().value(kindName);
    return request;
}

report::RenderedReport generate(const Request &request, DataModule &data)
{
    // The query is freed when generate returns.
    const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("report"));
    // The limit lives until generate returns, so every statement of the report runs under
    // ReportMs.
    const StatementTimeLimit limit(data, StatementTimeLimit::ReportMs);
    if (request.hours)
        return generateHoursSheet(*query, request.month, request.year);
    return generatePeriodReport(*query, request.report, request.from, request.to, request.kind);
}

}  // namespace

int runHeadlessReport(const QStringList &arguments, QTextStream &errors)
{
    QCommandLineParser parser;
    // These options have no default, so an absent one reads as empty and required() reports it.
    for (const char *option : {"database", "server", "from", "to", "pdf", "month", "year"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(option), QString(), QStringLiteral("value")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("kind"), QString(), QStringLiteral("value"), QStringLiteral("all")));
    // Options may follow positional text, which is then rejected below.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // A single-dash word such as -pdf is read as --pdf.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The first argument is the report name; value(0) gives an empty name when there are no
    // arguments, which then fails as an unknown report.
    const QString name = arguments.value(0);
    // Help is checked before parsing, so it prints and exits 0 even when other arguments are
    // wrong.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << Usage;
        return 0;
    }
    // The parser expects a program name first, so a placeholder replaces the report name taken
    // from arguments[0].
    if (!parser.parse(QStringList{QStringLiteral("piecework")} + arguments.mid(1))) {
        errors << parser.errorText() << '\n' << Usage;
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        errors << "unexpected argument '" << parser.positionalArguments().first() << "'\n" << Usage;
        return 2;
    }
    // "hours" is checked apart from the period names because it is not in their table.
    if (name != QLatin1String("hours") && !periodReports().contains(name)) {
        errors << "unknown report '" << name << "'\n" << Usage;
        return 2;
    }
    try {
        // Required options are read in this order, so the first missing one is the one reported.
        const QString pdf = required(parser, QStringLiteral("pdf"));
        const QString database = required(parser, QStringLiteral("database"));
        const QString server = required(parser, QStringLiteral("server"));
        const Request request = readRequest(name, parser);
        StreamMessages messages(errors);
        DataModule data(messages, QStringLiteral("report"));
        data.connectTo(connectionString(database, server));
        const report::RenderedReport pages = generate(request, data);
        QString failure;
        // On failure, savePdf leaves the reason in failure, and it is printed with the file name.
        if (!report::savePdf(pages, pdf, &failure)) {
            errors << "cannot write " << pdf << ": " << failure << '\n';
            return 1;
        }
        return 0;
    } catch (const BadArgument &bad) {
        errors << bad.message << '\n' << Usage;
        return 2;
    } catch (const DatabaseError &error) {
        errors << "database error: " << error.text() << '\n';
        return 1;
    } catch (const report::ReportError &error) {
        errors << "report error: " << error.message() << '\n';
        return 1;
    }
}
