#pragma once

#include "data/RoleAccounts.h"

#include <QString>

// Exact, case-sensitive comparison of the trimmed key with the role keys a database set up by
// an older build knows, where every workstation still works through one shared account.
Role roleForKey(const QString &typed);

// The role as the server records it with every change and every closing of a month.
QString roleName(Role role);

// Who may open a closed month again: the administrator only. (Who may close one, the
// accountant and the administrator, the login's table of controls says.)
bool mayReopenMonths(Role role);
