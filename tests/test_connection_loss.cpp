// The program against a database that goes away: terminated sessions, locks held by another
// workstation, a server that does not answer.
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/LockTimeout.h"
#include "data/StatementTimeLimit.h"
#include "data/Transaction.h"
#include "entries/EntryStore.h"
#include "reference/NormsStore.h"
#include "reference/OperationsStore.h"
#include "reference/ProductsStore.h"
#include "reference/SaveLock.h"
#include "support/DatabaseSession.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QtTest>

// Each test gets a fresh database with one person, one product and one operation priced 1.5. A
// separate admin module on the same database observes the results and ends the session under test.
class ConnectionLossTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readsComeBackAfterTheSessionIsTerminated();
    void saveBrokenBetweenAnyTwoStatementsLosesAndDoublesNothing();
    void writesWaitForAnotherStationOnlySoLong_data();
    void writesWaitForAnotherStationOnlySoLong();
    void deletesWaitForWritesOfTheSameItem();
    void savesWaitForADeleteOfTheirItemAndFindItGone_data();
    void savesWaitForADeleteOfTheirItemAndFindItGone();
    void serverThatDoesNotAnswerFailsTheConnectionSoon();
    void reportStatementsAreCutOffPastTheirLimit();

private:
    // A second workstation on the same database.
    std::unique_ptr<DataModule> station(const QString &name);
    // Ends the session of the module under test, as a server restart or an administrator would.
    void terminateSession();
    ShiftEntry entry(int hours, int colour) const;
    QString everything();

    std::unique_ptr<DatabaseSession> m_session;
    std::unique_ptr<DataModule> m_admin;
    int m_product = 0;
    int m_operation = 0;
};

void ConnectionLossTest::init()
{
    START_DATABASE_SESSION(m_session);
    m_session->plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
    m_product = m_session->plant.product(QStringLiteral("КР-1"));
    m_operation =
        m_session->plant.operation(m_product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {1.5});
    // Made last, because station() reads the database name from the session.
    m_admin = station(QStringLiteral("admin"));
}

void ConnectionLossTest::cleanup()
{
    // The admin connection uses the session's database, so it is released before the session.
    m_admin.reset();
    m_session.reset();
}

std::unique_ptr<DataModule> ConnectionLossTest::station(const QString &name)
{
    auto module = std::make_unique<DataModule>(name);
    // Connecting by database name to the test server gives a separate session, as another
    // workstation would have.
    module->connectTo(connectionString(m_session->db.name(), TestDatabase::server()));
    return module;
}

void ConnectionLossTest::terminateSession()
{
    // The backend pid is read on the connection under test, and the admin session then ends that
    // backend. The second argument makes pg_terminate_backend wait up to 5000 ms for the backend
    // to end, and the call must return true.
    const int pid = m_session->data.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    QVERIFY(m_admin->scalar(QStringLiteral("select pg_terminate_backend(:pid, 5000)"), {{"pid", pid}}).toBool());
}

ShiftEntry ConnectionLossTest::entry(int hours, int colour) const
{
    // This is worker 101 with init's product and operation on shift 1 of 2024-03-05. Callers vary
    // only the hours and the colour, and everything() orders its output by colour.
    return {.worker = 101,
            .product = m_product,
            .operation = m_operation,
            .price = 1.5,
            .quantity = QStringLiteral("10"),
            .defects = 0,
            .date = QDate(2024, 3, 5),
            .shift = 1,
            .colour = colour,
            .hours = hours};
}

// Every record, and whether every hours day equals the sum of its records.
QString ConnectionLossTest::everything()
{
    // Renders the smena rows as w_id|color|time, joined by ';' in colour order, then ' / ' and the
    // number of h_tabel rows whose d5 differs from the hours summed for that worker, shift and
    // day. One matching 8-hour record of colour 1 gives "101|1|8 / 0"; an empty table gives " / 0"
    // because of the coalesce.
    return m_admin
        ->scalar(QStringLiteral(
            "select coalesce(string_agg(concat_ws('|', w_id, color, time), ';' order by color), '') || ' / ' || "
            "(select count(*) from accounts_dep.h_tabel h where h.d5 <> (select coalesce(sum(time), 0) from "
            "accounts_dep.smena s where s.w_id = h.w_id and s.smena = h.smena and s.data = '2024-03-05')) "
            "from accounts_dep.smena"))
        .toString();
}

