#pragma once

#include "auth/UserRecord.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QUrlQuery>
#include <optional>

class QHttpServerRequest;

// One request as the handlers see it: copied out of the HTTP server's request, plus what the
// router adds (path parameters, parsed JSON body, the signed-in user).
class ApiRequest
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    ApiRequest(const QByteArray &method, const QUrl &url, const Headers &headers, const QByteArray &body,
        const QHostAddress &remoteAddress = {});
    static ApiRequest fromHttp(const QHttpServerRequest &request);

    // Upper-case method name, as signed.
    const QByteArray &method() const { return m_method; }
    // The path before "?", percent-escapes kept as received.
    const QByteArray &encodedPath() const { return m_encodedPath; }
    const QUrlQuery &query() const { return m_query; }
    // A query value fully decoded; empty when absent.
    QString queryValue(const QString &key) const;
    // Case-insensitive; the first value when repeated.
    QByteArray header(QByteArrayView name) const;
    const QByteArray &body() const { return m_body; }
    QByteArray contentType() const;
    bool isMultipart() const;
    // The token of an "Authorization: Bearer <token>" header; empty when absent.
    QByteArray bearerToken() const;
    const QHostAddress &remoteAddress() const { return m_remoteAddress; }

    // Path parameters captured by the route ({name} segments), decoded.
    QString param(const QString &name) const { return m_params.value(name); }
    void setParams(const QHash<QString, QString> &params) { m_params = params; }

    // The JSON body; undefined when the request carried none.
    const QJsonValue &json() const { return m_json; }
    QJsonObject jsonObject() const { return m_json.toObject(); }
    void setJson(const QJsonValue &json) { m_json = json; }

    bool hasUser() const { return m_user.has_value(); }
    const UserRecord &user() const { return *m_user; }
    void setUser(const UserRecord &user) { m_user = user; }

    // Any JSON value at the top level (QJsonDocument alone accepts only arrays and objects).
    static std::optional<QJsonValue> parseJson(const QByteArray &text);

private:
    QByteArray m_method;
    QByteArray m_encodedPath;
    QUrlQuery m_query;
    Headers m_headers;
    QByteArray m_body;
    QHostAddress m_remoteAddress;
    QHash<QString, QString> m_params;
    QJsonValue m_json = QJsonValue::Undefined;
    std::optional<UserRecord> m_user;
};
