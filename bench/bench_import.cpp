// Imports a legacy source with a million production records and the other tables at plant size,
// and sets its rows per second beside a bare insert … select of the same records inside
// PostgreSQL, the floor no client can go below.
#include "SyntheticPlant.h"
#include "data/OdbcConnection.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Transaction.h"
#include "import/LegacyImport.h"
#include "support/LegacySource.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// The column list used as both the target and the source list of the floor's insert … select, so
// the two lists always match in count and order.
const char *const SmenaColumns = "id, w_id, i_id, o_id, kol_vo, brak, smena, color, cena, ok, data, time, vvod";

// The legacy tables of a plant with `workers` and `products`: six operations a product, a
// year of hours on three shifts.
void fillLegacy(LegacySource &legacy, int workers, int products)
{
    // One buffer is reused for each legacy table in turn and cleared between them; `names` and
    // `operations` are filled in the same loop as IZDEL, so they get buffers of their own.
    QVector<QVector<QVariant>> rows;
    for (int id = 1; id <= workers; ++id)
        rows.push_back({id, QStringLiteral("Работник %1").arg(id), QStringLiteral("ул. Заводская, %1").arg(id)});
    legacy.add(QStringLiteral("WORKERS"), {"ID", "FIO", "ADDR"}, rows);
    rows.clear();
    for (int id = 1; id <= 20; ++id)
        rows.push_back({id, QStringLiteral("Операция %1").arg(id)});
    legacy.add(QStringLiteral("VID_OPER"), {"ID", "VID"}, rows);
    rows.clear();
    QVector<QVector<QVariant>> names;
    QVector<QVector<QVariant>> operations;
    for (int id = 1; id <= products; ++id) {
        // The mass cycles through 1.5 … 7.5 with the product id: product 3 gives 4.5, and product
        // 7 gives 1.5 again.
        rows.push_back({id, QStringLiteral("ИЗ-%1").arg(id), QStringLiteral("Изделие %1").arg(id), 1.5 + id % 7});
        // The code takes id % 1000, so above a thousand products the codes repeat (products 1 and
        // 1001 both get ИЗ-1), and product 1000 gets ИЗ-0; the default 500 products stay distinct.
        names.push_back({QStringLiteral("Изделие %1").arg(id), QStringLiteral("ИЗ-%1").arg(id % 1000)});
        for (int type = 1; type <= 6; ++type)
            operations.push_back({(id - 1) * 6 + type, type, type % 2, QStringLiteral("%1.25").arg(type), id});
    }
    legacy.add(QStringLiteral("IZDEL"), {"ID", "MARKA", "nom", "massa"}, rows);
    legacy.add(QStringLiteral("NOMENKL"), {"Nom", "marka"}, names);
    legacy.add(QStringLiteral("OPER"), {"ID", "VID", "NAIMEN", "CENA", "I_ID"}, operations);
    rows.clear();
    QStringList hoursColumns{"id", "w_id", "smena", "month", "year"};
    for (int day = 1; day <= 31; ++day)
        hoursColumns << QStringLiteral("d%1").arg(day);
    for (int worker = 1; worker <= workers; ++worker) {
        for (int shift = 1; shift <= 3; ++shift) {
            for (int month = 1; month <= 12; ++month) {
                // Ids follow the row count, giving 1 … workers × 36 with no gaps, which is 7200
                // rows for the default 200 workers.
                QVector<QVariant> row{rows.size() + 1, worker, shift, month, 2024};
                for (int day = 1; day <= 31; ++day)
                    row << (day + worker) % 3 * 4;
                rows.push_back(row);
            }
        }
    }
    legacy.add(QStringLiteral("H_TABEL"), hoursColumns, rows);
}

