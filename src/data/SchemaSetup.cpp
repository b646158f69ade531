/*
 * Checks a plant database against what the program needs and, in apply mode, builds it.
 * setUpSchema does all its work inside one Transaction opened on the DataModule's connection. It
 * first records which ERP tables, columns and types exist, whether the program's role exists, and
 * the recorded schema version. It then runs every schema step and compares a catalogue snapshot of
 * accounts_dep taken before and after. Only when the role and every ERP object are present does it
 * grant rights, create accounts and grant their rights. It commits only in apply mode.
 */
#include "data/SchemaSetup.h"

#include "data/AccountRights.h"
#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/RoleAccounts.h"
#include "data/SchemaSteps.h"
#include "data/Transaction.h"

#include <QMap>

namespace {

// The ERP's objects the program's statements read; it never writes or creates them.
struct ErpTable
{
    // A schema-qualified name, passed as text to to_regclass in the existence, column and read
    // checks.
    const char *table;
    // Each column is looked up in pg_attribute only when the table itself was found.
    QStringList columns;
};
// grantAccountRights also uses this list to check, for each role account, every ERP table it must
// read.
const ErpTable ErpTables[] = {
    {"cmn_contractor.person", {"id", "s_code", "s_caption", "b_employee"}},
    {"hrms_movement.movement", {"id_employee", "id_staffpos", "d_begin", "d_end"}},
    {"hrms_staffpos.staffpos", {"id", "s_caption"}},
};
// Checked with to_regtype, each reported as "type name".
const char *const ErpTypes[] = {"t_integer", "t_date"};

// to_regclass yields null for an unknown name instead of failing, and count skips nulls, so the
// result is 1 for an existing relation and 0 otherwise.
const char *const TableExistsSql = "select count(to_regclass(:name))";
// attnum > 0 leaves out system columns, and "not attisdropped" leaves out dropped columns that
// still keep a catalogue row.
const char *const ColumnExistsSql = "select count(*) from pg_attribute where attrelid = to_regclass(:name) "
                                    "and attname = :column and attnum > 0 and not attisdropped";
// Works like TableExistsSql: 1 when the type name resolves, 0 when it does not.
const char *const TypeExistsSql = "select count(to_regtype(:name))";
const char *const RoleExistsSql = "select count(*) from pg_roles where rolname = :role";
// coalesce turns an empty version table into 0. setUpSchema asks this only after the table was
// found to exist.
const char *const RecordedVersionSql = "select coalesce(max(step), 0) from accounts_dep.schema_version";
// Every step runs again on each call, so a step number that is already recorded must leave its row
// as it is.
const char *const RecordStepSql = "insert into accounts_dep.schema_version (step, name) values (:step, :name) "
                                  "on conflict (step) do nothing";

// Every object of schema accounts_dep with what defines it, so that a changed definition shows.
const char *const OwnObjectsSql = R"(
select kind || ' ' || name, definition from (
    select 'schema' kind, nspname::text name, '' definition from pg_namespace where nspname = 'accounts_dep'
    union all
    select case c.relkind when 'i' then 'index' when 'v' then 'view' else 'table' end, c.relname::text,
           case c.relkind when 'i' then pg_get_indexdef(c.oid) when 'v' then pg_get_viewdef(c.oid) else '' end
      from pg_class c join pg_namespace n on n.oid = c.relnamespace
     where n.nspname = 'accounts_dep' and c.relkind in ('r', 'p', 'i', 'v')
    union all
    select 'column', c.relname || '.' || a.attname,
           format_type(a.atttypid, a.atttypmod) || case when a.attnotnull then ' not null' else '' end
           || coalesce(' default ' || pg_get_expr(d.adbin, d.adrelid), '') || a.attidentity::text
      from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace
      left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
     where n.nspname = 'accounts_dep' and c.relkind in ('r', 'p', 'v') and a.attnum > 0 and not a.attisdropped
    union all
    select 'constraint', c.relname || '.' || k.conname, pg_get_constraintdef(k.oid)
      from pg_constraint k join pg_class c on c.oid = k.conrelid join pg_namespace n on n.oid = c.relnamespace
     where n.nspname = 'accounts_dep'
    union all
    select 'trigger', c.relname || '.' || t.tgname, pg_get_triggerdef(t.oid)
      from pg_trigger t join pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = c.relnamespace
     where n.nspname = 'accounts_dep' and not t.tgisinternal
    union all
    select 'function', p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', md5(p.prosrc)
      from pg_proc p join pg_namespace n on n.oid = p.pronamespace
     where n.nspname = 'accounts_dep'
) objects order by 1)";

