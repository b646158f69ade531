// The server enforces the roles: the gate, each role's account, the login through them, and
// changing a key.
#include "app/LoginWindow.h"
#include "app/TimesheetWindow.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "entries/EntryStore.h"
#include "hours/HoursStore.h"
#include "months/MonthsStore.h"
#include "support/DatabaseSession.h"
#include "support/ModalDialogs.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

namespace {

// The one work day used by every record, list and month call in these tests; the month calls take
// their month and year from it.
const QDate Monday(2026, 11, 2);

}  // namespace

// Every test function gets a fresh database session from init and drops it in cleanup. Each role
// account therefore starts from the same data, and key changes are the only state that outlives a
// test.
class RolesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachAccountMayWhatItsRoleMayAndNothingMore_data();
    void eachAccountMayWhatItsRoleMayAndNothingMore();
    void rolesWorkThroughTheProgramsOwnPaths();
    void refusedKeyLeavesTheGate();
    void loginOpensTheAccountOfTheKey_data();
    void loginOpensTheAccountOfTheKey();
    void databaseOfAnOlderBuildKeepsTheSharedAccount();
    void setKeyReplacesTheKey();
    void commandLineWorksAsARoleAccount();

private:
    // A module connected as `account` with `key`; throws DatabaseError when refused.
    std::unique_ptr<DataModule> connectAs(const QString &account, const QString &key, const QString &name);
    // Runs the command-line program's key change for `role`, feeding `input` on standard input. It
    // returns the exit code and, when `output` is given, fills it with everything the program
    // printed.
    int setKey(const QString &role, const QByteArray &input, QString *output = nullptr);

    // Created in init and released in cleanup. It holds the test database, the program's own data
    // module, the plant fixture, the recorded messages, the clock and the services the windows are
    // given.
    std::unique_ptr<DatabaseSession> m_session;
};

void RolesTest::init()
{
    // A new session for every test function, so rows written by one test never reach the next.
    START_DATABASE_SESSION(m_session);
}

void RolesTest::cleanup()
{
    // A login window closed after its hand-over asks the program to end; that runs here, not in
    // the next test's modal window.
    QCoreApplication::processEvents();
    // Released only after the queued events have run, so nothing left over from the login window
    // still refers to the session's data module.
    m_session.reset();
}

std::unique_ptr<DataModule> RolesTest::connectAs(const QString &account, const QString &key, const QString &name)
{
    auto data = std::make_unique<DataModule>(name);
    // The gate's string is built without the key; the gate row of the data table passes an empty
    // key, and it goes unused. Every other account logs in by its own name and key.
    const QString login = account == QLatin1String(GateAccount)
                              ? gateConnectionString(m_session->db.name(), TestDatabase::server())
                              : accountConnectionString(m_session->db.name(), TestDatabase::server(), account, key);
    // A refused login throws here, so connectAs never hands back a module that failed to connect.
    data->connectTo(login);
    return data;
}

