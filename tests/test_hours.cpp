// The month rebuild of the hours table, its locks against saves, and the two spreadsheet exports,
// against a real PostgreSQL.
#include "cli/HeadlessExport.h"
#include "cli/HeadlessRebuild.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/LockTimeout.h"
#include "data/Transaction.h"
#include "entries/EntryStore.h"
#include "entries/HoursUpkeep.h"
#include "hours/HoursExport.h"
#include "hours/HoursStore.h"
#include "reports/ProductSummaryExport.h"
#include "spreadsheet/SpreadsheetError.h"
#include "support/DatabaseSession.h"
#include "support/ScopedDefaultLocale.h"
#include "support/XlsxReader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// Checks, against a live PostgreSQL test database, that rebuilding one month of
// accounts_dep.h_tabel yields exactly the per-day sums of hours recorded in accounts_dep.smena,
// that rebuilds and entry saves wait for each other through advisory locks, and that the hours and
// product summary exports and their command-line runners write what is expected. init seeds three
// workers, one product and one operation; each test adds its own records through the fixture or
// raw SQL. monthRows reads the table as it stands and expectedRows derives it from the records, so
// most checks compare those two strings. Lock tests run a second DataModule connection on a
// std::thread.
const QDate March(2024, 3, 1);

// The month's hours rows as "worker/shift:d1,…,d31", in order.
QString monthRows(TestDatabase &db, int month, int year)
{
    return db
        .scalar(QStringLiteral("select coalesce(string_agg(format('%s/%s:%s', w_id, smena, array_to_string(array[d1, "
                               "d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, d20, "
                               "d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31], ',')), ';' order by w_id, "
                               "smena), '') from accounts_dep.h_tabel where month=:m and year=:y"),
                {{"m", month}, {"y", year}})
        .toString();
}

// What the month should hold: a row per worker and shift with records, each day the day's total.
QString expectedRows(TestDatabase &db, int month, int year)
{
    // Takes every worker and shift pair with records in the month, crosses it with days 1 to 31
    // and sums the time of that pair's records per day, writing 0 where there are none; days the
    // month lacks, such as the 31st of a 30-day month, therefore come out as 0.
    return db
        .scalar(QStringLiteral("select coalesce(string_agg(format('%s/%s:%s', w_id, smena, days), ';' order by w_id, "
                               "smena), '') from (select w_id, smena, array_to_string(array_agg(coalesce(total, 0) "
                               "order by day), ',') days from (select distinct w_id, smena from accounts_dep.smena "
                               "where extract(month from data)=:m and extract(year from data)=:y) ws cross join "
                               "generate_series(1, 31) day left join lateral (select sum(time) total from "
                               "accounts_dep.smena s where s.w_id=ws.w_id and s.smena=ws.smena and "
                               "extract(month from s.data)=:m and extract(year from s.data)=:y and "
                               "extract(day from s.data)=day) t on true group by w_id, smena) r"),
                {{"m", month}, {"y", year}})
        .toString();
}

// Waits until some session waits for an advisory lock.
bool someoneWaitsForALock(TestDatabase &db)
{
    // Up to 500 polls 10 ms apart, about five seconds; false means no session was seen blocked on
    // an advisory lock in that time.
    for (int i = 0; i < 500; ++i) {
        if (db.scalar(QStringLiteral("select count(*) from pg_locks where locktype='advisory' and not granted"))
                .toInt())
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Builds the 31 comma-joined day values as zeros except the given days, which count from 1: for
// {{3, 8}} the third value is 8 and the other thirty are 0.
QString days(std::initializer_list<std::pair<int, int>> hours)
{
    QStringList values(31, QStringLiteral("0"));
    for (const auto &[day, value] : hours)
        values[day - 1] = QString::number(value);
    return values.join(u',');
}

}  // namespace

// Each private slot is one test; init starts a fresh database session and seeds it before every
// test, and cleanup ends it after.
class HoursTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rebuildMakesTheMonthTheRecordsSums();
    void rebuildAgreesWithTheUpkeepOfSaves();
    void failedRebuildLeavesTheMonth();
    void rebuildAndSavesWaitForEachOther();
    void rebuildsAndSavesFromSeveralStations();
    void rebuildGivesUpOnALongSave();
    void hoursExport();
    void emptyMonthExportsTheHeader();
    void productSummaryExport();
    void emptyPeriodExportsTheHeader();
    void commandLine();
    void commandLineFailures_data();
    void commandLineFailures();

private:
    std::unique_ptr<DatabaseSession> m_session;
    // Ids of the seeded product and operation, used by every record and entry the tests create.
    int m_product = 0;
    int m_operation = 0;
};

