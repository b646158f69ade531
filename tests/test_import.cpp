// The legacy import from a real ODBC source (SQLite through its ODBC driver) into PostgreSQL.
#include "app/TimesheetWindow.h"
#include "data/OdbcConnection.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/LockTimeout.h"
#include "entries/EntryStore.h"
#include "import/LegacyImport.h"
#include "months/MonthsStore.h"
#include "support/DatabaseSession.h"
#include "support/LegacySource.h"

#include <QAction>
#include <QProcess>
#include <QtTest>

namespace {

// The seven target tables, in the order the import reports them. Counts and the last progress per
// table are compared with this list index by index, and the expected keys and next keys further
// down follow the same order.
const QStringList Tables{"h_tabel", "izdel", "nomenkl", "oper", "vid_oper", "workers", "smena"};

// Builds one legacy hours row: id, worker, shift, month, year, then 31 day values. Days beyond the
// given list become 0, while a null QVariant inside it stays null. So {8, 0, 12} yields d1 = 8, d3
// = 12 and d4 to d31 = 0, and {QVariant(), 4} leaves d1 null.
QVector<QVariant> hoursRow(int id, int worker, int shift, int month, int year, const QVector<QVariant> &days)
{
    QVector<QVariant> row{id, worker, shift, month, year};
    for (int day = 0; day < 31; ++day)
        row << days.value(day, 0);
    return row;
}

// Column names in the same order as hoursRow's values: five fixed names, then d1 to d31, 36 in
// all.
QStringList hoursColumns()
{
    QStringList columns{"id", "w_id", "smena", "month", "year"};
    for (int day = 1; day <= 31; ++day)
        columns << QStringLiteral("d%1").arg(day);
    return columns;
}

}  // namespace

// init creates a database session and a legacy source for each test, and cleanup releases both
// afterwards.
class ImportTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void copiesEveryTableWithItsKeysAndValues();
    void secondRunGivesTheSameRows();
    void generatorsContinueAfterTheImportedKeys_data();
    void generatorsContinueAfterTheImportedKeys();
    void tableWithoutGeneratorIsNamedBeforeAnythingIsWritten();
    void refusedValueLeavesEveryTableAsItWas_data();
    void refusedValueLeavesEveryTableAsItWas();
    void valuesTheImportWouldChangeAreRefused_data();
    void valuesTheImportWouldChangeAreRefused();
    void importLocksOutOtherImportsAndWrites();
    void cancelLeavesEveryTableAsItWas();
    void productionRecordsFromTheTargetTableItselfAreRefused();
    void closedMonthStopsTheImportBeforeItStarts();
    void commandLineImports();
    void hiddenMenuItemAsksFirstThenImports();

private:
    // A small legacy plant: two of everything, no workers, and `records` production records.
    void fillLegacy(int records);
    // Every row of the seven tables and their generators, as text, to compare before and after.
    QStringList snapshot();
    QVector<ImportTableCount> runImport(const ImportProgressCallback &progress = {});
    // Opens its own ODBC connection to the legacy source on each call, so several runs in one test
    // each start on a new connection.
    QVector<ImportTableCount> runImport(DataModule &target, const ImportProgressCallback &progress);
    QVariant value(const QString &sql) { return m_session->db.scalar(sql); }

    // Both are created in init; cleanup releases the legacy source before the session.
    std::unique_ptr<DatabaseSession> m_session;
    std::unique_ptr<LegacySource> m_legacy;
};

