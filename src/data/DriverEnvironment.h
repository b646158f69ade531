#pragma once

// Prepares the process for its first database connection, once:
// - The machine's driver registration may switch the PostgreSQL driver's communication log
//   on, and the driver then leaves world-readable log files in /tmp whatever the connection
//   string says: the driver manager is pointed at a private copy of the registration with every
//   driver log switched off (the machine's own files stay untouched).
// - A server that does not answer fails the connection after a few seconds instead of holding
//   the program for minutes.
void prepareDriverEnvironment();
