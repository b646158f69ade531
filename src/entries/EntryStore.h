#pragma once

#include "entries/HoursUpkeep.h"

#include <QDate>
#include <QString>

#include <optional>

class DataModule;

// What the entry dialog writes into one production record.
struct ShiftEntry
{
    int worker = 0;
    int product = 0;
    int operation = 0;
    double price = 0;  // final unit price; stored rounded to 4 decimals
    QString quantity;  // digits as typed
    int defects = 0;
    QDate date;
    int shift = 1;
    int colour = 0;
    int hours = 0;
};

enum class SaveOutcome { Saved, Duplicate };

inline const char *const DuplicateEntryMessage = "Позиция с такими параметрами уже заведена!";

// Adds a record (no `changed`) or changes the record `changed`, whose day as the grid shows it
// is `shownDay`. One transaction: the duplicate check, the write and the hours of every day the
// record leaves or joins commit together or not at all. A duplicate writes nothing; the caller
// tells the user, with no lock held. A database error rolls back and is rethrown.
SaveOutcome saveEntry(DataModule &data, const ShiftEntry &entry, const QDate &today,
                      std::optional<int> changed = std::nullopt, const std::optional<WorkerDay> &shownDay = {});

// Deletes the record `id` and keeps the hours of its day, in one transaction. `shownDay` is the
// record's day as the grid shows it. A record already gone changes nothing.
void deleteEntry(DataModule &data, int id, const WorkerDay &shownDay);

// Sets the confirmation mark of the record `id`: "ok" or "да" confirmed, "no" not.
void setConfirmation(DataModule &data, int id, const QString &mark);
