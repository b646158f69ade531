/*
 * Records a build's date and time stamp in accounts_dep.ver and reports whether a newer build has
 * already recorded one. With the database's role functions, a single function call does both.
 * Otherwise one statement raises an older row or inserts the first, and a second counts the rows
 * newer than this build.
 */
#include "app/VersionGate.h"

#include "data/DataModule.h"

namespace {

const char *const RaiseSql = "with raised as (\n"
                             "    update accounts_dep.ver set d = :d, t = :t\n"
                             "    where d < :d or (d = :d and t < :t)\n"
                             "    returning 1\n"
                             "), added as (\n"
                             "    insert into accounts_dep.ver (d, t)\n"
                             "    select :d, :t where not exists (select 1 from accounts_dep.ver)\n"
                             "    on conflict do nothing\n"
                             "    returning 1\n"
                             ")\n"
                             "select (select count(*) from raised) + (select count(*) from added) as cnt";

const char *const RaiseThroughFunctionSql = "select accounts_dep.raise_build_stamp(:d, :t)";

const char *const NewerSql = "select count(*) as cnt from accounts_dep.ver where d > :d or (d = :d and t > :t)";

}  // namespace

bool raiseStampAndCheckOutdated(DataModule &data, const BuildStamp &build)
{
    const QVariantMap stamp{{QStringLiteral("d"), build.date}, {QStringLiteral("t"), build.time}};
    if (data.hasRoleFunctions())
        return data.scalar(QString::fromUtf8(RaiseThroughFunctionSql), stamp).toBool();
    // The count from the raise is ignored. Only the following query decides the answer.
    data.count(QString::fromUtf8(RaiseSql), stamp);
    return data.count(QString::fromUtf8(NewerSql), stamp) > 0;
}
