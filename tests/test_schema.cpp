// Setting up a plant database: schema check and apply on fresh, current, damaged and foreign
// databases, and the splitting of the step scripts.
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/SchemaSetup.h"
#include "data/SchemaSteps.h"
#include "support/DatabaseSession.h"

#include <QProcess>
#include <QtTest>

// Each slot gets a new database session from init and loses it in cleanup. The tests that want a
// fresh database drop accounts_dep first, so the session starts with that schema present.
class SchemaTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scriptsSplitAtTheirOwnSemicolons_data();
    void scriptsSplitAtTheirOwnSemicolons();
    void freshDatabaseIsSetUpOnceAndThenLeftAlone();
    void missingObjectIsReportedAndCreatedKeepingTheRows();
    void earlierBuildsDatabaseGetsItsVersion();
    void withoutTheErpNothingIsCreated();
    void ownerSetUpGrantsTheProgramsRole();
    void commandLineSaysWhatItDid();

private:
    // value returns the single result of one query on the session's own connection. run applies
    // setUpSchema through the session's DataModule, so both helpers go through the same session.
    QVariant value(const QString &sql) { return m_session->db.scalar(sql); }
    SchemaReport run(SchemaMode mode) { return setUpSchema(m_session->data, mode); }
    std::unique_ptr<DatabaseSession> m_session;
};

void SchemaTest::init()
{
    // A new session for every test keeps the drops and inserts of one slot from reaching the next.
    START_DATABASE_SESSION(m_session);
}

void SchemaTest::cleanup()
{
    // Resetting ends the session before the next init opens another.
    m_session.reset();
}

void SchemaTest::scriptsSplitAtTheirOwnSemicolons_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // The script has no trailing semicolon and a blank line between statements, yet it still
    // yields exactly two trimmed statements.
    QTest::newRow("plain") << "create table a (x int);\n\ncreate index b on a (x)"
                           << QStringList{"create table a (x int)", "create index b on a (x)"};
    // Semicolons inside single quotes, including after a doubled quote, and inside double quotes
    // do not split.
    QTest::newRow("quoted") << "select ';', 'it''s;'; select \"a;b\""
                            << QStringList{"select ';', 'it''s;'", "select \"a;b\""};
    // A tagged quote such as $f$ is closed only by the same tag, so the '$$' inside it does not
    // end it.
    QTest::newRow("dollar quoted") << "do $$ begin perform 1; end $$; do $f$ begin perform ';$$'; end $f$;"
                                   << QStringList{"do $$ begin perform 1; end $$",
                                                  "do $f$ begin perform ';$$'; end $f$"};
    // A line comment before a statement stays with that statement. The comment after the last
    // semicolon yields no statement of its own.
    QTest::newRow("comments") << "-- one; two\nselect 1; /* three; */ select 2;\n-- the end;\n"
                              << QStringList{"-- one; two\nselect 1", "/* three; */ select 2"};
}

void SchemaTest::scriptsSplitAtTheirOwnSemicolons()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    // The whole lists are compared, so an extra empty statement or a changed trim would fail the
    // row.
    QCOMPARE(scriptStatements(script), statements);
}

