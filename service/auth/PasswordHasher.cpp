/*
 * Wraps libsodium's crypto_pwhash_str and crypto_pwhash_str_verify. Hashing picks either the
 * minimum or the interactive ops and memory limits, and verification reads the algorithm, cost and
 * salt back out of the stored text.
 */
#include "PasswordHasher.h"

#include <sodium.h>
#include <stdexcept>

QByteArray PasswordHasher::hash(const QString &password, Cost cost)
{
    const QByteArray utf8 = password.toUtf8();
    const bool minimal = cost == Cost::Minimal;
    // crypto_pwhash_STRBYTES fits the longest hash string plus its terminating zero, and
    // QByteArray(out) stops at that zero.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()),
            minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return QByteArray(out);
}

bool PasswordHasher::verify(const QByteArray &storedHash, const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    // libsodium wants the stored hash zero-terminated; QByteArray guarantees that.
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(), size_t(utf8.size())) == 0;
}