void HoursTest::init()
{
    START_DATABASE_SESSION(m_session);
    Fixture &plant = m_session->plant;
    plant.person(QStringLiteral("101"), QStringLiteral("Антонов А.А."));
    plant.person(QStringLiteral("102"), QStringLiteral("Борисов Б.Б."));
    plant.person(QStringLiteral("103"), QStringLiteral("Васильев В.В."));
    // The 0.5 is the factor the summary export multiplies piece counts by: 13 pieces show as 6.5
    // in its fourth column.
    m_product = plant.product(QStringLiteral("КШ-1"), QStringLiteral("Корпуса"), 0.5);
    m_operation = plant.operation(m_product, plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
}

void HoursTest::cleanup()
{
    m_session.reset();
}

void HoursTest::rebuildMakesTheMonthTheRecordsSums()
{
    Fixture &plant = m_session->plant;
    TestDatabase &db = m_session->db;
    // Two records on day 3 under shift 1 add up to 3 + 5 = 8 hours for that day.
    plant.record(101, m_product, m_operation, March.addDays(2), 1, "ok", 10, 0, 1.5, 0, 3);
    plant.record(101, m_product, m_operation, March.addDays(2), 1, "no", 10, 0, 1.5, 1, 5);
    plant.record(101, m_product, m_operation, March.addDays(4), 4, "ok", 10, 0, 1.5, 0, 2);
    plant.record(102, m_product, m_operation, March.addDays(30), 2, "ok", 10, 0, 1.5, 0, 10);
    // This record falls on the first of the next month, so only April's rebuild sees it.
    plant.record(102, m_product, m_operation, March.addMonths(1), 2, "ok", 10, 0, 1.5, 0, 7);
    // A stale day, a worker whose records were all deleted, and another month that stays.
    db.exec(QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d3, d10) values "
                           "(101, 1, 3, 2024, 99, 4), (103, 1, 3, 2024, 8, 0), (103, 1, 4, 2024, 8, 8)"));

    // March ends with three rows: the stale 99 on day 3 becomes 8, the 4 on day 10 goes to 0, and
    // worker 103, who has no records, loses his row.
    QCOMPARE(rebuildMonth(m_session->data, 3, 2024), 3);
    QCOMPARE(monthRows(db, 3, 2024),
             QStringLiteral("101/1:%1;101/4:%2;102/2:%3").arg(days({{3, 8}}), days({{5, 2}}), days({{31, 10}})));
    // April's row for worker 103 is left alone by March's rebuild.
    QCOMPARE(monthRows(db, 4, 2024), QStringLiteral("103/1:%1").arg(days({{3, 8}, {10, 8}})));

    // A month without records is left without rows; rebuilding twice changes nothing.
    QCOMPARE(rebuildMonth(m_session->data, 4, 2024), 1);
    QCOMPARE(monthRows(db, 4, 2024), QStringLiteral("102/2:%1").arg(days({{1, 7}})));
    // May has no records, so the rebuild reports 0 rows and leaves the month empty.
    QCOMPARE(rebuildMonth(m_session->data, 5, 2024), 0);
    QCOMPARE(rebuildMonth(m_session->data, 3, 2024), 3);
    QCOMPARE(monthRows(db, 3, 2024), expectedRows(db, 3, 2024));
}

