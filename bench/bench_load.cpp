// Sixteen workstations saving at once through the store the entry dialog uses, half of them
// the same entries and half their own; beside pgbench running the same statements with the
// same locks from sixteen clients, as the floor.
#include "SyntheticPlant.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "entries/EntryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int Stations = 16;
constexpr int SharedStations = Stations / 2;
const QDate FirstDay(2024, 3, 1);

// The statements of one save of a new record, as pgbench runs them: the month shared with other
// saves and the day's lock, the product and operation held for key share, the duplicate check,
// the insert, the month's lock and the day's hours.
const char *const PgbenchScript =
    "\\set w random(1, 32)\n"
    "\\set c random(1, 1000000000)\n"
    "BEGIN;\n"
    "SELECT pg_advisory_xact_lock_shared(202403);\n"
    "SELECT pg_advisory_xact_lock(:w, 19777);\n"
    "SELECT count(*) AS cnt FROM (SELECT id FROM accounts_dep.izdel WHERE id = 1 FOR KEY SHARE) p, "
    "(SELECT id FROM accounts_dep.oper WHERE id = 1 FOR KEY SHARE) o;\n"
    "SELECT count(id) AS cnt FROM accounts_dep.smena WHERE w_id = :w AND o_id = 1 AND i_id = 1 "
    "AND data = '2024-03-05' AND smena = 1 AND id <> 0 AND color = :c;\n"
    "INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok, "
    "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) VALUES (:w, 1, 1, 1.5, 10, 0, "
    "'2024-03-05', 1, :c, 1, now(), 'no', 0, 0, 0, 0, 0, 0);\n"
    "SELECT pg_advisory_xact_lock(:w, -1619225);\n"
    "UPDATE accounts_dep.h_tabel SET d5 = (SELECT coalesce(sum(time), 0) FROM accounts_dep.smena WHERE w_id = :w "
    "AND smena = 1 AND data = '2024-03-05') WHERE w_id = :w AND smena = 1 AND month = 3 AND year = 2024;\n"
    "END;\n";

ShiftEntry entryOf(int worker, const QDate &day, int colour)
{
    return {.worker = worker,
            .product = 1,
            .operation = 1,
            .price = 1.5,
            .quantity = QStringLiteral("10"),
            .defects = 0,
            .date = day,
            .shift = 1,
            .colour = colour,
            .hours = 1};
}

void prepare(DataModule &data)
{
    for (const char *sql : {
             "truncate accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.norm, accounts_dep.oper, "
             "accounts_dep.izdel, accounts_dep.vid_oper, cmn_contractor.person restart identity",
             "insert into cmn_contractor.person (s_code, s_caption) select i, 'Рабочий ' || i "
             "from generate_series(1, 32) i",
             "insert into accounts_dep.izdel (marka, nom, massa) values ('КР-1', 'Группа', 1)",
             "insert into accounts_dep.vid_oper (vid) values ('Сборка')",
             "insert into accounts_dep.oper (vid, naimen, i_id, cena_new) values (1, 0, 1, 1)",
         })
        data.execute(QString::fromUtf8(sql));
}

int count(DataModule &data, const char *sql)
{
    return data.scalar(QString::fromUtf8(sql)).toInt();
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_load DATABASE SERVER [ROUNDS]\n");
        return 2;
    }
    const int rounds = args.value(3, QStringLiteral("200")).toInt();
    const QString connection = connectionString(args.at(1), args.at(2));
    DataModule data(QStringLiteral("load"));
    try {
        data.connectTo(connection);
        prepare(data);

        std::atomic<int> failures = 0;
        std::barrier start(Stations + 1);
        std::vector<std::thread> stations;
        for (int station = 0; station < Stations; ++station) {
            stations.emplace_back([&, station] {
                DataModule own(QStringLiteral("station%1").arg(station));
                own.connectTo(connection);
                start.arrive_and_wait();
                for (int round = 0; round < rounds; ++round) {
                    // The shared half race for one entry a round; the others each have a worker.
                    const ShiftEntry entry =
                        station < SharedStations
                            ? entryOf(1 + round % 16, FirstDay.addDays(round / 16), 0)
                            : entryOf(17 + station - SharedStations, FirstDay.addDays(round % 28), round);
                    try {
                        saveEntry(own, entry);
                    } catch (const DatabaseError &) {
                        ++failures;
                    }
                }
            });
        }
        QElapsedTimer timer;
        start.arrive_and_wait();
        timer.start();
        for (std::thread &station : stations)
            station.join();
        const double ours = Stations * rounds / (timer.nsecsElapsed() / 1e9);

        const int rows = count(data, "select count(*) from accounts_dep.smena");
        const int expected = rounds + (Stations - SharedStations) * rounds;
        const int doubled = count(data, "select count(*) from (select 1 from accounts_dep.smena group by w_id, data, "
                                        "smena, color having count(*) > 1) twice");
        const int wrongDays = count(
            data, "select count(*) from accounts_dep.h_tabel h cross join generate_series(1, 31) day "
                  "where (array[d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, "
                  "d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31])[day] <> (select coalesce(sum(time), 0) "
                  "from accounts_dep.smena s where s.w_id = h.w_id and s.smena = h.smena and extract(year from s.data) "
                  "= h.year and extract(month from s.data) = h.month and extract(day from s.data) = day)");

        // The floor: the same statements from sixteen pgbench clients, as many transactions.
        data.execute(QStringLiteral("delete from accounts_dep.smena where data = '2024-03-05' and w_id > 0"));
        QTemporaryFile script;
        script.open();
        script.write(PgbenchScript);
        script.flush();
        QProcess pgbench;
        pgbench.start(QStringLiteral("/usr/lib/postgresql/15/bin/pgbench"),
                      {QStringLiteral("-n"), QStringLiteral("-h"), args.at(2), QStringLiteral("-U"),
                       QStringLiteral("sys"), QStringLiteral("-c"), QString::number(Stations), QStringLiteral("-j"),
                       QStringLiteral("2"), QStringLiteral("-t"), QString::number(rounds), QStringLiteral("-f"),
                       script.fileName(), args.at(1)});
        pgbench.waitForFinished(-1);
        const QString output = QString::fromUtf8(pgbench.readAllStandardOutput());
        const QRegularExpressionMatch tps = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(output);
        const double floor = tps.hasMatch() ? tps.captured(1).toDouble() : 0;

        std::printf("%d stations x %d rounds: %.0f saves/s; pgbench with the same statements: %.0f tps; "
                    "ratio %.2f\n",
                    Stations, rounds, ours, floor, floor > 0 ? ours / floor : 0.0);
        std::printf("rows %d (expected %d), doubled entries %d, hours days unlike their records %d, "
                    "failed saves %d\n",
                    rows, expected, doubled, wrongDays, failures.load());
        if (!tps.hasMatch())
            std::fprintf(stderr, "pgbench: %s\n", qPrintable(QString::fromUtf8(pgbench.readAllStandardError())));
        return rows == expected && doubled == 0 && wrongDays == 0 && failures == 0 ? 0 : 1;
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
}
