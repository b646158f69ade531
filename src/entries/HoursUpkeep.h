#pragma once

#include <QDate>

class DataModule;

// One worker's hours of one shift on one date: the unit the hours table keeps per day column.
struct WorkerDay
{
    int worker = 0;
    int shift = 0;
    QDate date;

    friend bool operator==(const WorkerDay &, const WorkerDay &) = default;
    friend bool operator<(const WorkerDay &a, const WorkerDay &b);
};

// Day column of the hours table for a day of the month: "d1" … "d31".
QString dayColumn(int day);

// Waits, inside the open transaction, until no other workstation works on this worker's day;
// the lock ends with the transaction. Anything that checks or writes a day's records takes it
// first, before reading them. It also waits for a rebuild of the day's month. A wait that runs
// out throws LockTimeout naming the day or the month's rebuild.
void lockWorkerDay(DataModule &data, const WorkerDay &day);

// Waits, inside the open transaction, until no save, delete or other rebuild works on the
// month of `day`, and keeps them all waiting until the transaction ends: a rebuild's lock. A
// wait that runs out throws LockTimeout (HeldLock::MonthInUse).
void lockWholeMonth(DataModule &data, const QDate &day);

enum class MissingHoursRow { Insert, Leave };

// Sets the day column of the worker's hours row for that shift and month to the total hours of
// the worker's records of that shift and date. A missing row is inserted after a save and left
// missing after a delete. Runs inside the caller's transaction, after lockWorkerDay.
void updateDayHours(DataModule &data, const WorkerDay &day, MissingHoursRow missing);
