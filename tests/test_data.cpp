// The shared lists, the count helper and the version gate against a real PostgreSQL.
#include "app/VersionGate.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/OdbcBlockReader.h"
#include "data/OdbcConnection.h"
#include "data/Transaction.h"
#include "support/DatabaseSession.h"
#include "support/Fixture.h"

#include <QtTest>

#include <cmath>

// Each test gets a fresh database session. The plant helper writes fixture rows, and the data
// module reads them the way the program does.
class DataTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void shiftListsSelectByShiftDateAndMark();
    void shiftListsJoinEveryTable();
    void amountPaysGoodPiecesOnly();
    void operationsListTakesLowestNormPrice();
    void count_data();
    void count();
    void typedTextIsBoundNotPasted();
    void valuesRoundTripThroughTheDriver();
    void textsOfAnyLengthInManyRows();
    void versionGate_data();
    void versionGate();
    void versionGateAddsRowToEmptyTable();
    void queriesRunOnTheirModulesConnection();
    void unknownFieldIsAnErrorNamingIt();
    void transactionRollsBackUnlessCommitted();
    void manyNewCardsTakeTheirStatistics();
    void connectionsLeaveNoDriverLog();

private:
    // Lists every row as fio/ok in the dataset's order, so a single comparison checks the name and
    // the mark together.
    QStringList namesIn(Dataset &list);

    std::unique_ptr<DatabaseSession> m_session;
};

void DataTest::init()
{
    START_DATABASE_SESSION(m_session);
}

void DataTest::cleanup()
{
    m_session.reset();
}

QStringList DataTest::namesIn(Dataset &list)
{
    QStringList names;
    for (int i = 0; i < list.recordCount(); ++i)
        names << list.value(i, QStringLiteral("fio")).toString() + u'/' +
                     list.value(i, QStringLiteral("ok")).toString();
    return names;
}

