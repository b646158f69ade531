// Seeds a synthetic plant with a busy month and times each report made as PDF, split into the
// server's query time, our fetch of its rows, our layout and our PDF; the same pages are also
// written by Qt's PDF engine and by cairo's PDF surface, side by side with ours.
#include "OtherPdfWriters.h"
#include "SyntheticPlant.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/ReportQuery.h"
#include "reports/ReportLauncher.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportOutput.h"
#include "reports/engine/paged_report.h"
#include "reports/engine/pdf_export.h"
#include "reports/engine/report_generator.h"
#include "reports/engine/report_preview.h"
#include "data/LocalTimeZone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

constexpr int Runs = 5;

struct Timing
{
    double server = 0;
    double fetch = 0;
    double layout = 0;
    double pdf = 0;
    double qtPdf = 0;
    double cairoPdf = 0;
    int pages = 0;
};

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// One report: the same steps as the report window and the command line, each timed.
Timing timeReport(DataModule &data, const QString &name, const std::function<void(Dataset &)> &open, const QString &sql,
                  const QVariantMap &params, report::ReportLayout layout, const QString &pdf)
{
    std::vector<double> server, fetch, lay, ours, qt, cairo;
    int pageCount = 0;
    for (int run = 0; run < Runs; ++run) {
        const std::unique_ptr<Dataset> query = data.newQuery(name);
        fetch.push_back(millisecondsOf([&] { open(*query); }));
        report::RenderedReport pages;
        lay.push_back(millisecondsOf([&] { pages = renderDataset(layout, *query); }));
        ours.push_back(millisecondsOf([&] { report::savePdf(pages, pdf); }));
        qt.push_back(millisecondsOf([&] { saveQtPdf(pages, pdf); }));
        cairo.push_back(millisecondsOf([&] { saveCairoPdf(pages, pdf); }));
        server.push_back(serverTime(data, sql, params));
        pageCount = int(pages.pages.size());
    }
    return {median(server), median(fetch), median(lay), median(ours), median(qt), median(cairo), pageCount};
}

// "ours" is what the program adds to the server's work: the fetch beyond the query, the layout
// and the PDF.
void print(const char *what, const Timing &t)
{
    const double ours = std::max(0.0, t.fetch - t.server) + t.layout + t.pdf;
    std::printf("%-16s %5d pages  query %7.1f ms  fetch %7.1f ms  layout %7.1f ms  pdf %7.1f ms  total %7.1f ms  "
                "ours/query %5.2f\n",
                what, t.pages, t.server, t.fetch, t.layout, t.pdf, t.fetch + t.layout + t.pdf, ours / t.server);
    std::printf("%-16s PDF of the same pages: ours %7.1f ms  Qt %7.1f ms  cairo %7.1f ms\n", "", t.pdf, t.qtPdf,
                t.cairoPdf);
    printGoal("the report in all", t.fetch + t.layout + t.pdf, " ms", 600);
}

struct NamedReport
{
    PeriodReport report;
    const char *name;
};

const NamedReport Reports[] = {{PeriodReport::Workers, "workers"},
                               {PeriodReport::Products, "products"},
                               {PeriodReport::WorkersDetail, "workers-detail"},
                               {PeriodReport::ProductsDetail, "products-detail"}};

// The program's peak resident memory since the last reset, in megabytes: the kernel's
// high-water mark, which clear_refs sets back to what the program holds now.
void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

class PageCounter final : public report::PageSink
{
public:
    void addPage(report::Page &&) override { ++pages; }
    int pages = 0;
};

// One run of piecework-cli, as an accountant's script would make it: its time and its peak
// resident memory, which the kernel reports for that child alone.
struct CommandRun
{
    double seconds = 0;
    double peakMegabytes = 0;
    int exitCode = -1;
};

