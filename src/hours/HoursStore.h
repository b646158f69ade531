#pragma once

#include <QString>

class DataModule;

// Rebuilds every shift of a month of the hours table from the production records: afterwards
// the month holds one row per worker and shift with records in it, each day the total of
// their hours that date. One transaction: on failure the month stays as it was. Waits for
// saves, deletes and rebuilds of the month on other workstations, and they wait for it; past
// the data module's write lock timeout it gives up with LockTimeout (HeldLock::MonthInUse).
// Returns the number of hours rows the month has afterwards.
int rebuildMonth(DataModule &data, int month, int year);

// How many workers the month of the hours table has rows for, in any shift.
int monthWorkerCount(DataModule &data, int month, int year);

// The statement that fills an emptied month with its rows in one go; :m, :y, :first, :next.
QString rebuildMonthSql();
