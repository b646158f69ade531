// The program against a server whose network goes away in the middle of an action: the server
// sits in a network namespace of the test's own, and the link to it is cut while a save and a
// report are under way. Each must end within about 30 seconds with the connection message and
// nothing written, instead of freezing the window until TCP gives up after many minutes.
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "entries/EntryStore.h"
#include "reports/ReportQueries.h"
#include "support/DatabaseSession.h"
#include "support/NetworkPartition.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

namespace {

// How soon after the cut the user must have the outcome.
constexpr qint64 OutcomeLimitMs = 30000;
// A link the program did not give up on comes back after this, so the test ends either way.
constexpr int MendAfterMs = 40000;
// How long the report waits at the server before the link goes.
constexpr int ReportCutAfterMs = 1000;

}  // namespace

class NetworkPartitionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveEndsSoonWhenTheNetworkGoesBetweenItsStatements();
    void reportEndsSoonWhenTheNetworkGoesWhileTheServerWorks();

private:
    // A workstation reaching the server over the link.
    std::unique_ptr<DataModule> station();
    // Runs the action, which must fail with the connection message within the limit after the
    // cut; `cutAtMs` says when, from the action's start, the link went.
    void expectConnectionLostSoon(const char *what, const std::function<void()> &action, const qint64 &cutAtMs);

    NetworkPartition m_partition;
    std::unique_ptr<DatabaseSession> m_session;
};

void NetworkPartitionTest::initTestCase()
{
    QVERIFY2(m_partition.start(QStringLiteral(PIECEWORK_SOURCE_DIR), QStringLiteral(PIECEWORK_CLI)),
             qPrintable(m_partition.error()));
    QVERIFY2(m_partition.enterClientSide(), qPrintable(m_partition.error()));
    // The fixtures and checks of this test use its own server, through the unix socket.
    qputenv("PIECEWORK_TEST_SERVER", QFile::encodeName(m_partition.socketFolder()));
}

void NetworkPartitionTest::init()
{
    QVERIFY2(m_partition.mend(), qPrintable(m_partition.error()));
    START_DATABASE_SESSION(m_session);
    m_session->plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
}

void NetworkPartitionTest::cleanup()
{
    m_session.reset();
}

std::unique_ptr<DataModule> NetworkPartitionTest::station()
{
    auto module = std::make_unique<DataModule>(QStringLiteral("station"));
    module->connectTo(connectionString(m_session->db.name(), NetworkPartition::serverAddress()));
    return module;
}

void NetworkPartitionTest::expectConnectionLostSoon(const char *what, const std::function<void()> &action,
                                                    const qint64 &cutAtMs)
{
    QElapsedTimer clock;
    clock.start();
    try {
        action();
        QFAIL(qPrintable(QStringLiteral("the %1 succeeded %2 ms after the cut, once the link came back")
                             .arg(QLatin1String(what))
                             .arg(clock.elapsed() - cutAtMs)));
    } catch (const DatabaseError &error) {
        const qint64 afterCut = clock.elapsed() - cutAtMs;
        qInfo("%s: outcome %lld ms after the link was cut", what, afterCut);
        QVERIFY2(cutAtMs >= 0, "the link was never cut");
        QCOMPARE(error.text(), DatabaseError::connectionLost().text());
        QVERIFY2(afterCut < OutcomeLimitMs, qPrintable(QStringLiteral("%1 ms").arg(afterCut)));
    }
}

// The link goes after the save's first statement: the next one is never acknowledged.
void NetworkPartitionTest::saveEndsSoonWhenTheNetworkGoesBetweenItsStatements()
{
    const int product = m_session->plant.product(QStringLiteral("КР-1"));
    const int operation =
        m_session->plant.operation(product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
    const std::unique_ptr<DataModule> workstation = station();
    const ShiftEntry entry{.worker = 101,
                           .product = product,
                           .operation = operation,
                           .price = 1.5,
                           .quantity = QStringLiteral("10"),
                           .date = QDate(2024, 3, 5),
                           .hours = 8};
    qint64 cutAtMs = -1;
    QElapsedTimer clock;
    workstation->setAfterEachStatement([&] {
        if (cutAtMs < 0) {
            QVERIFY2(m_partition.cut(MendAfterMs), qPrintable(m_partition.error()));
            cutAtMs = clock.elapsed();
        }
    });
    expectConnectionLostSoon(
        "save",
        [&] {
            clock.start();
            saveEntry(*workstation, entry);
        },
        cutAtMs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.smena")).toInt(), 0);
    QCOMPARE(m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel")).toInt(), 0);
}

// The report's statement has reached the server and waits there, for a lock another session
// holds, when the link goes: nothing is left unacknowledged, and only the client's own
// keepalives can tell that the server is gone.
void NetworkPartitionTest::reportEndsSoonWhenTheNetworkGoesWhileTheServerWorks()
{
    const std::unique_ptr<DataModule> workstation = station();
    const std::unique_ptr<Dataset> report = workstation->newQuery(QStringLiteral("report"));
    QProcess holder;
    holder.start(QStringLiteral("psql"),
                 {"-X", "-q", "-h", m_partition.socketFolder(), "-U", "sys", "-d", m_session->db.name(), "-c",
                  "begin; lock table accounts_dep.smena in access exclusive mode; select pg_sleep(3); commit;"});
    QVERIFY(holder.waitForStarted());
    const QString heldLocks = QStringLiteral(
        "select count(*) from pg_locks where granted and relation = 'accounts_dep.smena'::regclass");
    for (int waited = 0; m_session->db.scalar(heldLocks).toInt() == 0; waited += 20) {
        QVERIFY2(waited < 10000, "the other session did not take its lock");
        QThread::msleep(20);
    }
    QVERIFY2(m_partition.cutLater(ReportCutAfterMs, MendAfterMs), qPrintable(m_partition.error()));
    expectConnectionLostSoon(
        "report",
        [&] {
            openPeriodReport(*report, PeriodReport::Workers, QDate(2024, 3, 1), QDate(2024, 4, 1), ProductKind::All);
        },
        ReportCutAfterMs);
    holder.waitForFinished();
}

QTEST_GUILESS_MAIN(NetworkPartitionTest)
#include "test_network_partition.moc"
