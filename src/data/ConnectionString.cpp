#include "data/ConnectionString.h"

#include "data/DatabaseError.h"
#include "data/RoleAccounts.h"


namespace {

// The client library's settings. A server that stops answering, because the network between
// went away, is given up within about 15 seconds whether a statement waits for its answer
// (keepalives) or for its own data to be received (the user timeout), instead of when TCP
// gives up after many minutes; a live server answers keepalives however long its statement
// runs. A server that does not answer at all fails the connection after 5 seconds. Texts travel
// as UTF-8 whatever the database's own encoding, and dates in the ISO style the program reads.
constexpr const char *ClientSettings =
    " sslmode=allow connect_timeout=5 keepalives=1 keepalives_idle=5 keepalives_interval=3 keepalives_count=3"
    " tcp_user_timeout=15000 client_encoding=UTF8 options='-c datestyle=ISO' application_name=piecework";

// A value as the client library reads it: quoted, with quotes and backslashes escaped, so no
// value can end early or add a setting of its own.
QString quoted(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    return u'\'' + escaped + u'\'';
}

QString connectionStringWithLogin(const QString &database, const QString &server, const QString &login)
{
    const bool fallback = server.isEmpty();
    return QStringLiteral("dbname=%1 host=%2 port=5432 %3")
               .arg(quoted(fallback ? QString::fromLatin1(FallbackDatabase) : database),
                    quoted(fallback ? QString::fromLatin1(FallbackServer) : server), login) +
           QString::fromLatin1(ClientSettings);
}

QString loginOf(const QString &user, const QString &password = {})
{
    return QStringLiteral("user=") + quoted(user) +
           (password.isEmpty() ? QString() : QStringLiteral(" password=") + quoted(password));
}

}  // namespace

QString connectionString(const QString &database, const QString &server)
{
    return connectionStringWithLogin(database, server,
                                     loginOf(QString::fromLatin1(ProgramRole), QStringLiteral("vomalux")));
}

QString connectionStringAs(const QString &database, const QString &server, const QString &role)
{
    if (role == QLatin1String(ProgramRole))
        return connectionString(database, server);
    return connectionStringWithLogin(database, server, loginOf(role));
}

QString gateConnectionString(const QString &database, const QString &server)
{
    return connectionStringWithLogin(database, server,
                                     loginOf(QString::fromLatin1(GateAccount), QString::fromLatin1(GatePassword)));
}

QString accountConnectionString(const QString &database, const QString &server, const QString &account,
                                const QString &key)
{
    if (!isUsableKey(key))
        throw DatabaseError(QStringLiteral("Ключ содержит знаки, которых не может быть в ключе"));
    return connectionStringWithLogin(database, server, loginOf(account, key));
}
