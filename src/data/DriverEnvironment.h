#pragma once

// Prepares the process for its first ODBC connection, once. The machine's driver registration
// may switch a driver's communication log on (the PostgreSQL driver's, for a legacy source on a
// server), and the driver then leaves world-readable log files in /tmp whatever the connection
// string says: the driver manager is pointed at a private copy of the registration with every
// driver log switched off (the machine's own files stay untouched).
void prepareDriverEnvironment();