void HoursTest::rebuildAgreesWithTheUpkeepOfSaves()
{
    DataModule &data = m_session->data;
    for (int i = 0; i < 12; ++i) {
        // Worker, shift, date and hours all vary with i, so the twelve saves spread over several
        // rows and days of March.
        const ShiftEntry entry{.worker = 101 + i % 3,
                               .product = m_product,
                               .operation = m_operation,
                               .price = 1.5,
                               .quantity = QStringLiteral("4"),
                               .defects = 0,
                               .date = March.addDays(i * 5 % 31),
                               .shift = 1 + i % 4,
                               .colour = i,
                               .hours = 1 + i};
        QCOMPARE(saveEntry(data, entry), SaveOutcome::Saved);
    }
    // Saves keep the month up to date by themselves; a rebuild afterwards must leave it exactly as
    // the saves left it.
    const QString kept = monthRows(m_session->db, 3, 2024);
    QCOMPARE(kept, expectedRows(m_session->db, 3, 2024));
    rebuildMonth(data, 3, 2024);
    QCOMPARE(monthRows(m_session->db, 3, 2024), kept);
}

void HoursTest::failedRebuildLeavesTheMonth()
{
    TestDatabase &db = m_session->db;
    db.exec(QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d3) values "
                           "(101, 1, 3, 2024, 99), (103, 2, 3, 2024, 8)"));
    const QString before = monthRows(db, 3, 2024);
    // More hours than a day column holds: the fill fails after the month was emptied.
    m_session->plant.record(102, m_product, m_operation, March, 1, "ok", 10, 0, 1.5, 0, 40000);
    // The rebuild throws, and the month still holds its earlier rows: emptying and refilling are
    // undone together.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, rebuildMonth(m_session->data, 3, 2024));
    QCOMPARE(monthRows(db, 3, 2024), before);
    // The connection works on afterwards.
    QCOMPARE(rebuildMonth(m_session->data, 4, 2024), 0);
}

void HoursTest::rebuildAndSavesWaitForEachOther()
{
    TestDatabase &db = m_session->db;
    const ShiftEntry entry{.worker = 102,
                           .product = m_product,
                           .operation = m_operation,
                           .price = 1.5,
                           .quantity = QStringLiteral("4"),
                           .defects = 0,
                           .date = March.addDays(9),
                           .shift = 2,
                           .colour = 0,
                           .hours = 6};
    // A save under way: the rebuild that starts meanwhile waits, and its month has the save.
    {
        DataModule &saving = m_session->data;
        // The save's transaction holds the worker-day lock from lockWorkerDay until commit, like a
        // save still under way.
        Transaction save(saving.connection());
        lockWorkerDay(saving, {entry.worker, entry.shift, entry.date});
        saving.execute(QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, data, smena, time, ok) "
                                      "values (102, :i, :o, :d, 2, 6, 'no')"),
                       {{"i", m_product}, {"o", m_operation}, {"d", entry.date}});
        int rows = -1;
        // The rebuild needs its own connection, since advisory locks are per session and a lock
        // taken on the same session would not block it.
        std::thread rebuild([&] {
            DataModule station(QStringLiteral("rebuilding"));
            station.connectTo(connectionString(db.name(), TestDatabase::server()));
            rows = rebuildMonth(station, 3, 2024);
        });
        // The save commits only after the rebuild has been seen waiting, so the rebuild's month
        // must include the inserted record.
        const bool waited = someoneWaitsForALock(db);
        save.commit();
        rebuild.join();
        QVERIFY(waited);
        QCOMPARE(rows, 1);
        // The record was inserted on day 10 with 6 hours, under worker 102 and shift 2.
        QCOMPARE(monthRows(db, 3, 2024), QStringLiteral("102/2:%1").arg(days({{10, 6}})));
    }
    // A rebuild under way: a save of another worker in that month waits for it.
    DataModule &rebuilding = m_session->data;
    Transaction rebuild(rebuilding.connection());
    // The whole month is locked inside an open transaction, like a rebuild still under way.
    lockWholeMonth(rebuilding, March);
    ShiftEntry other = entry;
    other.worker = 103;
    // A save for another worker in the same month must still wait, because the month lock covers
    // every worker's days.
    std::thread save([&] {
        DataModule station(QStringLiteral("saving"));
        station.connectTo(connectionString(db.name(), TestDatabase::server()));
        saveEntry(station, other);
    });
    const bool waited = someoneWaitsForALock(db);
    rebuild.commit();
    save.join();
    QVERIFY(waited);
    // Once the rebuild commits, the waiting save's upkeep leaves the month matching its records.
    QCOMPARE(monthRows(db, 3, 2024), expectedRows(db, 3, 2024));
}

