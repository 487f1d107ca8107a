#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The request signature shared with the desktop client:
//   M = timestamp "." METHOD "." path-before-"?" "." sha256hex(body, or the two characters "" when empty)
//   signature = hex HMAC-SHA256(key, M)
class RequestSignature
{
public:
    enum class Result { Valid, Missing, Stale, Invalid };

    static constexpr qint64 MaxClockSkewMs = 5 * 60 * 1000;

    // The text whose digest is signed: the body as sent, or "" (two double quotes) for none.
    static QByteArray signedBody(QByteArrayView body);
    static QByteArray message(
        QByteArrayView timestamp, QByteArrayView method, QByteArrayView path, QByteArrayView body);
    static QByteArray sign(QByteArrayView key, QByteArrayView timestamp, QByteArrayView method,
        QByteArrayView path, QByteArrayView body);

    static Result verify(QByteArrayView key, QByteArrayView timestampHeader, QByteArrayView signatureHeader,
        QByteArrayView method, QByteArrayView path, QByteArrayView body, qint64 nowMs);
};