void RolesTest::eachAccountMayWhatItsRoleMayAndNothingMore_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QStringList>("refused");
    // A shift record left unconfirmed ('no'). The foreman may add it; the warehouse and the
    // accountant are refused the same insert.
    const QString someRecord =
        QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, data, smena, time, ok) "
                       "values (7, 1, 1, '2026-11-02', 1, 8, 'no')");
    const QString personChange = QStringLiteral("update cmn_contractor.person set s_caption = 'x'");
    // The gate may only raise the build stamp and read the version. It may read or change nothing
    // else, not even the version row.
    QTest::newRow("gate")
        << "piecework_gate"
        << "" << QStringList{"select accounts_dep.raise_build_stamp(20200101, 1)", "select d from accounts_dep.ver"}
        << QStringList{"select count(*) from accounts_dep.smena", "select count(*) from cmn_contractor.person",
                       "select accounts_dep.refresh_worker_cards()", "update accounts_dep.ver set d = 1"};
    // The accountant reads the history and closes months but may not reopen one, and may not name
    // who closed it, because db_user is left for the server to fill.
    QTest::newRow("accountant") << "piecework_accountant"
                                << "kovrin"
                                << QStringList{"select count(*) from accounts_dep.history",
                                               "insert into accounts_dep.closed_month (year, month) values (2020, 1)"}
                                << QStringList{someRecord, personChange, "delete from accounts_dep.closed_month",
                                               "update accounts_dep.izdel set marka = 'x'",
                                               // who closed a month is the server's to say
                                               "insert into accounts_dep.closed_month (year, month, db_user) "
                                               "values (2020, 2, 'piecework_administrator')"};
    // The foreman adds unconfirmed records and keeps up the day's hours through the server
    // function. A record that arrives already marked 'ok', price changes, direct writes to the
    // hours sheet and reading the history are all refused.
    QTest::newRow("foreman") << "piecework_foreman"
                             << "dravelo"
                             << QStringList{someRecord,
                                            "select accounts_dep.upkeep_day_hours(7, 1, '2026-11-02', true)"}
                             << QStringList{"delete from accounts_dep.smena",
                                            "insert into accounts_dep.smena (w_id, data, smena, ok) "
                                            "values (7, '2026-11-02', 1, 'ok')",
                                            "update accounts_dep.smena set cena = 1",
                                            "update accounts_dep.h_tabel set d2 = 12",
                                            "select count(*) from accounts_dep.history",
                                            personChange};
    // The warehouse may change only the confirmation mark: prices, norms, new records and the
    // hours sheet are refused.
    QTest::newRow("warehouse") << "piecework_warehouse"
                               << "vimro" << QStringList{"update accounts_dep.smena set ok = 'ok'"}
                               << QStringList{"update accounts_dep.smena set cena = 2",
                                              "update accounts_dep.norm set price = 2", someRecord,
                                              "select count(*) from accounts_dep.h_tabel"};
    // The administrator may change norms, delete records and reopen closed months, yet still may
    // not touch persons, the history or worker cards.
    QTest::newRow("administrator") << "piecework_administrator"
                                   << "6184"
                                   << QStringList{"update accounts_dep.norm set price = 2",
                                                  "delete from accounts_dep.smena",
                                                  "delete from accounts_dep.closed_month"}
                                   << QStringList{personChange, "delete from accounts_dep.history",
                                                  "insert into accounts_dep.worker_card (code) values (1)"};
    // A second account with the administrator's role; like the first, it may not rewrite the
    // history.
    QTest::newRow("second administrator") << "piecework_administrator2"
                                          << "61370425" << QStringList{"delete from accounts_dep.smena"}
                                          << QStringList{"update accounts_dep.history set db_user = 'x'"};
}

void RolesTest::eachAccountMayWhatItsRoleMayAndNothingMore()
{
    QFETCH(QString, account);
    QFETCH(QString, key);
    QFETCH(QStringList, allowed);
    QFETCH(QStringList, refused);
    std::unique_ptr<DataModule> data = connectAs(account, key, QStringLiteral("account"));
    // Any refusal of an allowed statement fails the row, showing the statement and the server's
    // own text.
    for (const QString &statement : allowed) {
        try {
            data->execute(statement);
        } catch (const DatabaseError &error) {
            QFAIL(qPrintable(statement + QStringLiteral(": ") + error.text()));
        }
    }
    // A refused statement must fail with SQLSTATE 42501, PostgreSQL's insufficient_privilege. A
    // failure for another reason, such as a misspelt table, would not prove the role's limits and
    // also fails the row.
    for (const QString &statement : refused) {
        try {
            data->execute(statement);
            QFAIL(qPrintable(QStringLiteral("allowed: ") + statement));
        } catch (const DatabaseError &error) {
            QVERIFY2(error.sqlState() == QLatin1String("42501"),
                     qPrintable(statement + QStringLiteral(": ") + error.text()));
        }
    }
    // Every change the account made names it in the history, whatever the program said.
    QCOMPARE(m_session->db
                 .scalar(QStringLiteral("select count(*) from accounts_dep.history where db_user <> :account"),
                         {{QStringLiteral("account"), account}})
                 .toInt(),
             0);
}

