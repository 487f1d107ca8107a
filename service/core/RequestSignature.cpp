/*
 * Builds and checks the HMAC request signature. signedBody() puts two double quotes in place of an
 * empty body, and message() joins timestamp, method and path with dots and appends that body's
 * SHA-256 hex. sign() takes the hex HMAC of the message. verify() rejects missing headers,
 * malformed timestamps and timestamps outside the clock window, then recomputes the signature from
 * the headers as received.
 */
#include "RequestSignature.h"

#include "Crypto.h"

QByteArray RequestSignature::signedBody(QByteArrayView body)
{
    return body.isEmpty() ? QByteArrayLiteral("\"\"") : body.toByteArray();
}

QByteArray RequestSignature::message(
    QByteArrayView timestamp, QByteArrayView method, QByteArrayView path, QByteArrayView body)
{
    QByteArray m;
    // 67 is the three dots plus the 64 hex characters of a SHA-256 digest, so the appends below
    // need no reallocation.
    m.reserve(timestamp.size() + method.size() + path.size() + 67);
    m.append(timestamp).append('.').append(method).append('.').append(path).append('.');
    m.append(Crypto::sha256Hex(signedBody(body)));
    return m;
}

QByteArray RequestSignature::sign(QByteArrayView key, QByteArrayView timestamp, QByteArrayView method,
    QByteArrayView path, QByteArrayView body)
{
    return Crypto::hmacSha256Hex(key, message(timestamp, method, path, body));
}

RequestSignature::Result RequestSignature::verify(QByteArrayView key, QByteArrayView timestampHeader,
    QByteArrayView signatureHeader, QByteArrayView method, QByteArrayView path, QByteArrayView body,
    qint64 nowMs)
{
    // A missing header is reported apart from a wrong one, before any parsing.
    if (timestampHeader.isEmpty() || signatureHeader.isEmpty())
        return Result::Missing;
    // Decimal digits only, and few enough to fit: anything else is not a timestamp we issued.
    if (timestampHeader.size() > 15)
        return Result::Invalid;
    for (char c : timestampHeader) {
        if (c < '0' || c > '9')
            return Result::Invalid;
    }
    const qint64 timestamp = timestampHeader.toLongLong();
    // The window is symmetric and inclusive: with nowMs 1,000,000 a timestamp of 700,000 differs
    // by exactly 300,000 and passes, while 699,999 is Stale.
    if (qAbs(nowMs - timestamp) > MaxClockSkewMs)
        return Result::Stale;
    // The header text is signed as received, not the parsed number, so leading zeros must match
    // what the client signed.
    const QByteArray expected = sign(key, timestampHeader, method, path, body);
    // Hex digits may arrive in either case; the comparison itself stays constant-time.
    if (!Crypto::constantTimeEquals(expected, signatureHeader.toByteArray().toLower()))
        return Result::Invalid;
    return Result::Valid;
}
