#pragma once

#include "entries/HoursUpkeep.h"

#include <QDate>
#include <QString>
#include <QVariant>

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

// A record as the grid read it: a change or a delete works on this version of it only.
struct ReadRecord
{
    int id = 0;
    QVariant version;    // the entry moment (vvod) the grid showed; it changes with every save
    WorkerDay shownDay;  // the record's day as the grid showed it
};

enum class SaveOutcome {
    Saved,
    Duplicate,         // the same worker, operation, product, date, shift and colour exist
    Gone,              // the record was deleted on another workstation
    ChangedElsewhere,  // the record was saved on another workstation since it was read
};

enum class DeleteOutcome { Deleted, Gone, ChangedElsewhere };

inline const char *const DuplicateEntryMessage = "Позиция с такими параметрами уже заведена!";
inline const char *const GoneEntryMessage =
    "Запись удалена на другом рабочем месте, изменения не записаны. Введённые данные остались в окне: "
    "нажмите «Запись», чтобы добавить их как новую запись.";
inline const char *const ChangedEntryMessage =
    "Запись изменена на другом рабочем месте после того, как вы её открыли, и ваши изменения не записаны. "
    "Список обновлён. Нажмите «Запись» ещё раз, чтобы записать введённые данные поверх, или «Отмена», "
    "чтобы оставить запись как есть.";
inline const char *const GoneReferenceMessage =
    "Изделие или операция удалены на другом рабочем месте. Ничего не записано, введённые данные остались в "
    "окне: обновите списки и выберите их заново.";
inline const char *const ChangedBeforeDeleteMessage =
    "Запись изменена на другом рабочем месте после того, как список был прочитан, и не удалена. "
    "Список обновлён: проверьте запись и удалите её снова.";

// Adds a record (no `changed`) or changes the record `changed`. One transaction: the duplicate
// check, the write and the hours of every day the record leaves or joins commit together or
// not at all. The record's entry moment becomes the server's clock. Anything but Saved writes
// nothing; the caller tells the user, with no lock held. A database error rolls back and is
// rethrown; another workstation's lock held too long is a LockTimeout naming it; a product or
// operation deleted meanwhile is a DatabaseError with GoneReferenceMessage.
SaveOutcome saveEntry(DataModule &data, const ShiftEntry &entry, const std::optional<ReadRecord> &changed = {});

// Deletes the record and keeps the hours of its day, in one transaction; fails as saveEntry.
DeleteOutcome deleteEntry(DataModule &data, const ReadRecord &record);

// The record's version as stored now; null when it is gone.
QVariant storedVersion(DataModule &data, int id);

// Sets the confirmation mark of the record `id`: "ok" or "да" confirmed, "no" not. The mark is
// not a change of the record: its version stays.
void setConfirmation(DataModule &data, int id, const QString &mark);
