/*
 * Builds the request object the handlers read from the HTTP server's request, then answers lookups
 * on it. fromHttp() names the server's method enum and passes URL, headers, body and peer address
 * to the constructor. The constructor keeps the path percent-encoded, so the router can split and
 * verify it exactly as received.
 */
#include "ApiRequest.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>

// The method is upper-cased so that a caller passing "get" still compares equal to routes
// registered as "GET".
ApiRequest::ApiRequest(const QByteArray &method, const QUrl &url, const Headers &headers,
    const QByteArray &body, const QHostAddress &remoteAddress)
    : m_method(method.toUpper())
    , m_encodedPath(url.path(QUrl::FullyEncoded).toLatin1())
    , m_query(url)
    , m_headers(headers)
    , m_body(body)
    , m_remoteAddress(remoteAddress)
{
}

ApiRequest ApiRequest::fromHttp(const QHttpServerRequest &request)
{
    QByteArray method;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        method = "GET";
        break;
    case QHttpServerRequest::Method::Put:
        method = "PUT";
        break;
    case QHttpServerRequest::Method::Delete:
        method = "DELETE";
        break;
    case QHttpServerRequest::Method::Post:
        method = "POST";
        break;
    case QHttpServerRequest::Method::Head:
        method = "HEAD";
        break;
    case QHttpServerRequest::Method::Options:
        method = "OPTIONS";
        break;
    case QHttpServerRequest::Method::Patch:
        method = "PATCH";
        break;
    case QHttpServerRequest::Method::Connect:
        method = "CONNECT";
        break;
    case QHttpServerRequest::Method::Trace:
        method = "TRACE";
        break;
    default:
        method = "UNKNOWN";
        break;
    }
    return ApiRequest(method, request.url(), request.headers(), request.body(), request.remoteAddress());
}

QString ApiRequest::queryValue(const QString &key) const
{
    return m_query.queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray ApiRequest::header(QByteArrayView name) const
{
    // Scans the headers in arrival order, so the first of repeated headers wins; an absent header
    // and an empty value both give an empty array.
    for (const auto &[key, value] : m_headers) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray ApiRequest::contentType() const
{
    return header("Content-Type");
}

bool ApiRequest::isMultipart() const
{
    return contentType().trimmed().toLower().startsWith("multipart/");
}

QByteArray ApiRequest::bearerToken() const
{
    const QByteArray value = header("Authorization").trimmed();
    // At least one byte must follow the 7-character prefix. Example: "bearer  abc" passes the
    // case-insensitive prefix check and mid(7).trimmed() gives "abc"; "Basic xyz" gives empty.
    if (value.size() <= 7 || QByteArrayView(value).first(7).compare("Bearer ", Qt::CaseInsensitive) != 0)
        return {};
    return value.mid(7).trimmed();
}

std::optional<QJsonValue> ApiRequest::parseJson(const QByteArray &text)
{
    QJsonParseError error;
    // Empty text becomes "[]", which parses but has zero elements, so an empty body is refused
    // too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
    // Exactly one value: "1,2" would otherwise pass as a two-element array.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}
