#include "data/ConnectionString.h"

namespace {

QString connectionStringWithLogin(const QString &database, const QString &server, const QString &login)
{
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
                          "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1");
}

}  // namespace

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
