/*
 * Connects a workstation for login and checks a typed key against the role accounts.
 * connectForLogin tries the gate first and falls back to the shared account. logInThroughAccounts
 * then tries each role account in turn: it tests the account with a throwaway connection and only
 * then moves data onto it.
 */
#include "data/AccountLogin.h"

#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/DataModule.h"
#include "data/DatabaseError.h"

namespace {

const char *const AttemptConnection = "login attempt";
const char *const AnswersSql = "select 1";

bool connectsThroughGate(DataModule &data, const QString &database, const QString &server)
{
    try {
        data.connectTo(gateConnectionString(database, server));
    } catch (const DatabaseError &) {
        return false;
    }
    // A gate connection without the role functions is dropped, so the shared-account path starts
    // with no connection.
    if (data.hasRoleFunctions())
        return true;
    data.disconnect();
    return false;
}

// Whether the server accepts the account with this password. A refusal is told apart from an
// unreachable server by the gate's connection, which still answers after a refused password.
bool accepts(DataModule &data, const QString &connectionString)
{
    try {
        Connection attempt(QString::fromLatin1(AttemptConnection), connectionString);
        return true;
    } catch (const DatabaseError &) {
        // A refused key leaves data on the gate. If the server is gone, this query throws
        // DatabaseError, so an unreachable server is not mistaken for a wrong key.
        data.scalar(QString::fromLatin1(AnswersSql));
        return false;
    }
}

}  // namespace

LoginPath connectForLogin(DataModule &data, const QString &database, const QString &server)
{
    data.disconnect();
    if (connectsThroughGate(data, database, server))
        return LoginPath::RoleAccounts;
    data.connectTo(connectionString(database, server));
    return LoginPath::SharedAccount;
}

Role logInThroughAccounts(DataModule &data, const QString &database, const QString &server, const QString &typed)
{
    const QString key = trimmedKey(typed);
    if (!isUsableKey(key))
        return Role::Unknown;
    for (const RoleAccount &account : roleAccounts()) {
        const QString login = accountConnectionString(database, server, QString::fromLatin1(account.name), key);
        if (!accepts(data, login))
            continue;
        data.connectTo(login);
        return account.role;
    }
    return Role::Unknown;
}