void HoursTest::rebuildsAndSavesFromSeveralStations()
{
    TestDatabase &db = m_session->db;
    constexpr int Savers = 3;
    constexpr int Saves = 25;
    std::atomic<bool> saving = true;
    QStringList failures;
    std::mutex guard;
    // Each thread opens its own connection and collects database errors under the mutex, so they
    // can be compared on the main thread after every join.
    const auto station = [&](const QString &name, const std::function<void(DataModule &)> &work) {
        DataModule own(name);
        try {
            own.connectTo(connectionString(db.name(), TestDatabase::server()));
            work(own);
        } catch (const DatabaseError &error) {
            const std::lock_guard lock(guard);
            failures << error.text();
        }
    };
    std::vector<std::thread> threads;
    for (int number = 0; number < Savers; ++number) {
        threads.emplace_back(station, QStringLiteral("saver%1").arg(number), [&, number](DataModule &own) {
            for (int i = 0; i < Saves; ++i) {
                // Each saver writes its own worker, with a colour that differs on every save, so
                // no two saves collide as duplicates.
                const ShiftEntry entry{.worker = 101 + number,
                                       .product = m_product,
                                       .operation = m_operation,
                                       .price = 1.5,
                                       .quantity = QStringLiteral("1"),
                                       .defects = 0,
                                       .date = March.addDays(i % 31),
                                       .shift = 1 + i % 4,
                                       .colour = i,
                                       .hours = 1 + i % 9};
                saveEntry(own, entry);
            }
        });
    }
    for (int number = 0; number < 2; ++number) {
        // The rebuilders keep running until all savers are done, so rebuilds overlap saves the
        // whole time.
        threads.emplace_back(station, QStringLiteral("rebuilder%1").arg(number), [&](DataModule &own) {
            while (saving)
                rebuildMonth(own, 3, 2024);
        });
    }
    // The first Savers threads are the savers; only after they finish is the flag cleared that
    // lets the rebuilders end.
    for (int number = 0; number < Savers; ++number)
        threads[number].join();
    saving = false;
    for (std::thread &thread : threads) {
        if (thread.joinable())
            thread.join();
    }
    QCOMPARE(failures, QStringList());
    // Every one of the 3 × 25 saves is stored, and the month matches its records despite the
    // overlapping rebuilds.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from accounts_dep.smena")).toInt(), Savers * Saves);
    QCOMPARE(monthRows(db, 3, 2024), expectedRows(db, 3, 2024));
}

void HoursTest::rebuildGivesUpOnALongSave()
{
    TestDatabase &db = m_session->db;
    db.exec(
        QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d3) values (101, 1, 3, 2024, 5)"));
    DataModule &saving = m_session->data;
    Transaction save(saving.connection());
    // Holding a worker-day lock in an open transaction stands for a save that does not finish.
    lockWorkerDay(saving, {102, 1, March});
    DataModule station(QStringLiteral("rebuilding"));
    station.connectTo(connectionString(db.name(), TestDatabase::server()));
    // With a 200 ms write lock timeout the rebuild gives up instead of waiting for the save.
    station.setWriteLockTimeoutMs(200);
    try {
        rebuildMonth(station, 3, 2024);
        QFAIL("the rebuild did not wait for the save");
    } catch (const LockTimeout &error) {
        // The timeout names the lock it waited for: the month being in use.
        QCOMPARE(error.lock(), HeldLock::MonthInUse);
    }
    // The month keeps its old row, so a rebuild that gives up has removed nothing.
    QCOMPARE(monthRows(db, 3, 2024), QStringLiteral("101/1:%1").arg(days({{3, 5}})));
    // Another month is not held.
    QCOMPARE(rebuildMonth(station, 4, 2024), 0);
}