// The rights the program's role (ProgramRole) needs, each with a count of what it still lacks (0: held).
struct Right
{
    // Run as written through runAsWritten, and used as the entry in grantsNeeded or grantsRefused.
    const char *grant;
    // Asked before the grant to skip a right already held, and again after it to see whether the
    // grant took effect.
    const char *lacking;
};
const Right Rights[] = {
    {"grant usage on schema accounts_dep to sys",
     "select count(*) from pg_namespace where nspname = 'accounts_dep' and not has_schema_privilege('sys', oid, "
     "'usage')"},
    {"grant select, insert, update, delete on all tables in schema accounts_dep to sys",
     "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
     "where n.nspname = 'accounts_dep' and c.relkind in ('r', 'p') and not (has_table_privilege('sys', c.oid, "
     "'select') "
     "and has_table_privilege('sys', c.oid, 'insert') and has_table_privilege('sys', c.oid, 'update') "
     "and has_table_privilege('sys', c.oid, 'delete'))"},
    {"grant usage on schema cmn_contractor, hrms_movement, hrms_staffpos to sys",
     "select count(*) from pg_namespace where nspname in ('cmn_contractor', 'hrms_movement', 'hrms_staffpos') "
     "and not has_schema_privilege('sys', oid, 'usage')"},
    {"grant select on cmn_contractor.person, hrms_movement.movement, hrms_staffpos.staffpos to sys",
     "select count(*) from unnest(array['cmn_contractor.person', 'hrms_movement.movement', "
     "'hrms_staffpos.staffpos']) "
     "as t(name) where not has_table_privilege('sys', t.name, 'select')"},
};

// The rights on the program's objects and the ERP's schemas and tables, so that a statement
// that changed nothing shows as such.
const char *const RightsSnapshotSql = R"(
select md5(coalesce(string_agg(entry, ',' order by entry), '')) from (
    select 'schema ' || nspname || coalesce(nspacl::text, '') entry from pg_namespace
     where nspname in ('accounts_dep', 'cmn_contractor', 'hrms_movement', 'hrms_staffpos', 'public')
    union all
    select 'relation ' || c.oid::regclass::text || coalesce(c.relacl::text, '')
      from pg_class c join pg_namespace n on n.oid = c.relnamespace
     where n.nspname in ('accounts_dep', 'cmn_contractor', 'hrms_movement', 'hrms_staffpos')
    union all
    select 'column ' || a.attrelid::regclass::text || '.' || a.attname || a.attacl::text
      from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace
     where n.nspname = 'accounts_dep' and a.attacl is not null
    union all
    select 'function ' || p.oid::regprocedure::text || coalesce(p.proacl::text, '')
      from pg_proc p join pg_namespace n on n.oid = p.pronamespace where n.nspname = 'accounts_dep'
) rights)";

// Whether an account can read an ERP table: a grant on another role's table, given without the
// right to pass it on, only warns.
const char *const AccountReadsSql =
    "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
    "where c.oid = to_regclass(:table) and has_schema_privilege(:account, n.oid, 'usage') "
    "and has_table_privilege(:account, c.oid, 'select')";

// Reads the first value of the single row as an int; a null result converts to 0.
int count(DataModule &data, const char *sql, const QVariantMap &params = {})
{
    return data.scalar(QString::fromUtf8(sql), params).toInt();
}