void ImportTest::init()
{
    START_DATABASE_SESSION(m_session);
    try {
        // A legacy source that cannot be opened raises DatabaseError; the test then fails with its
        // text instead of the exception escaping.
        m_legacy = std::make_unique<LegacySource>();
    } catch (const DatabaseError &error) {
        QFAIL(qPrintable(error.text()));
    }
    // The program's tables hold earlier rows: those with positive ids are replaced, the others stay.
    TestDatabase &db = m_session->db;
    for (const QString &table : Tables) {
        // Each table gets keys 0, -3, 7 and 12000. The two positive ones are what every import
        // reports as replaced (2 per table), and 0 and -3 must still be there afterwards.
        db.exec(QStringLiteral("insert into accounts_dep.%1 (id) values (0), (-3), (7), (12000)").arg(table));
    }
    // Gives a surviving row a value of its own, so the copy test can show that the import leaves
    // rows with keys of 0 or less untouched.
    db.exec(QStringLiteral("update accounts_dep.izdel set marka = 'старое' where id = -3"));
    // The production records the import reads live in this public.smena table of the PostgreSQL
    // database, not in the ODBC source. fillLegacy fills it, and some tests alter its columns to
    // feed in odd values.
    db.exec(QStringLiteral("create table public.smena (id integer, w_id integer, i_id integer, o_id integer, "
                           "kol_vo integer, brak smallint, data timestamp, smena smallint, cena double precision, "
                           "color integer, time integer, ok varchar(255), vvod timestamp)"));
}

void ImportTest::cleanup()
{
    m_legacy.reset();
    m_session.reset();
}

// Registers five legacy tables of two rows each in the ODBC source and fills public.smena through
// generate_series. With records = 1500 this gives keys 2, 4, …, 3000, all for worker 101, product
// 3 and operation 11 on 5 March 2024.
void ImportTest::fillLegacy(int records)
{
    // Record 9 has a null first day and a 4 on the second, to show that an empty day arrives as 0.
    m_legacy->add(QStringLiteral("H_TABEL"), hoursColumns(),
                  {hoursRow(5, 101, 1, 3, 2024, {8, 0, 12}), hoursRow(9, 102, 3, 12, 2023, {QVariant(), 4})});
    // Column names come in mixed case. Record 3's name holds guillemets, a semicolon and single
    // quotes, so any quoting or splitting of text would show; record 40's name is null.
    m_legacy->add(QStringLiteral("IZDEL"), {"ID", "MARKA", "nom", "massa"},
                  {{3, QStringLiteral("КР-1"), QStringLiteral("Кронштейн «малый»; 'O'Brien'"), 1.25},
                   {40, QStringLiteral("ВТ-2"), QVariant(), 0.1}});
    // NOMENKL has no key column, so its rows take keys from the target's generator and are checked
    // by content only.
    m_legacy->add(
        QStringLiteral("NOMENKL"), {"Nom", "marka"},
        {{QStringLiteral("Кронштейн"), QStringLiteral("КР")}, {QStringLiteral("Втулка"), QStringLiteral("ВТ")}});
    // Prices are given as text. 12345678901234.5678 has 18 significant digits, more than a double
    // holds, to check that an exact price is not rounded on the way.
    m_legacy->add(QStringLiteral("OPER"), {"ID", "VID", "NAIMEN", "CENA", "I_ID"},
                  {{11, 2, 0, QStringLiteral("12345678901234.5678"), 3}, {15, 4, 1, QStringLiteral("0.1"), 40}});
    m_legacy->add(QStringLiteral("VID_OPER"), {"ID", "VID"},
                  {{2, QStringLiteral("Сборка")}, {4, QStringLiteral("Покраска")}});
    // WORKERS stays empty. The production records have even keys from 2 up.
    m_session->db.exec(QStringLiteral("insert into public.smena select s * 2, 101, 3, 11, 10, 1, '2024-03-05 00:00', "
                                      "3, 1.2, 0, 8, 'no', '2024-03-05 13:45:10.250' from generate_series(1, :n) s"),
                       {{QStringLiteral("n"), records}});
}

QStringList ImportTest::snapshot()
{
    QStringList parts;
    // Each table's rows in their text form, joined in key order; an empty table's string_agg is
    // null and becomes an empty string.
    for (const QString &table : Tables)
        parts << value(QStringLiteral("select string_agg(t::text, '|' order by id) from accounts_dep.%1 t").arg(table))
                     .toString();
    // nomenkl's and the history's generators hand out their keys outside any transaction, as
    // every generator does.
    parts << value(QStringLiteral("select string_agg(sequencename || ':' || coalesce(last_value, 0), ',' "
                                  "order by sequencename) from pg_sequences where schemaname = 'accounts_dep' "
                                  "and sequencename not in ('nomenkl_id_seq', 'history_id_seq')"))
                 .toString();
    return parts;
}

