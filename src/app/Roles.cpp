#include "app/Roles.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace {

constexpr int Iterations = 4096;
constexpr int HashLength = 32;

// Only salted PBKDF2-SHA256 hashes of the keys are kept, so the program file does not give
// them away.
struct KeyHash
{
    Role role;
    const char *salt;  // hex
    const char *hash;  // hex
};

constexpr KeyHash KeyHashes[] = {
    {Role::Accountant, "60ee3ec20c4b17a1c996f435211a04f9",
     "b357095b5584f02a459f312e43267b8dc65a0e35adeb140ac63a0556db419310"},
    {Role::Foreman, "25c593cc24530a2dcd464a1a5b81edbe",
     "21b75f748f14c6274eec0bd2a484da2a2f92bba79da4b83f842076ffc827d434"},
    {Role::Warehouse, "9eaaf6efce0912bea27c32a297ae3100",
     "e4203004465a6208a56847c3d6cc3a55dd09d810aab9fd82de000a0b59fef01c"},
    {Role::Administrator, "8f812da9f6fed82609a6a8de32d0a4c5",
     "101dcedfb02815797e45c41810e9854cdcca915b8b11ab62fc65941c0dce1e87"},
    {Role::Administrator, "06ef90b9c0e51fc57750366bb11a9078",
     "c98795632d77e4056451b54dfe4246c6a1b2aa8cf846d28fd1c96d36ffb8720f"},
};

// Compares every byte whatever the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

}  // namespace

Role roleForKey(const QString &typed)
{
    const QByteArray key = trimmedKey(typed).toUtf8();
    Role found = Role::Unknown;
    // Every hash is computed, so a match costs no less time than a miss.
    for (const KeyHash &entry : KeyHashes) {
        const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(
            QCryptographicHash::Sha256, key, QByteArray::fromHex(entry.salt), Iterations, HashLength);
        if (sameBytes(hash, QByteArray::fromHex(entry.hash)) && found == Role::Unknown)
            found = entry.role;
    }
    return found;
}

QString roleName(Role role)
{
    switch (role) {
    case Role::Accountant:
        return QStringLiteral("бухгалтер");
    case Role::Foreman:
        return QStringLiteral("мастер");
    case Role::Warehouse:
        return QStringLiteral("склад");
    case Role::Administrator:
        return QStringLiteral("администратор");
    case Role::Unknown:
        break;
    }
    return {};
}

bool mayReopenMonths(Role role)
{
    return role == Role::Administrator;
}
