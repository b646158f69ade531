// Sixteen workstations saving at once through the store the entry dialog uses, half of them
// the same entries and half their own; beside pgbench running the same statements with the
// same locks from sixteen clients, as the floor. Then the same run while sessions are ended at
// random and the server restarts once. Every save's outcome is logged and held against the
// database afterwards: what was reported saved must be there, and nothing else.
#include "SyntheticPlant.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/LockTimeout.h"
#include "entries/EntryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

// There are sixteen stations; the first eight race for shared entries, and the other eight each
// save for a worker of their own.
constexpr int Stations = 16;
constexpr int SharedStations = Stations / 2;
// pgbench runs three times, and its median is the floor.
constexpr int FloorRuns = 3;
const QDate FirstDay(2024, 3, 1);
// pgbench and pg_ctl are both started from this folder.
const char *const PgBin = "/usr/lib/postgresql/15/bin";

// The statements of one save of a new record, as pgbench runs them, with the store's lock keys:
// the month shared with other saves and the day's lock, the product and operation held for key
// share, the duplicate check, the insert, the month's lock and the day's hours, whose row is
// added when the month has none yet.
const char *const PgbenchScript =
    "\\set w random(1, 24)\n"
    "\\set day random(1, 28)\n"
    "\\set c random(1, 1000000000)\n"
    "\\set code (2460370 + :day) * 8 + 1\n"
    "BEGIN;\n"
    "SELECT pg_advisory_xact_lock_shared(202403);\n"
    "SELECT pg_advisory_xact_lock(:w, :code);\n"
    "SELECT count(*) AS cnt FROM (SELECT id FROM accounts_dep.izdel WHERE id = 1 FOR KEY SHARE) p, "
    "(SELECT id FROM accounts_dep.oper WHERE id = 1 FOR KEY SHARE) o;\n"
    "SELECT count(id) AS cnt FROM accounts_dep.smena WHERE w_id = :w AND o_id = 1 AND i_id = 1 "
    "AND data = make_date(2024, 3, :day) AND smena = 1 AND id <> 0 AND color = :c;\n"
    "INSERT INTO accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok, "
    "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) VALUES (:w, 1, 1, 1.5, 10, 0, "
    "make_date(2024, 3, :day), 1, :c, 1, now(), 'no', 0, 0, 0, 0, 0, 0);\n"
    "SELECT pg_advisory_xact_lock(:w, -1619225);\n"
    "WITH written AS (UPDATE accounts_dep.h_tabel SET d:day = (SELECT coalesce(sum(time), 0) FROM accounts_dep.smena "
    "WHERE w_id = :w AND smena = 1 AND data = make_date(2024, 3, :day)) WHERE w_id = :w AND smena = 1 AND month = 3 "
    "AND year = 2024 RETURNING 1) SELECT count(*) AS updated FROM written\n"
    "\\gset\n"
    "\\if :updated = 0\n"
    "INSERT INTO accounts_dep.h_tabel (smena, w_id, month, year, d:day) SELECT 1, :w, 3, 2024, (SELECT "
    "coalesce(sum(time), 0) FROM accounts_dep.smena WHERE w_id = :w AND smena = 1 AND data = make_date(2024, 3, :day));\n"
    "\\endif\n"
    "END;\n";

// One save as a station tried it. Its quantity is its tag, so its row can be told from the row
// of another station that saved the same entry.
struct SaveAttempt
{
    // The tag is unique across a run: station × rounds + round + 1, so with 200 rounds station 0
    // has tags 1 … 200 and station 15 has 3001 … 3200.
    int tag = 0;
    int station = 0;
    int round = 0;
    ShiftEntry entry;
    // The outcome is one of the outcomeName texts, or "busy", "connection lost" or "error: "
    // followed by the server's text.
    QString outcome;
    // The time covers the save call only, not the pause after a lost connection.
    qint64 microseconds = 0;
};

struct RunResult
{
    std::vector<SaveAttempt> attempts;
    // Wall time from the barrier's release until every station has finished.
    double seconds = 0;
};

ShiftEntry entryOf(int worker, const QDate &day, int colour, int tag)
{
    // Product and operation are always 1, the only ones prepare creates. Quantity carries the tag
    // as text, which checkRun reads back as an integer.
    return {.worker = worker,
            .product = 1,
            .operation = 1,
            .price = 1.5,
            .quantity = QString::number(tag),
            .defects = 0,
            .date = day,
            .shift = 1,
            .colour = colour,
            .hours = 1};
}