QVector<ImportTableCount> ImportTest::runImport(const ImportProgressCallback &progress)
{
    return runImport(m_session->data, progress);
}

QVector<ImportTableCount> ImportTest::runImport(DataModule &target, const ImportProgressCallback &progress)
{
    OdbcConnection legacy(QStringLiteral("legacy"),
                          LegacyImport::legacyConnectionString(QLatin1String(LegacySource::Dsn),
                                                               QLatin1String(LegacyImport::DefaultPassword)));
    LegacyImport import(legacy, target);
    // An empty callback is replaced by one that always goes on. A callback that returns false ends
    // the run with ImportCancelled, as cancelLeavesEveryTableAsItWas checks.
    return import.run(progress ? progress : [](const ImportProgress &) { return true; });
}

void ImportTest::copiesEveryTableWithItsKeysAndValues()
{
    fillLegacy(2);
    // Keeps only the latest report of each table, in the order tables first appear, so last[i]
    // holds the final progress the import gave for Tables[i].
    QVector<ImportProgress> last;
    const QVector<ImportTableCount> counts = runImport([&](const ImportProgress &progress) {
        if (last.isEmpty() || last.last().table != progress.table)
            last << progress;
        else
            last.last() = progress;
        return true;
    });

    // The keys each table holds afterwards: those of 0 or less survive, an empty legacy table
    // leaves only them, and the generated keys of nomenkl are not compared.
    const QStringList keys{"-3,0,5,9", "-3,0,3,40", "", "-3,0,11,15", "-3,0,2,4", "-3,0", "-3,0,2,4"};
    QCOMPARE(counts.size(), Tables.size());
    for (int i = 0; i < Tables.size(); ++i) {
        // WORKERS is left empty in the legacy source, so its table imports nothing while every
        // other table imports its two rows.
        const qint64 imported = Tables.at(i) == QLatin1String("workers") ? 0 : 2;
        QCOMPARE(counts.at(i).table, QStringLiteral("accounts_dep.") + Tables.at(i));
        // Every table reports init's two positive keys, 7 and 12000, as replaced, even workers,
        // which loads nothing.
        QCOMPARE(counts.at(i).replaced, qint64(2));
        QCOMPARE(counts.at(i).imported, imported);
        QCOMPARE(last.at(i).table, counts.at(i).table);
        QCOMPARE(last.at(i).done, imported);
        // The last report of each table has done equal to total, so progress reached the end of
        // every table.
        QCOMPARE(last.at(i).total, imported);
        // nomenkl's expected keys are empty because its keys come from the generator; its rows are
        // compared by content further down.
        if (!keys.at(i).isEmpty())
            QCOMPARE(value(QStringLiteral("select string_agg(id::text, ',' order by id) from accounts_dep.%1")
                               .arg(Tables.at(i)))
                         .toString(),
                     keys.at(i));
    }
    // Row -3 keeps the marka init gave it: rows with keys of 0 or less are neither replaced nor
    // updated.
    QCOMPARE(value("select marka from accounts_dep.izdel where id = -3").toString(), QStringLiteral("старое"));

    // An empty day of the legacy hours is a day without hours.
    QCOMPARE(value("select concat_ws(',', w_id, smena, month, year, d1, d2, d3, d31) from accounts_dep.h_tabel "
                   "where id = 9")
                 .toString(),
             QStringLiteral("102,3,12,2023,0,4,0,0"));
    QCOMPARE(value("select nom from accounts_dep.izdel where id = 3").toString(),
             QStringLiteral("Кронштейн «малый»; 'O'Brien'"));
    // A null name stays null, unlike a null day in the hours table, which becomes 0.
    QVERIFY(value("select nom is null from accounts_dep.izdel where id = 40").toBool());
    QCOMPARE(value("select massa from accounts_dep.izdel where id = 3").toDouble(), 1.25);
    // Only rows with positive keys, so init's rows 0 and -3 are left out of the comparison.
    QCOMPARE(value("select string_agg(marka || '=' || nom, ',' order by marka) from accounts_dep.nomenkl where id > 0")
                 .toString(),
             QStringLiteral("ВТ=Втулка,КР=Кронштейн"));
    // Every digit of an exact price arrives.
    QCOMPARE(value("select cena::text from accounts_dep.oper where id = 11").toString(),
             QStringLiteral("12345678901234.5678"));
    // concat_ws skips nulls, so "4,1,40,0.1" with no fifth value shows that cena_new arrives null.
    QCOMPARE(value("select concat_ws(',', vid, naimen, i_id, cena, cena_new) from accounts_dep.oper where id = 15")
                 .toString(),
             QStringLiteral("4,1,40,0.1"));
    QCOMPARE(value("select vid from accounts_dep.vid_oper where id = 4").toString(), QStringLiteral("Покраска"));
    // Dates and timestamps keep their day, month and milliseconds whatever the regional settings.
    QCOMPARE(value("select concat_ws(',', w_id, i_id, o_id, kol_vo, brak, data, smena, cena, color, time, ok, vvod) "
                   "from accounts_dep.smena where id = 4")
                 .toString(),
             QStringLiteral("101,3,11,10,1,2024-03-05,3,1.2,0,8,no,2024-03-05 13:45:10.25"));
}

