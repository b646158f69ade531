// Seeds a synthetic plant and times one save of a production record and the loading of the
// four shift lists of a day, each beside the time the server itself needs for its statements;
// the lists with the plant's workers alone in the ERP's person table and with the rest of an
// ERP's persons, and the workers picker over them.
#include "SyntheticPlant.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/LocalTimeZone.h"
#include "data/NamedParameters.h"
#include "data/Transaction.h"
#include "entries/EntryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {

constexpr int Runs = 40;

void report(const char *what, double client, double server)
{
    std::printf("%-42s %9.3f ms   server %9.3f ms   ratio %6.2f\n", what, client, server, client / server);
}

// Switches the production records' history off and on again, to time a save without it.
void recordHistory(DataModule &data, bool on)
{
    for (const char *event : {"insert", "update", "delete"}) {
        data.execute(QStringLiteral("alter table accounts_dep.smena %1 trigger smena_history_%2")
                         .arg(on ? QStringLiteral("enable") : QStringLiteral("disable"), QLatin1String(event)));
    }
}

qint64 number(DataModule &data, const QString &sql)
{
    return data.scalar(sql).toLongLong();
}

// How many history rows a year of a plant of `workers` makes and how much room they take,
// from the rows its seeding and a day's confirmations made, and how long one record's
// history takes to read once the table holds that many rows.
void measureHistory(DataModule &data, const Plant &plant, const QDate &day, int records)
{
    // The warehouse confirms every record once: one update entry each.
    data.execute(QStringLiteral("update accounts_dep.smena set ok = 'ok' where data = :d"),
                 {{QStringLiteral("d"), day.addDays(-1)}});
    data.execute(QStringLiteral("vacuum analyze accounts_dep.history"));
    const auto bytesPer = [&](const char *action) {
        return data.scalar(QStringLiteral("select avg(pg_column_size(h.*)) from accounts_dep.history h "
                                          "where table_name = 'smena' and action = '%1'")
                               .arg(QLatin1String(action)))
            .toDouble();
    };
    const double insertBytes = bytesPer("insert");
    const double updateBytes = bytesPer("update");
    const qint64 rows = number(data, QStringLiteral("select count(*) from accounts_dep.history"));
    const double onDisk = number(data, QStringLiteral("select pg_total_relation_size('accounts_dep.history')"));
    // Pages, indexes and row headers over the rows' own bytes.
    const double overhead =
        onDisk / std::max(1.0, double(number(data, QStringLiteral("select sum(pg_column_size(h.*)) "
                                                                  "from accounts_dep.history h"))));
    const double recordsPerWorkerDay = double(records) / (double(plant.workers) * plant.days);
    constexpr int PlantWorkers = 2000;
    const double yearRecords = PlantWorkers * 365.0 * recordsPerWorkerDay;
    // Each record is added and confirmed once; changes and deletes add a few per cent.
    const double yearRows = yearRecords * 2;
    const double yearBytes = yearRecords * (insertBytes + updateBytes) * overhead;
    std::printf("history rows: insert %.0f B, update %.0f B each, %.2f× on disk with indexes\n", insertBytes,
                updateBytes, overhead);
    std::printf("a year of %d workers (%.1f records a worker and day): %.1f million records, %.1f million "
                "history rows, %.2f GB\n",
                PlantWorkers, recordsPerWorkerDay, yearRecords / 1e6, yearRows / 1e6, yearBytes / 1e9);

    // Grows the table to a year's rows by copies under other record ids, then reads one record's.
    qint64 held = rows;
    while (held < yearRows) {
        data.execute(QStringLiteral("insert into accounts_dep.history (at, table_name, record_id, action, old_row, "
                                    "new_row, program_role, workstation) select at - interval '1 year', table_name, "
                                    "record_id + :shift, action, old_row, new_row, program_role, workstation "
                                    "from accounts_dep.history limit :n"),
                     {{QStringLiteral("shift"), held * 4}, {QStringLiteral("n"), qint64(yearRows) - held}});
        held = number(data, QStringLiteral("select count(*) from accounts_dep.history"));
    }
    data.execute(QStringLiteral("vacuum analyze accounts_dep.history"));
    const int id = int(number(data, QStringLiteral("select max(id) from accounts_dep.smena")));
    const QString sql = QStringLiteral("select at, action, old_row::text, new_row::text from accounts_dep.history "
                                       "where table_name = 'smena' and record_id = :id order by id desc");
    std::vector<double> reads;
    std::vector<double> readsServer;
    for (int run = 0; run < Runs; ++run) {
        const int record = id - run * 97;
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("history"));
        query->setSql(sql);
        query->setParam(QStringLiteral("id"), record);
        query->open();
        reads.push_back(timer.nsecsElapsed() / 1e6);
        readsServer.push_back(serverTime(data, sql, {{QStringLiteral("id"), record}}));
    }
    std::printf("history table at a year's size: %.1f million rows, %.2f GB\n", held / 1e6,
                number(data, QStringLiteral("select pg_total_relation_size('accounts_dep.history')")) / 1e9);
    report("one record's history (index on table, id)", median(reads), median(readsServer));
}

