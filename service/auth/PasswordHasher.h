#pragma once

#include <QByteArray>
#include <QString>

// Argon2id password hashes in libsodium's self-describing text form (algorithm, cost and salt
// travel with the hash, so costs can rise later without breaking stored hashes).
class PasswordHasher
{
public:
    static QByteArray hash(const QString &password);
    static bool verify(const QByteArray &storedHash, const QString &password);
};