void HoursTest::hoursExport()
{
    TestDatabase &db = m_session->db;
    // April has 30 days; its 31st column is still written.
    db.exec(QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d1, d2, d30) values "
                           "(102, 1, 4, 2024, 8, 9, 1), (102, 4, 4, 2024, 2, 0, 0), (101, 2, 4, 2024, 0, 0, 12)"));
    RecordingSpreadsheet &sheet = m_session->hoursSpreadsheet;
    QList<std::pair<int, int>> progress;
    // A query on the hours table that the export opens and must close again, as checked below.
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("H_Tabel"));
    exportHours(*query, sheet, 4, 2024, [&](int written, int total) { progress.append({written, total}); });
    QVERIFY(!query->isOpen());
    // Progress starts at 0 and counts workers: worker 102's two shifts make one row, so the total
    // is 2.
    QCOMPARE(progress, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    QCOMPARE(sheet.shown.size(), 1);
    QCOMPARE(sheet.shownTitles.first(), QStringLiteral("Табель по времени 2024-04"));
    const WorkbookSheet &cells = sheet.shown.first().sheets.first();
    const auto text = [&](int row, int column) {
        const WorkbookCell *cell = cells.cell(row, column);
        return cell ? cell->text : QString();
    };
    // The title sits in the first cell, bold and kept as text.
    QCOMPARE(text(1, 1), QStringLiteral("Апрель 2024"));
    QVERIFY(cells.cell(1, 1)->bold && cells.cell(1, 1)->textFormat);
    QCOMPARE(text(2, 1), QStringLiteral("Фамилия И.О."));
    // Day numbers fill columns 2 to 32 as bold numbers, with the total in column 33.
    for (int day = 1; day <= 31; ++day) {
        QCOMPARE(text(2, day + 1), QString::number(day));
        QVERIFY(cells.cell(2, day + 1)->bold && !cells.cell(2, day + 1)->textFormat);
    }
    QCOMPARE(text(2, 33), QStringLiteral("Итого"));
    // Workers by name, all shifts added up, days the month lacks read 0.
    QCOMPARE(text(3, 1), QStringLiteral("Антонов А.А."));
    // Day 30 of worker 101 is column 31; his only hours, 12, are also his total.
    QCOMPARE(text(3, 31), QStringLiteral("12"));
    QCOMPARE(text(3, 33), QStringLiteral("12"));
    QCOMPARE(text(4, 1), QStringLiteral("Борисов Б.Б."));
    QVERIFY(cells.cell(4, 1)->textFormat && !cells.cell(4, 1)->bold);
    // Worker 102's shifts are added per day: day 1 is 8 + 2 = 10, day 2 is 9, and the total 8 + 9
    // + 1 + 2 = 20.
    QCOMPARE(text(4, 2), QStringLiteral("10"));
    QCOMPARE(text(4, 3), QStringLiteral("9"));
    QCOMPARE(text(4, 32), QStringLiteral("0"));
    QCOMPARE(text(4, 33), QStringLiteral("20"));
    QVERIFY(!cells.cell(4, 2)->textFormat);
    // Only two workers have rows, so nothing is written in row 5.
    QVERIFY(cells.cell(5, 1) == nullptr);
    for (int column = 1; column <= 33; ++column)
        QVERIFY(cells.isFitted(column));
}

