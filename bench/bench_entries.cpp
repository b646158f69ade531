// Seeds a synthetic plant and times one save of a production record and the loading of the
// four shift lists of a day, each beside the time the server itself needs for its statements.
#include "ConnectionString.h"
#include "DataModule.h"
#include "DatabaseError.h"
#include "Dataset.h"
#include "EntryStore.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Plant
{
    int workers = 200;
    int products = 500;
    int days = 365;
    int runs = 40;
};

class SilentMessages : public Messages
{
public:
    void error(const QString &, const QString &) override {}
    void information(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Every worker works every day of the period on shift 1 to 4 by turns, two records a day.
void seed(TDataModule6 &data, const Plant &plant, const QDate &last)
{
    data.execute(QStringLiteral("truncate accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.norm, "
                                "accounts_dep.oper, accounts_dep.izdel, accounts_dep.vid_oper, cmn_contractor.person"));
    data.execute(QStringLiteral("insert into cmn_contractor.person (s_code, s_caption, b_employee) "
                                "select 1000 + i, 'Рабочий ' || i, true from generate_series(1, :n) i"),
                 {{QStringLiteral("n"), plant.workers}});
    data.execute(QStringLiteral("insert into accounts_dep.izdel (marka, nom, massa) "
                                "select 'КР-' || i, 'КР-', 1 from generate_series(1, :n) i"),
                 {{QStringLiteral("n"), plant.products}});
    data.execute(QStringLiteral("insert into accounts_dep.vid_oper (vid) select 'Операция ' || i from generate_series(1, 3) i"));
    data.execute(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id, cena_new) "
                                "select v.id, 0, z.id, 1 from accounts_dep.izdel z cross join accounts_dep.vid_oper v"));
    data.execute(QStringLiteral("insert into accounts_dep.norm (o_id, norma, prize, price) "
                                "select id, 1, 0, 1 + (id % 7) from accounts_dep.oper union all "
                                "select id, 2, 0, 2 + (id % 5) from accounts_dep.oper"));
    data.execute(QStringLiteral(
                     "insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, ok,"
                     " vvod, prize, id_doc, id_doc_item, id_gds_use, id_cons_use, f_gds_qty_use) "
                     "select 1000 + w, o.i_id, o.id, 1.5, 10, 0, :last::date - d, 1 + (w + d) % 4, k, 4, 'no', now(), "
                     "0, 0, 0, 0, 0, 0 from generate_series(1, :w) w cross join generate_series(0, :d - 1) d "
                     "cross join generate_series(0, 1) k "
                     "join accounts_dep.oper o on o.id = (select min(id) from accounts_dep.oper) + (w * 7 + d + k) % :ops"),
                 {{QStringLiteral("last"), last},
                  {QStringLiteral("w"), plant.workers},
                  {QStringLiteral("d"), plant.days},
                  {QStringLiteral("ops"), plant.products * 3}});
    QString days;
    for (int day = 1; day <= 31; ++day)
        days += QStringLiteral(", coalesce(sum(time) filter (where extract(day from data) = %1), 0)").arg(day);
    QString columns;
    for (int day = 1; day <= 31; ++day)
        columns += QStringLiteral(", d%1").arg(day);
    data.execute(QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year%1) "
                                "select w_id, smena, extract(month from data), extract(year from data)%2 "
                                "from accounts_dep.smena group by 1, 2, 3, 4")
                     .arg(columns, days));
    data.execute(QStringLiteral("analyze"));
}

