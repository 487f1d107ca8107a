/*
 * Runs a ServiceCore inside the test process and drives it over HTTP through one
 * QNetworkAccessManager. start() builds the ServiceConfig from values set beforehand, including a
 * clock lambda that reads m_now, so advance() moves the time the service sees. url() and every
 * request helper use the started core, so start() must succeed first. begin() builds headers and
 * an HMAC signature computed locally by signature(); finish() blocks until the reply ends and
 * copies its status, body and headers into a Reply. sessionFor() skips HTTP and issues tokens
 * straight from the core's token store.
 */
#include "ServiceFixture.h"

#include "auth/TokenStore.h"
#include "seed/SeedContext.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkReply>
#include <QSignalSpy>

QJsonObject ServiceFixture::Reply::json() const
{
    // An empty body, a body that is not JSON, or a top-level array all give an empty object, so
    // data() and error() then return empty values.
    return QJsonDocument::fromJson(body).object();
}

QByteArray ServiceFixture::Reply::header(const QByteArray &name) const
{
    // HTTP header names are case-insensitive, so "content-type" finds "Content-Type". If a header
    // repeats, the first match wins; a missing name gives a null QByteArray.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The hand-moved clock starts at real wall time, so signed timestamps look like a real client's.
// After that it changes only through advance().
ServiceFixture::ServiceFixture(qint64 maxUploadBytes)
    : m_now(QDateTime::currentMSecsSinceEpoch())
    , m_maxUploadBytes(maxUploadBytes)
{
}

ServiceFixture::~ServiceFixture() = default;

bool ServiceFixture::start(QString *error)
{
    // The cache folder is set only when the environment leaves it empty, so a folder the
    // environment names wins. qputenv changes the whole test process.
    if (qEnvironmentVariableIsEmpty("MAREVO_DEMO_MEDIA_CACHE"))
        qputenv("MAREVO_DEMO_MEDIA_CACHE", MAREVO_TEST_MEDIA_CACHE);
    ServiceConfig config;
    // Port 0 lets the system pick a free port; baseUrl() then reports the real one.
    config.port = 0;
    config.dataDir = m_dir.path();
    config.signingKey = signingKey;
    config.seedDemo = true;
    config.bibleVersions = m_bibleVersions;
    config.maxUploadBytes = m_maxUploadBytes;
    config.aiEndpoint = m_aiEndpoint;
    config.aiModel = m_aiModel;
    config.aiApiKey = m_aiApiKey;
    // The lambda reads m_now on every call, so advance() shifts token expiry, timestamp freshness
    // and link expiry together. m_core is declared after m_now, so it is destroyed before the
    // value it reads.
    config.clock = [this] { return m_now; };
    // Keep-alive rounds run only when a test calls them, never on a timer mid-test.
    config.webSocketPingIntervalMs = 0;
    // Every sign-in checks a password: at the interactive cost the tests would spend their time there.
    config.passwordCost = PasswordHasher::Cost::Minimal;
    // Calling start() again replaces the core and destroys the previous one.
    m_core = std::make_unique<ServiceCore>(config);
    const bool ok = m_core->start();
    // On success, or when error is null, nothing is written to it.
    if (!ok && error)
        *error = m_core->errorString();
    return ok;
}

QUrl ServiceFixture::url(const QByteArray &pathAndQuery) const
{
    // fromEncoded keeps pathAndQuery as given, so an already percent-encoded "a%20b" is not
    // encoded a second time.
    return QUrl::fromEncoded(m_core->baseUrl().toLatin1() + pathAndQuery);
}

QByteArray ServiceFixture::signature(const QByteArray &key, const QByteArray &timestamp,
    const QByteArray &method, const QByteArray &path, const QByteArray &body)
{
    // An empty body is hashed as the two-character text "" (two quote marks). So an empty body and
    // a body of two quote marks give the same signature.
    const QByteArray text = body.isEmpty() ? QByteArrayLiteral("\"\"") : body;
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
    // The message is "timestamp.method.path.hexdigest", e.g.
    // "1700000000000.POST./api/auth/refresh." followed by 64 hex characters. Its HMAC-SHA256 under
    // the key is returned as 64 lowercase hex characters.
    const QByteArray message = timestamp + '.' + method + '.' + path + '.' + digest;
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex();
}

ServiceFixture::Reply ServiceFixture::send(const Request &request)
{
    // Blocking form: sends the request, then waits for it in finish().
    return finish(begin(request));
}

QNetworkReply *ServiceFixture::begin(const Request &request)
{
    QNetworkRequest http(url(request.path));
    // An explicit content type wins. A body without one is labelled JSON, and an empty body with
    // none gets no Content-Type at all.
    if (!request.contentType.isEmpty())
        http.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    else if (!request.body.isEmpty())
        http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!request.bearer.isEmpty())
        http.setRawHeader("Authorization", "Bearer " + request.bearer);
    // Extra headers are set after Authorization, so an Authorization entry here replaces the
    // bearer.
    for (const auto &[name, value] : request.headers)
        http.setRawHeader(name, value);
    if (request.sign) {
        // By default the timestamp is the fixture clock plus the offset; an offset of -5 minutes
        // gives m_now - 300000. timestampText is sent verbatim instead, for values that are not
        // numbers.
        const QByteArray timestamp = request.timestampText.isEmpty()
            ? QByteArray::number(m_now + request.timestampOffsetMs)
            : request.timestampText;
        // Only the path is signed: "/api/auth/refresh?origen=escritorio" signs
        // "/api/auth/refresh". signedPath replaces it to make the two disagree.
        const QByteArray path
            = request.signedPath.isEmpty() ? request.path.split('?').first() : request.signedPath;
        http.setRawHeader("X-Client-Type", "desktop");
        http.setRawHeader("X-App-Timestamp", timestamp);
        // Method, path and body can each be swapped in the signature alone, while the request on
        // the wire stays the same.
        http.setRawHeader("X-App-Signature",
            signature(request.key, timestamp,
                request.signedMethod.isEmpty() ? request.method : request.signedMethod, path,
                request.replaceSignedBody ? request.signedBody : request.body));
    }
    // sendCustomRequest lets any verb carry a body. The reply is returned unfinished and belongs
    // to the caller until finish() is called.
    return m_network.sendCustomRequest(http, request.method, request.body);
}