void prepare(DataModule &data)
{
    // `restart identity` makes the reference rows get ids from 1, so product 1 and operation 1
    // exist. The 32 people cover workers 1–16 of the shared stations, 17–24 of the others and
    // pgbench's 1–24.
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

void clearEntries(DataModule &data)
{
    // Removes only entries and hours, keeping the reference rows prepare made.
    data.execute(QStringLiteral("truncate accounts_dep.smena, accounts_dep.h_tabel restart identity"));
}

int count(DataModule &data, const char *sql)
{
    return data.scalar(QString::fromUtf8(sql)).toInt();
}

QString outcomeName(SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::Saved:
        return QStringLiteral("saved");
    case SaveOutcome::Duplicate:
        return QStringLiteral("duplicate");
    case SaveOutcome::Gone:
        return QStringLiteral("gone");
    case SaveOutcome::ChangedElsewhere:
        return QStringLiteral("changed");
    }
    // Reached only for a value outside the four named outcomes.
    return QStringLiteral("unknown");
}

// Sixteen stations save their rounds at once; `faults` runs beside them until they are done.
RunResult runStations(const QString &connection, int rounds,
                      const std::function<void(const std::atomic<int> &done, const std::atomic<bool> &over)> &faults)
{
    // Each station appends only to its own log, so no locking is needed; the logs are merged after
    // the threads are joined.
    std::vector<std::vector<SaveAttempt>> logs(Stations);
    std::atomic<int> done = 0;
    std::atomic<bool> over = false;
    // The main thread is the seventeenth party. Sessions connect before the barrier, so connecting
    // is not part of the timed run.
    std::barrier start(Stations + 1);
    std::vector<std::thread> stations;
    for (int station = 0; station < Stations; ++station) {
        stations.emplace_back([&, station] {
            DataModule own(QStringLiteral("station%1").arg(station));
            own.connectTo(connection);
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                const int tag = station * rounds + round + 1;
                // The shared half race for one entry a round; the others each have a worker.
                SaveAttempt attempt;
                attempt.tag = tag;
                attempt.station = station;
                attempt.round = round;
                // In one round, all shared stations save the same entry, so they contend for it.
                // Worker 1 + round % 16 on day round / 16 gives each round its own entry: round 17
                // is worker 2 on 2 March. The other stations use worker 17 … 24 and colour =
                // round, so their entries never repeat.
                attempt.entry = station < SharedStations
                                    ? entryOf(1 + round % 16, FirstDay.addDays(round / 16), 0, tag)
                                    : entryOf(17 + station - SharedStations, FirstDay.addDays(round % 28), round, tag);
                QElapsedTimer took;
                took.start();
                try {
                    attempt.outcome = outcomeName(saveEntry(own, attempt.entry));
                } catch (const LockTimeout &) {
                    attempt.outcome = QStringLiteral("busy");
                } catch (const DatabaseError &error) {
                    attempt.outcome = error.isConnectionLost() ? QStringLiteral("connection lost")
                                                               : QStringLiteral("error: ") + error.text().simplified();
                }
                attempt.microseconds = took.nsecsElapsed() / 1000;
                // A person reads the message before trying again; a restarting server is not
                // hammered through every remaining round in a moment.
                if (attempt.outcome == QLatin1String("connection lost"))
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                logs[station].push_back(attempt);
                // The count rises only after the attempt is logged; the fault thread reads it to
                // decide when to restart the server.
                ++done;
            }
        });
    }
    std::thread faulting;
    // The clean run passes an empty function, so no fault thread is started.
    if (faults)
        faulting = std::thread([&] { faults(done, over); });
    QElapsedTimer timer;
    // Arriving releases all stations at once, and the timer starts right after.
    start.arrive_and_wait();
    timer.start();
    for (std::thread &station : stations)
        station.join();
    RunResult result;
    // The time is read before the fault thread is told to stop and joined, so its last sleep is
    // not counted.
    result.seconds = timer.nsecsElapsed() / 1e9;
    over = true;
    if (faulting.joinable())
        faulting.join();
    for (const std::vector<SaveAttempt> &log : logs)
        result.attempts.insert(result.attempts.end(), log.begin(), log.end());
    return result;
}