void DataTest::shiftListsSelectByShiftDateAndMark()
{
    const QDate day(2024, 3, 5);
    const int product = m_session->plant.product(QStringLiteral("КР-1"));
    const int operation =
        m_session->plant.operation(product, m_session->plant.operationType(QStringLiteral("Сборка")), 0, {2.0});
    m_session->plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
    m_session->plant.person(QStringLiteral("102"), QStringLiteral("Борисов Б.Б."));
    // On the day itself, shift 1 gets the marks no, ok, да, an empty mark and ta. One more record
    // falls on the next day and one on shift 4, so the date, the shift and the mark are each
    // filtered separately.
    m_session->plant.record(101, product, operation, day, 1, QStringLiteral("no"));
    m_session->plant.record(102, product, operation, day, 1, QStringLiteral("ok"));
    m_session->plant.record(102, product, operation, day, 1, QStringLiteral("да"));
    m_session->plant.record(101, product, operation, day, 1, QString());             // no mark: never listed
    m_session->plant.record(101, product, operation, day, 1, QStringLiteral("ta"));  // equals the filter
    m_session->plant.record(101, product, operation, day.addDays(1), 1, QStringLiteral("no"));
    m_session->plant.record(102, product, operation, day, 4, QStringLiteral("no"));

    // Shift 1 expects its three marked records other than ta. Shifts 2 and 3 expect none, and the
    // next-day record appears in no list.
    QHash<int, QStringList> expected{
        {1, {QStringLiteral("Антонова А.А./no"), QStringLiteral("Борисов Б.Б./ok"), QStringLiteral("Борисов Б.Б./да")}},
        {2, {}},
        {3, {}},
        {4, {QStringLiteral("Борисов Б.Б./no")}},
    };
    // As the main window reads them: all four in one round trip, each with its own rows.
    for (Dataset *list : m_session->data.shiftLists()) {
        list->setParam(QStringLiteral("data"), day);
        list->setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    }
    Dataset::openTogether(m_session->data.shiftLists());
    for (int shift = 1; shift <= 4; ++shift) {
        Dataset &list = m_session->data.shiftList(shift);
        QVERIFY(list.isOpen());
        QStringList names = namesIn(list);
        // Shift 1 must list Антонова first. After that only the set of names is compared, so the
        // order of the remaining rows is not checked.
        if (shift == 1)
            QCOMPARE(names.mid(0, 1), expected[1].mid(0, 1));
        names.sort();
        QStringList want = expected[shift];
        want.sort();
        QCOMPARE(names, want);
    }
    // One refused statement among them leaves every list closed, none half read.
    m_session->data.shiftList(3).setParam(QStringLiteral("data"), QStringLiteral("not a day"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Dataset::openTogether(m_session->data.shiftLists()));
    for (const Dataset *list : m_session->data.shiftLists())
        QVERIFY(!list->isOpen());
    // With the parameter restored the lists open together again, and list 4 still holds its one
    // row.
    m_session->data.shiftList(3).setParam(QStringLiteral("data"), day);
    Dataset::openTogether(m_session->data.shiftLists());
    QCOMPARE(namesIn(m_session->data.shiftList(4)), expected[4]);
}

void DataTest::shiftListsJoinEveryTable()
{
    const QDate day(2024, 3, 6);
    const int product = m_session->plant.product(QStringLiteral("КР-2"));
    const int type = m_session->plant.operationType(QStringLiteral("Покраска"));
    const int operation = m_session->plant.operation(product, type, 1, {1.0});
    m_session->plant.person(QStringLiteral("201"), QStringLiteral("Васильев В.В."));
    // Four records on shift 2, three of them missing a person, a product or an operation. Only the
    // complete record survives the joins, so the list holds 1.
    m_session->plant.record(201, product, operation, day, 2, QStringLiteral("no"));        // listed
    m_session->plant.record(999, product, operation, day, 2, QStringLiteral("no"));        // no such person
    m_session->plant.record(201, product + 100, operation, day, 2, QStringLiteral("no"));  // no such product
    m_session->plant.record(201, product, operation + 100, day, 2, QStringLiteral("no"));  // no such operation

    Dataset &list = m_session->data.shiftList(2);
    list.setParam(QStringLiteral("data"), day);
    list.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    list.open();
    QCOMPARE(list.recordCount(), 1);
    // The operation's kind of 1 reads as Заготовки in nmn, and vid carries the operation type's
    // name.
    QCOMPARE(list.value(0, QStringLiteral("nmn")).toString(), QStringLiteral("Заготовки"));
    QCOMPARE(list.value(0, QStringLiteral("vid")).toString(), QStringLiteral("Покраска"));
}

void DataTest::amountPaysGoodPiecesOnly()
{
    const QDate day(2024, 3, 7);
    const int product = m_session->plant.product(QStringLiteral("КР-3"));
    const int operation =
        m_session->plant.operation(product, m_session->plant.operationType(QStringLiteral("Резка")), 2, {1.0});
    m_session->plant.person(QStringLiteral("301"), QStringLiteral("Григорьев Г.Г."));
    // 10 pieces with 2 defects at price 1.255 are paid on the 8 good pieces only: 8 × 1.255 =
    // 10.04.
    m_session->plant.record(301, product, operation, day, 3, QStringLiteral("no"), 10, 2, 1.255);

    Dataset &list = m_session->data.shiftList(3);
    list.setParam(QStringLiteral("data"), day);
    list.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    list.open();
    QCOMPARE(list.recordCount(), 1);
    QCOMPARE(list.value(0, QStringLiteral("summa")).toDouble(), 10.04);
    // A kind of 2 is a blank, like 1.
    QCOMPARE(list.value(0, QStringLiteral("nmn")).toString(), QStringLiteral("Заготовки"));
}

void DataTest::operationsListTakesLowestNormPrice()
{
    const int product = m_session->plant.product(QStringLiteral("КР-4"));
    const int type = m_session->plant.operationType(QStringLiteral("Сварка"));
    // Of the norm prices 3.5, 1.23456 and 2.0, the list takes the lowest, shown rounded to four
    // places as 1.2346. Kind 0 reads as Готовая продукция.
    const int priced = m_session->plant.operation(product, type, 0, {3.5, 1.23456, 2.0});
    m_session->plant.operation(product, type, 1, {});  // no norm rows: not listed

    Dataset &oper = m_session->data.operations();
    oper.open();
    QCOMPARE(oper.recordCount(), 1);
    QCOMPARE(oper.value(0, QStringLiteral("id")).toInt(), priced);
    QCOMPARE(oper.value(0, QStringLiteral("norma")).toInt(), 3);
    QCOMPARE(oper.value(0, QStringLiteral("cena")).toDouble(), 1.2346);
    QCOMPARE(oper.value(0, QStringLiteral("nmn")).toString(), QStringLiteral("Готовая продукция"));
}

void DataTest::count_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing counted") << 0;
    QTest::newRow("two counted") << 2;
}