void HoursTest::emptyMonthExportsTheHeader()
{
    RecordingSpreadsheet &sheet = m_session->hoursSpreadsheet;
    QList<std::pair<int, int>> progress;
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("H_Tabel"));
    exportHours(*query, sheet, 2, 2024, [&](int written, int total) { progress.append({written, total}); });
    // A month with no rows reports progress once, 0 of 0, and still writes the title and the
    // header row.
    QCOMPARE(progress, (QList<std::pair<int, int>>{{0, 0}}));
    const WorkbookSheet &cells = sheet.shown.first().sheets.first();
    // One title cell plus 33 header cells, and nothing below row 2.
    QCOMPARE(cells.cells.size(), 1 + 33);
    QCOMPARE(cells.cells.lastKey().first, 2);

    // Without a spreadsheet nothing is written and the query is closed.
    sheet.installed = false;
    // Without a spreadsheet the export throws, closes the query and shows no second workbook.
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, exportHours(*query, sheet, 2, 2024, [](int, int) {}));
    QVERIFY(!query->isOpen());
    QCOMPARE(sheet.shown.size(), 1);
}

void HoursTest::productSummaryExport()
{
    Fixture &plant = m_session->plant;
    // The Russian locale makes the exported fractions use a decimal comma, as in 0,9999.
    const ScopedDefaultLocale russian(QLocale(QLocale::Russian, QLocale::Russia));
    const int nameless = plant.product(QStringLiteral("Б/Н"), QString(), 0.3333);
    const int painting = plant.operation(m_product, plant.operationType(QStringLiteral("Покраска")), 1, {2.0});
    const int blank = plant.operation(nameless, plant.operationType(QStringLiteral("Резка")), 1, {1.0});
    // Assembly totals 10 − 2 + 5 = 13 pieces, the defects subtracted, which at 0.5 gives 6.5.
    plant.record(101, m_product, m_operation, March, 1, "ok", 10, 2);
    plant.record(102, m_product, m_operation, March.addDays(3), 2, "ok", 5, 0);
    // Painting in colour 1 and in colour 7 become separate rows with captions of their own: 3 ×
    // 0.5 = 1.5 and 4 × 0.5 = 2.
    plant.record(101, m_product, painting, March, 1, "ok", 3, 0, 2.0, 1);
    plant.record(101, m_product, painting, March, 1, "ok", 4, 0, 2.0, 7);
    // The nameless product's 3 pieces at 0.3333 give 0,9999, with an empty group cell.
    plant.record(101, nameless, blank, March.addDays(30), 3, "ok", 3, 0);
    // A record on the first of April is outside the period ending there, so its 100 pieces count
    // nowhere.
    plant.record(101, m_product, m_operation, March.addMonths(1), 1, "ok", 100, 0);

    RecordingSpreadsheet &sheet = m_session->spreadsheet;
    QStringList captions;
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("XLS_Rep"));
    exportProductSummary(*query, sheet, March, March.addMonths(1), ProductKind::All,
                         [&](int written, int total) { captions << exportCaption(written, total); });
    // Four data rows: one for the nameless product, two for painting and one for assembly.
    QCOMPARE(captions.last(), QStringLiteral("Excel (4 из 4)"));
    QCOMPARE(sheet.shownTitles.first(), QStringLiteral("Продукция 2024-03-01 — 2024-03-31"));
    const WorkbookSheet &cells = sheet.shown.first().sheets.first();
    QStringList rows;
    // Six rows are read, with a dot for each missing cell; row 6 being all dots shows nothing
    // follows the data.
    for (int row = 1; row <= 6; ++row) {
        QStringList line;
        for (int column = 1; column <= 5; ++column) {
            const WorkbookCell *cell = cells.cell(row, column);
            line << (cell ? cell->text : QStringLiteral("·"));
            // Headings, groups, operations and kinds stay text; masses and quantities are numbers.
            QVERIFY(!cell || (!cell->bold && cell->textFormat == (row == 1 || column <= 3)));
        }
        rows << line.join(u'|');
    }
    // Rows come by product group; within a group in any order.
    std::sort(rows.begin() + 2, rows.begin() + 5);
    QCOMPARE(rows, (QStringList{
                       QStringLiteral("Наименование|Операция|Вид продукции|Коробки|Кол-во"),
                       QStringLiteral("·|Резка|Заготовки|0,9999|3"),
                       QStringLiteral("Корпуса|Покраска (грунт)|Заготовки|1,5|3"),
                       QStringLiteral("Корпуса|Покраска (цвет: 7)|Заготовки|2|4"),
                       QStringLiteral("Корпуса|Сборка|Готовая продукция|6,5|13"),
                       QStringLiteral("·|·|·|·|·"),
                   }));
    // Unlike the hours export, this sheet's first column is not fitted.
    QVERIFY(cells.isFitted(1) == false);

    // The kind filter keeps whole rows.
    captions.clear();
    // The finished-products filter leaves only the assembly row, so progress runs 0 of 1, then 1
    // of 1.
    exportProductSummary(*query, sheet, March, March.addMonths(1), ProductKind::Finished,
                         [&](int written, int total) { captions << exportCaption(written, total); });
    QCOMPARE(captions, (QStringList{QStringLiteral("Excel (0 из 1)"), QStringLiteral("Excel (1 из 1)")}));
    QVERIFY(m_session->messages.shown.isEmpty());
}

