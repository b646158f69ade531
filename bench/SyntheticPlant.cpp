/*
 * Fills the production tables with a synthetic plant and measures statements on the PostgreSQL
 * server for the benchmarks. Seeding empties the tables, then builds workers, products,
 * operations, norms and production records entirely in SQL from generate_series. It then derives
 * the monthly hours table from the records and refreshes planner statistics. Server timings run a
 * statement under EXPLAIN ANALYZE and read its reported times and disk spills from the plan text.
 */
#include "SyntheticPlant.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "reports/ReportLauncher.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <tuple>

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Sorts a copy and takes the element at size/2: for an even count that is the upper of the two
    // middle values ({1,2,3,4} gives 3), and it is 0 when empty.
    return values.empty() ? 0 : values[values.size() / 2];
}

void seedPlant(DataModule &data, const Plant &plant, const QDate &last)
{
    // One truncate empties all seven tables, so a reseed starts from nothing.
    data.execute(QStringLiteral("truncate accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.norm, "
                                "accounts_dep.oper, accounts_dep.izdel, accounts_dep.vid_oper, cmn_contractor.person"));
    data.execute(QStringLiteral("insert into cmn_contractor.person (s_code, s_caption, b_employee) "
                                "select 1000 + i, 'Рабочий ' || i, true from generate_series(1, :n) i"),
                 {{QStringLiteral("n"), plant.workers}});
    data.execute(QStringLiteral("insert into accounts_dep.izdel (marka, nom, massa) "
                                "select 'КР-' || i, 'Группа ' || i % 25, 0.1 + i % 9 from generate_series(1, :n) i"),
                 {{QStringLiteral("n"), plant.products}});
    data.execute(
        QStringLiteral("insert into accounts_dep.vid_oper (vid) select 'Операция ' || i from generate_series(1, 3) i"));
    // Each product gets one operation of each of the three kinds, three per product, which is the
    // :ops count used below.
    data.execute(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id, cena_new) "
                                "select v.id, (z.id + v.id) % 2, z.id, 1 from accounts_dep.izdel z "
                                "cross join accounts_dep.vid_oper v"));
    data.execute(QStringLiteral("insert into accounts_dep.norm (o_id, norma, prize, price) "
                                "select id, 1, 0, 1 + (id % 7) from accounts_dep.oper union all "
                                "select id, 2, 0, 2 + (id % 5) from accounts_dep.oper"));
    // Two records (k = 0, 1) per worker per day, dated back from :last. The shift depends only on
    // worker and day, so both records of a day fall on one shift. The operation is an offset from
    // the smallest operation id: w*37 plus ((d+k)%6)*11 cycles through six operations per worker;
    // worker 1 on day 0 gets offsets 37 and 48. With a rotation, every :rotation days the offset
    // moves by 101. The join finds a row only where operation ids run consecutively from the
    // smallest.
    data.execute(
        QStringLiteral(
            "insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, ok,"
            " vvod, prize, id_doc, id_doc_item, id_gds_use, id_cons_use, f_gds_qty_use) "
            "select 1000 + w, o.i_id, o.id, 1.5, 10, 0, :last::date - d, 1 + (w + d) % 4, k, 4, 'no', now(), "
            "0, 0, 0, 0, 0, 0 from generate_series(1, :w) w cross join generate_series(0, :d - 1) d "
            "cross join generate_series(0, 1) k "
            "join accounts_dep.oper o on o.id = (select min(id) from accounts_dep.oper)"
            " + (w * 37 + ((d + k) % 6) * 11 + case when :rotation > 0 then d / :rotation * 101 else 0 end) % :ops"),
        {{QStringLiteral("last"), last},
         {QStringLiteral("w"), plant.workers},
         {QStringLiteral("d"), plant.days},
         {QStringLiteral("ops"), plant.products * 3},
         {QStringLiteral("rotation"), plant.rotationDays}});
    // One summing expression per day of the month, 1 to 31, and the matching column list d1 to
    // d31, filled in the same order into the two placeholders.
    QString days;
    for (int day = 1; day <= 31; ++day)
        days += QStringLiteral(", coalesce(sum(time) filter (where extract(day from data) = %1), 0)").arg(day);
    QString columns;
    for (int day = 1; day <= 31; ++day)
        columns += QStringLiteral(", d%1").arg(day);
    // Each group of worker, shift, month and year becomes one row; with 4 hours a record and both
    // of a day's records on one shift, a worked day shows 8.
    data.execute(QStringLiteral("insert into accounts_dep.h_tabel (w_id, smena, month, year%1) "
                                "select w_id, smena, extract(month from data), extract(year from data)%2 "
                                "from accounts_dep.smena group by 1, 2, 3, 4")
                     .arg(columns, days));
    // Refreshes planner statistics after the bulk load, so timed queries plan on current row
    // counts.
    data.execute(QStringLiteral("analyze"));
}