void ImportTest::secondRunGivesTheSameRows()
{
    fillLegacy(3);
    // Rows of each table are ordered by their text rather than by key. nomenkl is read by marka
    // and nom only, leaving out its generated keys.
    const auto rows = [this] {
        QStringList all;
        for (const QString &table : Tables) {
            const QString columns =
                table == QLatin1String("nomenkl") ? QStringLiteral("marka, nom") : QStringLiteral("t");
            all << value(QStringLiteral("select string_agg((%1)::text, '|' order by (%1)::text) from accounts_dep.%2 t")
                             .arg(columns, table))
                       .toString();
        }
        return all;
    };
    // The second run replaces what the first loaded; equal contents show it neither doubles rows
    // nor leaves any behind.
    runImport();
    const QStringList once = rows();
    runImport();
    QCOMPARE(rows(), once);
}

void ImportTest::generatorsContinueAfterTheImportedKeys_data()
{
    QTest::addColumn<bool>("plantSequence");
    QTest::addColumn<bool>("administrator");
    // Each row chooses whether the plant sequence helper runs first and whether the import runs
    // under the administrator's own account.
    QTest::newRow("identity") << false << false;
    QTest::newRow("a sequence no column owns") << true << false;
    // The administrator's account owns no generator; the server restarts them for it.
    QTest::newRow("administrator's account") << true << true;
}

void ImportTest::generatorsContinueAfterTheImportedKeys()
{
    QFETCH(bool, plantSequence);
    QFETCH(bool, administrator);
    if (plantSequence)
        m_session->plant.operationKeysFromAPlantSequence(1);
    fillLegacy(3);
    if (administrator) {
        // The administrator's account is given read access to the legacy production records. The
        // import then runs through a DataModule connected as that account instead of the
        // session's.
        m_session->db.exec(QStringLiteral("grant select on public.smena to piecework_administrator"));
        DataModule account(QStringLiteral("administrator"));
        account.connectTo(accountConnectionString(m_session->db.name(), TestDatabase::server(),
                                                  QStringLiteral("piecework_administrator"), QStringLiteral("6184")));
        runImport(account, {});
    } else {
        runImport();
    }
    // The next key continues after the highest imported one; a table left with only the
    // surviving rows starts again at 1.
    const QVector<int> highest{9, 40, 2, 15, 4, 0, 6};
    // Inserts a row with default values into each table and compares the generated key with the
    // expected highest key plus one. h_tabel's highest imported key 9 gives 10; workers keeps only
    // 0 and -3 and gives 1; smena's records 2, 4 and 6 give 7.
    for (int i = 0; i < Tables.size(); ++i) {
        const int id =
            value(QStringLiteral("insert into accounts_dep.%1 default values returning id").arg(Tables.at(i))).toInt();
        QCOMPARE(id, highest.at(i) + 1);
    }
}