void DataTest::count()
{
    QFETCH(int, rows);
    // Adds types named Тип 0, Тип 1 and so on. The case-insensitive like 'тип%' below counts
    // exactly these, and counts 0 when none are added.
    for (int i = 0; i < rows; ++i)
        m_session->plant.operationType(QStringLiteral("Тип %1").arg(i));
    QCOMPARE(m_session->data.count(
                 QStringLiteral("select count(*) cnt from accounts_dep.vid_oper where upper(vid) like upper(:v)"),
                 {{QStringLiteral("v"), QStringLiteral("тип%")}}),
             rows);
    // count runs on the shared lookup query and leaves it closed afterwards.
    QVERIFY(!m_session->data.lookupQuery().isOpen());
}

void DataTest::typedTextIsBoundNotPasted()
{
    // The text holds a quote, a statement break and a comment marker. It is stored and matched as
    // one value, and smena still answers with zero rows, which shows the text was bound as a
    // parameter.
    const QString typed = QStringLiteral("O'Brien'); drop table accounts_dep.smena; --");
    m_session->plant.operationType(typed);
    QCOMPARE(m_session->data.count(QStringLiteral("select count(*) cnt from accounts_dep.vid_oper where vid = :v"),
                                   {{QStringLiteral("v"), typed}}),
             1);
    QCOMPARE(m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.smena")).toInt(), 0);
}

void DataTest::valuesRoundTripThroughTheDriver()
{
    // 1500 characters with a marker at the end, so a cut anywhere would show.
    const QString longText = QString(1500, QChar(u'Ж')) + QStringLiteral("end");
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    Dataset query(QStringLiteral("values"), m_session->data);
    query.setSql(QStringLiteral("select :text::text as long_text, :day::date as day, :moment::timestamp as moment, "
                                ":count::bigint as big, 10.04::numeric as amount, null::integer as nothing, "
                                "null::varchar as no_text, :small as small, :yes::boolean as yes, "
                                "false as no, '' as empty, :short::text as short, "
                                "timestamptz '2024-02-29 23:59:58.123456+00' at time zone 'UTC' as cut, "
                                "time '07:30:15' as clock, 'NaN'::float8 as no_number"));
    query.setParam(QStringLiteral("text"), longText);
    query.setParam(QStringLiteral("day"), QDate(2024, 2, 29));
    query.setParam(QStringLiteral("moment"), moment);
    // Five billion is beyond the 32-bit range, so it checks that 64-bit integers pass both ways.
    query.setParam(QStringLiteral("count"), qlonglong(5000000000));
    query.setParam(QStringLiteral("small"), 7);
    query.setParam(QStringLiteral("yes"), true);
    query.setParam(QStringLiteral("short"), QStringLiteral("Ёж 😀"));
    query.open();
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.value(0, QStringLiteral("long_text")).toString(), longText);
    QCOMPARE(query.value(0, QStringLiteral("day")).toDate(), QDate(2024, 2, 29));
    QCOMPARE(query.value(0, QStringLiteral("moment")).toDateTime(), moment);
    QCOMPARE(query.value(0, QStringLiteral("big")).toLongLong(), qlonglong(5000000000));
    QCOMPARE(query.value(0, QStringLiteral("amount")).toDouble(), 10.04);
    QCOMPARE(query.value(0, QStringLiteral("small")).toInt(), 7);
    const QVariant nothing = query.value(0, QStringLiteral("nothing"));
    QVERIFY(nothing.isNull());
    // A typed null keeps its column's type, so an integer null reads as an int QVariant.
    QCOMPARE(nothing.metaType(), QMetaType::fromType<int>());
    QVERIFY(query.value(0, QStringLiteral("no_text")).isNull());
    QCOMPARE(query.value(0, QStringLiteral("yes")), QVariant(true));
    QCOMPARE(query.value(0, QStringLiteral("no")), QVariant(false));
    // An empty text is a null QString inside a valid value, as it always was read.
    const QVariant empty = query.value(0, QStringLiteral("empty"));
    QVERIFY(empty.isValid() && empty.toString().isNull());
    QCOMPARE(query.value(0, QStringLiteral("short")).toString(), QStringLiteral("Ёж 😀"));
    // Beyond the millisecond a moment is cut, not rounded.
    QCOMPARE(query.value(0, QStringLiteral("cut")).toDateTime(), moment);
    QCOMPARE(query.value(0, QStringLiteral("clock")).toTime(), QTime(7, 30, 15));
    QVERIFY(std::isnan(query.value(0, QStringLiteral("no_number")).toDouble()));
    // Names are found without regard to case.
    QCOMPARE(query.value(0, QStringLiteral("SMALL")).toInt(), 7);

    // A character 0 cannot reach the server: refused, not cut short.
    query.setParam(QStringLiteral("text"), QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"));
    // A NUL inside the text must make the open fail rather than send the shortened text "ab".
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.open());
}