void writeLog(const QString &path, const RunResult &run)
{
    QFile file(path);
    // If the file cannot be opened, the log is silently skipped.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    out << "tag,station,round,worker,date,colour,microseconds,outcome\n";
    for (const SaveAttempt &a : run.attempts)
        out << a.tag << ',' << a.station << ',' << a.round << ',' << a.entry.worker << ','
            << a.entry.date.toString(Qt::ISODate) << ',' << a.entry.colour << ',' << a.microseconds << ",\""
            << QString(a.outcome).replace(u'"', QLatin1String("\"\"")) << "\"\n";
}

// Prints the outcomes and holds them against the database; true when the database agrees with
// every outcome and the hours match their records.
bool checkRun(DataModule &data, const char *title, const RunResult &run, const QString &logPath)
{
    std::map<QString, int> outcomes;
    std::set<int> reportedSaved;
    for (const SaveAttempt &a : run.attempts) {
        // All "error: …" outcomes are counted together as "other error", so the printed summary
        // stays short.
        ++outcomes[a.outcome.startsWith(QLatin1String("error: ")) ? QStringLiteral("other error") : a.outcome];
        if (a.outcome == QLatin1String("saved"))
            reportedSaved.insert(a.tag);
    }
    std::set<int> stored;
    std::set<QString> storedKeys;
    {
        const std::unique_ptr<Dataset> rows = data.newQuery(QStringLiteral("stored"));
        // kol_vo holds the tag. Each row's key is worker/date/colour, for example 2/2024-03-02/0.
        rows->setSql(QStringLiteral("select kol_vo::integer as tag, w_id, data, color from accounts_dep.smena"));
        rows->open();
        for (int i = 0; i < rows->recordCount(); ++i) {
            stored.insert(rows->value(i, QStringLiteral("tag")).toInt());
            storedKeys.insert(QStringLiteral("%1/%2/%3")
                                  .arg(rows->value(i, QStringLiteral("w_id")).toInt())
                                  .arg(rows->value(i, QStringLiteral("data")).toDate().toString(Qt::ISODate))
                                  .arg(rows->value(i, QStringLiteral("color")).toInt()));
        }
    }
    int savedMissing = 0;
    int failedStored = 0;
    int duplicateOfNothing = 0;
    for (const SaveAttempt &a : run.attempts) {
        const bool isStored = stored.count(a.tag) > 0;
        if (a.outcome == QLatin1String("saved") && !isStored)
            ++savedMissing;
        // Counts any outcome other than saved whose row is present anyway, such as a lost
        // connection where the row was nevertheless stored.
        if (a.outcome != QLatin1String("saved") && isStored)
            ++failedStored;
        const QString key = QStringLiteral("%1/%2/%3")
                                .arg(a.entry.worker)
                                .arg(a.entry.date.toString(Qt::ISODate))
                                .arg(a.entry.colour);
        // A duplicate is only believable when some stored row has the same worker, date and
        // colour.
        if (a.outcome == QLatin1String("duplicate") && storedKeys.count(key) == 0)
            ++duplicateOfNothing;
    }
    // Stored tags that no attempt produced. Every stored tag is checked against every attempt:
    // 3200 by 3200 with the defaults.
    const int unknownRows = int(std::count_if(stored.begin(), stored.end(), [&](int tag) {
        return std::none_of(run.attempts.begin(), run.attempts.end(), [tag](const SaveAttempt &a) { return a.tag == tag; });
    }));
    // Entries stored more than once under the same worker, day, shift and colour.
    const int doubled = count(data, "select count(*) from (select 1 from accounts_dep.smena group by w_id, data, "
                                    "smena, color having count(*) > 1) twice");
    // Unfolds each hours row into 31 days and compares each day with the summed time of its
    // records; a day with no records must hold 0.
    const int wrongDays = count(
        data, "select count(*) from accounts_dep.h_tabel h cross join generate_series(1, 31) day "
              "where (array[d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16, d17, d18, d19, "
              "d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31])[day] <> (select coalesce(sum(time), 0) "
              "from accounts_dep.smena s where s.w_id = h.w_id and s.smena = h.smena and extract(year from s.data) "
              "= h.year and extract(month from s.data) = h.month and extract(day from s.data) = day)");
    // Worker, shift and day combinations that have records but no hours row for their month.
    const int daysWithoutHours = count(
        data, "select count(*) from (select distinct w_id, smena, data from accounts_dep.smena) s where not exists "
              "(select 1 from accounts_dep.h_tabel h where h.w_id = s.w_id and h.smena = s.smena and h.month = "
              "extract(month from s.data) and h.year = extract(year from s.data))");

    QStringList counts;
    for (const auto &[name, n] : outcomes)
        counts << QStringLiteral("%1 %2").arg(name).arg(n);
    // Busy, lost, gone, changed and error outcomes. Tags are unique, so the set's size equals the
    // number saved: 3200 − 1800 − 1390 = 10.
    const int failed = int(run.attempts.size()) - int(reportedSaved.size()) - outcomes[QStringLiteral("duplicate")];
    std::printf("%s: %zu saves in %.2f s, %zu committed (%.0f committed saves/s); outcomes: %s; log %s\n", title,
                run.attempts.size(), run.seconds, reportedSaved.size(), reportedSaved.size() / run.seconds,
                qPrintable(counts.join(QStringLiteral(", "))), qPrintable(logPath));
    std::printf("  failed saves (neither saved nor a duplicate) %d; reported saved but missing %d; reported not "
                "saved but stored %d; duplicates of nothing stored %d; rows of no save %d; doubled entries %d; "
                "hours days unlike their records %d; days without an hours row %d\n",
                failed, savedMissing, failedStored, duplicateOfNothing, unknownRows, doubled, wrongDays,
                daysWithoutHours);
    // Failed saves do not make the check fail; only disagreement between the outcomes and the
    // database does.
    return savedMissing == 0 && failedStored == 0 && duplicateOfNothing == 0 && unknownRows == 0 && doubled == 0 &&
           wrongDays == 0 && daysWithoutHours == 0;
}

