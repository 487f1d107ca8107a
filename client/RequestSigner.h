#pragma once

#include <QByteArray>
#include <QString>

namespace marevo::client {

struct Signature
{
    QByteArray timestamp; // milliseconds since the epoch, decimal
    QByteArray signature; // lower-case hex HMAC-SHA256
};

// The body text that is signed when a request has none: the JSON text of an empty string.
inline const QByteArray kEmptyBodyText = QByteArrayLiteral("\"\"");

// Signs METHOD, the path before "?" as written, and the SHA-256 of the exact body bytes.
Signature signRequest(const QByteArray &key, const QByteArray &method, const QString &pathWithQuery,
    const QByteArray &bodyText, qint64 timestampMs);

} // namespace marevo::client
