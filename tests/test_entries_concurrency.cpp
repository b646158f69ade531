// Several workstations saving records of the same worker at the same moment.
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "entries/EntryStore.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

#include <atomic>
#include <chrono>

namespace {

constexpr int Stations = 4;
constexpr int Rounds = 30;

}  // namespace

class EntriesConcurrencyTest : public QObject
{
    Q_OBJECT
private slots:
    void sameEntryAndSameDayFromSeveralStations();
    void failingStationStopsTheOthersAtOnce();
};

void EntriesConcurrencyTest::sameEntryAndSameDayFromSeveralStations()
{
    DataModule data;
    TestDatabase db;
    CREATE_TEST_DATABASE(db, data);
    Fixture plant(db);
    plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
    const int product = plant.product(QStringLiteral("КР-1"));
    const int operation = plant.operation(product, plant.operationType(QStringLiteral("Сборка")), 0, {2.0});

    std::atomic<int> duplicates = 0;
    const QStringList failures =
        runOnWorkstations(db.name(), Stations, Rounds, [&](DataModule &own, int number, int round) {
            // Every round is the first save of a new month for this worker.
            const QDate month = QDate(2020, 1, 1).addMonths(round);
            ShiftEntry same{.worker = 101,
                            .product = product,
                            .operation = operation,
                            .price = 2.0,
                            .quantity = QStringLiteral("5"),
                            .defects = 0,
                            .date = month,
                            .shift = 2,
                            .colour = 0,
                            .hours = number + 1};
            ShiftEntry ownDay = same;
            ownDay.colour = number + 1;
            ownDay.date = month.addDays(number + 1);
            // A day of its own first, so the stations race for the month's hours row; then the
            // shared entry, and another record on the shared day.
            saveEntry(own, ownDay);
            if (saveEntry(own, same) == SaveOutcome::Duplicate)
                ++duplicates;
            ShiftEntry sameDay = same;
            sameDay.colour = 100 + number;
            saveEntry(own, sameDay);
        });
    QCOMPARE(failures, QStringList());
    // One station stored the shared entry of each round; the others were refused.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from accounts_dep.smena where color = 0")).toInt(), Rounds);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from (select data from accounts_dep.smena where color = 0 "
                                      "group by data having count(*) > 1) twice"))
                 .toInt(),
             0);
    QCOMPARE(duplicates.load(), Rounds * (Stations - 1));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from accounts_dep.smena")).toInt(), Rounds * (1 + 2 * Stations));
    // One hours row per month, and every day column holds the day's total.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel")).toInt(), Rounds);
    QCOMPARE(
        db
            .scalar(QStringLiteral(
                "select count(*) from accounts_dep.h_tabel h cross join generate_series(1, 31) day "
                "where (array[d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17,"
                " d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31])[day] <> "
                "(select coalesce(sum(time), 0) from accounts_dep.smena s where s.w_id = h.w_id and "
                "s.smena = h.smena and extract(year from s.data) = h.year and extract(month from s.data) = h.month "
                "and extract(day from s.data) = day)"))
            .toInt(),
        0);
}

// The others would run for minutes: they stop at their next round instead, and the failure is
// reported by the station that met it.
void EntriesConcurrencyTest::failingStationStopsTheOthersAtOnce()
{
    DataModule data;
    TestDatabase db;
    CREATE_TEST_DATABASE(db, data);
    std::atomic<int> roundsRun = 0;
    const auto started = std::chrono::steady_clock::now();
    const QStringList failures =
        runOnWorkstations(db.name(), Stations, 100000, [&](DataModule &, int number, int round) {
            ++roundsRun;
            if (number == 2 && round == 1)
                throw DatabaseError(QStringLiteral("the server went away"));
        });
    QCOMPARE(failures, QStringList{QStringLiteral("station 2: the server went away")});
    QVERIFY2(roundsRun <= 3 * Stations, qPrintable(QString::number(roundsRun)));
    QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::seconds(30));
}

QTEST_GUILESS_MAIN(EntriesConcurrencyTest)
#include "test_entries_concurrency.moc"