void ImportTest::tableWithoutGeneratorIsNamedBeforeAnythingIsWritten()
{
    fillLegacy(2);
    // Without its identity, workers has no generator left.
    m_session->db.exec(QStringLiteral("alter table accounts_dep.workers alter column id drop identity"));
    const QStringList before = snapshot();
    bool started = false;
    try {
        // The callback marks any progress report. None may come, since the missing generator must
        // be found before any table is touched.
        runImport([&](const ImportProgress &) { return started = true; });
        QFAIL("the import went through");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(QLatin1String("accounts_dep.workers")), qPrintable(error.text()));
    }
    // Not a single progress report was made, and the comparison below shows nothing changed
    // either.
    QVERIFY(!started);
    QCOMPARE(snapshot(), before);
}

void ImportTest::refusedValueLeavesEveryTableAsItWas_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    // With 1500 records the keys run from 2 to 3000, so 2400 is the 1200th record, far into the
    // last table; its ok value is two letters too long for a varchar(2).
    QTest::newRow("mark too long, in a later block of the last table")
        << QStringLiteral("smena") << QStringLiteral("accounts_dep.smena, запись с id 2400")
        << QStringLiteral("character varying(2)");
    // An extra OPER row whose NAIMEN of 70000 exceeds the smallint maximum of 32767, in a table
    // loaded before smena.
    QTest::newRow("kind beyond a small integer, in an earlier table")
        << QStringLiteral("OPER") << QStringLiteral("accounts_dep.oper, запись с id 16")
        << QStringLiteral("smallint out of range");
}

void ImportTest::refusedValueLeavesEveryTableAsItWas()
{
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    // 1500 records, so a refusal at record 2400 comes after many earlier records were already
    // written.
    fillLegacy(1500);
    if (table == QLatin1String("OPER"))
        m_legacy->add(table, {"ID", "VID", "NAIMEN", "CENA", "I_ID"}, {{16, 2, 70000, QStringLiteral("1"), 3}});
    else
        m_session->db.exec(QStringLiteral("update public.smena set ok = 'нет' where id = 2400"));
    const QStringList before = snapshot();
    try {
        runImport();
        QFAIL("the import went through");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.text().contains(where), qPrintable(error.text()));
        QVERIFY2(error.text().contains(reason), qPrintable(error.text()));
    }
    // Every table and generator equals its earlier state: a refusal anywhere undoes what earlier
    // tables and rows had loaded.
    QCOMPARE(snapshot(), before);
}

void ImportTest::valuesTheImportWouldChangeAreRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");  // the target's value afterwards; empty: the import is refused
    const auto row = [](const char *name, const char *table, const char *column, const char *value,
                        const char *stored) {
        QTest::newRow(name) << QString::fromUtf8(table) << QString::fromUtf8(column) << QString::fromUtf8(value)
                            << QString::fromUtf8(stored);
    };
    // Each row with an empty last column must be refused, with the table, key, column and value
    // named in the error.
    row("fraction of a day's hours", "H_TABEL", "d1", "7.5", "");
    row("fraction of a kind", "OPER", "naimen", "0.5", "");
    row("words for a mass", "IZDEL", "massa", "тяжёлый", "");
    row("fraction of a quantity", "smena", "kol_vo", "2.5", "");
    row("words for a quantity", "smena", "kol_vo", "abc", "");
    row("digits and letters for a worker", "smena", "w_id", "12abc", "");
    row("words for a price", "smena", "cena", "три", "");
    row("no such day", "smena", "data", "2024-02-30", "");
    row("words for a date", "smena", "data", "вчера", "");
    row("year 40000", "smena", "vvod", "40000-01-01 10:00:00", "");
    // Keys of 0 or below are refused; in the target those keys belong to rows the import keeps.
    row("key 0", "OPER", "id", "0", "");
    row("key below 0", "smena", "id", "-4", "");
    // Accepted values: the same number or moment only written another way, stored as the last
    // column shows, e.g. "2.0" as 2.
    row("whole hours written as a fraction", "H_TABEL", "d1", "2.0", "2");
    row("whole quantity written as a fraction", "smena", "kol_vo", "2.0", "2");
    row("a date held as text", "smena", "data", "2024-03-01", "2024-03-01");
    row("a moment held as text", "smena", "vvod", "2024-03-01 08:30:00", "2024-03-01 08:30:00");
}