// Rows are read in blocks into buffers of a set size: a text longer than its buffer, in any row
// of any block, still comes back whole, and short, empty and null texts beside it stay as they are.
void DataTest::textsOfAnyLengthInManyRows()
{
    // 700 characters plus a four-byte emoji, longer than a row's text buffer per the comment
    // above.
    const QString longText = QString(700, QChar(u'Ж')) + QStringLiteral("😀 end");
    Dataset query(QStringLiteral("texts"), m_session->data);
    // Over 300 rows: the long text where i % 97 == 2 (rows 2, 99, 196 and 293), empty where i % 5
    // == 0, null where i % 7 == 0, otherwise 'Запись i'. The day is null on every third row. The
    // cases are checked in the same order as the SQL, so i = 35 is empty, not null.
    query.setSql(QStringLiteral("select i, case when i % 97 = 2 then :long when i % 5 = 0 then '' "
                                "when i % 7 = 0 then null else 'Запись ' || i end as note, "
                                "case when i % 3 = 0 then null else date '2024-02-29' + i end as day "
                                "from generate_series(1, 300) i order by i"));
    query.setParam(QStringLiteral("long"), longText);
    query.open();
    QCOMPARE(query.recordCount(), 300);
    for (int row = 0; row < 300; ++row) {
        const int i = row + 1;
        const QVariant note = query.value(row, QStringLiteral("note"));
        if (i % 97 == 2)
            QCOMPARE(note.toString(), longText);
        else if (i % 5 == 0)
            QVERIFY(!note.isNull() && note.toString().isEmpty());
        else if (i % 7 == 0)
            QVERIFY(note.isNull());
        else
            QCOMPARE(note.toString(), QStringLiteral("Запись %1").arg(i));
        const QVariant day = query.value(row, QStringLiteral("day"));
        QCOMPARE(day.isNull(), i % 3 == 0);
        if (i % 3 != 0)
            QCOMPARE(day.toDate(), QDate(2024, 2, 29).addDays(i));
        QCOMPARE(query.value(row, QStringLiteral("i")).toInt(), i);
    }
}

