// Seeds a synthetic plant with a busy month and times the month rebuild of the hours table
// against the day-by-day rebuild it replaces and against its own insert…select run bare, without
// the transaction, the lock and the emptying of the month; then the
// spreadsheet exports: the monthly hours and the product summary beside its query.
#include "SyntheticPlant.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "hours/HoursExport.h"
#include "hours/HoursStore.h"
#include "reports/ProductSummaryExport.h"
#include "reports/ReportQueries.h"
#include "spreadsheet/FileSpreadsheet.h"
#include "spreadsheet/SpreadsheetError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Each timed figure is the median of five runs.
constexpr int Runs = 5;

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Nanoseconds turned into fractional milliseconds.
    return timer.nsecsElapsed() / 1e6;
}

double medianOf(int runs, const std::function<double()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(run());
    // With Runs = 5 this is the middle value of the five.
    return median(times);
}

// The rebuild as the old program did it, statement by statement without a transaction: empty
// the month, then for each day its totals by shift and worker, and for each of them a count of
// the worker's row and an update or an insert of that day's column.
void dayByDayRebuild(DataModule &data, int month, int year)
{
    // The month key is shared by the delete and by every count, update and insert below.
    const QVariantMap monthKey{{QStringLiteral("m"), month}, {QStringLiteral("y"), year}};
    data.execute(QStringLiteral("delete from accounts_dep.h_tabel where month=:m and year=:y"), monthKey);
    // One day query is reused: it is closed before each new date is set and then reopened.
    const std::unique_ptr<Dataset> day = data.newQuery(QStringLiteral("dt"));
    day->setSql(QStringLiteral(
        " select smena, w_id, sum(time) as tim from accounts_dep.smena where data=:data group by smena,w_id;"));
    const QDate first(year, month, 1);
    // Day i of the month fills column d{i}, from 1 to daysInMonth.
    for (int i = 1; i <= first.daysInMonth(); ++i) {
        day->close();
        day->setParam(QStringLiteral("data"), first.addDays(i - 1));
        day->open();
        for (int row = 0; row < day->recordCount(); ++row) {
            QVariantMap key = monthKey;
            key.insert(QStringLiteral("w"), day->value(row, QStringLiteral("w_id")));
            key.insert(QStringLiteral("s"), day->value(row, QStringLiteral("smena")));
            // The month was emptied first, so the first day a worker and shift appear inserts
            // their row and every later day updates it.
            const int count = data.count(QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel h_tabel "
                                                        "where w_id=:w and smena=:s and month=:m and year=:y"),
                                         key);
            // The hours join the key only after the count, which does not use them.
            key.insert(QStringLiteral("t"), day->value(row, QStringLiteral("tim")));
            data.execute(count != 0 ? QStringLiteral("update accounts_dep.h_tabel set d%1=:t where w_id=:w and "
                                                     "smena=:s and month=:m and year=:y")
                                          .arg(i)
                                    : QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, d%1) "
                                                     "values(:s, :w, :m, :y, :t)")
                                          .arg(i),
                         key);
        }
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is built, since the platform plugin is picked then; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_hours DATABASE SERVER [WORKERS PRODUCTS EXPORTED_WORKERS]\n");
        // A usage error exits with 2, while database and spreadsheet errors exit with 1.
        return 2;
    }
    // Two records a worker and day: 1,700 workers give over 100,000 records in the month.
    const Plant plant{args.value(3, QStringLiteral("1700")).toInt(), args.value(4, QStringLiteral("2000")).toInt(), 62};
    const int exportedWorkers = args.value(5, QStringLiteral("500")).toInt();
    QTemporaryDir dir;
    DataModule data;
    try {
        data.connectTo(connectionString(args.at(1), args.at(2)));
        // Seeds up to the end of last month; first and next bound that month half-open.
        const BusyMonth busy = seedUpToLastMonth(data, plant);
        const QDate monthStart = busy.first;
        const QDate monthEnd = busy.next;
        const int month = monthStart.month();
        const int year = monthStart.year();
        // Period of the product summary, from the month's first day to the first of this month.
        const QVariantMap period{{QStringLiteral("data1"), monthStart}, {QStringLiteral("data2"), monthEnd}};
        std::printf("plant: %d workers, %d records in %02d.%d\n", plant.workers, busy.records, month, year);

        // The program's own rebuild, run five times on the same seeded data.
        const double ours = medianOf(Runs, [&] { return millisecondsOf([&] { rebuildMonth(data, month, year); }); });
        const QVariantMap fill{{QStringLiteral("m"), month},
                               {QStringLiteral("y"), year},
                               {QStringLiteral("first"), monthStart},
                               {QStringLiteral("next"), monthEnd}};
        // The month is emptied before each run, outside the timer, so every run of the bare
        // statement inserts into an empty month.
        const double bare = medianOf(Runs, [&] {
            data.execute(QStringLiteral("delete from accounts_dep.h_tabel where month=:m and year=:y"), fill);
            return millisecondsOf([&] { data.execute(rebuildMonthSql(), fill); });
        });
        // The day-by-day baseline runs only once, and leaves its own rows in the table.
        const double baseline = millisecondsOf([&] { dayByDayRebuild(data, month, year); });
        const QString rebuilt = QStringLiteral("select count(*) as cnt from accounts_dep.h_tabel "
                                               "where month=:m and year=:y");
        // These are the rows left by the day-by-day rebuild; ours runs again next and must leave
        // the same count.
        const int rows = data.count(rebuilt, fill);
        rebuildMonth(data, month, year);
        std::printf("rebuild          ours %8.1f ms  day by day %9.1f ms  bare insert…select %8.1f ms  (%d rows)\n",
                    ours, baseline, bare, rows);
        // For example, 3000 ms day by day against 150 ms for ours prints 20.0.
        std::printf("rebuild          day by day / ours %7.1f   ours / bare %5.2f   same rows: %s\n", baseline / ours,
                    ours / bare, data.count(rebuilt, fill) == rows ? "yes" : "NO");

        // Server-only time of the summary query over the same period, for the export to be set
        // against.
        const double summaryQuery = medianOf(Runs, [&] { return serverTime(data, productSummarySql(), period); });
        // The file and query are made outside the timer, so the figure covers the export alone;
        // the progress callback does nothing.
        const double summary = medianOf(Runs, [&] {
            FileSpreadsheet sheet(dir.filePath(QStringLiteral("products.xlsx")));
            const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("XLS_Rep"));
            return millisecondsOf(
                [&] { exportProductSummary(*query, sheet, monthStart, monthEnd, ProductKind::All, [](int, int) {}); });
        });
        std::printf("product summary  query %8.1f ms  export to .xlsx %8.1f ms  export/query %5.2f\n", summaryQuery,
                    summary, summary / summaryQuery);

        // The hours export of a plant the size of a shop.
        seedPlant(data, Plant{exportedWorkers, 200, 31}, monthEnd.addDays(-1));
        // Runs on the smaller plant seeded just above, whose 31 days end on the busy month's last
        // day.
        const double hours = medianOf(Runs, [&] {
            FileSpreadsheet sheet(dir.filePath(QStringLiteral("hours.xlsx")));
            const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("H_Tabel"));
            return millisecondsOf([&] { exportHours(*query, sheet, month, year, [](int, int) {}); });
        });
        // Only a time strictly under 500 ms counts as met.
        std::printf("hours export     %d workers %8.1f ms  (goal under 500 ms: %s)\n", exportedWorkers, hours,
                    hours < 500 ? "met" : "MISSED");
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    } catch (const SpreadsheetError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