void ConnectionLossTest::readsComeBackAfterTheSessionIsTerminated()
{
    // The first open happens before the record exists and before the session dies. A count of 1
    // after the second open shows the list was read again through a working connection.
    Dataset &list = m_session->data.shiftList(1);
    list.setParam(QStringLiteral("data"), QDate(2024, 3, 5));
    list.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    list.open();
    m_session->plant.record(101, m_product, m_operation, QDate(2024, 3, 5), 1, QStringLiteral("no"));
    terminateSession();
    list.open();
    QCOMPARE(list.recordCount(), 1);
}

// The connection breaks after each statement of a save in turn: whatever was done is rolled
// back whole, the user gets the connection message, and the next save works.
void ConnectionLossTest::saveBrokenBetweenAnyTwoStatementsLosesAndDoublesNothing()
{
    // A first save of 8 hours gives the baseline that every broken save must leave untouched.
    QCOMPARE(saveEntry(m_session->data, entry(8, 1)), SaveOutcome::Saved);
    const QString before = everything();
    QCOMPARE(before, QStringLiteral("101|1|8 / 0"));
    int statements = 0;
    // Counting the statements of one clean save gives the number of break points to try. At least
    // four are required, so the loop covers several positions.
    m_session->data.setAfterEachStatement([&] { ++statements; });
    QCOMPARE(saveEntry(m_session->data, entry(2, 2)), SaveOutcome::Saved);
    const int inOneSave = statements;
    QVERIFY(inOneSave >= 4);
    // The counted save is undone by hand and the day's hours are reset to 8, so the state again
    // equals the baseline.
    m_session->db.exec(QStringLiteral("delete from accounts_dep.smena where color = 2"));
    m_session->db.exec(QStringLiteral("update accounts_dep.h_tabel set d5 = 8"));

    for (int breakAfter = 1; breakAfter <= inOneSave; ++breakAfter) {
        int seen = 0;
        // For each position the session dies right after that statement, which ends the save
        // partway through.
        m_session->data.setAfterEachStatement([&] {
            if (++seen == breakAfter)
                terminateSession();
        });
        try {
            saveEntry(m_session->data, entry(2, 2));
            QFAIL(qPrintable(QStringLiteral("a save broken after statement %1 was reported as saved").arg(breakAfter)));
        } catch (const DatabaseError &error) {
            QVERIFY2(error.isConnectionLost(), qPrintable(error.text()));
        }
        // Cleared so that nothing fires outside the broken save, including the final save after
        // the loop.
        m_session->data.setAfterEachStatement({});
        QCOMPARE(everything(), before);
    }
    // After all those breaks the same save goes through once, adding exactly colour 2 and keeping
    // the day's total matched at 10 hours.
    QCOMPARE(saveEntry(m_session->data, entry(2, 2)), SaveOutcome::Saved);
    QCOMPARE(everything(), QStringLiteral("101|1|8;101|2|2 / 0"));
}

void ConnectionLossTest::writesWaitForAnotherStationOnlySoLong_data()
{
    QTest::addColumn<HeldLock>("held");  // what the other station holds, and the write meets
    QTest::newRow("a worker's day") << HeldLock::WorkerDay;
    QTest::newRow("a month being rebuilt") << HeldLock::MonthRebuild;
    QTest::newRow("a name being saved") << HeldLock::Name;
}

