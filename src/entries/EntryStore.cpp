#include "entries/EntryStore.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "entries/EntryRules.h"

#include <algorithm>
#include <set>

namespace {

const char *const DuplicateSql =
    "select count(id) as cnt from accounts_dep.SMENA where w_id=:w and o_id=:o and i_id=:i and data=:data "
    "and smena=:s and id<>:id and color=:color";
const char *const InsertSql =
    "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod,ok, "
    "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values(:w, :i, :o, :cena, "
    ":q::numeric, :b, :data, :s, :color, :time, :vvod, 'no', 0, 0, 0, 0, 0, 0)";
// The confirmation mark stays as it was.
const char *const UpdateSql =
    "update accounts_dep.SMENA set w_id=:w, i_id=:i, o_id=:o, cena=:cena, kol_vo=:q::numeric, brak=:b, "
    "data=:data, smena=:s, color=:color, time=:time, vvod=:vvod, prize=0, id_doc=0, id_doc_item=0, "
    "f_gds_qty_use=0, id_gds_use=0, id_cons_use=0 where id=:id";

const char *const ConfirmSql = "update accounts_dep.smena set ok=:ok where id=:id";

// The record's day as stored now; another workstation may have moved it since the grid was read.
std::optional<WorkerDay> storedDay(DataModule &data, int id)
{
    Dataset &control = data.Control();
    control.setSql(QStringLiteral("select w_id, smena, data from accounts_dep.smena where id=:id"));
    control.setParam(QStringLiteral("id"), id);
    control.open();
    std::optional<WorkerDay> day;
    if (!control.isEmpty()) {
        day = WorkerDay{control.value(QStringLiteral("w_id")).toInt(), control.value(QStringLiteral("smena")).toInt(),
                        control.value(QStringLiteral("data")).toDate()};
    }
    control.close();
    return day;
}

// Takes the days' locks in their fixed order before anything is read, so two workstations
// never wait on each other in a circle.
void lockDays(DataModule &data, const std::set<WorkerDay> &days)
{
    for (const WorkerDay &day : days)
        lockWorkerDay(data, day);
}

// Brings the record's stored day into the locked set when it differs from the shown one.
void lockStoredDay(DataModule &data, std::set<WorkerDay> &days, const std::optional<WorkerDay> &stored)
{
    if (stored && days.insert(*stored).second)
        lockWorkerDay(data, *stored);
}

}  // namespace

SaveOutcome saveEntry(DataModule &data, const ShiftEntry &entry, const QDate &today, std::optional<int> changed,
                      const std::optional<WorkerDay> &shownDay)
{
    const WorkerDay joined{entry.worker, entry.shift, entry.date};
    std::set<WorkerDay> days{joined};
    if (shownDay)
        days.insert(*shownDay);
    Transaction transaction(data.connection());
    lockDays(data, days);
    if (changed)
        lockStoredDay(data, days, storedDay(data, *changed));
    const QVariantMap key{{QStringLiteral("w"), entry.worker},    {QStringLiteral("o"), entry.operation},
                          {QStringLiteral("i"), entry.product},   {QStringLiteral("data"), entry.date},
                          {QStringLiteral("s"), entry.shift},     {QStringLiteral("id"), changed.value_or(0)},
                          {QStringLiteral("color"), entry.colour}};
    if (data.count(QString::fromUtf8(DuplicateSql), key) > 0)
        return SaveOutcome::Duplicate;
    QVariantMap values = key;
    values.insert(QStringLiteral("cena"), roundedToFourDecimals(entry.price));
    values.insert(QStringLiteral("q"), entry.quantity);
    values.insert(QStringLiteral("b"), entry.defects);
    values.insert(QStringLiteral("time"), entry.hours);
    values.insert(QStringLiteral("vvod"), today);
    data.execute(QString::fromUtf8(changed ? UpdateSql : InsertSql), values);
    // The day the record joins gets its hours row; a day it left keeps what it has.
    for (const WorkerDay &day : days)
        updateDayHours(data, day, day == joined ? MissingHoursRow::Insert : MissingHoursRow::Leave);
    transaction.commit();
    return SaveOutcome::Saved;
}

void deleteEntry(DataModule &data, int id, const WorkerDay &shownDay)
{
    std::set<WorkerDay> days{shownDay};
    Transaction transaction(data.connection());
    lockDays(data, days);
    const std::optional<WorkerDay> stored = storedDay(data, id);
    if (!stored)
        return;
    lockStoredDay(data, days, stored);
    Command &remove = data.DelSmena();
    remove.setSql(QStringLiteral("delete from accounts_dep.smena where id=:id"));
    remove.setParam(QStringLiteral("id"), id);
    remove.execute();
    updateDayHours(data, *stored, MissingHoursRow::Leave);
    transaction.commit();
}

void setConfirmation(DataModule &data, int id, const QString &mark)
{
    data.execute(QString::fromUtf8(ConfirmSql), {{QStringLiteral("ok"), mark}, {QStringLiteral("id"), id}});
}