void RolesTest::rolesWorkThroughTheProgramsOwnPaths()
{
    Fixture &plant = m_session->plant;
    const int worker = 7;
    plant.person(QString::number(worker), QStringLiteral("Иванов И. И."));
    const int product = plant.product(QStringLiteral("A-1"));
    const int operation = plant.operation(product, plant.operationType(QStringLiteral("Сборка")), 0, {2.5});
    // A record of 8 hours for worker 7 on the Monday, shift 1, with the operation's price of 2.5.
    ShiftEntry entry{worker, product, operation, 2.5, QStringLiteral("10"), 0, Monday, 1, 0, 8};

    std::unique_ptr<DataModule> foreman =
        connectAs(QStringLiteral("piecework_foreman"), QStringLiteral("dravelo"), QStringLiteral("foreman"));
    // Saved through the program's own save path while connected as the foreman, not through raw
    // SQL.
    QCOMPARE(saveEntry(*foreman, entry), SaveOutcome::Saved);
    Dataset &list = foreman->shiftList(1);
    list.setParam(QStringLiteral("data"), Monday);
    list.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    list.open();
    // Exactly one record is listed for the day, and its worker's name is joined in, so the foreman
    // can read the person table.
    QCOMPARE(list.recordCount(), 1);
    QCOMPARE(list.value(QStringLiteral("fio")).toString(), QStringLiteral("Иванов И. И."));
    // Saving also writes the hours sheet: the Monday is day 2 of its month, so its column d2 takes
    // the entry's 8 hours.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d2 from accounts_dep.h_tabel where w_id = 7")).toInt(), 8);
    const int id = list.value(QStringLiteral("id")).toInt();
    // The record as the list showed it, its id and vvod, together with worker 7, shift 1 and the
    // day, which is what deleteEntry is given.
    const ReadRecord read{id, list.value(QStringLiteral("vvod")), {worker, 1, Monday}};
    // The foreman saved the record but may not delete it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, deleteEntry(*foreman, read));

    std::unique_ptr<DataModule> warehouse =
        connectAs(QStringLiteral("piecework_warehouse"), QStringLiteral("vimro"), QStringLiteral("warehouse"));
    // The warehouse confirms the record through the program's own call.
    setConfirmation(*warehouse, id, QStringLiteral("ok"));
    std::unique_ptr<DataModule> accountant =
        connectAs(QStringLiteral("piecework_accountant"), QStringLiteral("kovrin"), QStringLiteral("accountant"));
    QCOMPARE(closeMonth(*accountant, Monday), CloseOutcome::Closed);
    // The accountant may close the month but is refused a reopening, even with a reason given.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, reopenMonth(*accountant, Monday, QStringLiteral("ошибка")));
    std::unique_ptr<DataModule> administrator =
        connectAs(QStringLiteral("piecework_administrator"), QStringLiteral("6184"), QStringLiteral("administrator"));
    QCOMPARE(reopenMonth(*administrator, Monday, QStringLiteral("ошибка в записи")), ReopenOutcome::Reopened);
    // The administrator reads vvod again through its own connection before deleting, instead of
    // reusing the value the foreman's list read.
    QCOMPARE(deleteEntry(*administrator, ReadRecord{id, storedVersion(*administrator, id), {worker, 1, Monday}}),
             DeleteOutcome::Deleted);
    // Deleting the only record takes its 8 hours back out of the sheet: d2 goes from 8 to 0.
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d2 from accounts_dep.h_tabel where w_id = 7")).toInt(), 0);
    // The hours sheet's rebuild is the administrator's alone.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, rebuildMonth(*foreman, Monday.month(), Monday.year()));
    // After the foreman's refusal, the administrator's rebuild of the same month goes through.
    QCOMPARE(rebuildMonth(*administrator, Monday.month(), Monday.year()), 0);
    // The history of the shift table names each account in order of its change: the foreman's
    // insert, the warehouse's confirmation, then the administrator's delete.
    QCOMPARE(m_session->db
                 .scalar(QStringLiteral("select string_agg(db_user, ',' order by id) from accounts_dep.history "
                                        "where table_name = 'smena'"))
                 .toString(),
             QStringLiteral("piecework_foreman,piecework_warehouse,piecework_administrator"));
}

void RolesTest::refusedKeyLeavesTheGate()
{
    DataModule &data = m_session->data;
    RecordingMessages &messages = m_session->messages;
    TimesheetWindow main(data, m_session->services);
    // Starting the program connects through the gate account before any key is typed.
    QVERIFY(main.start({m_session->db.name(), TestDatabase::server()}));
    QCOMPARE(data.scalar(QStringLiteral("select session_user")).toString(), QString::fromLatin1(GateAccount));
    LoginWindow &login = *main.login();
    // A wrong-case key, a right key with text added after a semicolon, and the name of another
    // account. Each one must leave the main window hidden.
    for (const QString &refused : {QStringLiteral("Kovrin"), QStringLiteral("dravelo;x"), QStringLiteral("sys")}) {
        login.keyEdit()->setText(refused);
        login.logIn();
        QVERIFY(!main.isVisible());
    }
    // One identical refusal message per attempt, three in all, and the connection is still the
    // gate's afterwards.
    QCOMPARE(messages.texts(), QStringList(3, QStringLiteral("Введены неверные данные.")));
    QCOMPARE(data.scalar(QStringLiteral("select session_user")).toString(), QString::fromLatin1(GateAccount));
}