void DataTest::versionGate_data()
{
    // A stored stamp no later than the build's is raised to the build's. A stamp later in date, or
    // on the same date with a later time, marks the build outdated and is left as it is.
    QTest::addColumn<int>("storedDate");
    QTest::addColumn<int>("storedTime");
    QTest::addColumn<bool>("outdated");
    QTest::addColumn<int>("afterDate");
    QTest::addColumn<int>("afterTime");
    // The build under test is 20240115 / 43200.
    QTest::newRow("older stored stamp is raised") << 20231231 << 80000 << false << 20240115 << 43200;
    QTest::newRow("same date, earlier time raised") << 20240115 << 100 << false << 20240115 << 43200;
    QTest::newRow("equal stamp") << 20240115 << 43200 << false << 20240115 << 43200;
    QTest::newRow("same date, later time refuses") << 20240115 << 43201 << true << 20240115 << 43201;
    QTest::newRow("later date, earlier time refuses") << 20240116 << 0 << true << 20240116 << 0;
}

void DataTest::versionGate()
{
    QFETCH(int, storedDate);
    QFETCH(int, storedTime);
    // One row is stored first, and exactly one must remain whatever the outcome.
    m_session->db.exec(QStringLiteral("insert into accounts_dep.ver (d, t) values (:d, :t)"),
                       {{"d", storedDate}, {"t", storedTime}});
    QTEST(raiseStampAndCheckOutdated(m_session->data, BuildStamp{20240115, 43200}), "outdated");
    QTEST(m_session->db.scalar(QStringLiteral("select d from accounts_dep.ver")).toInt(), "afterDate");
    QTEST(m_session->db.scalar(QStringLiteral("select t from accounts_dep.ver")).toInt(), "afterTime");
    QCOMPARE(m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.ver")).toInt(), 1);
}

void DataTest::versionGateAddsRowToEmptyTable()
{
    // On an empty table the stamp is inserted. The second call finds an equal stamp and adds no
    // second row. A build one second older is then outdated.
    QVERIFY(!raiseStampAndCheckOutdated(m_session->data, BuildStamp{20211206, 59391}));
    QVERIFY(!raiseStampAndCheckOutdated(m_session->data, BuildStamp{20211206, 59391}));
    QCOMPARE(m_session->db.scalar(QStringLiteral("select count(*) from accounts_dep.ver")).toInt(), 1);
    QCOMPARE(m_session->db.scalar(QStringLiteral("select d from accounts_dep.ver")).toInt(), 20211206);
    QCOMPARE(m_session->db.scalar(QStringLiteral("select t from accounts_dep.ver")).toInt(), 59391);
    QVERIFY(raiseStampAndCheckOutdated(m_session->data, BuildStamp{20211206, 59390}));
}

void DataTest::queriesRunOnTheirModulesConnection()
{
    // No connection of the default name exists: a query must use its own module's.
    m_session->data.disconnect();
    // A module of its own name on the same database. The session's module was disconnected first,
    // so no query can fall back to it.
    DataModule other(QStringLiteral("other"));
    other.connectTo(connectionString(m_session->db.name(), TestDatabase::server()));
    const std::unique_ptr<Dataset> query = other.newQuery(QStringLiteral("q"));
    query->setSql(QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where id > :id"));
    query->setParam(QStringLiteral("id"), -1);
    query->open();
    QCOMPARE(query->value(QStringLiteral("cnt")).toInt(), 0);

    // Closing the connection releases every statement prepared on it; the next connection
    // prepares them again.
    other.disconnect();
    // After a disconnect the same query object fails to open. After reconnecting it opens again
    // with the same result.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query->open());
    other.connectTo(connectionString(m_session->db.name(), TestDatabase::server()));
    query->open();
    QCOMPARE(query->recordCount(), 1);
}

void DataTest::unknownFieldIsAnErrorNamingIt()
{
    const std::unique_ptr<Dataset> query = m_session->data.newQuery(QStringLiteral("q"));
    query->setSql(QStringLiteral("select 1 as one"));
    query->open();
    // Field names match regardless of case, so ONE finds one.
    QCOMPARE(query->value(QStringLiteral("ONE")).toInt(), 1);
    try {
        // Reading an unknown field throws, and the text names the field.
        query->value(QStringLiteral("cena"));
        QFAIL("an unknown field read as a value");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(QStringLiteral("cena")), qPrintable(error.text()));
    }
}

void DataTest::transactionRollsBackUnlessCommitted()
{
    const QString add = QStringLiteral("insert into accounts_dep.vid_oper(vid) values (:v)");
    const QString count = QStringLiteral("select count(*) from accounts_dep.vid_oper");
    try {
        // The transaction is destroyed during unwinding without a commit, so the insert is undone
        // and the count stays 0.
        Transaction transaction(m_session->data.connection());
        m_session->data.execute(add, {{QStringLiteral("v"), QStringLiteral("Резка")}});
        throw DatabaseError(QStringLiteral("failed midway"));
    } catch (const DatabaseError &) {
    }
    QCOMPARE(m_session->db.scalar(count).toInt(), 0);
    {
        Transaction transaction(m_session->data.connection());
        m_session->data.execute(add, {{QStringLiteral("v"), QStringLiteral("Резка")}});
        transaction.commit();
    }
    QCOMPARE(m_session->db.scalar(count).toInt(), 1);
    // The server ends a transaction that a refused statement spoilt by undoing it: its commit
    // says so instead of passing for one.
    {
        Transaction transaction(m_session->data.connection());
        m_session->data.execute(add, {{QStringLiteral("v"), QStringLiteral("Сварка")}});
        try {
            // Two rows with id 0 in one insert are expected to be refused, which spoils the open
            // transaction. The commit that follows must then throw, and Сварка is not kept.
            m_session->data.execute(QStringLiteral("insert into accounts_dep.vid_oper(id, vid) values (0, 'x'), (0, 'y')"));
        } catch (const DatabaseError &) {
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, transaction.commit());
    }
    QCOMPARE(m_session->db.scalar(count).toInt(), 1);
}

// A list read keeps its plan in the session: after the ERP's person table grew by many, the
// cards' statistics are taken with the refresh, so the plan is made anew for the cards as they are.
void DataTest::manyNewCardsTakeTheirStatistics()
{
    // reltuples in pg_class is the planner's row estimate for the relation, refreshed by ANALYZE
    // or VACUUM.
    const auto cardsEstimate = [&] {
        return m_session->db
            .scalar(QStringLiteral("select reltuples from pg_class where oid = 'accounts_dep.worker_card'::regclass"))
            .toDouble();
    };
    QVERIFY(cardsEstimate() < 400);
    Dataset &list = m_session->data.shiftList(1);
    list.setParam(QStringLiteral("data"), QDate(2024, 3, 5));
    list.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    list.open();
    // 400 people are added to the ERP person table. After reopen, worker_card's estimate must
    // reach 400, showing its statistics were taken again.
    m_session->db.exec(QStringLiteral("insert into cmn_contractor.person (s_code, s_caption, b_employee) "
                                      "select 5000 + i, 'Рабочий ' || i, true from generate_series(1, 400) i"));
    list.reopen();
    QVERIFY2(cardsEstimate() >= 400, qPrintable(QString::number(cardsEstimate())));
}

// The program's own connection goes through no ODBC driver; a legacy source may, here through
// the PostgreSQL one, whose registration on this test's machine switches its logs on.
void DataTest::connectionsLeaveNoDriverLog()
{
    {
        // A connection through the PostgreSQL ODBC driver that reads one integer row in blocks of
        // 1, enough to load the driver and run a statement.
        OdbcConnection source(QStringLiteral("logging_source"),
                              QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=%1;SERVER=%2;PORT=5432;"
                                             "UID=sys;PWD=vomalux")
                                  .arg(m_session->db.name(), TestDatabase::server()));
        OdbcBlockReader rows(source, QStringLiteral("select 1"), {ValueKind::Integer}, 1);
        QCOMPARE(rows.fetch(), 1);
    }
    // The file patterns include this process's id, so only log files written by this run can
    // match. None may exist once the connection has closed.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QStringList logs = QDir(QStringLiteral("/tmp")).entryList(
        {QStringLiteral("psqlodbc_*%1.log").arg(pid), QStringLiteral("mylog_*%1.log").arg(pid)});
    QCOMPARE(logs, QStringList());
}

QTEST_GUILESS_MAIN(DataTest)
#include "test_data.moc"