// The drivers turn a value they cannot read into 0 or today without a word; the import reads
// every value as text and refuses, naming the table, the row, the column and the value, any
// value that would be stored changed. An exact one loads.
void ImportTest::valuesTheImportWouldChangeAreRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // This local shadows the member function value, which is why the final check calls
    // this->value.
    QFETCH(QString, value);
    QFETCH(QString, stored);
    fillLegacy(2);
    int key = 2;
    if (table == QLatin1String("smena")) {
        // The source column becomes text so that any string, even "abc" or "40000-01-01 10:00:00",
        // can be put into production record 2.
        m_session->db.exec(QStringLiteral("alter table public.smena alter column %1 type text").arg(column));
        // Comparing id as text finds record 2 both before and after the id column itself has been
        // turned into text.
        m_session->db.exec(QStringLiteral("update public.smena set %1 = :v where id::text = '2'").arg(column),
                           {{"v", value}});
        // When the id itself is bad, the error names the bad key; "-4" gives key -4.
        key = column == QLatin1String("id") ? value.toInt() : 2;
    } else if (table == QLatin1String("H_TABEL")) {
        // An extra hours row with key 6 carries the value in d1.
        key = 6;
        m_legacy->add(table, hoursColumns(), {hoursRow(key, 103, 1, 3, 2024, {value})});
    } else if (table == QLatin1String("OPER")) {
        // An extra OPER row. With a bad id the key shown is 0; otherwise key 16 is used, with the
        // value in NAIMEN when naimen is tested and 0 there when not.
        key = column == QLatin1String("id") ? 0 : 16;
        m_legacy->add(table, {"ID", "VID", "NAIMEN", "CENA", "I_ID"},
                      {{column == QLatin1String("id") ? QVariant(value) : QVariant(key), 2,
                        column == QLatin1String("naimen") ? QVariant(value) : QVariant(0), QStringLiteral("1"), 3}});
    } else {
        // An extra IZDEL row, key 41, with the value in massa.
        key = 41;
        m_legacy->add(table, {"ID", "MARKA", "massa"}, {{key, QStringLiteral("ПЛ-1"), value}});
    }
    // The target table name the error is expected to give, e.g. "accounts_dep.h_tabel" for
    // H_TABEL.
    const QString target = QStringLiteral("accounts_dep.") + table.toLower();
    const QStringList before = snapshot();
    try {
        runImport();
        // Getting here means the import went through, which only the rows with a stored value
        // allow.
        QVERIFY2(!stored.isEmpty(), "the import went through");
    } catch (const DatabaseError &error) {
        QVERIFY2(stored.isEmpty(), qPrintable(error.text()));
        const QString expected =
            QStringLiteral("%1, запись с id %2, столбец %3: «%4»").arg(target).arg(key).arg(column, value);
        QVERIFY2(error.text().startsWith(expected), qPrintable(error.text()));
        QCOMPARE(snapshot(), before);
        return;
    }
    // After an accepted import, the column's stored text must equal the expected form; e.g. d1 of
    // hours row 6 reads "2" for a given "2.0".
    QCOMPARE(
        this->value(QStringLiteral("select %1::text from %2 where id = %3").arg(column, target).arg(key)).toString(),
        stored);
}

