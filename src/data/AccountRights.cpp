#include "data/AccountRights.h"

#include "data/ConnectionString.h"
#include "data/RoleAccounts.h"

namespace {

// What every role's account may do.
const char *const EveryRole[] = {
    "grant usage on schema accounts_dep, cmn_contractor, hrms_movement, hrms_staffpos to %1",
    "grant select on accounts_dep.smena, accounts_dep.izdel, accounts_dep.vid_oper, accounts_dep.oper, "
    "accounts_dep.norm, accounts_dep.worker_card, accounts_dep.closed_month to %1",
    "grant select on cmn_contractor.person, hrms_movement.movement, hrms_staffpos.staffpos to %1",
    "grant execute on function accounts_dep.raise_build_stamp(integer, integer), "
    "accounts_dep.refresh_worker_cards(), accounts_dep.session_role(), accounts_dep.session_workstation(), "
    "accounts_dep.refuse_closed_month(integer, integer) to %1",
};

const char *const Accountant[] = {
    "grant select on accounts_dep.h_tabel, accounts_dep.history, accounts_dep.month_log to %1",
    // Only the month: who closed it and when are the server's.
    "grant insert (year, month) on accounts_dep.closed_month to %1",
};

const char *const Foreman[] = {
    "grant insert on accounts_dep.smena to %1",
    "grant execute on function accounts_dep.upkeep_day_hours(integer, integer, date, boolean), "
    "accounts_dep.hold_entry_references(integer, integer) to %1",
};

const char *const Warehouse[] = {
    "grant update (ok) on accounts_dep.smena to %1",
};

const char *const Administrator[] = {
    "grant insert, update, delete on accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.izdel, "
    "accounts_dep.vid_oper, accounts_dep.oper, accounts_dep.norm to %1",
    "grant select, insert, update, delete on accounts_dep.workers, accounts_dep.nomenkl to %1",
    "grant select on accounts_dep.h_tabel, accounts_dep.history, accounts_dep.month_log to %1",
    "grant insert (year, month), delete on accounts_dep.closed_month to %1",
    "grant execute on function accounts_dep.upkeep_day_hours(integer, integer, date, boolean), "
    "accounts_dep.hold_entry_references(integer, integer), "
    "accounts_dep.restart_key_generator(regclass, bigint) to %1",
};

template <size_t N>
void add(QStringList &statements, const char *const (&grants)[N], const QString &account)
{
    for (const char *grant : grants)
        statements << QString::fromLatin1(grant).arg(account);
}

}  // namespace

QStringList accountRightStatements()
{
    // Functions may be run by anyone unless taken from PUBLIC; the accounts get back the few
    // they need. Schema public belongs to the ERP and is left as it is: PostgreSQL 15 lets
    // PUBLIC create nothing there, and an older database's ERP users may rely on it.
    QStringList statements{
        QStringLiteral("revoke all on all functions in schema accounts_dep from public"),
        // The shared account of older builds keeps what it could run before.
        QStringLiteral("grant execute on all functions in schema accounts_dep to %1").arg(QLatin1String(ProgramRole)),
    };
    const QString gate = QString::fromLatin1(GateAccount);
    statements
        << QStringLiteral("grant usage on schema accounts_dep to %1").arg(gate)
        << QStringLiteral("grant select on accounts_dep.ver to %1").arg(gate)
        << QStringLiteral("grant execute on function accounts_dep.raise_build_stamp(integer, integer) to %1").arg(gate);
    for (const RoleAccount &account : roleAccounts()) {
        const QString name = QString::fromLatin1(account.name);
        add(statements, EveryRole, name);
        switch (account.role) {
        case Role::Accountant:
            add(statements, Accountant, name);
            break;
        case Role::Foreman:
            add(statements, Foreman, name);
            break;
        case Role::Warehouse:
            add(statements, Warehouse, name);
            break;
        case Role::Administrator:
            add(statements, Administrator, name);
            break;
        case Role::Unknown:
            break;
        }
    }
    return statements;
}
