#pragma once

#include "data/RoleAccounts.h"

#include <QString>

class DataModule;

// How a workstation reaches its database before anyone has logged in.
enum class LoginPath {
    // The gate account; a key then opens its role's account.
    RoleAccounts,
    // The one account every workstation shared before the roles had accounts of their own: the
    // database was set up by an older build, or its server has no gate account yet.
    SharedAccount,
};

// Connects `data` for the login: as the gate where the database grants it its function,
// otherwise as the shared account. Throws DatabaseError when neither connects.
LoginPath connectForLogin(DataModule &data, const QString &database, const QString &server);

// Tries the role accounts in their order with the trimmed key as the password; the server alone
// judges it. The first account it accepts: `data` is connected as that account in place of the
// gate and its role is returned. None accepts: Role::Unknown, and `data` stays as it was. Throws
// DatabaseError (a lost connection) when the server cannot be reached.
Role logInThroughAccounts(DataModule &data, const QString &database, const QString &server, const QString &typed);
