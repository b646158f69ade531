#pragma once

#include "ui/Messages.h"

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
};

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

// The server's own planning and execution time of one statement, in milliseconds.
double serverTime(DataModule &data, const QString &sql, const QVariantMap &params);

double median(std::vector<double> values);

// Answers every message box silently, so a benchmark never waits for a person.
class SilentMessages : public Messages
{
public:
    void error(const QString &, const QString &) override {}
    void information(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
};