void ConnectionLossTest::writesWaitForAnotherStationOnlySoLong()
{
    QFETCH(HeldLock, held);
    const QString marka = QStringLiteral("ПР-9");
    DataModule &data = m_session->data;
    const auto write = [&] {
        if (held == HeldLock::Name)
            QVERIFY(saveProduct(data, {std::nullopt, marka, 1}));
        else
            QCOMPARE(saveEntry(data, entry(8, 1)), SaveOutcome::Saved);
    };
    const auto written = [&] {
        return m_admin
                   ->scalar(QStringLiteral("select count(*) from accounts_dep.izdel where marka = :m"), {{"m", marka}})
                   .toString() +
               everything();
    };
    // Writes give up with LockTimeout after waiting 300 ms on a lock.
    data.setWriteLockTimeoutMs(300);
    const std::unique_ptr<DataModule> other = station(QStringLiteral("other"));
    {
        // The other station's transaction keeps its lock for the whole block. Leaving the block
        // without commit undoes that transaction and frees the lock, which lets the final write go
        // through.
        Transaction holding(other->connection());
        if (held == HeldLock::WorkerDay)
            lockWorkerDay(*other, WorkerDay{101, 1, QDate(2024, 3, 5)});
        else if (held == HeldLock::MonthRebuild)
            lockWholeMonth(*other, QDate(2024, 3, 20));
        else
            lockUniqueKey(*other, QStringLiteral("izdel:") + marka);
        try {
            write();
            QFAIL("the write did not wait for the other station");
        } catch (const LockTimeout &error) {
            // The timeout names the lock that blocked the write, which must be the one this row
            // made the other station hold.
            QCOMPARE(error.lock(), held);
        }
        // The failed write leaves no transaction open on the module. "0 / 0" means no product with
        // that marka, an empty smena and no mismatched day.
        QVERIFY(!data.inTransaction());
        QCOMPARE(written(), QStringLiteral("0 / 0"));
    }
    // With the lock released, the same write succeeds on the same module.
    write();
}

void ConnectionLossTest::deletesWaitForWritesOfTheSameItem()
{
    DataModule &data = m_session->data;
    data.setWriteLockTimeoutMs(300);
    const int product = m_session->plant.product(QStringLiteral("ПЛ-2"));
    const int type = m_session->plant.operationType(QStringLiteral("Резка"));
    const int operation = m_session->plant.operation(product, type, 0, {1.0, 2.0});
    // Both norm rows' ids are read before the other station removes the first one.
    const QVector<NormRow> norms = normRows(data, operation);
    const std::unique_ptr<DataModule> other = station(QStringLiteral("other"));
    {
        // Another station adds an operation on the product and deletes one of the norm rows.
        Transaction writing(other->connection());
        // Inside one open transaction the other station takes a key-share lock on the product,
        // inserts an operation on it, locks the operation's norm rows and deletes one of them.
        // Both of this module's deletes then meet those locks.
        other->execute(QStringLiteral("select id from accounts_dep.izdel where id = :p for key share"),
                       {{"p", product}});
        other->execute(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id) values (1, 1, :p)"),
                       {{"p", product}});
        other->execute(QStringLiteral("select id from accounts_dep.norm where o_id = :o for update"),
                       {{"o", operation}});
        other->execute(QStringLiteral("delete from accounts_dep.norm where id = :id"), {{"id", *norms.at(0).id}});
        for (const auto &remove : std::initializer_list<std::function<void()>>{
                 [&] { deleteProduct(data, product); }, [&] { deleteNormRow(data, operation, *norms.at(1).id); }}) {
            try {
                remove();
                QFAIL("the delete did not wait for the other station");
            } catch (const LockTimeout &error) {
                QCOMPARE(error.lock(), HeldLock::Item);
            }
        }
        // Committing makes the added operation and the removed norm row visible to the calls that
        // follow.
        writing.commit();
    }
    // Afterwards each sees what the other station left: a product in use, a last norm row.
    QCOMPARE(deleteProduct(data, product).operations, 2);
    // Only the second norm row remains, and deleteNormRow returns false for it.
    QVERIFY(!deleteNormRow(data, operation, *norms.at(1).id));
    // A write that comes after a delete finds the item gone and writes nothing.
    const int unused = m_session->plant.product(QStringLiteral("ВТ-3"));
    // Nothing uses this product, so any() is false.
    QVERIFY(!deleteProduct(data, unused).any());
    // Both writes name the product that was just deleted and must throw. The count of operations
    // and the empty smena afterwards show that nothing was written.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, addOperation(data, {type, 0, unused}, 1.0));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, saveEntry(data, {.worker = 101,
                                                             .product = unused,
                                                             .operation = operation,
                                                             .quantity = QStringLiteral("1"),
                                                             .date = QDate(2024, 3, 5)}));
    QCOMPARE(m_admin->scalar(QStringLiteral("select count(*) from accounts_dep.oper where i_id = :p"), {{"p", unused}})
                 .toInt(),
             0);
    QCOMPARE(everything(), QStringLiteral(" / 0"));
}