void RolesTest::loginOpensTheAccountOfTheKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("role");
    QTest::newRow("foreman") << "dravelo"
                             << "piecework_foreman" << int(Role::Foreman);
    QTest::newRow("warehouse") << "vimro"
                               << "piecework_warehouse" << int(Role::Warehouse);
    QTest::newRow("accountant") << "kovrin"
                                << "piecework_accountant" << int(Role::Accountant);
    QTest::newRow("administrator") << "6184"
                                   << "piecework_administrator" << int(Role::Administrator);
    // The last account tried: the longest login.
    QTest::newRow("second administrator") << " 61370425 "
                                          << "piecework_administrator2" << int(Role::Administrator);
}

void RolesTest::loginOpensTheAccountOfTheKey()
{
    QFETCH(QString, key);
    Fixture &plant = m_session->plant;
    plant.person(QStringLiteral("7"), QStringLiteral("Иванов И. И."));
    const int product = plant.product(QStringLiteral("A-1"));
    const int operation = plant.operation(product, plant.operationType(QStringLiteral("Сборка")), 0, {2.5});
    plant.record(7, product, operation, Monday, 1, QStringLiteral("no"));
    m_session->clock.day = Monday;
    DataModule &data = m_session->data;
    TimesheetWindow main(data, m_session->services);
    QVERIFY(main.start({m_session->db.name(), TestDatabase::server()}));
    main.login()->keyEdit()->setText(key);
    QString account;
    int rows = -1;
    // Set before logIn because the hand-over opens a modal window and logIn does not return until
    // it closes. The handler reads the session user and the day's row count while the window is
    // open, then closes the main window so that logIn returns.
    onModal([&](QWidget *) {
        account = data.scalar(QStringLiteral("select session_user")).toString();
        rows = main.currentShiftList().recordCount();
        main.close();
    });
    // The time is only logged, never compared, so a slow server cannot fail the test.
    QElapsedTimer clock;
    clock.start();
    main.login()->logIn();
    qInfo("login: %lld ms", clock.elapsed());
    // The connection has moved from the gate to the account of the typed key, and the window's
    // role matches.
    QTEST(account, "account");
    QTEST(int(main.role()), "role");
    // The day's list reads through the account, worker cards and all.
    QCOMPARE(rows, 1);
    // A login that succeeds shows no message.
    QCOMPARE(m_session->messages.texts(), QStringList{});
}

void RolesTest::databaseOfAnOlderBuildKeepsTheSharedAccount()
{
    // A database set up before the role accounts: the gate has nothing to run there, and the
    // shared account runs the statements itself.
    m_session->db.exec(QStringLiteral("drop function accounts_dep.raise_build_stamp(integer, integer)"));
    Fixture &plant = m_session->plant;
    plant.person(QStringLiteral("7"), QStringLiteral("Иванов И. И."));
    const int product = plant.product(QStringLiteral("A-1"));
    const int operation = plant.operation(product, plant.operationType(QStringLiteral("Сборка")), 0, {2.5});
    DataModule &data = m_session->data;
    RecordingMessages &messages = m_session->messages;
    TimesheetWindow main(data, m_session->services);
    QVERIFY(main.start({m_session->db.name(), TestDatabase::server()}));
    QCOMPARE(data.scalar(QStringLiteral("select session_user")).toString(), QString::fromLatin1(ProgramRole));
    // The shared account can read the version row, and it holds a positive value.
    QVERIFY(data.scalar(QStringLiteral("select d from accounts_dep.ver")).toInt() > 0);
    main.login()->keyEdit()->setText(QStringLiteral("6184"));
    bool opened = false;
    closeModalIfOpened(opened);
    main.login()->logIn();
    QCOMPARE(main.role(), Role::Administrator);
    // Exactly one message, an information one that speaks of the shared account; the role comes
    // from the key alone.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, QStringLiteral("information"));
    QVERIFY(messages.shown.first().text.contains(QStringLiteral("общей учётной записью")));

    // Under the shared account the save still writes the record and its 8 hours to the hours
    // sheet.
    QCOMPARE(saveEntry(data, {7, product, operation, 2.5, QStringLiteral("10"), 0, Monday, 1, 0, 8}),
             SaveOutcome::Saved);
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d2 from accounts_dep.h_tabel where w_id = 7")).toInt(), 8);
    Dataset &list = data.shiftList(1);
    list.setParam(QStringLiteral("data"), Monday);
    list.open();
    QCOMPARE(list.value(QStringLiteral("fio")).toString(), QStringLiteral("Иванов И. И."));
}