void HoursTest::emptyPeriodExportsTheHeader()
{
    RecordingSpreadsheet &sheet = m_session->spreadsheet;
    QStringList captions;
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("XLS_Rep"));
    exportProductSummary(*query, sheet, March, March.addMonths(1), ProductKind::All,
                         [&](int written, int total) { captions << exportCaption(written, total); });
    QCOMPARE(captions, QStringList{QStringLiteral("Excel (0 из 0)")});
    // With no records the sheet holds just the five headings.
    QCOMPARE(sheet.shown.first().sheets.first().cells.size(), 5);
    // No spreadsheet: a failure, nothing written, nothing shown.
    sheet.installed = false;
    captions.clear();
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, exportProductSummary(*query, sheet, March, March.addMonths(1),
                                                                    ProductKind::All, [&](int written, int total) {
                                                                        captions << exportCaption(written, total);
                                                                    }));
    QVERIFY(captions.isEmpty());
    QCOMPARE(sheet.shown.size(), 1);
}

void HoursTest::commandLine()
{
    Fixture &plant = m_session->plant;
    TestDatabase &db = m_session->db;
    // Both records fall on day 2: worker 101 with 8 hours on shift 1 and worker 102 with 9 on
    // shift 3.
    plant.record(101, m_product, m_operation, March.addDays(1), 1, "ok", 10, 2, 1.5, 0, 8);
    plant.record(102, m_product, m_operation, March.addDays(1), 3, "ok", 5, 0, 1.5, 0, 9);
    // A stale row for worker 103, who has no records, which the rebuild must remove.
    db.exec(
        QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year, d1) values (103, 1, 3, 2024, 4)"));
    const QStringList connection{"--database", db.name(), "--server", TestDatabase::server()};
    QString out;
    QString err;
    QTextStream output(&out);
    QTextStream errors(&err);

    // The rebuild prints the number of rows written: one each for workers 101 and 102.
    QCOMPARE(runHeadlessRebuild(QStringList{"--month", "3", "--year", "2024"} + connection, output, errors), 0);
    output.flush();
    QCOMPARE(out, QStringLiteral("hours rows: 2\n"));
    QCOMPARE(monthRows(db, 3, 2024), expectedRows(db, 3, 2024));

    QTemporaryDir dir;
    const QString hours = dir.filePath(QStringLiteral("hours.xlsx"));
    QCOMPARE(
        runHeadlessExport(QStringList{"hours", "--month", "3", "--year", "2024", "--xlsx", hours} + connection, errors),
        0);
    const ReadSheet sheet = readXlsx(hours);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")).text, QStringLiteral("Март 2024"));
    QCOMPARE(sheet.cells.value(QStringLiteral("A3")).text, QStringLiteral("Антонов А.А."));
    // Column C is day 2, since A holds the name and B day 1; the value is stored as a number.
    QCOMPARE(sheet.cells.value(QStringLiteral("C3")).text, QStringLiteral("8"));
    QVERIFY(sheet.cells.value(QStringLiteral("C3")).number);
    // AG is column 33, the total, which for worker 102 is his 9 hours.
    QCOMPARE(sheet.cells.value(QStringLiteral("AG4")).text, QStringLiteral("9"));
    // Worker 103 lost his row in the rebuild, so the sheet stops at row 4.
    QVERIFY(!sheet.cells.contains(QStringLiteral("A5")));

    const QString products = dir.filePath(QStringLiteral("products.xlsx"));
    QCOMPARE(runHeadlessExport(QStringList{"products-summary", "--from", "2024-03-01", "--to", "2024-04-01", "--kind",
                                           "finished", "--xlsx", products} +
                                   connection,
                               errors),
             0);
    const ReadSheet summary = readXlsx(products);
    QCOMPARE(summary.cells.value(QStringLiteral("A2")).text, QStringLiteral("Корпуса"));
    // Only finished products are exported, so row 2 is the assembly row with its 13 pieces.
    QCOMPARE(summary.cells.value(QStringLiteral("E2")).text, QStringLiteral("13"));
    errors.flush();
    QCOMPARE(err, QString());
}

