#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Thin helpers over libsodium and QtCore's hashes; nothing hand-rolled.
namespace Crypto {

// Must run once before any other call (libsodium's own initialisation).
bool initialize();

QByteArray sha256Hex(QByteArrayView data);
QByteArray hmacSha256Hex(QByteArrayView key, QByteArrayView message);
// Equal length and equal bytes, in time independent of where they differ.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);
QByteArray randomBytes(int count);
// URL-safe base64 without padding of `byteCount` random bytes.
QString randomToken(int byteCount = 32);

} // namespace Crypto
