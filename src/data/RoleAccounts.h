#pragma once

#include <QString>
#include <QVector>

#include <optional>

// Who logged in.
enum class Role { Unknown, Accountant, Foreman, Warehouse, Administrator };

// The key as the login uses it: blanks and control characters at both ends removed.
QString trimmedKey(const QString &typed);

// Whether a trimmed key can be a role account's password: printable ASCII (which every client
// hashes alike), not empty, and none of ";", "{" and "}", which a connection string cannot carry.
bool isUsableKey(const QString &key);

// The account every workstation opens before the login: it may raise the build stamp and do
// nothing else, so its password opens nothing and may stay in the program.
inline constexpr const char *GateAccount = "piecework_gate";

// A database account that a role key opens; the key is its password. The names are the same in
// every database of a server; each database grants them its own rights.
struct RoleAccount
{
    Role role;
    const char *name;    // the account, "piecework_foreman"
    const char *option;  // how `role set-key --role` names it, "foreman"
};

// Every role's account, in the order a login tries them: the keys typed most often first.
// The administrator has two keys, so two accounts.
const QVector<RoleAccount> &roleAccounts();

// The account `role set-key --role` names; none for an unknown name.
std::optional<RoleAccount> roleAccountByOption(const QString &option);
