#pragma once

#include <QString>

// Used when the server argument is missing: a database on this machine's default socket.
inline constexpr const char *FallbackDatabase = "piecework";
inline constexpr const char *FallbackServer = "localhost";
// The database role every workstation connects as.
inline constexpr const char *ProgramRole = "sys";

// A value as it goes into an ODBC connection string: in braces, with "}" doubled, when it holds a
// character that would otherwise end it or start another attribute.
QString odbcValue(const QString &value);

// The ODBC connection string for a database on a server (a host name, an address, or a
// unix-socket directory beginning with "/"). An empty server selects the fallback pair and
// ignores the database given. Throws DatabaseError for a value holding ";", "{" or "}", which
// would add attributes of its own.
QString connectionString(const QString &database, const QString &server);

// The same string for another database role, such as the database's owner setting up the
// schema: no password is given, so the driver takes it from PGPASSWORD or ~/.pgpass.
QString connectionStringAs(const QString &database, const QString &server, const QString &role);
