// Several workstations saving the same product, type or operation at the same moment.
#include "data/DataModule.h"
#include "reference/OperationTypesStore.h"
#include "reference/OperationsStore.h"
#include "reference/ProductsStore.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

namespace {

// Four stations each run 20 rounds. Every station saves the same names in the same round, so each
// name is sent four times, and at the same moment.
constexpr int Stations = 4;
constexpr int Rounds = 20;

}  // namespace

class ReferenceConcurrencyTest : public QObject
{
    Q_OBJECT
private slots:
    void sameNamesFromSeveralStationsAreStoredOnce();
};

// In round n every station saves product and operation type "пр-n" and adds an operation for it.
// The checks that follow require one row per name in each table.
void ReferenceConcurrencyTest::sameNamesFromSeveralStationsAreStoredOnce()
{
    DataModule data;
    TestDatabase db;
    CREATE_TEST_DATABASE(db, data);
    Fixture plant(db);
    const int product = plant.product(QStringLiteral("КР-1"));

    const QStringList failures =
        runOnWorkstations(db.name(), Stations, Rounds, [&](DataModule &station, int number, int round) {
            // Each station spells the name in letters of its own case.
            const QString name = QStringLiteral("пр-%1").arg(round);
            // Odd-numbered stations send the name upper-cased. In round 5, stations 1 and 3 send
            // "ПР-5" and stations 0 and 2 send "пр-5", so a duplicate could differ only in case.
            const QString spelt = number % 2 ? name.toUpper() : name;
            saveProduct(station, {std::nullopt, spelt, 1});
            saveOperationType(station, std::nullopt, spelt);
            // The operation is addressed by the type id round + 1 rather than looked up by name.
            // All stations in a round therefore add the same operation for the fixture's КР-1.
            const int type = round + 1;
            addOperation(station, {type, 0, product}, 1);
        });
    // runOnWorkstations returns the failures the stations ran into. An empty list means every save
    // returned without error.
    QCOMPARE(failures, QStringList());
    // Distinct upper-cased names and the row count are joined as "a/b", and equal halves mean no
    // name was stored twice in any case. Rounds + 1 counts the fixture's КР-1 as well: 21/21.
    QCOMPARE(db.scalar(QStringLiteral("select count(distinct upper(marka)) || '/' || count(*) from accounts_dep.izdel"))
                 .toString(),
             QStringLiteral("%1/%1").arg(Rounds + 1));
    QCOMPARE(
        db.scalar(QStringLiteral("select count(distinct upper(vid)) || '/' || count(*) from accounts_dep.vid_oper"))
            .toString(),
        QStringLiteral("%1/%1").arg(Rounds));
    // One operation per type id: 20 distinct vid values in 20 rows.
    QCOMPARE(
        db.scalar(QStringLiteral("select count(distinct vid) || '/' || count(*) from accounts_dep.oper")).toString(),
        QStringLiteral("%1/%1").arg(Rounds));
}

QTEST_GUILESS_MAIN(ReferenceConcurrencyTest)
#include "test_reference_concurrency.moc"
