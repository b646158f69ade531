#include "data/ConnectionString.h"

#include "data/DatabaseError.h"
#include "data/RoleAccounts.h"

#include <QRegularExpression>

namespace {

// The driver hands these to its PostgreSQL client library. A server that stops answering, because
// the network between went away, is given up within about 15 seconds whether a statement waits
// for its answer (keepalives) or for its own data to be received (the user timeout), instead of
// when TCP gives up after many minutes. A live server answers keepalives however long its
// statement runs.
constexpr const char *ClientKeepalives =
    ";pqopt={keepalives=1 keepalives_idle=5 keepalives_interval=3 keepalives_count=3 tcp_user_timeout=15000}";

QString connectionStringWithLogin(const QString &database, const QString &server, const QString &login)
{
    // The PostgreSQL driver ends a value at ";" and keeps braces around a braced value as part
    // of it, so these characters can be neither passed nor quoted.
    static const QRegularExpression unquotable(QStringLiteral("[;{}]"));
    if (database.contains(unquotable) || server.contains(unquotable))
        throw DatabaseError(QStringLiteral("Имя базы данных или сервера не может содержать символы «;», «{» и «}»"));
    const bool fallback = server.isEmpty();
    return QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=") +
           (fallback ? QString::fromLatin1(FallbackDatabase) : database) + QStringLiteral(";SERVER=") +
           (fallback ? QString::fromLatin1(FallbackServer) : server) + QStringLiteral(";PORT=5432;") + login +
           QStringLiteral("SSLmode=allow;") +
           QStringLiteral("ReadOnly=0;Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;"
                          "ShowSystemTables=0;Fetch=100;UnknownSizes=0;MaxVarcharSize=255;"
                          "MaxLongVarcharSize=8190;") +
           QStringLiteral("Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;"
                          "UnknownsAsLongVarchar=0;BoolsAsChar=1;Parse=0;ExtraSysTablePrefixes=;"
                          "LFConversion=1;UpdatableCursors=1;") +
           QStringLiteral("TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;"
                          "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1") +
           QString::fromLatin1(ClientKeepalives);
}

}  // namespace

QString odbcValue(const QString &value)
{
    // Characters that ODBC reserves in attribute values, and blanks a parser would trim.
    static const QRegularExpression needsBraces(QStringLiteral("[\\[\\]{}(),;?*=!@]|^\\s|\\s$"));
    if (!value.contains(needsBraces))
        return value;
    QString quoted = value;
    quoted.replace(u'}', QLatin1String("}}"));
    return u'{' + quoted + u'}';
}

QString connectionString(const QString &database, const QString &server)
{
    return connectionStringWithLogin(database, server,
                                     QStringLiteral("UID=%1;PWD=vomalux;").arg(QLatin1String(ProgramRole)));
}

QString connectionStringAs(const QString &database, const QString &server, const QString &role)
{
    if (role == QLatin1String(ProgramRole))
        return connectionString(database, server);
    return connectionStringWithLogin(database, server, QStringLiteral("UID=%1;").arg(role));
}

QString gateConnectionString(const QString &database, const QString &server)
{
    return connectionStringWithLogin(
        database, server,
        QStringLiteral("UID=%1;PWD=%2;").arg(QLatin1String(GateAccount), QLatin1String(GatePassword)));
}

QString accountConnectionString(const QString &database, const QString &server, const QString &account,
                                const QString &key)
{
    if (!isUsableKey(key))
        throw DatabaseError(QStringLiteral("Ключ содержит знаки, которых не может быть в ключе"));
    return connectionStringWithLogin(database, server, QStringLiteral("UID=%1;PWD=%2;").arg(account, key));
}