void addErpPersons(DataModule &data, int count)
{
    // Codes by i: every tenth is 'K-' plus i. When i%10 = 1 the code is a nine-digit zero-padded
    // number, e.g. i = 11 gives '002000010'. When i%50 = 2 it is 1000 + i%200 + 1, e.g. 1003 for
    // both i = 2 and i = 202, within the range of worker codes. The rest get 2000000 + i.
    data.execute(QStringLiteral("insert into cmn_contractor.person (s_code, s_caption, b_employee) "
                                "select case when i % 10 = 0 then 'K-' || i "
                                "when i % 10 = 1 then lpad((2000000 + i - 1)::text, 9, '0') "
                                "when i % 50 = 2 then (1000 + i % 200 + 1)::text "
                                "else (2000000 + i)::text end, 'Контрагент ' || i, false "
                                "from generate_series(1, :n) i"),
                 {{QStringLiteral("n"), count}});
    data.execute(QStringLiteral("analyze cmn_contractor.person"));
}

void printGoal(const char *what, double value, const char *unit, double limit)
{
    // Met when the value is at most the limit.
    std::printf("  goal %-52s %9.2f%s  (at most %.2f%s)  %s\n", what, value, unit, limit, unit,
                value <= limit ? "met" : "NOT MET");
}

BusyMonth seedUpToLastMonth(DataModule &data, const Plant &plant)
{
    BusyMonth month;
    // previousMonth gives the first day of last month and the first of this one; seeding runs
    // through the day before the latter.
    std::tie(month.first, month.next) = previousMonth(QDate::currentDate());
    seedPlant(data, plant, month.next.addDays(-1));
    // Half-open range, so the first of this month is not counted.
    month.records = data.count(QStringLiteral("select count(*) as cnt from accounts_dep.smena "
                                              "where data >= :a and data < :b"),
                               {{QStringLiteral("a"), month.first}, {QStringLiteral("b"), month.next}});
    return month;
}

ServerRun serverRun(DataModule &data, const QString &sql, const QVariantMap &params)
{
    // EXPLAIN ANALYZE executes the statement, so a write takes effect unless the caller undoes it
    // in a transaction; TIMING OFF drops per-node timing but keeps the totals.
    Dataset explain(QStringLiteral("explain"), data);
    explain.setSql(QStringLiteral("explain (analyze, timing off) ") + sql);
    explain.setParams(params);
    explain.open();
    // Planning and execution times add into one figure, and every Disk or Disk Usage line across
    // the plan's nodes adds to the spill.
    static const QRegularExpression time(QStringLiteral("(Planning|Execution) Time: ([0-9.]+) ms"));
    static const QRegularExpression disk(QStringLiteral("Disk(?: Usage)?: ([0-9]+)kB"));
    ServerRun run;
    // Each row is one line of plan text, in the first column.
    for (int row = 0; row < explain.recordCount(); ++row) {
        const QString line = explain.row(row).value(0).toString();
        const QRegularExpressionMatch match = time.match(line);
        if (match.hasMatch())
            run.milliseconds += match.captured(2).toDouble();
        const QRegularExpressionMatch spill = disk.match(line);
        if (spill.hasMatch())
            run.spilledKb += spill.captured(1).toDouble();
    }
    return run;
}

double serverTime(DataModule &data, const QString &sql, const QVariantMap &params)
{
    return serverRun(data, sql, params).milliseconds;
}