void SchemaTest::freshDatabaseIsSetUpOnceAndThenLeftAlone()
{
    m_session->db.exec(QStringLiteral("drop schema accounts_dep cascade"));
    // Check runs on a database without accounts_dep. It must report version 0 and every own object
    // missing, and, as the count below shows, create nothing.
    const SchemaReport check = run(SchemaMode::Check);
    QCOMPARE(check.recordedVersion, 0);
    QVERIFY(check.programVersion >= 1);
    QVERIFY(check.ownMissing.contains(QStringLiteral("table smena")));
    QVERIFY(check.ownMissing.contains(QStringLiteral("index smena_data_smena")));
    QVERIFY(check.ownPresent.isEmpty());
    // accountRights holds whole grant statements as text.
    QVERIFY(check.accountRights.contains(QStringLiteral(
        "grant execute on function accounts_dep.raise_build_stamp(integer, integer) to piecework_gate")));
    QVERIFY(!check.upToDate());
    QCOMPARE(value("select count(*) from pg_namespace where nspname = 'accounts_dep'").toInt(), 0);

    const SchemaReport applied = run(SchemaMode::Apply);
    // Apply reports what it found missing before it created it, so its list equals the one from
    // Check.
    QCOMPARE(applied.ownMissing, check.ownMissing);
    QCOMPARE(value("select max(step) from accounts_dep.schema_version").toInt(), applied.programVersion);
    // This row is a witness: the repeated runs below must leave it in place.
    m_session->db.exec(QStringLiteral("insert into accounts_dep.izdel (marka) values ('A-1')"));

    // On the set-up database both modes find nothing to do, and every object created earlier is
    // now reported as present.
    for (const SchemaMode mode : {SchemaMode::Check, SchemaMode::Apply}) {
        const SchemaReport again = run(mode);
        // If the check fails, the message lists the missing objects and the grants still needed.
        QVERIFY2(again.upToDate(), qPrintable(again.ownMissing.join(u',') + again.grantsNeeded.join(u',')));
        QCOMPARE(again.ownPresent, applied.ownMissing);
    }
    QCOMPARE(value("select marka from accounts_dep.izdel").toString(), QStringLiteral("A-1"));
}

void SchemaTest::missingObjectIsReportedAndCreatedKeepingTheRows()
{
    // The row shows that restoring the index leaves the table and its data as they were.
    m_session->db.exec(
        QStringLiteral("insert into accounts_dep.smena (w_id, data, smena) values (7, '2026-11-02', 1)"));
    m_session->db.exec(QStringLiteral("drop index accounts_dep.smena_data_smena"));

    QCOMPARE(run(SchemaMode::Check).ownMissing, QStringList{"index smena_data_smena"});
    // Every step runs again on every apply and restores what it finds missing, though the
    // version already counts it.
    QCOMPARE(run(SchemaMode::Apply).ownMissing, QStringList{"index smena_data_smena"});
    // Exactly one index shows that Apply created it once and did not duplicate it.
    QCOMPARE(value("select count(*) from pg_indexes where indexname = 'smena_data_smena'").toInt(), 1);
    QCOMPARE(value("select w_id from accounts_dep.smena").toInt(), 7);
}

void SchemaTest::earlierBuildsDatabaseGetsItsVersion()
{
    // Builds before the schema had versions left the tables without the version table.
    m_session->db.exec(QStringLiteral("drop table accounts_dep.schema_version"));
    // This row must survive Apply on a database that has tables but no version table.
    m_session->db.exec(QStringLiteral("insert into accounts_dep.vid_oper (vid) values ('Покраска')"));
    const SchemaReport applied = run(SchemaMode::Apply);
    // Without the version table the recorded version reads as 0. Apply then creates only
    // schema_version and leaves alone the tables that are already there.
    QCOMPARE(applied.recordedVersion, 0);
    QVERIFY(applied.ownMissing.contains(QStringLiteral("table schema_version")));
    QVERIFY(!applied.ownMissing.contains(QStringLiteral("table smena")));
    QCOMPARE(value("select max(step) from accounts_dep.schema_version").toInt(), applied.programVersion);
    QCOMPARE(value("select vid from accounts_dep.vid_oper").toString(), QStringLiteral("Покраска"));

    // A database set up by a newer program is left to that program.
    m_session->db.exec(QStringLiteral("insert into accounts_dep.schema_version (step, name) values (999, 'later')"));
    // Step 999 is above the program's version, so Apply refuses and reports no own object as
    // present.
    const SchemaReport newer = run(SchemaMode::Apply);
    QVERIFY(newer.refused());
    QVERIFY(newer.ownPresent.isEmpty());
}