struct Medians
{
    double client = 0;
    double server = 0;
};

// Loading the four shift lists of the day, as the main window does.
Medians loadShiftLists(DataModule &data, const QDate &day)
{
    std::vector<double> loads;
    std::vector<double> loadsServer;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (Dataset *list : data.shiftLists())
            list->setParam(QStringLiteral("data"), day);
        Dataset::openTogether(data.shiftLists());
        loads.push_back(timer.nsecsElapsed() / 1e6);
        double server = 0;
        for (int shift = 1; shift <= DataModule::ShiftCount; ++shift) {
            server += serverTime(data, shiftListSql(shift),
                                 {{QStringLiteral("data"), day}, {QStringLiteral("ok"), QStringLiteral("ta")}});
        }
        loadsServer.push_back(server);
    }
    return {median(loads), median(loadsServer)};
}

// The same lists through libpq alone, prepared once: the server plans and runs the statements,
// turns the rows into text and sends them, libpq receives them, and nothing more is done with
// them. Beside the server's own time it shows what sending a day's rows costs any client.
class BareClient
{
public:
    BareClient(const QString &database, const QString &server)
        : m_connection(PQconnectdb(QStringLiteral("dbname=%1 host=%2 port=5432 user=sys password=vomalux")
                                       .arg(database, server)
                                       .toUtf8()
                                       .constData()))
    {
        if (PQstatus(m_connection) != CONNECTION_OK)
            throw DatabaseError(QString::fromUtf8(PQerrorMessage(m_connection)));
    }
    ~BareClient() { PQfinish(m_connection); }
    BareClient(const BareClient &) = delete;
    BareClient &operator=(const BareClient &) = delete;

    // Prepares a statement written with ":name" parameters under a name of its own.
    void prepare(const QString &name, const QString &sql)
    {
        int markers = 0;
        const QString numbered = toNumbered(toPositional(sql).sql, markers);
        check(PQprepare(m_connection, name.toUtf8().constData(), numbered.toUtf8().constData(), 0, nullptr));
    }

    // Runs a prepared statement with its values as text; returns the rows received.
    int run(const QString &name, const QList<QByteArray> &values)
    {
        std::vector<const char *> texts;
        for (const QByteArray &value : values)
            texts.push_back(value.constData());
        PGresult *result = PQexecPrepared(m_connection, name.toUtf8().constData(), int(texts.size()), texts.data(),
                                          nullptr, nullptr, 0);
        const int rows = PQntuples(result);
        check(result);
        return rows;
    }

private:
    void check(PGresult *result)
    {
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw DatabaseError(QString::fromUtf8(PQerrorMessage(m_connection)));
    }

    PGconn *m_connection;
};

