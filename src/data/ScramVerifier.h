#pragma once

#include <QByteArray>
#include <QString>

// What the server keeps of a password for SCRAM-SHA-256, as `alter role … password` accepts it:
// "SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>" (RFC 5802, RFC 7677). Computed
// here, so the key itself never reaches the server nor its log. `key` is printable ASCII
// (isUsableKey), which every client hashes as it is.
QString scramVerifier(const QString &key, const QByteArray &salt);

// The same with a fresh random salt.
QString scramVerifier(const QString &key);