void HoursTest::commandLineFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Wrong arguments end with code 2; failures while writing the file end with code 1.
    QTest::newRow("unknown export") << "export" << QStringList{"salary"} << 2 << "неизвестная выгрузка «salary»";
    QTest::newRow("no file") << "export" << QStringList{"hours", "--month", "3", "--year", "2024"} << 2
                             << "не указан параметр --xlsx";
    QTest::newRow("period of the price list")
        << "export" << QStringList{"price-list", "--from", "2024-03-01", "--xlsx", "x.xlsx"} << 2
        << "параметр --from не относится к «price-list»";
    QTest::newRow("bad period") << "export" << QStringList{"products-summary", "--from", "2024-02-30", "--to",
                                                           "2024-04-01",       "--xlsx", "x.xlsx"}
                                << 2 << "--from: «2024-02-30»";
    QTest::newRow("unwritable file")
        << "export"
        << QStringList{"hours", "--month", "3", "--year", "2024", "--xlsx", "/nonexistent/folder/hours.xlsx"} << 1
        << "/nonexistent/folder/hours.xlsx";
    // /dev/full accepts the open but fails every write, so the runner must report a failed write
    // rather than a missing folder.
    QTest::newRow("full disk") << "export" << QStringList{"price-list", "--xlsx", "/dev/full"} << 1 << "/dev/full";
    QTest::newRow("bad month") << "rebuild" << QStringList{"--month", "0", "--year", "2024"} << 2 << "--month";
    QTest::newRow("stray word") << "rebuild" << QStringList{"now", "--month", "1", "--year", "2024"} << 2
                                << "лишнее слово «now»";
}

void HoursTest::commandLineFailures()
{
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QStringList connection{"--database", m_session->db.name(), "--server", TestDatabase::server()};
    QString out;
    QString err;
    QTextStream output(&out);
    QTextStream errors(&err);
    // Only the rebuild runner takes an output stream; both write their errors to the same one.
    const int code = command == QLatin1String("export") ? runHeadlessExport(arguments + connection, errors)
                                                        : runHeadlessRebuild(arguments + connection, output, errors);
    QTEST(code, "code");
    errors.flush();
    // The message must appear exactly once in the error output, not only somewhere in it.
    QVERIFY2(err.count(message) == 1, qPrintable(err));
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, since these tests open no windows.
QTEST_GUILESS_MAIN(HoursTest)
#include "test_hours.moc"