// While an import runs, a second one is refused at once and a save waits its limit and then
// says an import is running; the import itself goes on to its end.
void ImportTest::importLocksOutOtherImportsAndWrites()
{
    fillLegacy(2);
    m_session->plant.person(QStringLiteral("101"), QStringLiteral("Антонова А.А."));
    // Each station is a separate DataModule on the same database that waits only 300 ms for a
    // write lock, so a blocked save gives up quickly.
    const auto station = [this](const QString &name) {
        auto module = std::make_unique<DataModule>(name);
        module->connectTo(connectionString(m_session->db.name(), TestDatabase::server()));
        module->setWriteLockTimeoutMs(300);
        return module;
    };
    const std::unique_ptr<DataModule> other = station(QStringLiteral("other"));
    const std::unique_ptr<DataModule> foreman = station(QStringLiteral("foreman"));
    // A second ODBC connection to the same legacy source under its own name, used by the second
    // import while runImport's connection is open.
    OdbcConnection legacy(QStringLiteral("other_legacy"),
                          LegacyImport::legacyConnectionString(QLatin1String(LegacySource::Dsn),
                                                               QLatin1String(LegacyImport::DefaultPassword)));
    QString secondImport;
    std::optional<HeldLock> saveMet;
    runImport([&](const ImportProgress &progress) {
        // Acts only once, at the first report from smena with done above 0, while the first import
        // is writing its last table; every other report just continues.
        if (!secondImport.isEmpty() || progress.table != QLatin1String("accounts_dep.smena") || progress.done == 0)
            return true;
        try {
            // A second import through the other station; finishing would set "ran" and fail the
            // check below.
            LegacyImport(legacy, *other).run([](const ImportProgress &) { return true; });
            secondImport = QStringLiteral("ran");
        } catch (const DatabaseError &error) {
            secondImport = error.text();
        }
        try {
            // A save from the foreman's station while the import runs. The test expects
            // LockTimeout after the 300 ms limit and keeps the lock that was met.
            saveEntry(*foreman, {.worker = 101,
                                 .product = 3,
                                 .operation = 11,
                                 .quantity = QStringLiteral("1"),
                                 .date = QDate(2024, 3, 6),
                                 .hours = 2});
        } catch (const LockTimeout &error) {
            saveMet = error.lock();
        }
        return true;
    });
    QVERIFY2(secondImport.startsWith(QStringLiteral("Другой импорт старой базы данных уже идёт")),
             qPrintable(secondImport));
    QCOMPARE(saveMet, std::optional<HeldLock>(HeldLock::ImportRunning));
    // smena ends with the seeded 0 and -3 and the imported 2 and 4, so the first import went on to
    // its end.
    QCOMPARE(value("select string_agg(id::text, ',' order by id) from accounts_dep.smena").toString(),
             QStringLiteral("-3,0,2,4"));
}

void ImportTest::cancelLeavesEveryTableAsItWas()
{
    fillLegacy(2500);
    const QStringList before = snapshot();
    qint64 seen = 0;
    // Returning false once smena has reported 1000 done cancels the run, which must throw
    // ImportCancelled.
    QVERIFY_THROWS_EXCEPTION(ImportCancelled, runImport([&](const ImportProgress &progress) {
                                 seen = progress.done;
                                 return progress.table != QLatin1String("accounts_dep.smena") || progress.done < 1000;
                             }));
    // Progress stopped between 1000 and the 2500 records, so the cancel ended the run early, and
    // the snapshot shows nothing of it remains.
    QVERIFY(seen >= 1000 && seen < 2500);
    QCOMPARE(snapshot(), before);
}

void ImportTest::productionRecordsFromTheTargetTableItselfAreRefused()
{
    fillLegacy(2);
    const QStringList before = snapshot();
    // A search path that finds the program's schema first makes "smena" the target table.
    m_session->db.exec(QStringLiteral("set search_path to accounts_dep, public"));
    try {
        runImport();
        QFAIL("the import went through");
    } catch (const DatabaseError &error) {
        // The error names the program's own smena table.
        QVERIFY2(error.text().contains(QLatin1String("accounts_dep.smena")), qPrintable(error.text()));
    }
    QCOMPARE(snapshot(), before);
}

