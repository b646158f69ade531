#pragma once

#include <QString>

// Who logged in; decided by the typed key alone.
enum class Role { Unknown, Accountant, Foreman, Warehouse, Administrator };

// The key as the login uses it: blanks and control characters at both ends removed.
QString trimmedKey(const QString &typed);

// Exact, case-sensitive comparison of the trimmed key with the role keys.
Role roleForKey(const QString &typed);

// The role as the server records it with every change and every closing of a month.
QString roleName(Role role);

// Who may open a closed month again: the administrator only. (Who may close one, the
// accountant and the administrator, the login's table of controls says.)
bool mayReopenMonths(Role role);
