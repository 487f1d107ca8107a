/*
 * Sends every request to the service. Each public verb packs an Outgoing and hands it to json,
 * which calls send, which calls attempt, which calls buildRequest. attempt performs one network
 * exchange. send adds a single retry after a 401, through refreshSession, and turns any non-2xx
 * status into ApiResponseError. json parses the body and strips the data envelope. Configuration
 * is lazy: the first request reads the host settings unless configure ran before it. m_refreshing
 * and the refreshFinished signal let callers that hit a 401 at the same time share one renewal.
 */
#include "ApiClient.h"

#include "ApiErrors.h"
#include "ErrorMessages.h"
#include "HostSettings.h"
#include "Logging.h"
#include "RequestSigner.h"
#include "SessionTokens.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <qcoronetworkreply.h>
#include <qcorosignal.h>

using namespace marevo::client;

// Requests are built into named locals before they are awaited: g++ 12 destroys temporaries
// inside a co_await expression twice.

ApiClient::ApiClient(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // Desktop requests carry no cookies: the session lives in the tokens.
    m_network->setCookieJar(nullptr);
}

// Created on first call with no parent and kept for the program's life.
ApiClient *ApiClient::instance()
{
    static ApiClient *client = new ApiClient;
    return client;
}

// Trailing slashes are cut so base + "/path" has one slash: "base//" becomes "base". m_configured
// stops ensureConfigured from overriding these values later.
void ApiClient::configure(const QString &baseUrl, const QByteArray &signingKey)
{
    m_baseUrl = baseUrl;
    while (m_baseUrl.endsWith(u'/'))
        m_baseUrl.chop(1);
    m_signingKey = signingKey;
    m_configured = true;
}

void ApiClient::ensureConfigured()
{
    if (!m_configured) {
        const auto &settings = marevo::HostSettings::current();
        configure(settings.serviceUrl, settings.signingKey.toUtf8());
    }
}

// Objects and arrays serialise directly. A scalar goes through the wrapper: true becomes "[true]"
// and then "true".
QByteArray ApiClient::jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar: serialise inside an array and take the element's text.
    const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QNetworkRequest ApiClient::buildRequest(const Outgoing &r, const QString &token) const
{
    // The path is appended to the base as text, so it must start with "/".
    QNetworkRequest request(QUrl(m_baseUrl + r.path));
    // Qt sets no transfer time-out of its own; a dead connection must fail, not hang a screen.
    request.setTransferTimeout(QNetworkRequest::DefaultTransferTimeoutConstant);
    // Manual cookie control, together with the null jar, means no cookie is sent or stored.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Extra headers are set first. setRawHeader replaces an existing header, so the Content-Type,
    // Authorization and signing headers below win on the same name.
    for (const auto &[name, value] : r.extra)
        request.setRawHeader(name, value);
    if (r.body)
        request.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Without a signing key, requests go out unsigned.
    if (!m_signingKey.isEmpty()) {
        // Uploads are signed as if they had no body.
        const QByteArray bodyText = (r.body && !r.form) ? *r.body : kEmptyBodyText;
        // The timestamp comes from m_clock, so an injected clock fixes both timestamp and
        // signature.
        const Signature s = signRequest(m_signingKey, r.method, r.path, bodyText, m_clock());
        request.setRawHeader("X-Client-Type", "desktop");
        request.setRawHeader("X-App-Timestamp", s.timestamp);
        request.setRawHeader("X-App-Signature", s.signature);
    }
    return request;
}

QCoro::Task<ApiClient::Answer> ApiClient::attempt(const Outgoing &r, const QString &token)
{
    const QNetworkRequest request = buildRequest(r, token);
    QNetworkReply *reply = nullptr;
    // A form that fails to build throws TransportError before anything is sent. The multipart
    // object is parented to the reply and is freed with it.
    if (r.form) {
        QString error;
        QHttpMultiPart *multi = r.form->build(nullptr, &error);
        if (!multi)
            throw TransportError(QNetworkReply::UnknownContentError, error);
        reply = m_network->post(request, multi);
        multi->setParent(reply);
    } else if (r.body) {
        // sendCustomRequest takes the method verbatim, so every verb shares this path.
        reply = m_network->sendCustomRequest(request, r.method, *r.body);
    } else {
        reply = m_network->sendCustomRequest(request, r.method);
    }
    // The reply is the connection's context, so progress calls stop once the reply is deleted.
    if (r.progress)
        connect(reply, &QNetworkReply::uploadProgress, reply, r.progress);

    co_await reply;
    // deleteLater only runs once control returns to the event loop, so the reads below are still
    // valid.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means no answer at all, for example a refused connection or a timeout. Any
    // status, including 4xx and 5xx, becomes an Answer.
    if (!status.isValid()) {
        qCWarning(lcHttp) << r.method << r.path << "got no answer:" << reply->errorString();
        throw TransportError(reply->error(), reply->errorString());
    }
    co_return Answer {status.toInt(), reply->readAll()};
}

QCoro::Task<ApiClient::Answer> ApiClient::send(const Outgoing &r)
{
    ensureConfigured();
    SessionTokens *tokens = SessionTokens::instance();
    const QString token = tokens->accessToken();
    Answer answer = co_await attempt(r, token);

    // Only a request that carried a token is renewed and repeated, and only once. A second 401
    // falls through to the error below. When renewal fails, the tokens are cleared, sessionEnded
    // fires, and the 401 is still thrown.
    if (answer.status == 401 && !token.isEmpty()) {
        if (co_await refreshSession()) {
            answer = co_await attempt(r, tokens->accessToken());
        } else {
            tokens->clearStoredTokens();
            tokens->setAccessToken({});
            emit sessionEnded();
        }
    }

    // The message comes from the body's "error", then its "message", then statusMessage.
    // {"error":"X","message":"Y"} gives "X". The last argument says whether the body supplied the
    // text.
    if (answer.status < 200 || answer.status > 299) {
        QString message = statusMessage(answer.status);
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        const QString error = body.value(u"error").toString();
        const QString text = body.value(u"message").toString();
        if (!error.isEmpty())
            message = error;
        else if (!text.isEmpty())
            message = text;
        qCWarning(lcHttp) << r.method << r.path << "answered" << answer.status;
        throw ApiResponseError(message, answer.status, !error.isEmpty() || !text.isEmpty());
    }
    co_return answer;
}