void ConnectionLossTest::savesWaitForADeleteOfTheirItemAndFindItGone_data()
{
    QTest::addColumn<QString>("deleteSql");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("saves");  // 0 adds an operation, 1 records a shift, 2 adds a norm row
    // A type deleted while the price editor adds an operation of it; an operation deleted while
    // the entry dialog records a shift with it, or the norms window adds a row to it.
    QTest::newRow("type, new operation") << "delete from accounts_dep.vid_oper where id = :type"
                                         << "select count(*) from accounts_dep.oper" << 0;
    QTest::newRow("operation, new record") << "delete from accounts_dep.oper where id = :operation"
                                           << "select count(*) from accounts_dep.smena" << 1;
    QTest::newRow("operation, new norm row") << "delete from accounts_dep.oper where id = :operation"
                                             << "select count(*) from accounts_dep.norm" << 2;
}

void ConnectionLossTest::savesWaitForADeleteOfTheirItemAndFindItGone()
{
    QFETCH(QString, deleteSql);
    QFETCH(QString, written);
    QFETCH(int, saves);
    DataModule &data = m_session->data;
    data.setWriteLockTimeoutMs(300);
    const int type = m_session->plant.operationType(QStringLiteral("Резка"));
    // A second operation with one norm row, so the row's delete leaves init's operation and the
    // product in place.
    const int operation = m_session->plant.operation(m_product, type, 1, {2.0});
    const auto save = [&] {
        switch (saves) {
        case 0:
            addOperation(data, {type, 0, m_product}, 1.0);
            break;
        case 1:
            saveEntry(data, {.worker = 101,
                             .product = m_product,
                             .operation = operation,
                             .quantity = QStringLiteral("1"),
                             .date = QDate(2024, 3, 5)});
            break;
        default:
            saveNormRow(data, operation, {std::nullopt, 10, 3.0, 0});
        }
    };
    // Row count of the table this row's save would write, which must be the same at the end.
    const QString before = m_admin->scalar(written).toString();
    const std::unique_ptr<DataModule> other = station(QStringLiteral("other"));
    {
        // The other station's delete has removed the row and is still counting its uses.
        Transaction deleting(other->connection());
        // The delete has run, but its transaction stays open, so the save must wait on the deleted
        // row.
        other->execute(deleteSql, {{"type", type}, {"operation", operation}});
        try {
            save();
            QFAIL("the save did not wait for the delete");
        } catch (const LockTimeout &error) {
            QCOMPARE(error.lock(), HeldLock::Item);
        }
        deleting.commit();
    }
    // Once the delete is committed the item is gone. The same save must fail with a text naming
    // both the deletion and the unwritten data, leave no transaction open and add no row.
    try {
        save();
        QFAIL("the save used a deleted item");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(QStringLiteral("удален")), qPrintable(error.text()));
        QVERIFY2(error.text().contains(QStringLiteral("не записан")), qPrintable(error.text()));
    }
    QVERIFY(!data.inTransaction());
    QCOMPARE(m_admin->scalar(written).toString(), before);
}

void ConnectionLossTest::serverThatDoesNotAnswerFailsTheConnectionSoon()
{
    // A local socket with the PostgreSQL socket name in a temporary folder accepts connections and
    // never replies. Connecting with that folder as the server must throw within 30 seconds.
    QTemporaryDir folder;
    QLocalServer silent;
    // World access lets the client connect whatever user the test runs as.
    silent.setSocketOptions(QLocalServer::WorldAccessOption);
    QVERIFY(silent.listen(folder.filePath(QStringLiteral(".s.PGSQL.5432"))));
    DataModule data(QStringLiteral("silent"));
    QElapsedTimer waited;
    waited.start();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, data.connectTo(connectionString(QStringLiteral("any"), folder.path())));
    QVERIFY2(waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
}

void ConnectionLossTest::reportStatementsAreCutOffPastTheirLimit()
{
    {
        // The 200 ms limit holds only while this object lives. pg_sleep(5) runs far past it, so
        // the statement is cut off and reports the SQLSTATE checked below.
        const StatementTimeLimit limit(m_session->data, 200);
        try {
            m_session->data.scalar(QStringLiteral("select pg_sleep(5)"));
            QFAIL("a statement ran past its limit");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.sqlState(), QStringLiteral("57014"));
        }
    }
    // Outside the scope the session has no limit again.
    m_session->data.scalar(QStringLiteral("select pg_sleep(0.5)"));
}

QTEST_GUILESS_MAIN(ConnectionLossTest)
#include "test_connection_loss.moc"
