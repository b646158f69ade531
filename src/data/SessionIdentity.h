#pragma once

#include <QString>

class Connection;

// This machine and its user as the server records them: "host/user".
QString thisWorkstation();

// Tells the server who works on the connection, for the history of changes and the log of
// closed months: the program's role ("бухгалтер", "командная строка" …) and this workstation.
// Settings of the session: once per connection, and again after a reconnect.
void identifySession(Connection &connection, const QString &programRole);
