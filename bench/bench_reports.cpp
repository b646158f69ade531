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
#include "reports/engine/pdf_export.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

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

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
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

// A year of a plant: each report once, as the report window makes it (its own query with the
// reports' working memory), its query also timed at the server's default working memory.
void timeYear(DataModule &data, const QString &pdf)
{
    const Plant plant{2000, 2000, 300};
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
    std::printf("year %s to %s: %d workers, %d records (seeded in %.1f s), peak memory %.0f MB\n",
                qPrintable(from.toString(QStringLiteral("dd.MM.yyyy"))),
                qPrintable(to.toString(QStringLiteral("dd.MM.yyyy"))), plant.workers, records,
                seeding.elapsed() / 1000.0, peakMegabytes());
    for (const NamedReport &r : Reports) {
        const double defaultMemory = serverTime(data, periodReportSql(r.report), period);
        const ReportQuery query(data, QStringLiteral("t_Report"));
        const double server = serverTime(data, periodReportSql(r.report), period);
        report::ReportLayout layout = periodReportLayout(r.report);
        layout.setLabelText(QStringLiteral("QRLabel1"), periodReportTitle(r.report, from, to));
        const double fetch = millisecondsOf([&] { openPeriodReport(*query, r.report, from, to, ProductKind::All); });
        report::RenderedReport pages;
        const double layoutTime = millisecondsOf([&] { pages = renderDataset(layout, *query); });
        const double pdfTime = millisecondsOf([&] { report::savePdf(pages, pdf); });
        const double total = fetch + layoutTime + pdfTime;
        const double ours = std::max(0.0, fetch - server) + layoutTime + pdfTime;
        std::printf("%-16s %5d pages  query %8.1f ms (at the default working memory %8.1f ms)  fetch %8.1f ms  "
                    "layout %8.1f ms  pdf %8.1f ms  total %8.1f ms\n",
                    r.name, int(pages.pages.size()), server, defaultMemory, fetch, layoutTime, pdfTime, total);
        printGoal("the year's report in all", total / 1000, " s", 10);
        printGoal("ours beside the query", ours / server, "x", 1);
        printGoal("peak memory of the program so far", peakMegabytes(), " MB", 1024);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
            timeYear(data, dir.filePath(QStringLiteral("y.pdf")));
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
