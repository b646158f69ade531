/*
 * Computes a SCRAM-SHA-256 verifier for a key, either with a given salt or with a fresh random
 * one. The key is stretched with PBKDF2-HMAC-SHA-256, and the StoredKey and ServerKey are then
 * derived from the result.
 */
#include "data/ScramVerifier.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

// The server's own default, so a verifier made here costs a login what any other does.
constexpr int Iterations = 4096;
// Sixteen bytes, filled as four 32-bit random words.
constexpr int SaltLength = 16;

QByteArray hmac(const QByteArray &key, const char *message)
{
    return QMessageAuthenticationCode::hash(QByteArray(message), key, QCryptographicHash::Sha256);
}

}  // namespace

QString scramVerifier(const QString &key, const QByteArray &salt)
{
    // 32 is the SHA-256 digest length, the size of the SaltedPassword.
    const QByteArray salted =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, key.toUtf8(), salt, Iterations, 32);
    // StoredKey is the SHA-256 hash of the HMAC under "Client Key"; ServerKey is the plain HMAC
    // under "Server Key".
    const QByteArray storedKey = QCryptographicHash::hash(hmac(salted, "Client Key"), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

QString scramVerifier(const QString &key)
{
    QByteArray salt(SaltLength, '\0');
    // fillRange writes whole 32-bit words, so SaltLength must stay a multiple of four.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltLength / sizeof(quint32));
    return scramVerifier(key, salt);
}