// A missing table adds only its own "table" entry. Its columns are then neither present nor
// missing: with hrms_staffpos.staffpos absent, erpMissing gets one entry, not three.
void checkErp(DataModule &data, SchemaReport &report)
{
    for (const ErpTable &erp : ErpTables) {
        const QString table = QString::fromLatin1(erp.table);
        if (count(data, TableExistsSql, {{QStringLiteral("name"), table}}) == 0) {
            report.erpMissing << QStringLiteral("table %1").arg(table);
            continue;
        }
        report.erpPresent << QStringLiteral("table %1").arg(table);
        for (const QString &column : erp.columns) {
            const QString name = QStringLiteral("column %1.%2").arg(table, column);
            // Binds both the qualified table name and the bare column name.
            const bool present =
                count(data, ColumnExistsSql, {{QStringLiteral("name"), table}, {QStringLiteral("column"), column}}) > 0;
            (present ? report.erpPresent : report.erpMissing) << name;
        }
    }
    // Types do not depend on the tables, so they are checked even when a table is missing.
    for (const char *type : ErpTypes) {
        const QString name = QString::fromLatin1(type);
        const bool present = count(data, TypeExistsSql, {{QStringLiteral("name"), name}}) > 0;
        (present ? report.erpPresent : report.erpMissing) << QStringLiteral("type %1").arg(name);
    }
}

// Maps "kind name" to its definition. Because QMap keys are ordered, the report lists objects
// sorted by kind and then name. A repeated key keeps the last definition read.
QMap<QString, QString> ownObjects(DataModule &data)
{
    const std::unique_ptr<Dataset> query = data.newQuery(QStringLiteral("schema objects"));
    query->setSql(QString::fromUtf8(OwnObjectsSql));
    query->open();
    QMap<QString, QString> objects;
    // Column 0 is the "kind name" key and column 1 the definition: an index or view text, a
    // column's type and default, or an md5 of a function's source.
    for (int row = 0; row < query->recordCount(); ++row)
        objects.insert(query->row(row).at(0).toString(), query->row(row).at(1).toString());
    // Closed before returning, so the following steps run with no query left open.
    query->close();
    return objects;
}

// Script statements and grants run as they are: they hold no values of the user's, and
// dollar-quoted bodies must reach the server untouched. `what` names the statement's source.
void runAsWritten(DataModule &data, const QString &statement, const QString &what)
{
    // The wrapped error keeps the server's SQLSTATE, so callers can still tell failures apart by
    // state while the text gains the source prefix.
    try {
        data.connection().executeScript(statement);
    } catch (const DatabaseError &error) {
        throw DatabaseError(QStringLiteral("%1: %2").arg(what, error.text()), error.sqlState());
    }
}

// Runs a step's statements one by one and records the step only after all of them succeed. A
// failing statement throws, and nothing of the transaction is committed.
void runStep(DataModule &data, const SchemaStep &step)
{
    // For step 3 named "views" this yields "step 3 (views)", which prefixes any error.
    const QString what = QStringLiteral("step %1 (%2)").arg(step.number).arg(step.name);
    for (const QString &statement : scriptStatements(step.script))
        runAsWritten(data, statement, what);
    // Uses bound parameters, unlike the script statements, because it carries the step's number
    // and name as values.
    data.execute(QString::fromUtf8(RecordStepSql),
                 {{QStringLiteral("step"), step.number}, {QStringLiteral("name"), step.name}});
}

// A grant that runs without error but leaves the count above 0 goes to grantsRefused, not
// grantsNeeded. In check mode the grants really run and are undone with the rollback, so the
// report shows what an apply would get.
void grantRights(DataModule &data, SchemaReport &report)
{
    for (const Right &right : Rights) {
        if (count(data, right.lacking) == 0)
            continue;
        const QString grant = QString::fromUtf8(right.grant);
        // A grant on another role's object without the grant option only warns: ask again.
        runAsWritten(data, grant, grant);
        (count(data, right.lacking) == 0 ? report.grantsNeeded : report.grantsRefused) << grant;
    }
}