// The server's own planning and execution time of one statement, in milliseconds.
double serverTime(TDataModule6 &data, const QString &sql, const QVariantMap &params)
{
    Dataset explain(QStringLiteral("explain"), data.connectionName());
    explain.setSql(QStringLiteral("explain (analyze, timing off) ") + sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        explain.setParam(it.key(), it.value());
    explain.open();
    static const QRegularExpression time(QStringLiteral("(Planning|Execution) Time: ([0-9.]+) ms"));
    double total = 0;
    for (int row = 0; row < explain.recordCount(); ++row) {
        const QRegularExpressionMatch match = time.match(explain.row(row).value(0).toString());
        if (match.hasMatch())
            total += match.captured(2).toDouble();
    }
    return total;
}

void report(const char *what, double client, double server)
{
    std::printf("%-42s %9.3f ms   server %9.3f ms   ratio %6.2f\n", what, client, server, client / server);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_entries DATABASE SERVER [WORKERS PRODUCTS DAYS]\n");
        return 2;
    }
    Plant plant;
    plant.workers = args.value(3, QString::number(plant.workers)).toInt();
    plant.products = args.value(4, QString::number(plant.products)).toInt();
    plant.days = args.value(5, QString::number(plant.days)).toInt();
    SilentMessages silent;
    Messages::install(&silent);

    TDataModule6 data;
    try {
        data.connectTo(connectionString(args.at(1), args.at(2)));
        const QDate day = QDate::currentDate();
        QElapsedTimer seeding;
        seeding.start();
        seed(data, plant, day);
        const int records = data.count(QStringLiteral("select count(*) as cnt from accounts_dep.smena"), {});
        std::printf("plant: %d workers, %d products, %d days, %d records (seeded in %.1f s)\n", plant.workers,
                    plant.products, plant.days, records, seeding.elapsed() / 1000.0);
        for (int shift = 1; shift <= TDataModule6::ShiftCount; ++shift)
            data.Smena(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));

        // Loading the four shift lists of the day, as the main window does.
        std::vector<double> loads;
        std::vector<double> loadsServer;
        for (int run = 0; run < plant.runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            for (int shift = 1; shift <= TDataModule6::ShiftCount; ++shift) {
                Dataset &list = data.Smena(shift);
                list.close();
                list.setParam(QStringLiteral("data"), day);
                list.open();
            }
            loads.push_back(timer.nsecsElapsed() / 1e6);
            double server = 0;
            for (int shift = 1; shift <= TDataModule6::ShiftCount; ++shift) {
                server += serverTime(data, shiftListSql(shift),
                                     {{QStringLiteral("data"), day}, {QStringLiteral("ok"), QStringLiteral("ta")}});
            }
            loadsServer.push_back(server);
        }

        // One save of a new record: check, write, hours upkeep and the grid's reload.
        const int operation = data.count(QStringLiteral("select min(id) as cnt from accounts_dep.oper"), {});
        const int product = data.count(QStringLiteral("select i_id as cnt from accounts_dep.oper where id = :o"),
                                       {{QStringLiteral("o"), operation}});
        std::vector<double> saves;
        std::vector<double> savesServer;
        for (int run = 0; run < plant.runs; ++run) {
            const ShiftEntry entry{.worker = 1000 + 1 + run % plant.workers, .product = product,
                                   .operation = operation, .price = 1.5, .quantity = QStringLiteral("3"),
                                   .defects = 0, .date = day, .shift = 1, .colour = 500 + run, .hours = 2};
            QElapsedTimer timer;
            timer.start();
            saveEntry(data, entry, day);
            data.Smena(1).reopen();
            saves.push_back(timer.nsecsElapsed() / 1e6);

            // The same statements on the server, undone afterwards.
            const QVariantMap key{{QStringLiteral("w"), entry.worker}, {QStringLiteral("s"), 1},
                                  {QStringLiteral("data"), day},       {QStringLiteral("d"), day},
                                  {QStringLiteral("m"), day.month()},  {QStringLiteral("y"), day.year()},
                                  {QStringLiteral("o"), operation},    {QStringLiteral("i"), product},
                                  {QStringLiteral("color"), 900 + run}, {QStringLiteral("ok"), QStringLiteral("ta")}};
            data.beginTransaction();
            double server = serverTime(data, QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where "
                                                            "w_id=:w and o_id=:o and i_id=:i and data=:data and "
                                                            "smena=:s and id<>0 and color=:color"), key);
            server += serverTime(data, QStringLiteral("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo,"
                                                      " brak, data, smena, color, time, vvod, ok) values(:w, :i, :o,"
                                                      " 1.5, 3, 0, :data, :s, :color, 2, :data, 'no')"), key);
            server += serverTime(data, QStringLiteral("update accounts_dep.h_tabel set d%1=(select coalesce(sum(time), 0)"
                                                      " from accounts_dep.smena where w_id=:w and smena=:s and data=:d)"
                                                      " where w_id=:w and smena=:s and month=:m and year=:y")
                                           .arg(day.day()), key);
            server += serverTime(data, shiftListSql(1), key);
            data.rollback();
            savesServer.push_back(server);
        }
        report("four shift lists of one day", median(loads), median(loadsServer));
        report("one save (check, write, upkeep, reload)", median(saves), median(savesServer));
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
