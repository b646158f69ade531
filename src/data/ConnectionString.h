#pragma once

#include <QString>

// Used when the server argument is missing: a database on this machine's default socket.
inline constexpr const char *FallbackDatabase = "piecework";
inline constexpr const char *FallbackServer = "localhost";
// The database role every workstation connected as before each role had an account of its own;
// a database set up by an older build still knows no other.
inline constexpr const char *ProgramRole = "sys";
// The gate account's password (GateAccount): it opens the build stamp and nothing else.
inline constexpr const char *GatePassword = "piecework-gate";

// The connection string for a database on a server (a host name, an address, or a unix-socket
// directory beginning with "/"), in the client library's form with every value quoted. An empty
// server selects the fallback pair and ignores the database given.
QString connectionString(const QString &database, const QString &server);

// The same string for another database role, such as the database's owner setting up the
// schema: no password is given, so the client library takes it from PGPASSWORD or ~/.pgpass.
QString connectionStringAs(const QString &database, const QString &server, const QString &role);

// The gate account's string, opened before the login.
QString gateConnectionString(const QString &database, const QString &server);

// A role account's string with the role's key as its password; the key is one isUsableKey allows.
QString accountConnectionString(const QString &database, const QString &server, const QString &account,
                                const QString &key);