QCoro::Task<QJsonValue> ApiClient::json(Outgoing r)
{
    const Answer answer = co_await send(r);
    // 204 gives Undefined, except for uploads, whose empty body goes on to parse.
    if (answer.status == 204 && !r.form)
        co_return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    // Wrapped so a scalar answer parses too.
    const QJsonDocument doc = QJsonDocument::fromJson('[' + answer.body + ']', &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw JsonParseError(QStringLiteral("la respuesta no es JSON válido"));
    co_return unwrapEnvelope(doc.array().at(0));
}

QString ApiClient::mediaUrl(const QString &address)
{
    // "/api/img" gets the base prepended. "//host/x", a full address and "" are returned
    // unchanged.
    if (!address.startsWith(u'/') || address.startsWith(QStringLiteral("//")))
        return address;
    QString base = baseUrl();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + address;
}

QJsonValue ApiClient::unwrapEnvelope(const QJsonValue &body)
{
    const QJsonObject object = body.toObject();
    // Only an object whose single member is "data" is unwrapped. {"data":1,"pagination":{}} stays
    // whole.
    if (body.isObject() && object.size() == 1 && object.contains(u"data"))
        return object.value(u"data");
    return body;
}

QCoro::Task<QJsonValue> ApiClient::get(QString path, Headers extra)
{
    Outgoing request {"GET", path, std::nullopt, nullptr, extra, {}};
    co_return co_await json(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::post(QString path, std::optional<QJsonValue> body, Headers extra)
{
    Outgoing request {"POST", path, body ? std::optional(jsonText(*body)) : std::nullopt, nullptr, extra, {}};
    co_return co_await json(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::put(QString path, std::optional<QJsonValue> body, Headers extra)
{
    Outgoing request {"PUT", path, body ? std::optional(jsonText(*body)) : std::nullopt, nullptr, extra, {}};
    co_return co_await json(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::patch(QString path, std::optional<QJsonValue> body, Headers extra)
{
    Outgoing request {
        "PATCH", path, body ? std::optional(jsonText(*body)) : std::nullopt, nullptr, extra, {}};
    co_return co_await json(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::del(QString path, Headers extra)
{
    Outgoing request {"DELETE", path, std::nullopt, nullptr, extra, {}};
    co_return co_await json(std::move(request));
}

QCoro::Task<QJsonValue> ApiClient::upload(QString path, MultipartForm form, Progress progress)
{
    // form is upload's own parameter, so the pointer stays valid while json is awaited in this
    // frame.
    Outgoing request {"POST", path, std::nullopt, &form, {}, progress};
    co_return co_await json(std::move(request));
}

QCoro::Task<QByteArray> ApiClient::sendRaw(
    QByteArray method, QString path, std::optional<QJsonValue> body, Headers extra)
{
    const Outgoing request {
        method, path, body ? std::optional(jsonText(*body)) : std::nullopt, nullptr, extra, {}};
    const Answer answer = co_await send(request);
    // The body skips JSON parsing and unwrapping, so the members keep the order the service sent.
    co_return answer.status == 204 ? QByteArray() : answer.body;
}

QCoro::Task<bool> ApiClient::refreshSession()
{
    // A caller arriving during a renewal waits for refreshFinished and gets the same result.
    if (m_refreshing) {
        const bool ok = co_await qCoro(this, &ApiClient::refreshFinished);
        co_return ok;
    }
    ensureConfigured();
    SessionTokens *tokens = SessionTokens::instance();
    const QString refreshToken = tokens->refreshToken();
    // Without a refresh token, the result is false and nothing is sent.
    if (refreshToken.isEmpty())
        co_return false;

    m_refreshing = true;
    bool ok = false;
    try {
        const Outgoing request {"POST", QStringLiteral("/api/auth/refresh"),
            jsonText(QJsonObject {{u"refreshToken"_qs, refreshToken}}), nullptr, {}, {}};
        const QString noToken;
        // attempt is called directly rather than send, so a 401 here neither starts another
        // renewal nor throws. It only leaves ok false.
        const Answer answer = co_await attempt(request, noToken);
        if (answer.status >= 200 && answer.status <= 299) {
            const QJsonObject data = unwrapEnvelope(QJsonDocument::fromJson(answer.body).object()).toObject();
            const QString access = data.value(u"accessToken").toString();
            // Success requires a new access token. The refresh token is replaced only when the
            // answer supplies one.
            if (!access.isEmpty()) {
                tokens->setAccessToken(access);
                const QString next = data.value(u"refreshToken").toString();
                if (!next.isEmpty())
                    tokens->setRefreshToken(next);
                ok = true;
            }
        }
    } catch (const std::exception &e) {
        // A failed renewal is an outcome, not an error.
        qCWarning(lcHttp) << "session renewal failed:" << e.what();
    }
    // The flag is cleared before the emit, so a caller woken by refreshFinished that asks again
    // starts a fresh renewal.
    m_refreshing = false;
    emit refreshFinished(ok);
    co_return ok;
}