// pgbench with the same statements from as many clients, as many transactions each, from the
// same empty tables; its committed transactions per second.
double pgbenchFloor(DataModule &data, const QString &database, const QString &server, int rounds)
{
    // Starts from empty entry and hours tables each time, as the station run does.
    clearEntries(data);
    QTemporaryFile script;
    script.open();
    script.write(PgbenchScript);
    // Flushed so pgbench reads the whole script; the temporary file lasts until this function
    // returns.
    script.flush();
    QProcess pgbench;
    // -n skips pgbench's vacuum; 16 clients on 2 threads each run `rounds` transactions, as the
    // user sys.
    pgbench.start(QString::fromLatin1(PgBin) + QStringLiteral("/pgbench"),
                  {QStringLiteral("-n"), QStringLiteral("-h"), server, QStringLiteral("-U"), QStringLiteral("sys"),
                   QStringLiteral("-c"), QString::number(Stations), QStringLiteral("-j"), QStringLiteral("2"),
                   QStringLiteral("-t"), QString::number(rounds), QStringLiteral("-f"), script.fileName(), database});
    pgbench.waitForFinished(-1);
    const QString output = QString::fromUtf8(pgbench.readAllStandardOutput());
    const QRegularExpressionMatch tps = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(output);
    // Without a tps line, the error output is shown and 0 is returned, which main guards against
    // when dividing.
    if (!tps.hasMatch()) {
        std::fprintf(stderr, "pgbench: %s\n", qPrintable(QString::fromUtf8(pgbench.readAllStandardError())));
        return 0;
    }
    const int hoursRows = count(data, "select count(*) from accounts_dep.h_tabel");
    // A warning only: it means the `\if` branch never added an hours row, but the tps is still
    // returned.
    if (hoursRows == 0)
        std::fprintf(stderr, "pgbench added no hours rows\n");
    return tps.captured(1).toDouble();
}