// The four shift lists of the day through libpq alone, in milliseconds (median).
double bareShiftLists(BareClient &client, const QDate &day)
{
    for (int shift = 1; shift <= DataModule::ShiftCount; ++shift)
        client.prepare(QStringLiteral("list%1").arg(shift), shiftListSql(shift));
    const QList<QByteArray> values{day.toString(Qt::ISODate).toUtf8(), QByteArrayLiteral("ta")};
    std::vector<double> loads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int shift = 1; shift <= DataModule::ShiftCount; ++shift)
            client.run(QStringLiteral("list%1").arg(shift), values);
        loads.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(loads);
}

}  // namespace

int main(int argc, char *argv[])
{
    readLocalTimeZoneOnce();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_entries DATABASE SERVER [WORKERS PRODUCTS DAYS PERSONS]\n");
        return 2;
    }
    Plant plant;
    plant.workers = args.value(3, QString::number(plant.workers)).toInt();
    plant.products = args.value(4, QString::number(plant.products)).toInt();
    plant.days = args.value(5, QString::number(plant.days)).toInt();
    const int persons = args.value(6, QStringLiteral("100000")).toInt();
    DataModule data;
    try {
        data.connectTo(connectionString(args.at(1), args.at(2)));
        const QDate day = QDate::currentDate();
        QElapsedTimer seeding;
        seeding.start();
        seedPlant(data, plant, day);
        const int records = data.count(QStringLiteral("select count(*) as cnt from accounts_dep.smena"), {});
        std::printf("plant: %d workers, %d products, %d days, %d records (seeded in %.1f s)\n", plant.workers,
                    plant.products, plant.days, records, seeding.elapsed() / 1000.0);
        for (int shift = 1; shift <= DataModule::ShiftCount; ++shift)
            data.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));

        const Medians fewPersons = loadShiftLists(data, day);
        QElapsedTimer addingPersons;
        addingPersons.start();
        addErpPersons(data, persons);
        std::printf("ERP person table: %d persons beside the %d workers (added in %.1f s)\n", persons, plant.workers,
                    addingPersons.elapsed() / 1000.0);
        // The first list after the ERP's change takes the cards anew.
        QElapsedTimer takingCards;
        takingCards.start();
        data.shiftList(1).reopen();
        const double firstList = takingCards.nsecsElapsed() / 1e6;
        // Another change soon after, in the same session: the cards are many now, the server's
        // statistics of them may not know it yet.
        data.execute(QStringLiteral("update cmn_contractor.person set s_caption = s_caption || '.' "
                                    "where id = (select max(id) from cmn_contractor.person)"));
        takingCards.restart();
        data.shiftList(1).reopen();
        const double nextList = takingCards.nsecsElapsed() / 1e6;
        const Medians lists = loadShiftLists(data, day);

        // The workers picker: the ERP's employees.
        std::vector<double> pickers;
        for (int run = 0; run < Runs / 4; ++run) {
            QElapsedTimer timer;
            timer.start();
            data.workers().reopen();
            pickers.push_back(timer.nsecsElapsed() / 1e6);
        }

        // One save of a new record: check, write, hours upkeep and the grid's reload.
        const int operation = data.count(QStringLiteral("select min(id) as cnt from accounts_dep.oper"), {});
        const int product = data.count(QStringLiteral("select i_id as cnt from accounts_dep.oper where id = :o"),
                                       {{QStringLiteral("o"), operation}});
        const auto entryFor = [&](int run, int colour) {
            return ShiftEntry{.worker = 1000 + 1 + run % plant.workers,
                              .product = product,
                              .operation = operation,
                              .price = 1.5,
                              .quantity = QStringLiteral("3"),
                              .defects = 0,
                              .date = day,
                              .shift = 1,
                              .colour = colour,
                              .hours = 2};
        };
        // One save and the grid's reload, in milliseconds.
        const auto timedSave = [&](const ShiftEntry &entry) {
            QElapsedTimer timer;
            timer.start();
            saveEntry(data, entry);
            data.shiftList(1).reopen();
            return timer.nsecsElapsed() / 1e6;
        };
        const auto timeSaves = [&](int colours) {
            std::vector<double> times;
            for (int run = 0; run < Runs; ++run)
                times.push_back(timedSave(entryFor(run, colours + run)));
            return median(times);
        };
        std::vector<double> saves;
        std::vector<double> savesServer;
        for (int run = 0; run < Runs; ++run) {
            const ShiftEntry entry = entryFor(run, 500 + run);
            saves.push_back(timedSave(entry));

            // The same statements on the server, undone afterwards.
            const QVariantMap key{{QStringLiteral("w"), entry.worker},  {QStringLiteral("s"), 1},
                                  {QStringLiteral("data"), day},        {QStringLiteral("d"), day},
                                  {QStringLiteral("m"), day.month()},   {QStringLiteral("y"), day.year()},
                                  {QStringLiteral("o"), operation},     {QStringLiteral("i"), product},
                                  {QStringLiteral("color"), 900 + run}, {QStringLiteral("ok"), QStringLiteral("ta")}};
            Transaction undone(data.connection());  // never committed
            double server = serverTime(data,
                                       QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where "
                                                      "w_id=:w and o_id=:o and i_id=:i and data=:data and "
                                                      "smena=:s and id<>0 and color=:color"),
                                       key);
            server += serverTime(data,
                                 QStringLiteral("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo,"
                                                " brak, data, smena, color, time, vvod, ok) values(:w, :i, :o,"
                                                " 1.5, 3, 0, :data, :s, :color, 2, :data, 'no')"),
                                 key);
            server += serverTime(data,
                                 QStringLiteral("update accounts_dep.h_tabel set d%1=(select coalesce(sum(time), 0)"
                                                " from accounts_dep.smena where w_id=:w and smena=:s and data=:d)"
                                                " where w_id=:w and smena=:s and month=:m and year=:y")
                                     .arg(day.day()),
                                 key);
            server += serverTime(data, shiftListSql(1), key);
            savesServer.push_back(server);
        }
        report("four shift lists, the plant's workers only", fewPersons.client, fewPersons.server);
        report("four shift lists, the ERP's persons too", lists.client, lists.server);
        // The worker cards are current: the lists above took them.
        BareClient bare(args.at(1), args.at(2));
        report("  the same through bare libpq", bareShiftLists(bare, day), lists.server);
        printGoal("lists beside the workers-only lists", lists.client / fewPersons.client, "x", 1.2);
        printGoal("lists beside the server's time", lists.client / lists.server, "x", 1.5);
        report("one save (check, write, upkeep, reload)", median(saves), median(savesServer));
        printGoal("save beside the server's time", median(saves) / median(savesServer), "x", 2.0);
        std::printf("%-42s %9.3f ms\n", "workers picker (the ERP's employees)", median(pickers));
        printGoal("workers picker", median(pickers), " ms", 300);
        std::printf("%-42s %9.3f ms   (once after the ERP's person table changed)\n", "first list, cards taken anew",
                    firstList);
        std::printf("%-42s %9.3f ms   (the next change, in the same session)\n", "next list, cards taken anew",
                    nextList);

        // The same save with and without the history of the production records, in turns: a
        // machine busy for a moment spoils one turn, not the figure.
        std::vector<double> withHistory;
        std::vector<double> withoutHistory;
        for (int round = 0; round < 9; ++round) {
            recordHistory(data, false);
            withoutHistory.push_back(timeSaves(2000 + round * 200));
            recordHistory(data, true);
            withHistory.push_back(timeSaves(2100 + round * 200));
        }
        const double with = median(withHistory);
        const double without = median(withoutHistory);
        std::printf("%-42s %9.3f ms   without %9.3f ms   history %+.1f %%\n", "one save with history", with, without,
                    (with / without - 1) * 100);
        measureHistory(data, plant, day, records);
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