// The accounts are the server's, shared by its databases: made once, by a role that may create
// roles. The gate gets the password the program knows; a role's account gets none, so no key
// opens it until `role set-key` gives it one.
void createAccounts(DataModule &data, SchemaReport &report)
{
    // The gate account comes first, then each role account in roleAccounts order.
    QStringList accounts{QString::fromLatin1(GateAccount)};
    for (const RoleAccount &account : roleAccounts())
        accounts << QString::fromLatin1(account.name);
    for (const QString &account : accounts) {
        // An existing account is left untouched, so an existing gate keeps whatever password it
        // already has.
        if (count(data, RoleExistsSql, {{QStringLiteral("role"), account}}) > 0)
            continue;
        report.accountsMissing << account;
        // create role takes no bound parameters, so the name, and for the gate its password, are
        // written into the statement text.
        const QString create =
            account == QLatin1String(GateAccount)
                ? QStringLiteral("create role %1 login password '%2'").arg(account, QLatin1String(GatePassword))
                : QStringLiteral("create role %1 login").arg(account);
        runAsWritten(data, create, QStringLiteral("create role %1").arg(account));
    }
}

// Each statement's effect is measured by the md5 of all the relevant ACLs before and after it, so
// a statement whose rights were already in place is not reported. The read check then runs once
// for every pair of role account and ERP table.
void grantAccountRights(DataModule &data, SchemaReport &report)
{
    const QString snapshot = QString::fromUtf8(RightsSnapshotSql);
    // Taken once before the loop and then carried forward, so each statement is compared with the
    // state just before it.
    QString before = data.scalar(snapshot).toString();
    for (const QString &statement : accountRightStatements()) {
        runAsWritten(data, statement, statement);
        const QString after = data.scalar(snapshot).toString();
        if (after != before)
            report.accountRights << statement;
        before = after;
    }
    for (const RoleAccount &account : roleAccounts()) {
        for (const ErpTable &erp : ErpTables) {
            const QVariantMap names{{QStringLiteral("account"), QString::fromLatin1(account.name)},
                                    {QStringLiteral("table"), QString::fromLatin1(erp.table)}};
            // has_table_privilege is given each account by name, so the accounts must exist, which
            // createAccounts ensures just before.
            if (count(data, AccountReadsSql, names) == 0)
                report.accountReadsRefused << QStringLiteral("%1 %2").arg(account.name, erp.table);
        }
    }
}

}  // namespace

// The Transaction is opened before the first read, so every check and change sees the same
// database state.
SchemaReport setUpSchema(DataModule &data, SchemaMode mode)
{
    const QVector<SchemaStep> steps = schemaSteps();
    SchemaReport report;
    // The number of the last step in the order schemaSteps returns them, or 0 when none are built
    // in.
    report.programVersion = steps.isEmpty() ? 0 : steps.last().number;

    Transaction transaction(data.connection());
    checkErp(data, report);
    // roleMissing feeds refused(), which stops an apply at the next check.
    report.roleMissing = count(data, RoleExistsSql, {{QStringLiteral("role"), QString::fromLatin1(ProgramRole)}}) == 0;
    // Without a schema_version table, recordedVersion keeps its default of 0.
    if (count(data, TableExistsSql, {{QStringLiteral("name"), QStringLiteral("accounts_dep.schema_version")}}) > 0)
        report.recordedVersion = count(data, RecordedVersionSql);
    // In check mode a refused database is still carried through the steps, so the report shows as
    // much as can be learned before the rollback.
    if (report.refused() && mode == SchemaMode::Apply)
        return report;

    // Taken before any step runs, so objects that the steps create show as missing and redefined
    // ones as changed.
    const QMap<QString, QString> before = ownObjects(data);
    for (const SchemaStep &step : steps)
        runStep(data, step);
    const QMap<QString, QString> after = ownObjects(data);
    // Only objects that exist after the steps are classified; an object that disappeared is not
    // reported.
    for (auto object = after.cbegin(); object != after.cend(); ++object) {
        if (!before.contains(object.key()))
            report.ownMissing << object.key();
        else if (before.value(object.key()) != object.value())
            report.ownMissing << object.key() + QStringLiteral(" (changed)");
        else
            report.ownPresent << object.key();
    }
    // The rights name the role and the ERP's tables: without them a grant cannot even be asked.
    if (!report.roleMissing && report.erpMissing.isEmpty()) {
        // Runs after the steps, so the grant on all tables of accounts_dep also covers tables the
        // steps just created.
        grantRights(data, report);
        createAccounts(data, report);
        grantAccountRights(data, report);
    }
    // In check mode the transaction is never committed, so everything the run did is left
    // uncommitted.
    if (mode == SchemaMode::Apply)
        transaction.commit();
    return report;
}
