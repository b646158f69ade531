/*
 * Normalises typed keys, decides whether a key can be a password, and maps role names to the fixed
 * list of database accounts.
 */
#include "data/RoleAccounts.h"

namespace {

bool isTrimmed(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

}  // namespace

// Each end is walked inward separately. A key made only of blanks comes back empty, and
// isUsableKey then refuses it.
QString trimmedKey(const QString &typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isTrimmed(typed.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(typed.at(end - 1)))
        --end;
    return typed.mid(begin, end - begin);
}

bool isUsableKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        // The range 0x20 to 0x7e lets a space stand inside a key; "ab;c", or any non-ASCII letter,
        // is refused.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u';' || c == u'{' || c == u'}')
            return false;
    }
    return true;
}

const QVector<RoleAccount> &roleAccounts()
{
    static const QVector<RoleAccount> accounts{
        {Role::Foreman, "piecework_foreman", "foreman"},
        {Role::Warehouse, "piecework_warehouse", "warehouse"},
        {Role::Accountant, "piecework_accountant", "accountant"},
        {Role::Administrator, "piecework_administrator", "administrator"},
        {Role::Administrator, "piecework_administrator2", "administrator2"},
    };
    return accounts;
}

std::optional<RoleAccount> roleAccountByOption(const QString &option)
{
    for (const RoleAccount &account : roleAccounts()) {
        // The match is exact and case-sensitive, and the first hit wins, so "administrator2"
        // reaches the second Administrator account.
        if (option == QLatin1String(account.option))
            return account;
    }
    return std::nullopt;
}