ServiceFixture::Reply ServiceFixture::get(const QUrl &url)
{
    // Unsigned GET with no bearer, used for pre-signed download addresses.
    return finish(m_network.get(QNetworkRequest(url)));
}

ServiceFixture::Reply ServiceFixture::postForm(const QUrl &url, const QList<QPair<QString, QString>> &fields,
    const QByteArray &fileName, const QByteArray &fileData)
{
    // The same fixed boundary marks every part and is repeated in the Content-Type header.
    const QByteArray boundary = "----marevo-test-boundary";
    QByteArray body;
    for (const auto &[name, value] : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n"
            + value.toUtf8() + "\r\n";
    }
    // Null and empty differ here: a null fileName leaves out the file part, while an empty but
    // non-null name still sends it.
    if (!fileName.isNull()) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
            + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + fileData + "\r\n";
    }
    // The final delimiter ends in "--" to close the multipart body.
    body += "--" + boundary + "--\r\n";
    QNetworkRequest http(url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + boundary);
    // Plain unsigned POST with no bearer; only the form's own fields go with it.
    return finish(m_network.post(http, body));
}

ServiceFixture::Reply ServiceFixture::finish(QNetworkReply *reply)
{
    // The spy is attached before isFinished() is checked, so a finish that lands during the wait
    // is still caught. wait() runs the event loop for up to 15 s; after a timeout the reply is
    // read as it is.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(15000);
    Reply result;
    // Gives 0 when no HTTP status arrived, e.g. after a timeout.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    // deleteLater frees the reply on a later event-loop pass instead of destroying it here.
    reply->deleteLater();
    return result;
}

QPair<QByteArray, QByteArray> ServiceFixture::sessionFor(const QString &handle)
{
    // Tokens are issued directly in the store for the seeded user's id, with no password and no
    // signed request. The handle must be one the demo seed knows.
    const auto issued = m_core->context().tokens.startSession(SeedContext::userId(handle));
    return {issued.accessToken.toUtf8(), issued.refreshToken.toUtf8()};
}
