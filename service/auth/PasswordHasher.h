#pragma once

#include <QByteArray>
#include <QString>

// Argon2id password hashes in libsodium's self-describing text form (algorithm, cost and salt
// travel with the hash, so costs can rise later without breaking stored hashes).
class PasswordHasher
{
public:
    // Interactive: libsodium's cost for interactive sign-in. Minimal: its lowest, for tests that
    // sign in many times; never for accounts people use.
    enum class Cost { Interactive, Minimal };

    static QByteArray hash(const QString &password, Cost cost = Cost::Interactive);
    static bool verify(const QByteArray &storedHash, const QString &password);
};