void SchemaTest::withoutTheErpNothingIsCreated()
{
    m_session->db.exec(QStringLiteral("drop schema accounts_dep cascade"));
    m_session->db.exec(QStringLiteral("drop schema hrms_movement cascade"));
    // Two ERP objects are removed: the whole hrms_movement schema and one column of
    // cmn_contractor.person.
    m_session->db.exec(QStringLiteral("alter table cmn_contractor.person drop column b_employee"));
    const SchemaReport report = run(SchemaMode::Apply);
    QVERIFY(report.refused());
    // erpMissing names exactly those two objects, each with its schema, in this order.
    QCOMPARE(report.erpMissing,
             (QStringList{"column cmn_contractor.person.b_employee", "table hrms_movement.movement"}));
    QVERIFY(report.erpPresent.contains(QStringLiteral("table hrms_staffpos.staffpos")));
    // On refusal accounts_dep is not created at all.
    QCOMPARE(value("select count(*) from pg_namespace where nspname = 'accounts_dep'").toInt(), 0);
}

void SchemaTest::ownerSetUpGrantsTheProgramsRole()
{
    // A plant's owner is another role than the program's: the objects it creates are its own,
    // and the program's role gets what it needs.
    m_session->db.exec(QStringLiteral("drop schema accounts_dep cascade"));
    // Without this usage right the owner's Apply must grant it again, which is why it appears as
    // the third grant below.
    m_session->db.exec(QStringLiteral("revoke usage on schema hrms_staffpos from sys"));
    DataModule owner(QStringLiteral("owner"));
    // A second DataModule connects to the same database as postgres and acts as the owner.
    owner.connectTo(connectionStringAs(m_session->db.name(), TestDatabase::server(), QStringLiteral("postgres")));
    const SchemaReport applied = setUpSchema(owner, SchemaMode::Apply);
    QCOMPARE(applied.grantsNeeded,
             (QStringList{"grant usage on schema accounts_dep to sys",
                          "grant select, insert, update, delete on all tables in schema accounts_dep to sys",
                          "grant usage on schema cmn_contractor, hrms_movement, hrms_staffpos to sys"}));
    // The session's own connection can read the new table, which shows that the grants took
    // effect.
    QCOMPARE(value("select count(*) from accounts_dep.smena").toInt(), 0);
    m_session->db.exec(QStringLiteral("insert into accounts_dep.izdel (marka) values ('A-1')"));
    // After the insert the owner's Check still finds nothing to do.
    QVERIFY(setUpSchema(owner, SchemaMode::Check).upToDate());
}

void SchemaTest::commandLineSaysWhatItDid()
{
    // The lambda runs the built command-line program against the session's database. It returns
    // the exit code and, when asked, stdout followed by stderr.
    const auto cli = [this](const QStringList &arguments, QString *output = nullptr) {
        QProcess process;
        process.start(QStringLiteral(PIECEWORK_CLI),
                      QStringList{"schema"} + arguments +
                          QStringList{"--database", m_session->db.name(), "--server", TestDatabase::server()});
        // The wait is capped at 60 seconds so a hung process cannot block the suite for ever.
        process.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    };
    QString output;
    QCOMPARE(cli({"check"}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("\nВсё на месте.\n")), qPrintable(output));
    QCOMPARE(cli({"apply"}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("\nНичего не изменено: в базе данных всё на месте.\n")), qPrintable(output));
    // Exit code 2 marks arguments that are rejected: a user name holding a semicolon, and an
    // unknown command.
    QCOMPARE(cli({"apply", "--user", "x;UID=postgres"}), 2);
    QCOMPARE(cli({"drop"}), 2);

    m_session->db.exec(QStringLiteral("drop index accounts_dep.norm_operation"));
    // A missing own object makes check exit with 1 and list the object as missing.
    QCOMPARE(cli({"check"}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("НЕТ       индекс norm_operation")), qPrintable(output));
    m_session->db.exec(QStringLiteral("drop table hrms_staffpos.staffpos"));
    // A missing ERP table makes apply exit with 1 too, and the output says the program never
    // creates such objects.
    QCOMPARE(cli({"apply"}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("НЕТ       таблица hrms_staffpos.staffpos")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("Программа никогда не создаёт их")), qPrintable(output));
}

QTEST_MAIN(SchemaTest)
#include "test_schema.moc"
