/*
 * Signs a request with HMAC-SHA256 over "timestamp.METHOD.path.bodyhash". The path has its query
 * string removed, and the body hash is the lower-case hex SHA-256 of the exact body bytes.
 */
#include "RequestSigner.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace marevo::client {

Signature signRequest(const QByteArray &key, const QByteArray &method, const QString &pathWithQuery,
    const QByteArray &bodyText, qint64 timestampMs)
{
    const QByteArray t = QByteArray::number(timestampMs);
    const qsizetype q = pathWithQuery.indexOf(u'?');
    // For "/api/x?page=2", q is 6 and the signed path is "/api/x"; without a "?", indexOf gives -1
    // and the whole text is kept.
    const QByteArray path = (q < 0 ? pathWithQuery : pathWithQuery.left(q)).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(bodyText, QCryptographicHash::Sha256).toHex();
    const QByteArray message = t + '.' + method.toUpper() + '.' + path + '.' + digest;
    return {t, QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex()};
}

} // namespace marevo::client