CommandRun runCommand(const QStringList &arguments)
{
    const QByteArray program =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../src/piecework-cli")).toLocal8Bit();
    std::vector<QByteArray> words{program};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    CommandRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawn(&child, program.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakMegabytes = usage.ru_maxrss / 1024.0;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The preview of a year's report from its rows: its first page painted, a jump to the last
// page, a zoom step; each in milliseconds.
void timePreview(PreparedReport prepared)
{
    QElapsedTimer timer;
    timer.start();
    report::PagedReport pages(std::move(prepared.layout), std::move(prepared.rows));
    pages.layOutNextPage();
    report::ReportPreview preview(pages);
    preview.show();
    preview.grab();
    const double first = timer.nsecsElapsed() / 1e6;
    const int laidOutAtFirst = pages.pageCount();
    timer.restart();
    preview.lastPage();
    preview.grab();
    const double last = timer.nsecsElapsed() / 1e6;
    timer.restart();
    preview.zoomIn();
    preview.grab();
    const double zoom = timer.nsecsElapsed() / 1e6;
    std::printf("%-16s preview: first page %7.1f ms (%d pages laid out by then), last page %7.1f ms (%d pages), "
                "zoom %5.1f ms, peak memory %6.0f MB\n",
                "", first, laidOutAtFirst, last, pages.pageCount(), zoom, peakMegabytes());
    printGoal("the preview's first page", first, " ms", 1000);
}

// piecework-cli making the report. A child's peak memory as the kernel reports it is at least
// the parent's own high-water mark when it started it, so the bench gives back what it can and
// sets its mark to what it holds now first; that floor is shown beside the figure.
void timeCommand(const char *name, const QString &database, const QString &server, const QDate &from, const QDate &to,
                 const QString &pdf)
{
    malloc_trim(0);
    resetPeakMemory();
    const double floor = peakMegabytes();
    const CommandRun command =
        runCommand({QStringLiteral("report"), QString::fromUtf8(name), QStringLiteral("--database"), database,
                    QStringLiteral("--server"), server, QStringLiteral("--from"), from.toString(Qt::ISODate),
                    QStringLiteral("--to"), to.toString(Qt::ISODate), QStringLiteral("--pdf"), pdf});
    std::printf("%-16s piecework-cli report: exit code %d, %.2f s, peak memory %.0f MB (the bench held %.0f MB), "
                "PDF %.1f MB\n",
                "", command.exitCode, command.seconds, command.peakMegabytes, floor, QFileInfo(pdf).size() / 1048576.0);
    printGoal("piecework-cli's report in all", command.seconds, " s", 10);
    printGoal("piecework-cli's peak memory", command.peakMegabytes, " MB", 1024);
}

// A year of a plant: each report once, as the report window and the command line make it (its
// own query with the reports' working memory, the rows taken once, the PDF written page by
// page), its query also run at the server's default working memory; then the same report by
// piecework-cli in a process of its own.
void timeYear(DataModule &data, const QString &database, const QString &server, const QString &pdf)
{
    // Every month each worker moves on to other operations, as a year's work does.
    const Plant plant{2000, 2000, 300, 30};
    const QDate to = previousMonth(QDate::currentDate()).second;
    const QDate from = to.addYears(-1);
    QElapsedTimer seeding;
    seeding.start();
    seedPlant(data, plant, to.addDays(-1));
    addErpPersons(data, 100000);
    const QVariantMap period{{QStringLiteral("data1"), from}, {QStringLiteral("data2"), to}};
    const int records = data.count(QStringLiteral("select count(*) as cnt from accounts_dep.smena "
                                                  "where data >= :data1 and data < :data2"),
                                   period);
    std::printf("year %s to %s: %d workers, %d records (seeded in %.1f s), the reports' working memory %s\n",
                qPrintable(from.toString(QStringLiteral("dd.MM.yyyy"))),
                qPrintable(to.toString(QStringLiteral("dd.MM.yyyy"))), plant.workers, records,
                seeding.elapsed() / 1000.0, ReportQuery::WorkingMemory);
    for (const NamedReport &r : Reports) {
        const QString sql = periodReportSql(r.report);
        const ServerRun atDefault = serverRun(data, sql, period);
        const ReportQuery query(data, QStringLiteral("t_Report"));
        const ServerRun atReports = serverRun(data, sql, period);
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        PreparedReport prepared = preparePeriodReport(*query, r.report, from, to, ProductKind::All);
        const double fetch = timer.nsecsElapsed() / 1e6;
        PageCounter counter;
        timer.restart();
        report::generateReport(prepared.layout, prepared.rows, counter);
        const double layout = timer.nsecsElapsed() / 1e6;
        timer.restart();
        report::PdfWriter writer(prepared.layout.page, pdf);
        report::generateReport(prepared.layout, prepared.rows, writer);
        writer.finish();
        const double layoutAndPdf = timer.nsecsElapsed() / 1e6;
        const double peak = peakMegabytes();
        const double total = fetch + layoutAndPdf;
        const double ours = std::max(0.0, fetch - atReports.milliseconds) + layoutAndPdf;
        std::printf("%-16s %5d pages %7d rows  query %7.1f ms, %6.0f MB on disk (at the default working memory "
                    "%7.1f ms, %6.0f MB on disk)  fetch %7.1f ms  layout %7.1f ms  layout and PDF %7.1f ms  "
                    "total %7.1f ms\n",
                    r.name, counter.pages, prepared.rows.rowCount(), atReports.milliseconds, atReports.spilledKb / 1024,
                    atDefault.milliseconds, atDefault.spilledKb / 1024, fetch, layout, layoutAndPdf, total);
        printGoal("the year's report in all", total / 1000, " s", 10);
        printGoal("ours beside the query", ours / atReports.milliseconds, "x", 1);
        printGoal("peak memory of the report", peak, " MB", 1024);
        if (r.report == PeriodReport::WorkersDetail)
            timePreview(std::move(prepared));
        else
            prepared = {};
        timeCommand(r.name, database, server, from, to, pdf);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    readLocalTimeZoneOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each figure shows as soon as it is measured, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    const bool year = args.removeAll(QStringLiteral("--year")) > 0;
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_reports DATABASE SERVER [WORKERS PRODUCTS PERSONS | --year]\n");
        return 2;
    }
    // Two records a worker and day: 1,700 workers give over 100,000 records in the month.
    Plant plant{args.value(3, QStringLiteral("1700")).toInt(), args.value(4, QStringLiteral("2000")).toInt(), 62};
    QTemporaryDir dir;

    DataModule data;
    try {
        data.connectTo(connectionString(args.at(1), args.at(2)));
        if (year) {
            timeYear(data, args.at(1), args.at(2), dir.filePath(QStringLiteral("y.pdf")));
            return 0;
        }
        QElapsedTimer seeding;
        seeding.start();
        const BusyMonth busy = seedUpToLastMonth(data, plant);
        const int persons = args.value(5, QStringLiteral("100000")).toInt();
        addErpPersons(data, persons);
        const QDate monthStart = busy.first;
        const QDate monthEnd = busy.next;
        std::printf("plant: %d workers, %d products, %d records in %s (seeded in %.1f s)\n", plant.workers,
                    plant.products, busy.records, qPrintable(monthStart.toString(QStringLiteral("MM.yyyy"))),
                    seeding.elapsed() / 1000.0);
        std::printf("ERP person table: %d persons beside the %d workers\n", persons, plant.workers);

        const QVariantMap period{{QStringLiteral("data1"), monthStart}, {QStringLiteral("data2"), monthEnd}};
        for (const NamedReport &r : Reports) {
            report::ReportLayout layout = periodReportLayout(r.report);
            layout.setLabelText(QStringLiteral("QRLabel1"), periodReportTitle(r.report, monthStart, monthEnd));
            const Timing t = timeReport(
                data, QStringLiteral("t_Report"),
                [&](Dataset &q) { openPeriodReport(q, r.report, monthStart, monthEnd, ProductKind::All); },
                periodReportSql(r.report), period, layout, dir.filePath(QStringLiteral("r.pdf")));
            print(r.name, t);
        }
        report::ReportLayout hours = hoursSheetLayout();
        hours.setLabelText(QStringLiteral("QRLabel33"), hoursSheetMonthLabel(monthStart.month(), monthStart.year()));
        const Timing t = timeReport(
            data, QStringLiteral("H_Tabel"),
            [&](Dataset &q) { openHoursSheet(q, monthStart.month(), monthStart.year()); }, hoursSheetSql(),
            {{QStringLiteral("mnth"), monthStart.month()}, {QStringLiteral("yea"), monthStart.year()}}, hours,
            dir.filePath(QStringLiteral("h.pdf")));
        print("hours", t);
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