// Ends a random station's session every few dozen milliseconds, and restarts the server once,
// abruptly, when half the saves are done.
void faults(const QString &connection, const QString &dataFolder, int total, const std::atomic<int> &done,
            const std::atomic<bool> &over, int &terminated, bool &restarted)
{
    DataModule killer(QStringLiteral("faults"));
    killer.connectTo(connection);
    // The fixed seed repeats the pauses; which session ends is chosen by the server's random().
    QRandomGenerator random(20240305);
    bool restartTried = false;
    while (!over) {
        // Pauses for 20 to 79 ms, since the upper bound is exclusive.
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(20, 80)));
        // Restarts once, when half of all saves are done: 1600 of 3200 with the defaults.
        if (!restartTried && done >= total / 2) {
            const QString pgCtl = QString::fromLatin1(PgBin) + QStringLiteral("/pg_ctl");
            QStringList command{pgCtl, QStringLiteral("-D"), dataFolder, QStringLiteral("-m"),
                                QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("-l"),
                                dataFolder + QStringLiteral("/server.log"), QStringLiteral("restart")};
            // The server refuses to run as root: its owner restarts it.
            if (geteuid() == 0)
                command = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
            // As root, runuser gets "-u postgres -- pg_ctl …"; otherwise pg_ctl is taken off the
            // front of the list and becomes the program.
            const QString program = geteuid() == 0 ? QStringLiteral("runuser") : command.takeFirst();
            restarted = QProcess::execute(program, command) == 0;
            if (!restarted)
                std::fprintf(stderr, "the server did not restart\n");
            restartTried = true;
            // No session is ended in the round that restarted the server.
            continue;
        }
        try {
            // Adds 0 or 1: the count of the backend picked, one random client session of this
            // database other than the killer's own.
            terminated += killer
                              .scalar(QStringLiteral(
                                  "select count(pg_terminate_backend(pid)) from (select pid from pg_stat_activity "
                                  "where datname = current_database() and backend_type = 'client backend' and pid <> "
                                  "pg_backend_pid() order by random() limit 1) one"))
                              .toInt();
        } catch (const DatabaseError &) {
            // The server is restarting; the next round connects again.
        }
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_load DATABASE SERVER [ROUNDS]\n"
                             "  PIECEWORK_BENCH_DATA names the cluster's data folder for the run with faults\n");
        return 2;
    }
    // Rounds default to 200 for each of the 16 stations.
    const int rounds = args.value(3, QStringLiteral("200")).toInt();
    const QString connection = connectionString(args.at(1), args.at(2));
    // The data folder is needed only for the run with faults.
    const QString dataFolder = qEnvironmentVariable("PIECEWORK_BENCH_DATA");
    const QDir logs(QCoreApplication::applicationDirPath());
    DataModule data(QStringLiteral("load"));
    try {
        data.connectTo(connection);
        prepare(data);

        const RunResult clean = runStations(connection, rounds, {});
        const QString cleanLog = logs.filePath(QStringLiteral("load-outcomes.csv"));
        writeLog(cleanLog, clean);
        const bool cleanTrue = checkRun(data, "without faults", clean, cleanLog);
        const int committed = int(std::count_if(clean.attempts.begin(), clean.attempts.end(),
                                                [](const SaveAttempt &a) { return a.outcome == QLatin1String("saved"); }));
        // One saved entry per shared round, plus every own entry: 200 + 8 × 200 = 1800.
        const int expected = rounds + (Stations - SharedStations) * rounds;

        std::vector<double> floors;
        for (int run = 0; run < FloorRuns; ++run)
            floors.push_back(pgbenchFloor(data, args.at(1), args.at(2), rounds));
        std::sort(floors.begin(), floors.end());
        // The middle value of three sorted runs.
        const double floor = floors[floors.size() / 2];
        const double ours = committed / clean.seconds;
        std::printf("%d stations x %d rounds: %.0f committed saves/s; pgbench with the same statements: %.0f tps "
                    "(median of %d, %.0f to %.0f); ratio %.2f; committed %d of the %d entries\n",
                    Stations, rounds, ours, floor, FloorRuns, floors.front(), floors.back(),
                    floor > 0 ? ours / floor : 0.0, committed, expected);

        // The clean results are already printed, but the benchmark still fails without the faulty
        // run.
        if (dataFolder.isEmpty()) {
            std::fprintf(stderr, "PIECEWORK_BENCH_DATA is not set: the run with faults needs the cluster's data "
                                 "folder\n");
            return 1;
        }
        // Removes what the last pgbench run left behind.
        clearEntries(data);
        int terminated = 0;
        bool restarted = false;
        const RunResult faulty =
            runStations(connection, rounds, [&](const std::atomic<int> &done, const std::atomic<bool> &over) {
                faults(connection, dataFolder, Stations * rounds, done, over, terminated, restarted);
            });
        const QString faultyLog = logs.filePath(QStringLiteral("load-faults-outcomes.csv"));
        writeLog(faultyLog, faulty);
        std::printf("with faults: %d sessions ended, server restarted %s\n", terminated, restarted ? "once" : "never");
        const bool faultyTrue = checkRun(data, "with faults", faulty, faultyLog);
        // The faulty run needs only agreement with the database, not every entry committed; the
        // server must also have restarted.
        return cleanTrue && committed == expected && faultyTrue && restarted ? 0 : 1;
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
}
