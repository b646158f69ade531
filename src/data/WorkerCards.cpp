#include "data/WorkerCards.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/Transaction.h"

#include <QRegularExpression>

namespace {

const char *const WorkerCardsTable = "accounts_dep.worker_card";

// What the person table looks like without reading it: its newest id through its primary key,
// and the server's counters of rows written and removed (with this session's own, which the
// server counts only later). Where the server keeps no counters the signature never repeats,
// so the cards are taken anew every time.
const char *const PersonSignatureSql =
    "select concat_ws('/', person.oid, (select max(id) from cmn_contractor.person),\n"
    "  pg_stat_get_tuples_inserted(person.oid) + pg_stat_get_xact_tuples_inserted(person.oid),\n"
    "  pg_stat_get_tuples_updated(person.oid) + pg_stat_get_xact_tuples_updated(person.oid),\n"
    "  pg_stat_get_tuples_deleted(person.oid) + pg_stat_get_xact_tuples_deleted(person.oid),\n"
    "  pg_stat_get_live_tuples(person.oid),\n"
    "  case when current_setting('track_counts') = 'off' then clock_timestamp() end)\n"
    "from (select 'cmn_contractor.person'::regclass::oid) person(oid)";

const char *const CurrentCardsSql = "select count(*) as cnt from accounts_dep.person_signature where signature = (%1)";

const char *const LockCardsSql = "lock table accounts_dep.worker_card in exclusive mode";

// The connection keeps the cards statement's plan, made when the cards may have been few: a
// nested loop over thousands of cards would then hold the lock above, and every list, for many
// minutes. Without nested loops the cards are matched by hashing, whatever the estimates.
const char *const HashCardsSql = "set local enable_nestloop = off";

// One card per code: the code's digits, read only when the whole code is digits with blanks
// around (checked first by a cheap pattern, then the digits taken; beyond 18 significant digits
// no number is meant), the employee's card first, then the lowest id. Codes no card carries
// any more leave, the others are written only where the name changed; returns how many cards
// changed. The server's function refresh_worker_cards (db/schema) does the same for databases
// that have it: the two change together.
const char *const TakeCardsSql =
    "with cards as (\n"
    "  select distinct on (code) code, s_caption from (\n"
    "    select case when digits = '' then 0 when length(digits) <= 18 then digits::bigint end as code,\n"
    "           s_caption, b_employee, id from (\n"
    "      select ltrim(substring(s_code from '[0-9]+'), '0') as digits, s_caption, b_employee, id\n"
    "      from cmn_contractor.person where s_code ~ '^[[:space:]]*[0-9]+[[:space:]]*$') coded) parsed\n"
    "  where code is not null\n"
    "  order by code, b_employee desc nulls last, id),\n"
    "gone as (delete from accounts_dep.worker_card card\n"
    "         where not exists (select 1 from cards where cards.code = card.code) returning 1),\n"
    "written as (insert into accounts_dep.worker_card (code, s_caption) select code, s_caption from cards\n"
    "            on conflict (code) do update set s_caption = excluded.s_caption\n"
    "            where worker_card.s_caption is distinct from excluded.s_caption returning 1)\n"
    "select (select count(*) from gone) + (select count(*) from written) as cnt";
// Sessions keep the plans of the statements that read the cards: a plan made while the cards
// were few reads them as if they still were until their statistics are taken again. Taken at
// once when many changed, as the server's own upkeep counts a table changed enough.
const char *const ManyCardsChangedSql =
    "select (:changed > 50 + 0.1 * greatest(reltuples, 0))::int as cnt from pg_class "
    "where oid = 'accounts_dep.worker_card'::regclass";
const char *const TakeStatisticsSql = "analyze accounts_dep.worker_card";
// The same refresh as the server's own function, which every role account may run.
const char *const RefreshSql = "select accounts_dep.refresh_worker_cards()";

const char *const ForgetSignatureSql = "delete from accounts_dep.person_signature";
const char *const KeepSignatureSql = "insert into accounts_dep.person_signature (signature) values (:signature)";

// Statements of their own, not the module's shared ones: a refresh runs in the middle of
// another statement's turn.
bool cardsAreCurrent(DataModule &data)
{
    Dataset current(QStringLiteral("worker_cards_current"), data);
    current.setSql(QString::fromUtf8(CurrentCardsSql).arg(QString::fromUtf8(PersonSignatureSql)));
    current.open();
    return current.value(0, QStringLiteral("cnt")).toInt() > 0;
}

void run(DataModule &data, const char *sql, const QVariantMap &params = {})
{
    Command command(QStringLiteral("worker_cards"), data);
    command.setSql(QString::fromUtf8(sql));
    command.setParams(params);
    command.execute();
}

}  // namespace

QString workerCardsSql()
{
    return QString::fromUtf8(WorkerCardsTable);
}

bool readsWorkerCards(const QString &sql)
{
    static const QRegularExpression table(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(WorkerCardsTable)),
                                          QRegularExpression::CaseInsensitiveOption);
    return sql.contains(table);
}

void keepWorkerCardsCurrent(DataModule &data)
{
    // The server's function goes in the same round trip as the statement that reads the cards.
    if (data.hasRoleFunctions()) {
        data.connection().sendAhead(RefreshSql);
        return;
    }
    if (cardsAreCurrent(data))
        return;
    Transaction refresh(data.connection());
    run(data, LockCardsSql);
    // Another station may have taken the same change while this one waited.
    if (cardsAreCurrent(data))
        return;
    // The signature before the cards: a change made meanwhile makes the next check fail.
    Dataset signature(QStringLiteral("person_signature"), data);
    signature.setSql(QString::fromUtf8(PersonSignatureSql));
    signature.open();
    run(data, HashCardsSql);
    const int changed = data.count(QString::fromUtf8(TakeCardsSql), {});
    if (data.count(QString::fromUtf8(ManyCardsChangedSql), {{QStringLiteral("changed"), changed}}) > 0)
        run(data, TakeStatisticsSql);
    run(data, ForgetSignatureSql);
    run(data, KeepSignatureSql, {{QStringLiteral("signature"), signature.firstValue()}});
    refresh.commit();
}

SharedWorkerCardsCheck::SharedWorkerCardsCheck(DataModule &data)
    : m_data(data)
{
    m_data.shareWorkerCardsCheck(true);
}

SharedWorkerCardsCheck::~SharedWorkerCardsCheck()
{
    m_data.shareWorkerCardsCheck(false);
}