void ImportTest::closedMonthStopsTheImportBeforeItStarts()
{
    // The source's records are of March 2024, the target's earlier ones undated.
    fillLegacy(3);
    DataModule &data = m_session->data;
    // The legacy records all fall on 5 March 2024, so closing that month must stop the import.
    QCOMPARE(closeMonth(data, QDate(2024, 3, 1)), CloseOutcome::Closed);
    const QStringList before = snapshot();
    // The history count before the refused run, to show that the run adds no history entry.
    const qint64 history = value("select count(*) from accounts_dep.history").toLongLong();
    try {
        runImport();
        QFAIL("the import started");
    } catch (const DatabaseError &error) {
        // The error lists the closed months the import would write into.
        QVERIFY2(error.text().contains(QStringLiteral("закрытых месяцев: март 2024")), qPrintable(error.text()));
    }
    QCOMPARE(snapshot(), before);

    // After reopening with a reason, the same import goes through.
    QCOMPARE(reopenMonth(data, QDate(2024, 3, 1), QStringLiteral("Загрузка старой базы")), ReopenOutcome::Reopened);
    runImport();
    // One entry per table with a history: the rows with positive ids it deleted and those it loaded.
    QCOMPARE(value("select string_agg(table_name || ':' || (old_row->>'rows') || '→' || (new_row->>'rows'), ',' "
                   "order by table_name) from accounts_dep.history where action = 'import'")
                 .toString(),
             QStringLiteral("izdel:2→2,oper:2→2,smena:2→3,vid_oper:2→2"));
    // Only the four import entries were added over the count taken before the refused run. smena's
    // entry reads 2→3: two seeded rows deleted and three records loaded.
    QCOMPARE(value("select count(*) from accounts_dep.history").toLongLong(), history + 4);
}

void ImportTest::commandLineImports()
{
    fillLegacy(2);
    // Runs the command line program with the import command and this session's database and
    // server. It waits up to 60 seconds, returns the exit code and optionally keeps what was
    // written to standard error.
    const auto cli = [this](const QStringList &options, QString *errors = nullptr) {
        QProcess process;
        process.start(QStringLiteral(PIECEWORK_CLI),
                      QStringList{"import", "--database", m_session->db.name(), "--server", TestDatabase::server()} +
                          options);
        process.waitForFinished(60000);
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString errors;
    // Exit code 0, with per-table counts on standard error: smena's 2 of 2 records, and workers
    // with 0 loaded and 2 deleted.
    QCOMPARE(cli({}, &errors), 0);
    QVERIFY2(errors.contains(QStringLiteral("accounts_dep.smena: 2 из 2 записей")), qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("accounts_dep.workers: загружено 0, удалено 2")), qPrintable(errors));
    QCOMPARE(value("select count(*) from accounts_dep.smena where id > 0").toInt(), 2);

    // An option without its value and a DSN with extra settings after a semicolon both give exit
    // code 2. A DSN that does not exist gives 1 and is named in the error output.
    QCOMPARE(cli({"--legacy-dsn"}), 2);
    QCOMPARE(cli({"--legacy-dsn", "Tabel;Database=/tmp/other"}), 2);
    QCOMPARE(cli({"--legacy-dsn", "Nowhere"}, &errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("Nowhere")), qPrintable(errors));
}

void ImportTest::hiddenMenuItemAsksFirstThenImports()
{
    fillLegacy(2);
    TimesheetWindow main(m_session->data, m_session->services);
    // The import item, found by its object name N12, is present but hidden.
    auto *item = main.findChild<QAction *>(QStringLiteral("N12"));
    QVERIFY(item);
    QVERIFY(!item->isVisible());
    RecordingMessages &messages = m_session->messages;
    const QStringList before = snapshot();

    // The first answer is no. The question lists what each table would lose and load, e.g. 2
    // deleted and 2 loaded for smena, and nothing changes.
    messages.answers = {false};
    item->trigger();
    QCOMPARE(snapshot(), before);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, QStringLiteral("question"));
    QVERIFY2(messages.shown.first().text.contains(QStringLiteral("accounts_dep.smena: удаляется 2, загружается 2")),
             qPrintable(messages.shown.first().text));

    // With yes the run goes on; the new question and the final information make three messages
    // together with the first one.
    messages.answers = {true};
    item->trigger();
    QCOMPARE(messages.shown.size(), 3);
    QCOMPARE(messages.shown.last().kind, QStringLiteral("information"));
    QVERIFY2(messages.shown.last().text.contains(QStringLiteral("accounts_dep.smena: загружено 2")),
             qPrintable(messages.shown.last().text));
    // The two positive keys left in smena are the imported records.
    QCOMPARE(value("select count(*) from accounts_dep.smena where id > 0").toInt(), 2);
}

QTEST_MAIN(ImportTest)
#include "test_import.moc"
