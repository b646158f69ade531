#pragma once

// The machine's driver registration may switch the PostgreSQL driver's communication log on,
// and the driver then leaves world-readable log files in /tmp whatever the connection string
// says. Before the first connection of the process this points the driver manager at a private
// copy of the registration with every driver log switched off; the machine's own files stay
// untouched. Does nothing when the registration logs nothing.
void keepDriverLogsOff();
