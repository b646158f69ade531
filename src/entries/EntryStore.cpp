#include "entries/EntryStore.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/LockTimeout.h"
#include "data/Transaction.h"
#include "entries/EntryRules.h"

#include <algorithm>
#include <set>

namespace {

const char *const DuplicateSql =
    "select count(id) as cnt from accounts_dep.SMENA where w_id=:w and o_id=:o and i_id=:i and data=:data "
    "and smena=:s and id<>:id and color=:color";
// The entry moment is the server's, the same clock for every workstation.
const char *const InsertSql =
    "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod,ok, "
    "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values(:w, :i, :o, :cena, "
    ":q::numeric, :b, :data, :s, :color, :time, now(), 'no', 0, 0, 0, 0, 0, 0)";
// The confirmation mark stays as it was.
const char *const UpdateSql =
    "update accounts_dep.SMENA set w_id=:w, i_id=:i, o_id=:o, cena=:cena, kol_vo=:q::numeric, brak=:b, "
    "data=:data, smena=:s, color=:color, time=:time, vvod=now(), prize=0, id_doc=0, id_doc_item=0, "
    "f_gds_qty_use=0, id_gds_use=0, id_cons_use=0 where id=:id";
// The product and the operation stay until the save ends; a delete of either waits and sees it.
const char *const ReferencesSql =
    "select count(*) as cnt from (select id from accounts_dep.izdel where id=:i for key share) product, "
    "(select id from accounts_dep.oper where id=:o for key share) operation";
// The same hold through the server's function, for accounts that may read the catalogue only.
const char *const HeldReferencesSql = "select accounts_dep.hold_entry_references(:i, :o) as cnt";
const char *const StoredSql = "select w_id, smena, data, vvod from accounts_dep.smena where id=:id";
const char *const DeleteSql = "delete from accounts_dep.smena where id=:id";
const char *const ConfirmSql = "update accounts_dep.smena set ok=:ok where id=:id";

struct StoredRecord
{
    WorkerDay day;
    QVariant version;
};

std::optional<StoredRecord> storedRecord(DataModule &data, int id)
{
    const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("stored"));
    query->setSql(QString::fromUtf8(StoredSql));
    query->setParam(QStringLiteral("id"), id);
    query->open();
    if (query->isEmpty())
        return std::nullopt;
    return StoredRecord{{query->value(QStringLiteral("w_id")).toInt(), query->value(QStringLiteral("smena")).toInt(),
                         query->value(QStringLiteral("data")).toDate()},
                        query->value(QStringLiteral("vvod"))};
}

bool sameVersion(const QVariant &stored, const QVariant &read)
{
    if (stored.isNull() || read.isNull())
        return stored.isNull() && read.isNull();
    return stored.toDateTime() == read.toDateTime();
}

// Locks the record's days and reads it again under them. Its days are known from a first read,
// so every lock is taken in one sorted order and two workstations never wait on each other in
// a circle. Empty when the record is gone; a record moved or saved since the grid read it
// comes back with `current` false.
struct LockedRecord
{
    std::optional<StoredRecord> stored;
    bool current = false;
};

LockedRecord lockRecord(DataModule &data, const ReadRecord &record, std::set<WorkerDay> &days)
{
    days.insert(record.shownDay);
    if (const std::optional<StoredRecord> first = storedRecord(data, record.id))
        days.insert(first->day);
    for (const WorkerDay &day : days)
        lockWorkerDay(data, day);
    LockedRecord locked{storedRecord(data, record.id)};
    locked.current =
        locked.stored && days.count(locked.stored->day) > 0 && sameVersion(locked.stored->version, record.version);
    return locked;
}

}  // namespace

SaveOutcome saveEntry(DataModule &data, const ShiftEntry &entry, const std::optional<ReadRecord> &changed)
{
    const WorkerDay joined{entry.worker, entry.shift, entry.date};
    std::set<WorkerDay> days{joined};
    Transaction transaction(data.connection());
    if (changed) {
        const LockedRecord locked = lockRecord(data, *changed, days);
        if (!locked.stored)
            return SaveOutcome::Gone;
        if (!locked.current)
            return SaveOutcome::ChangedElsewhere;
    } else {
        lockWorkerDay(data, joined);
    }
    const QVariantMap key{{QStringLiteral("w"), entry.worker},    {QStringLiteral("o"), entry.operation},
                          {QStringLiteral("i"), entry.product},   {QStringLiteral("data"), entry.date},
                          {QStringLiteral("s"), entry.shift},     {QStringLiteral("id"), changed ? changed->id : 0},
                          {QStringLiteral("color"), entry.colour}};
    holdReferences(data, QString::fromUtf8(data.hasRoleFunctions() ? HeldReferencesSql : ReferencesSql), key, 1,
                   QString::fromUtf8(GoneReferenceMessage));
    if (data.count(QString::fromUtf8(DuplicateSql), key) > 0)
        return SaveOutcome::Duplicate;
    QVariantMap values = key;
    values.insert(QStringLiteral("cena"), roundedToFourDecimals(entry.price));
    values.insert(QStringLiteral("q"), entry.quantity);
    values.insert(QStringLiteral("b"), entry.defects);
    values.insert(QStringLiteral("time"), entry.hours);
    data.execute(QString::fromUtf8(changed ? UpdateSql : InsertSql), values);
    // The day the record joins gets its hours row; a day it left keeps what it has.
    for (const WorkerDay &day : days)
        updateDayHours(data, day, day == joined ? MissingHoursRow::Insert : MissingHoursRow::Leave);
    transaction.commit();
    return SaveOutcome::Saved;
}

DeleteOutcome deleteEntry(DataModule &data, const ReadRecord &record)
{
    std::set<WorkerDay> days;
    Transaction transaction(data.connection());
    const LockedRecord locked = lockRecord(data, record, days);
    if (!locked.stored)
        return DeleteOutcome::Gone;
    if (!locked.current)
        return DeleteOutcome::ChangedElsewhere;
    data.execute(QString::fromUtf8(DeleteSql), {{QStringLiteral("id"), record.id}});
    updateDayHours(data, locked.stored->day, MissingHoursRow::Leave);
    transaction.commit();
    return DeleteOutcome::Deleted;
}

QVariant storedVersion(DataModule &data, int id)
{
    const std::optional<StoredRecord> stored = storedRecord(data, id);
    return stored ? stored->version : QVariant();
}

void setConfirmation(DataModule &data, int id, const QString &mark)
{
    data.execute(QString::fromUtf8(ConfirmSql), {{QStringLiteral("ok"), mark}, {QStringLiteral("id"), id}});
}
