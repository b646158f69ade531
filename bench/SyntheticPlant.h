#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

class DataModule;

// Size of a synthetic plant for the benchmarks.
struct Plant
{
    int workers = 200;
    int products = 500;
    int days = 365;
    // Days after which every worker moves on to other operations; 0: the same six all along.
    int rotationDays = 0;
};

// The rest of an ERP's person table, beside the plant's workers: customers, suppliers and
// former staff, none an employee, each with a code: some not a number, some repeating another's
// code or a worker's. The table is analysed afterwards.
void addErpPersons(DataModule &data, int count);

// Whether a measured figure meets its goal, printed beside it.
void printGoal(const char *what, double value, const char *unit, double limit);

// Every worker works every day up to `last` on shift 1 to 4 by turns, two records a day, on the
// six operations that are his;
// the hours table is filled in step. Empties the tables first.
void seedPlant(DataModule &data, const Plant &plant, const QDate &last);

// Last month, the busy month the report and hours benchmarks measure.
struct BusyMonth
{
    QDate first;  // its first day
    QDate next;   // the first day of this month
    int records = 0;
};
// Seeds the plant up to the end of last month and counts that month's records.
BusyMonth seedUpToLastMonth(DataModule &data, const Plant &plant);

// The server's own planning and execution time of one statement, in milliseconds, and what its
// sorts, hashes and aggregates wrote to disk for want of working memory, in kilobytes.
struct ServerRun
{
    double milliseconds = 0;
    double spilledKb = 0;
};
ServerRun serverRun(DataModule &data, const QString &sql, const QVariantMap &params);
double serverTime(DataModule &data, const QString &sql, const QVariantMap &params);

double median(std::vector<double> values);
