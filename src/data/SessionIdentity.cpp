/*
 * Identifies the session to the server: one prepared select sets two session settings,
 * piecework.role and piecework.workstation, from the given role and a host/user text.
 */
#include "data/SessionIdentity.h"

#include "data/Connection.h"
#include "data/PreparedStatement.h"

#include <QSysInfo>

namespace {

// With false as the third argument, set_config keeps each setting for the whole session, not only
// the current transaction.
const char *const IdentifySql =
    "select set_config('piecework.role', ?, false), set_config('piecework.workstation', ?, false)";

}  // namespace

QString thisWorkstation()
{
    QString user = qEnvironmentVariable("USER");
    // USERNAME is read only when USER is empty or unset.
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("%1/%2").arg(QSysInfo::machineHostName(), user);
}

void identifySession(Connection &connection, const QString &programRole)
{
    PreparedStatement &statement = connection.prepared(QString::fromLatin1(IdentifySql));
    statement.execute({programRole, thisWorkstation()});
    statement.closeResult();
}