double seconds(const QElapsedTimer &timer)
{
    // Converts nanoseconds to seconds as a double, so short runs keep their fraction.
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Database and server are required; a missing argument exits with 2, and a non-numeric
    // optional count reads as 0.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_import DATABASE SERVER [RECORDS WORKERS PRODUCTS]\n");
        return 2;
    }
    const int records = args.value(3, QStringLiteral("1000000")).toInt();
    const int workers = args.value(4, QStringLiteral("200")).toInt();
    const int products = args.value(5, QStringLiteral("500")).toInt();
    DataModule data;
    try {
        data.connectTo(connectionString(args.at(1), args.at(2)));
        LegacySource legacy;
        fillLegacy(legacy, workers, products);
        // public.smena holds the floor's source records; dropping it first lets a run after a
        // failed one start fresh.
        data.execute(QStringLiteral("drop table if exists public.smena"));
        // The server generates every record from s alone. For s = 7 with 200 workers the row is
        // w_id 8, kol_vo 7, brak 1, smena 4, color 2, cena 8.75, data 2020-01-08, time 7 and vvod
        // 08:07.
        data.execute(QStringLiteral("create table public.smena as select s as id, 1 + s % :workers as w_id, "
                                    "1 + s % :products as i_id, 1 + s % (6 * :products) as o_id, s % 50 as kol_vo, "
                                    "(s % 3)::smallint as brak, (1 + s % 4)::smallint as smena, s % 5 as color, "
                                    "1.25 * (s % 9) as cena, 'no'::varchar(255) as ok, "
                                    "date '2020-01-01' + s % 1500 as data, s % 12 as time, "
                                    "timestamp '2020-01-01 08:00' + s * interval '1 minute' as vvod "
                                    "from generate_series(1, :records) s"),
                     {{QStringLiteral("workers"), workers},
                      {QStringLiteral("products"), products},
                      {QStringLiteral("records"), records}});
        // The key is added after the rows are filled, so the floor's `order by id` reads an
        // indexed table.
        data.execute(QStringLiteral("alter table public.smena add primary key (id)"));
        data.execute(QStringLiteral("analyze public.smena"));

        OdbcConnection source(QStringLiteral("legacy"),
                              LegacyImport::legacyConnectionString(QLatin1String(LegacySource::Dsn),
                                                                   QLatin1String(LegacyImport::DefaultPassword)));
        LegacyImport import(source, data);
        double smenaSeconds = 0;
        double importSeconds = 0;
        qint64 rows = 0;
        // The first run fills the tables, the second replaces them: the case a user repeats.
        for (int run = 0; run < 2; ++run) {
            QElapsedTimer whole;
            QElapsedTimer smena;
            whole.start();
            // The smena timer starts at the first report for accounts_dep.smena with nothing done
            // yet, so it leaves out the tables imported before it; the callback returns true on
            // every report.
            const QVector<ImportTableCount> counts = import.run([&smena](const ImportProgress &progress) {
                if (progress.table == QLatin1String("accounts_dep.smena") && progress.done == 0)
                    smena.start();
                return true;
            });
            // Both times are overwritten on each run, so only the second run, the replacing one,
            // is printed.
            importSeconds = seconds(whole);
            smenaSeconds = seconds(smena);
            rows = 0;
            for (const ImportTableCount &count : counts)
                rows += count.imported;
        }

        // The floor: the same records moved by the server alone, into a table as full as before.
        double floorSeconds = 1e9;
        for (int run = 0; run < 2; ++run) {
            QElapsedTimer timer;
            timer.start();
            Transaction transaction(data.connection());
            // Clears what the import wrote inside the same transaction, so the copied ids cannot
            // collide with it and the measured time includes one commit.
            data.execute(QStringLiteral("delete from accounts_dep.smena where id>0"));
            data.execute(QStringLiteral("insert into accounts_dep.smena (%1) select %1 from public.smena order by id")
                             .arg(QLatin1String(SmenaColumns)));
            transaction.commit();
            // The faster of the two runs is kept as the floor.
            floorSeconds = std::min(floorSeconds, seconds(timer));
        }
        std::printf("legacy source: %lld rows, %d production records, %d workers, %d products\n", rows, records,
                    workers, products);
        std::printf("whole import               %8.2f s  %10.0f rows/s\n", importSeconds, rows / importSeconds);
        std::printf("production records         %8.2f s  %10.0f rows/s\n", smenaSeconds, records / smenaSeconds);
        std::printf("insert … select (floor)    %8.2f s  %10.0f rows/s\n", floorSeconds, records / floorSeconds);
        // Above 1, this is how many times slower the import is than the server alone: 8 s against
        // 2 s prints 4.00.
        std::printf("ratio records / floor      %8.2f\n", smenaSeconds / floorSeconds);
        std::printf("ratio whole import / floor %8.2f\n", importSeconds / floorSeconds);
        // The helper table is dropped only when every step succeeded; after an error, the drop at
        // the start of the next run removes it.
        data.execute(QStringLiteral("drop table public.smena"));
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