// Starts the command-line program with the role set-key arguments, writes `input`, then closes
// standard input so the program sees the end of the key.
int RolesTest::setKey(const QString &role, const QByteArray &input, QString *output)
{
    QProcess process;
    process.start(QStringLiteral(PIECEWORK_CLI), {"role", "set-key", "--database", m_session->db.name(), "--server",
                                                  TestDatabase::server(), "--role", role});
    process.write(input);
    process.closeWriteChannel();
    // Waits at most 60 seconds; the exit code is returned however the wait ended.
    process.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

void RolesTest::setKeyReplacesTheKey()
{
    const QString foreman = QStringLiteral("piecework_foreman");
    QString output;
    // Blanks around the new key and the trailing newline are trimmed, so the account is reached
    // with the bare key below.
    QCOMPARE(setKey(QStringLiteral("foreman"), "  Novyi-klyuch-7 \n", &output), 0);
    // The original key comes back however this test ends, for the tests that follow.
    const auto restore = qScopeGuard([this] { setKey(QStringLiteral("foreman"), "dravelo\n"); });
    // The program names the account whose key it changed.
    QVERIFY2(output.contains(QStringLiteral("piecework_foreman")), qPrintable(output));
    // Once the key is replaced, the old one is refused.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connectAs(foreman, QStringLiteral("dravelo"), QStringLiteral("old")));
    QCOMPARE(connectAs(foreman, QStringLiteral("Novyi-klyuch-7"), QStringLiteral("new"))
                 ->scalar(QStringLiteral("select session_user"))
                 .toString(),
             foreman);

    // An unknown role, a key holding a semicolon and a key of blanks only each end with exit code
    // 2.
    QCOMPARE(setKey(QStringLiteral("boss"), "key\n"), 2);
    QCOMPARE(setKey(QStringLiteral("foreman"), "with;semicolon\n"), 2);
    QCOMPARE(setKey(QStringLiteral("foreman"), "   \n"), 2);
    // None of the three refused changes touched the foreman's key: the new one still works.
    QCOMPARE(connectAs(foreman, QStringLiteral("Novyi-klyuch-7"), QStringLiteral("still"))
                 ->scalar(QStringLiteral("select session_user"))
                 .toString(),
             foreman);
}

void RolesTest::commandLineWorksAsARoleAccount()
{
    // Runs the command-line month command as the accountant for the month given, passing `key`
    // through PGPASSWORD rather than on the command line. It returns the exit code.
    const auto month = [this](const QStringList &arguments, const QString &key) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), key);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PIECEWORK_CLI),
                      QStringList{"month"} + arguments +
                          QStringList{"--month", "11", "--year", "2026", "--database", m_session->db.name(), "--server",
                                      TestDatabase::server(), "--user", "piecework_accountant"});
        process.waitForFinished(60000);
        return process.exitCode();
    };
    // The accountant's key closes the month.
    QCOMPARE(month({"close"}, QStringLiteral("kovrin")), 0);
    // Reopening is the administrator's, so the accountant's attempt ends with exit code 1.
    QCOMPARE(month({"reopen", "--reason", "ошибка"}, QStringLiteral("kovrin")), 1);
    // The foreman's key is not the accountant's password, so the login itself fails with exit code
    // 1.
    QCOMPARE(month({"close"}, QStringLiteral("dravelo")), 1);
    // Only the successful close reaches the month log, and it names the accountant.
    QCOMPARE(m_session->db
                 .scalar(QStringLiteral("select string_agg(db_user || ' ' || action, ',') "
                                        "from accounts_dep.month_log"))
                 .toString(),
             QStringLiteral("piecework_accountant close"));
}

QTEST_MAIN(RolesTest)
#include "test_roles.moc"
