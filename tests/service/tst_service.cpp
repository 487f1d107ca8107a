/*
 * Tests the service end to end. One in-process ServiceFixture, started in initTestCase with a 64
 * KiB upload limit, serves the tests for request signing, token refresh, bearer checks, storage
 * uploads and downloads, and WebSockets. A few tests instead build their own ServiceCore on a
 * temporary folder or run the executable as a child process. Tests share the one service, its
 * database and its clock, which several of them move forward, so each test takes fresh tokens
 * through sessionFor or tokenFor. Data-driven slots pair a _data function of labelled rows with a
 * body that turns each label into one change to a request.
 */
#include "ServiceTestBase.h"

#include "auth/AccountsSeed.h"
#include "auth/TokenStore.h"
#include "core/ApiResponse.h"
#include "core/Pagination.h"
#include "core/RequestSignature.h"
#include "core/ServiceModules.h"
#include "db/Database.h"
#include "db/Migrations.h"
#include "organizations/OrganizationAccess.h"
#include "seed/SeedContext.h"
#include "ws/WebSocketHub.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <csignal>

namespace {
// The refusal text for unknown, rotated-out or expired tokens; tests compare it word for word.
const QString sessionExpired = QStringLiteral("Sesión expirada, inicia sesión de nuevo");

QByteArray refreshBody(const QByteArray &refreshToken)
{
    // Built by hand, so the exact bytes that get signed and sent are known.
    return "{\"refreshToken\":\"" + refreshToken + "\"}";
}

QString wsBase(ServiceFixture &service)
{
    // Turns the HTTP base address into a WebSocket one by swapping "http:" for "ws:".
    return service.core().baseUrl().replace(QStringLiteral("http:"), QStringLiteral("ws:"));
}

// The table argument can carry a WHERE clause as well, e.g. "storage_objects WHERE object_key =
// '…'".
int countRows(Database &db, const QString &table)
{
    // Table names come from the test itself.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}
} // namespace

// One test class for the whole program; the service it starts lives from initTestCase to
// cleanupTestCase.
class TestService : public ServiceTestBase
{
    Q_OBJECT

private:
    // The multipart form answer as an ordered list, read from the raw JSON text.
    static QList<QPair<QString, QString>> orderedFields(const QByteArray &answer);
    // Asks for an upload form and returns its address and its fields in the order the service
    // wrote them. Any status other than 200 gives an empty pair, which callers detect by checking
    // that fields is empty.
    QPair<QString, QList<QPair<QString, QString>>> uploadForm(
        const QByteArray &bearer, const QByteArray &body = "{}");

private slots:
    void initTestCase();
    void cleanupTestCase();

    void signatureMatchesKnownValues();
    void signatureCheck_data();
    void signatureCheck();

    void refreshRotatesRefreshToken();
    void refreshWithBearerAndNoBody_data();
    void refreshWithBearerAndNoBody();
    void refreshRefusesWithoutCredentials();
    void bearerCheck_data();
    void bearerCheck();

    void uploadStoresUnderGeneratedKey();
    void uploadPolicyRefusal_data();
    void uploadPolicyRefusal();
    void uploadSizeLimit();
    void downloadAddress();

    void organizationRoles_data();
    void organizationRoles();
    void paginationFromQuery_data();
    void paginationFromQuery();
    void bodyMemberTypes_data();
    void bodyMemberTypes();

    void webSocketDeliversToSignedInUser();
    void webSocketRefusesBadToken();

    void restartKeepsDataAndSkipsSeed();
    void routeWithoutAccessStopsTheStart();
    void executableListsRoutesWithTheirAccess();
    void executableRefusesBadSettings_data();
    void executableRefusesBadSettings();
    void executableListensAndStopsOnSigterm();
};

void TestService::initTestCase()
{
    // A 64 KiB limit lets uploadSizeLimit cross the store's limit with small payloads.
    QVERIFY(startService({}, 64 * 1024));
}

void TestService::cleanupTestCase()
{
    // Destroys the fixture, and with it the service and its temporary data folder.
    stopService();
}

// Checks RequestSignature::sign against fixed digests, apart from the fixture's own signature().
// The path is signed with its %20 left encoded.
void TestService::signatureMatchesKnownValues()
{
    // Values computed outside Qt (Python's hmac and hashlib) with key "clave-secreta".
    QCOMPARE(
        RequestSignature::sign("clave-secreta", "1700000000000", "GET", "/api/organizations/a%20b/x", ""),
        QByteArray("4ee18d1a7126d4b163a8f8af0ec6d280424dace14b56417ffb40d1e690800f3f"));
    QCOMPARE(RequestSignature::sign(
                 "clave-secreta", "1700000000000", "POST", "/api/auth/refresh", "{\"refreshToken\":\"abc\"}"),
        QByteArray("dfafe65390b8c0d0f45c08000e5bb937e6a86adbd18e68308f73dbef786d0177"));
}

// Each row holds a change label, the expected status and the expected error text (empty when the
// status is 200).
void TestService::signatureCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const QString missing = QStringLiteral("La solicitud no está firmada");
    const QString invalid = QStringLiteral("La firma de la solicitud no es válida");
    const QString stale
        = QStringLiteral("La hora de tu equipo no coincide con la del servidor, revisa la fecha y la hora");
    // Accepted rows: the unchanged request, a query that is sent but not signed, and a timestamp
    // exactly 300000 ms old, which shows the five-minute bound includes its edge.
    QTest::newRow("signed") << "none" << 200 << QString();
    QTest::newRow("query string is not signed") << "query" << 200 << QString();
    QTest::newRow("timestamp exactly 5 minutes old") << "edge" << 200 << QString();
    // A missing signature, a wrong signature and a stale clock each get their own message.
    QTest::newRow("no signature headers") << "unsigned" << 401 << missing;
    QTest::newRow("other key") << "key" << 401 << invalid;
    QTest::newRow("body changed after signing") << "body" << 401 << invalid;
    QTest::newRow("signed for another method") << "method" << 401 << invalid;
    QTest::newRow("signed for another path") << "path" << 401 << invalid;
    QTest::newRow("path signed with its query") << "pathWithQuery" << 401 << invalid;
    QTest::newRow("timestamp not a number") << "timestampText" << 401 << invalid;
    QTest::newRow("timestamp over 5 minutes old") << "old" << 401 << stale;
    QTest::newRow("timestamp over 5 minutes ahead") << "ahead" << 401 << stale;
    // An unknown address gets the missing-signature 401 rather than 404, so the signature is
    // checked before the route lookup.
    QTest::newRow("unknown address unsigned") << "unknownUnsigned" << 401 << missing;
    // Multipart requests are accepted when signed as if they had no body and refused when signed
    // over their actual bytes.
    QTest::newRow("multipart signed as if without body") << "multipart" << 200 << QString();
    QTest::newRow("multipart signed over its bytes") << "multipartBytes" << 401 << invalid;
}

void TestService::signatureCheck()
{
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, error);

    ServiceFixture::Request request;
    request.method = "POST";
    request.path = "/api/auth/refresh";
    // Each row gets a fresh session, because a successful refresh rotates the token and would
    // spoil the next row.
    request.body = refreshBody(m_service->sessionFor(QStringLiteral("member")).second);
    if (change == u"query")
        request.path += "?origen=escritorio";
    else if (change == u"edge")
        request.timestampOffsetMs = -5 * Minute;
    else if (change == u"unsigned")
        request.sign = false;
    else if (change == u"key")
        request.key = "otra-clave";
    else if (change == u"body") {
        // The original body is sent but another body is signed, so the signature no longer
        // matches.
        request.replaceSignedBody = true;
        request.signedBody = refreshBody("otro");
    } else if (change == u"method")
        request.signedMethod = "PUT";
    else if (change == u"path")
        request.signedPath = "/api/auth/login";
    else if (change == u"pathWithQuery") {
        // The query goes both on the wire and into the signed path, so "/api/auth/refresh?a=1" is
        // signed while the service checks the signature against the bare path.
        request.path += "?a=1";
        request.signedPath = request.path;
    } else if (change == u"timestampText")
        request.timestampText = "17e11";
    else if (change == u"old")
        request.timestampOffsetMs = -5 * Minute - 1;
    else if (change == u"ahead")
        request.timestampOffsetMs = 5 * Minute + 1;
    else if (change == u"multipart" || change == u"multipartBytes") {
        // An upload through the service client: signed with no body, whatever it carries.
        request.contentType = "multipart/form-data; boundary=b";
        // The body carries no refresh token. The request still gets 200 because the bearer access
        // token renews the session, as in refreshWithBearerAndNoBody.
        request.body = "--b\r\nContent-Disposition: form-data; name=\"nota\"\r\n\r\nhola\r\n--b--\r\n";
        request.bearer = m_service->sessionFor(QStringLiteral("member")).first;
        // With an empty signedBody, the "multipart" row signs the empty body, hashed as two quote
        // marks; "multipartBytes" signs the real form bytes.
        request.replaceSignedBody = change == u"multipart";
    } else if (change == u"unknownUnsigned") {
        request.path = "/api/no-existe";
        request.sign = false;
    }

    const auto reply = m_service->send(request);
    QCOMPARE(reply.status, status);
    // On success, only the presence of a new access token is checked.
    if (status == 200)
        QVERIFY(!reply.data().value(QStringLiteral("accessToken")).toString().isEmpty());
    else
        QCOMPARE(reply.error(), error);
}

void TestService::refreshRotatesRefreshToken()
{
    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("manager"));

    const auto first
        = m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = refreshBody(refresh)});
    QCOMPARE(first.status, 200);
    const QJsonObject data = first.data();
    const QByteArray newAccess = data.value(QStringLiteral("accessToken")).toString().toUtf8();
    const QByteArray newRefresh = data.value(QStringLiteral("refreshToken")).toString().toUtf8();
    // Both tokens rotate on refresh: each must be present and differ from the one issued before.
    QVERIFY(!newAccess.isEmpty() && newAccess != access);
    QVERIFY(!newRefresh.isEmpty() && newRefresh != refresh);
    const QJsonObject user = data.value(QStringLiteral("user")).toObject();
    QCOMPARE(user.value(QStringLiteral("id")).toString(), SeedContext::userId(QStringLiteral("manager")));
    QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("manager@marevo.test"));
    QCOMPARE(user.value(QStringLiteral("firstName")).toString(), QStringLiteral("Carlos"));
    QCOMPARE(user.value(QStringLiteral("lastName")).toString(), QStringLiteral("Ramírez"));
    // The user object never carries the password hash.
    QVERIFY(!user.contains(QStringLiteral("passwordHash")));

    // The old refresh token no longer works, and trying it does not spoil the new one.
    const auto replay
        = m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = refreshBody(refresh)});
    QCOMPARE(replay.status, 401);
    QCOMPARE(replay.error(), sessionExpired);
    // The failed replay of the old refresh token leaves the session alive: the newer token still
    // works.
    const auto second
        = m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = refreshBody(newRefresh)});
    QCOMPARE(second.status, 200);

    // Tokens are stored only as digests.
    Database &db = m_service->core().database();
    // The raw token texts are looked up in the hash columns, and no row may hold them as stored.
    QVERIFY(!db.scalar(QStringLiteral("SELECT 1 FROM auth_sessions WHERE refresh_token_hash = ?"),
                   {QString::fromUtf8(newRefresh)})
                 .isValid());
    QVERIFY(!db.scalar(QStringLiteral("SELECT 1 FROM auth_access_tokens WHERE token_hash = ?"),
                   {QString::fromUtf8(newAccess)})
                 .isValid());

    // A refresh token lives 30 days from its last use.
    const QByteArray latest = second.data().value(QStringLiteral("refreshToken")).toString().toUtf8();
    // 31 days is 31 × 24 × 60 × 60000 = 2,678,400,000 ms, beyond the range of int, hence the
    // 64-bit literal. This is one day past the 30-day lifetime counted from the last use.
    m_service->advance(31LL * 24 * 60 * Minute);
    const auto late
        = m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = refreshBody(latest)});
    // The clock is moved back right after the request, so later tests see the same time as before.
    m_service->advance(-31LL * 24 * 60 * Minute);
    QCOMPARE(late.status, 401);
}

void TestService::refreshWithBearerAndNoBody_data()
{
    QTest::addColumn<QByteArray>("body");
    // Both bodies are hashed as two quote marks when signed, and neither holds a refresh token, so
    // the service falls back to the bearer.
    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("the two-quote body") << QByteArray("\"\"");
}

void TestService::refreshWithBearerAndNoBody()
{
    QFETCH(QByteArray, body);
    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("viewer"));

    // With no refresh token in the body, the bearer access token identifies the session to renew.
    const auto reply
        = m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = body, .bearer = access});
    QCOMPARE(reply.status, 200);
    const QJsonObject data = reply.data();
    QCOMPARE(data.value(QStringLiteral("user")).toObject().value(QStringLiteral("email")).toString(),
        QStringLiteral("viewer@marevo.test"));
    const QByteArray newRefresh = data.value(QStringLiteral("refreshToken")).toString().toUtf8();
    QVERIFY(!data.value(QStringLiteral("accessToken")).toString().isEmpty());

    // The session's refresh token rotated here too.
    QCOMPARE(
        m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = refreshBody(refresh)}).status,
        401);
    QCOMPARE(m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = refreshBody(newRefresh)})
                 .status,
        200);
}

void TestService::refreshRefusesWithoutCredentials()
{
    // Neither a bearer nor a body: the same session-expired text as for a bad token.
    const auto none = m_service->send({.method = "POST", .path = "/api/auth/refresh"});
    QCOMPARE(none.status, 401);
    QCOMPARE(none.error(), sessionExpired);

    // An access token past its 15 minutes no longer restores the session.
    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("member"));
    // 15 minutes plus 1 ms is just past the access token's lifetime. The clock stays moved forward
    // for later tests.
    m_service->advance(15 * Minute + 1);
    const auto expired = m_service->send({.method = "POST", .path = "/api/auth/refresh", .bearer = access});
    QCOMPARE(expired.status, 401);
    QCOMPARE(expired.error(), sessionExpired);
    // The refresh token still renews it.
    QCOMPARE(
        m_service->send({.method = "POST", .path = "/api/auth/refresh", .body = refreshBody(refresh)}).status,
        200);
}

void TestService::bearerCheck_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // A valid bearer reaches the handler, which answers 404 for a file that does not exist. That
    // shows authentication passed; only the status is checked.
    QTest::newRow("valid") << "valid" << 404 << QString();
    // No Authorization header gets a sign-in prompt instead of the session-expired text.
    QTest::newRow("none") << "none" << 401 << QStringLiteral("Inicia sesión para continuar");
    QTest::newRow("unknown") << "unknown" << 401 << sessionExpired;
    QTest::newRow("expired") << "expired" << 401 << sessionExpired;
    // A refresh token sent as a bearer is refused like an unknown token.
    QTest::newRow("refresh token used as access token") << "refresh" << 401 << sessionExpired;
}

void TestService::bearerCheck()
{
    QFETCH(QString, token);
    QFETCH(int, status);
    QFETCH(QString, error);

    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("contributor"));
    QByteArray bearer;
    // The "none" row leaves bearer empty, so begin() sends no Authorization header at all.
    if (token == u"valid" || token == u"expired")
        bearer = access;
    else if (token == u"unknown")
        bearer = "no-es-un-token";
    else if (token == u"refresh")
        bearer = refresh;
    // The clock moves after the token is issued and before the request, so only this row's token
    // has expired.
    if (token == u"expired")
        m_service->advance(15 * Minute + 1);

    // An authenticated endpoint: a valid token reaches it (404 for a file that does not exist).
    const auto reply
        = m_service->send({.path = "/api/storage/download-url?fileKey=users/x/y", .bearer = bearer});
    QCOMPARE(reply.status, status);
    if (!error.isEmpty())
        QCOMPARE(reply.error(), error);
}

QList<QPair<QString, QString>> TestService::orderedFields(const QByteArray &answer)
{
    // Walk the raw text: QJsonObject would sort the keys.
    const qsizetype start = answer.indexOf("\"fields\":{") + 10;
    // The first '}' after start ends the object. This relies on no field value containing '}'.
    const qsizetype end = answer.indexOf('}', start);
    QList<QPair<QString, QString>> fields;
    // Replacing each ":" between strings with "," turns "key":"v","k2":"v2" into the JSON array
    // ["key","v","k2","v2"] of alternating names and values.
    const QJsonArray pairs
        = QJsonDocument::fromJson("[" + answer.mid(start, end - start).replace("\":\"", "\",\"") + "]")
              .array();
    // Entries are read two at a time; an odd trailing entry is dropped.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        fields.append({pairs[i].toString(), pairs[i + 1].toString()});
    return fields;
}

QPair<QString, QList<QPair<QString, QString>>> TestService::uploadForm(
    const QByteArray &bearer, const QByteArray &body)
{
    const auto reply = m_service->send(
        {.method = "POST", .path = "/api/storage/upload-url", .body = body, .bearer = bearer});
    if (reply.status != 200)
        return {};
    // The address comes from the parsed JSON; the fields come from the raw text so their order is
    // kept.
    return {reply.data().value(QStringLiteral("url")).toString(), orderedFields(reply.body)};
}

void TestService::uploadStoresUnderGeneratedKey()
{
    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("member"));
    const auto answer = m_service->send({.method = "POST",
        .path = "/api/storage/upload-url",
        .body = "{\"fileName\":\"nota.txt\",\"contentType\":\"text/plain\"}",
        .bearer = access});
    QCOMPARE(answer.status, 200);
    const auto fields = orderedFields(answer.body);
    QStringList names;
    for (const auto &field : fields)
        names.append(field.first);
    // This exact field order puts key first and signature last. uploadPolicyRefusal depends on it,
    // reading the policy at index 3 and removing the signature as the last field.
    QCOMPARE(names, QStringList({"key", "Content-Type", "expires", "policy", "signature"}));
    const QString key = answer.data().value(QStringLiteral("fileKey")).toString();
    // The key field equals the returned fileKey, and the key lives under the uploading user's own
    // folder.
    QCOMPARE(fields.first().second, key);
    QVERIFY(key.startsWith(QStringLiteral("users/") + SeedContext::userId(QStringLiteral("member")) + u'/'));

    // The sender's file name tries to climb out of the store; it is kept only as metadata.
    const QByteArray content = "Bendiciones desde la Iglesia Comunidad de Gracia\n";
    // The file name carries "../" parts. The form is posted without a signature or bearer; only
    // its fields authorize it.
    const auto stored = m_service->postForm(
        QUrl(answer.data().value(QStringLiteral("url")).toString()), fields, "../../escape.txt", content);
    QCOMPARE(stored.status, 204);
    // The object is stored at objects/<key> inside the data folder, whatever name the sender gave.
    QFile file(m_service->dataDir() + QStringLiteral("/objects/") + key);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    // Walks every file under the data folder: no stored path may contain the sender's name
    // "escape".
    QDirIterator all(m_service->dataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext())
        QVERIFY2(!all.next().contains(QStringLiteral("escape")), "a file name became a path");

    // The key contains slashes, so it is percent-encoded into the query.
    const auto link = m_service->send(
        {.path = "/api/storage/download-url?fileKey=" + QUrl::toPercentEncoding(key), .bearer = access});
    QCOMPARE(link.status, 200);
    const auto download = m_service->get(QUrl(link.data().value(QStringLiteral("url")).toString()));
    QCOMPARE(download.status, 200);
    QCOMPARE(download.body, content);
    // The download carries the content type from the form, and its file name is the base name of
    // what was sent.
    QCOMPARE(download.header("Content-Type"), QByteArray("text/plain"));
    QVERIFY(download.header("Content-Disposition").contains("filename=\"escape.txt\""));
}

void TestService::uploadPolicyRefusal_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // Every kind of tampering gets the same 403 text, so the answer does not say which field
    // failed.
    const QString refused = QStringLiteral("El formulario de subida no es válido o fue modificado");
    QTest::newRow("key field changed") << "key" << 403 << refused;
    QTest::newRow("expiry field pushed back") << "expires" << 403 << refused;
    QTest::newRow("content type changed") << "Content-Type" << 403 << refused;
    QTest::newRow("policy of another form") << "policy" << 403 << refused;
    QTest::newRow("signature changed") << "signature" << 403 << refused;
    QTest::newRow("signature missing") << "noSignature" << 403 << refused;
    QTest::newRow("extra field") << "extra" << 403 << refused;
    QTest::newRow("form expired") << "late" << 403
                                  << QStringLiteral("El formulario de subida caducó, vuelve a intentarlo");
    // A form with no file part gets 400 with its own text, not 403.
    QTest::newRow("no file") << "noFile" << 400
                             << QStringLiteral("Falta el archivo en el formulario de subida");
}

void TestService::uploadPolicyRefusal()
{
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, error);

    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("member"));
    // Non-const so set() and removeLast() can change the fields before posting.
    auto [url, fields] = uploadForm(access);
    QVERIFY(!fields.isEmpty());
    // A second form from the same user supplies a key and a policy that are valid but belong to
    // another form.
    const auto [otherUrl, otherFields] = uploadForm(access);
    // Replaces the value of every field with that name; an unknown name changes nothing.
    const auto set = [&fields](const QString &name, const QString &value) {
        for (auto &field : fields) {
            if (field.first == name)
                field.second = value;
        }
    };
    if (change == u"key")
        set(QStringLiteral("key"), otherFields.first().second);
    else if (change == u"expires")
        set(QStringLiteral("expires"), QString::number(m_service->now() + 24 * 60 * Minute));
    else if (change == u"Content-Type")
        set(QStringLiteral("Content-Type"), QStringLiteral("text/html"));
    else if (change == u"policy")
        set(QStringLiteral("policy"), otherFields[3].second);
    else if (change == u"signature")
        set(QStringLiteral("signature"), QString(64, u'0'));
    else if (change == u"noSignature")
        fields.removeLast();
    else if (change == u"extra")
        fields.append({QStringLiteral("success_action_redirect"), QStringLiteral("http://ejemplo.test")});

    if (change == u"late")
        m_service->advance(60 * Minute + 1);
    const auto reply
        = m_service->postForm(QUrl(url), fields, change == u"noFile" ? QByteArray() : "a.bin", "datos");
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    // No row of any case may create a storage record. fields.first() is the key field, which for
    // the "key" row holds the other form's key.
    QCOMPARE(countRows(m_service->core().database(),
                 QStringLiteral("storage_objects WHERE object_key = '") + fields.first().second + u'\''),
        0);
}

void TestService::uploadSizeLimit()
{
    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("member"));
    const QString tooLarge = QStringLiteral("El archivo supera el tamaño máximo permitido");

    // A declared size bounds the form.
    const auto [url, fields] = uploadForm(access, "{\"fileSize\":10}");
    QVERIFY(!fields.isEmpty());
    const auto over = m_service->postForm(QUrl(url), fields, "a.bin", QByteArray(11, 'x'));
    QCOMPARE(over.status, 413);
    QCOMPARE(over.error(), tooLarge);
    // The same form still works after its oversized upload was refused, so a refusal does not use
    // up the form.
    QCOMPARE(m_service->postForm(QUrl(url), fields, "a.bin", QByteArray(10, 'x')).status, 204);

    // The store's own limit (64 KiB here), asked for or not.
    const auto declared = m_service->send({.method = "POST",
        .path = "/api/storage/upload-url",
        .body = "{\"fileSize\":65537}",
        .bearer = access});
    QCOMPARE(declared.status, 413);
    QCOMPARE(declared.error(), tooLarge);
    const auto [openUrl, openFields] = uploadForm(access);
    // With no declared size, the 64 KiB limit applies at upload: 65537 bytes are refused and 65536
    // accepted on the same form, so the limit includes its edge.
    QCOMPARE(
        m_service->postForm(QUrl(openUrl), openFields, "a.bin", QByteArray(64 * 1024 + 1, 'x')).status, 413);
    QCOMPARE(m_service->postForm(QUrl(openUrl), openFields, "a.bin", QByteArray(64 * 1024, 'x')).status, 204);
}

void TestService::downloadAddress()
{
    const auto [access, refresh] = m_service->sessionFor(QStringLiteral("member"));
    const auto [url, fields] = uploadForm(access);
    QCOMPARE(m_service->postForm(QUrl(url), fields, "himno.txt", "Santo, santo, santo").status, 204);
    // The key from the form's first field is encoded for use as a query value.
    const QByteArray key = QUrl::toPercentEncoding(fields.first().second);

    // Only the owner gets an address for a file of the general store.
    const auto stranger = m_service->sessionFor(QStringLiteral("viewer"));
    // Another user gets 404, not 403, for a file in someone else's folder.
    QCOMPARE(m_service->send({.path = "/api/storage/download-url?fileKey=" + key, .bearer = stranger.first})
                 .status,
        404);

    const auto link = m_service->send({.path = "/api/storage/download-url?fileKey=" + key, .bearer = access});
    QCOMPARE(link.status, 200);
    const QUrl address(link.data().value(QStringLiteral("url")).toString());
    QCOMPARE(m_service->get(address).status, 200);

    QUrl tampered = address;
    // Putting 9 in front of the expires value changes the number, so the address no longer matches
    // its signature and gets 403.
    tampered.setQuery(address.query().replace(QStringLiteral("expires="), QStringLiteral("expires=9")));
    QCOMPARE(m_service->get(tampered).status, 403);
    QUrl otherKey = address;
    // Adding "x" to the path names another key, which the address was not issued for.
    otherKey.setPath(address.path() + QStringLiteral("x"));
    QCOMPARE(m_service->get(otherKey).error(), QStringLiteral("El enlace de descarga no es válido"));

    // Ten minutes and 1 ms after the link was issued, it is refused as expired.
    m_service->advance(10 * Minute + 1);
    const auto late = m_service->get(address);
    QCOMPARE(late.status, 403);
    QCOMPARE(late.error(), QStringLiteral("El enlace de descarga caducó"));
}

void TestService::organizationRoles_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("status");
    // Status 0 means require() found nothing to refuse; otherwise it is the refusal's HTTP status.
    QTest::newRow("admin may do everything") << "admin"
                                             << "iglesia" << int(OrgRole::Admin) << 0;
    QTest::newRow("manager ranks above contributor") << "manager"
                                                     << "iglesia" << int(OrgRole::Contributor) << 0;
    QTest::newRow("contributor is below manager") << "contributor"
                                                  << "iglesia" << int(OrgRole::Manager) << 403;
    QTest::newRow("viewer is below member") << "viewer"
                                            << "iglesia" << int(OrgRole::Member) << 403;
    QTest::newRow("member of the second organization") << "member"
                                                       << "seminario" << int(OrgRole::Member) << 0;
    // A user with no role in the organization is refused even at the lowest rank.
    QTest::newRow("not a member") << "viewer"
                                  << "seminario" << int(OrgRole::Viewer) << 403;
    // An unknown organization gets 404 rather than 403.
    QTest::newRow("no such organization") << "admin"
                                          << "ninguna" << int(OrgRole::Viewer) << 404;
}

void TestService::organizationRoles()
{
    QFETCH(QString, user);
    QFETCH(QString, organization);
    QFETCH(int, minimum);
    QFETCH(int, status);
    // Calls the access check directly, not over HTTP, with ids resolved from the seed's handles.
    const auto refusal = m_service->core().context().organizations.require(
        SeedContext::userId(user), SeedContext::organizationId(organization), OrgRole(minimum));
    QCOMPARE(refusal ? refusal->status() : 0, status);
}

void TestService::paginationFromQuery_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("limit");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("totalPages");
    // With no query, page 1 and limit 20 apply; a total of 0 gives 0 pages.
    QTest::newRow("defaults") << "" << 1 << 20 << qint64(0) << qint64(0);
    // 25 items at 10 per page: 3 pages, the last one partly filled.
    QTest::newRow("second page of ten") << "page=2&limit=10" << 2 << 10 << qint64(25) << qint64(3);
    QTest::newRow("exact pages") << "page=1&limit=5" << 1 << 5 << qint64(10) << qint64(2);
    // A limit of 1000 is cut to 100; 101 items then need 2 pages.
    QTest::newRow("limit capped") << "limit=1000" << 1 << 100 << qint64(101) << qint64(2);
    // A negative page and a non-numeric limit fall back to the defaults of 1 and 20.
    QTest::newRow("unusable values") << "page=-3&limit=abc" << 1 << 20 << qint64(1) << qint64(1);
}

void TestService::paginationFromQuery()
{
    QFETCH(QString, query);
    QFETCH(int, page);
    QFETCH(int, limit);
    QFETCH(qint64, total);
    QFETCH(qint64, totalPages);
    const Pagination p = Pagination::fromQuery(QUrlQuery(query));
    QCOMPARE(p.page(), page);
    QCOMPARE(p.limit(), limit);
    // The offset is (page - 1) × limit, e.g. 10 for page 2 of ten.
    QCOMPARE(p.offset(), qint64(page - 1) * limit);
    const QJsonObject envelope
        = QJsonDocument::fromJson(ApiResponse::paged({1, 2}, p, total).body()).object();
    QCOMPARE(envelope.value(QStringLiteral("data")).toArray().size(), 2);
    const QJsonObject pagination = envelope.value(QStringLiteral("pagination")).toObject();
    QCOMPARE(pagination.value(QStringLiteral("page")).toInt(), page);
    QCOMPARE(pagination.value(QStringLiteral("total")).toInteger(), total);
    QCOMPARE(pagination.value(QStringLiteral("totalPages")).toInteger(), totalPages);
}

void TestService::bodyMemberTypes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Empty: the answer is not a refusal.
    QTest::addColumn<QString>("error");

    // Paths are built from the seed's ids, so they name real organizations and conversations.
    const QByteArray church
        = "/api/organizations/" + SeedContext::organizationId(QStringLiteral("iglesia")).toUtf8();
    const QByteArray messages = church + "/conversations/"
        + SeedContext::id(QStringLiteral("conversation/iglesia-alabanza")).toUtf8() + "/messages";
    const QByteArray verse = "/api/bible/books/JHN/chapters/3/verses/16";
    const QString general = QStringLiteral("Los datos enviados no tienen el formato esperado");
    const QString nameRequired = QStringLiteral("El nombre es obligatorio");

    // A broken rule answers 422 with its text, whatever JSON type the member had.
    QTest::newRow("organization name as a list")
        << QByteArray("POST") << QByteArray("/api/organizations") << QByteArray(R"({"name":["Capilla"]})")
        << 422 << nameRequired;
    // A top-level array is read as no object, so the name is again missing.
    QTest::newRow("organization body as a list")
        << QByteArray("POST") << QByteArray("/api/organizations") << QByteArray(R"([{"name":"Capilla"}])")
        << 422 << nameRequired;
    // An optional member of the wrong type gets the general format message.
    QTest::newRow("organization description as a number")
        << QByteArray("POST") << QByteArray("/api/organizations")
        << QByteArray(R"({"name":"Capilla","description":5})") << 422 << general;
    QTest::newRow("organization slug as an object")
        << QByteArray("POST") << QByteArray("/api/organizations")
        << QByteArray(R"({"name":"Capilla","slug":{}})") << 422 << general;
    QTest::newRow("message content null")
        << QByteArray("POST") << messages << QByteArray(R"({"content":null})") << 422
        << QStringLiteral("El mensaje no puede estar vacío");
    QTest::newRow("reply id as a number")
        << QByteArray("POST") << messages << QByteArray(R"({"content":"Amén","replyToId":7})") << 422
        << QStringLiteral("El mensaje al que respondes no existe en esta conversación");
    QTest::newRow("highlight color null")
        << QByteArray("PUT") << verse + "/highlight" << QByteArray(R"({"color":null})") << 422
        << QStringLiteral("Color de resaltado no válido");
    QTest::newRow("annotation as an object")
        << QByteArray("PUT") << verse + "/annotation" << QByteArray(R"({"content":{"texto":"Gracia"}})")
        << 422 << QStringLiteral("La anotación no puede estar vacía");
    // Sizes must be JSON integers: a string or a fraction is refused.
    QTest::newRow("file size as text")
        << QByteArray("POST") << QByteArray("/api/storage/upload-url") << QByteArray(R"({"fileSize":"10"})")
        << 422 << QStringLiteral("El tamaño del archivo no es válido");
    QTest::newRow("file size with a fraction")
        << QByteArray("POST") << QByteArray("/api/storage/upload-url") << QByteArray(R"({"fileSize":1.5})")
        << 422 << QStringLiteral("El tamaño del archivo no es válido");
    QTest::newRow("content type as a number")
        << QByteArray("POST") << QByteArray("/api/storage/upload-url") << QByteArray(R"({"contentType":3})")
        << 422 << QStringLiteral("El tipo de archivo no es válido");
    QTest::newRow("file name as a list") << QByteArray("POST") << QByteArray("/api/storage/upload-url")
                                         << QByteArray(R"({"fileName":[]})") << 422 << general;

    // The account forms keep answering 400.
    QTest::newRow("first name as a number")
        << QByteArray("POST") << QByteArray("/api/auth/register")
        << QByteArray(
               R"({"firstName":1,"lastName":"Pérez","email":"ana@ejemplo.org","password":"contraseña-1"})")
        << 400 << nameRequired;
    QTest::newRow("sign-in e-mail null") << QByteArray("POST") << QByteArray("/api/auth/login")
                                         << QByteArray(R"({"email":null,"password":"x"})") << 400
                                         << QStringLiteral("El correo electrónico es obligatorio");
    QTest::newRow("reset token as a list")
        << QByteArray("POST") << QByteArray("/api/auth/reset-password")
        << QByteArray(R"({"token":[],"password":"contraseña-1"})") << 400 << general;
    QTest::newRow("refresh token as a number") << QByteArray("POST") << QByteArray("/api/auth/refresh")
                                               << QByteArray(R"({"refreshToken":5})") << 400 << general;

    // Optional members may be null.
    QTest::newRow("organization without slug and description")
        << QByteArray("POST") << QByteArray("/api/organizations")
        << QByteArray(R"({"name":"Capilla nula","slug":null,"description":null})") << 201 << QString();
    QTest::newRow("message without reply")
        << QByteArray("POST") << messages << QByteArray(R"({"content":"Amén","replyToId":null})") << 201
        << QString();
    QTest::newRow("upload form without details")
        << QByteArray("POST") << QByteArray("/api/storage/upload-url")
        << QByteArray(R"({"fileName":null,"contentType":null,"fileSize":null})") << 200 << QString();
}

void TestService::bodyMemberTypes()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);

    // Every row runs as the admin with a fresh token, through the signed call() helper.
    const auto reply = call(method, path, tokenFor(QStringLiteral("admin")), body);
    QCOMPARE(reply.status, status);
    if (!error.isEmpty())
        QCOMPARE(reply.error(), error);
}

void TestService::webSocketDeliversToSignedInUser()
{
    const auto access = m_service->sessionFor(QStringLiteral("member")).first;
    QWebSocket socket;
    // Spies are attached before open(), so no signal is missed.
    QSignalSpy connected(&socket, &QWebSocket::connected);
    QSignalSpy frames(&socket, &QWebSocket::textMessageReceived);
    // The hub's signal marks the server-side registration, which may come after the client's
    // connected signal.
    QSignalSpy joined(&m_service->core().context().hub, &WebSocketHub::clientConnected);
    socket.open(QUrl(wsBase(*m_service) + QStringLiteral("/api/ws?token=") + QString::fromUtf8(access)));
    QVERIFY(connected.wait());
    // QTRY polls while running the event loop until the count reaches 1 or the timeout ends.
    QTRY_COMPARE(joined.size(), 1);

    WebSocketHub &hub = m_service->core().context().hub;
    // sendToUser returns how many connections it reached: the member's one socket.
    QCOMPARE(hub.sendToUser(SeedContext::userId(QStringLiteral("member")), QStringLiteral("message:new"),
                 QJsonObject {{QStringLiteral("conversationId"), QStringLiteral("c1")}}),
        1);
    // The member belongs to both demo organizations; the viewer is not connected.
    QCOMPARE(hub.sendToOrganization(SeedContext::organizationId(QStringLiteral("seminario")),
                 QStringLiteral("participant:joined"), QJsonValue()),
        1);
    QTRY_COMPARE(frames.size(), 2);
    // frames[0][0] is the first argument of the first signal: the text of the first frame.
    const QJsonObject first = QJsonDocument::fromJson(frames[0][0].toString().toUtf8()).object();
    QCOMPARE(first.value(QStringLiteral("event")).toString(), QStringLiteral("message:new"));
    QCOMPARE(
        first.value(QStringLiteral("data")).toObject().value(QStringLiteral("conversationId")).toString(),
        QStringLiteral("c1"));

    // Frames from the client reach the handler registered for their event.
    QString typingFrom;
    // The handler gets the sender's user record; the data argument is ignored here.
    hub.on(QStringLiteral("typing"),
        [&](const UserRecord &sender, const QJsonValue &) { typingFrom = sender.email; });
    // A frame that is not JSON goes first; the typing frame that follows still reaches the
    // handler, so a bad frame does not end the connection.
    socket.sendTextMessage(QStringLiteral("no es json"));
    socket.sendTextMessage(QStringLiteral("{\"event\":\"typing\",\"data\":{\"conversationId\":\"c1\"}}"));
    QTRY_COMPARE(typingFrom, QStringLiteral("member@marevo.test"));

    // The spy is attached before close() so the disconnect is counted.
    QSignalSpy left(&hub, &WebSocketHub::clientDisconnected);
    socket.close();
    QTRY_COMPARE(left.size(), 1);
    QCOMPARE(hub.connectionCount(), 0);
}

void TestService::webSocketRefusesBadToken()
{
    QWebSocket socket;
    QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
    socket.open(QUrl(wsBase(*m_service) + QStringLiteral("/api/ws?token=falso")));
    QVERIFY(disconnected.wait());
    // A bad token closes the socket with the policy-violated code (1008), and no connection stays
    // registered.
    QCOMPARE(socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(m_service->core().context().hub.connectionCount(), 0);
}

void TestService::restartKeepsDataAndSkipsSeed()
{
    // Its own folder and cores, apart from the shared fixture; this config sets no signing key and
    // no clock.
    QTemporaryDir dir;
    ServiceConfig config;
    config.port = 0;
    config.dataDir = dir.path();
    config.seedDemo = true;
    QString refreshToken;
    {
        // Scoped so the first core is destroyed before a second core opens the same folder.
        ServiceCore first(config);
        QVERIFY2(first.start(), qPrintable(first.errorString()));
        refreshToken
            = first.context().tokens.startSession(SeedContext::userId(QStringLiteral("admin"))).refreshToken;
    }
    ServiceCore second(config);
    QVERIFY2(second.start(), qPrintable(second.errorString()));
    // The user count equals the seed's account list, not twice that, so the second start skipped
    // the seed.
    QCOMPARE(countRows(second.database(), QStringLiteral("users")), AccountsSeed::accounts().size());
    QCOMPARE(countRows(second.database(), QStringLiteral("organizations")), 5);
    // Each core and module migration is recorded once; none ran again on restart.
    QCOMPARE(countRows(second.database(), QStringLiteral("domain_migrations")),
        Migrations::load(QStringList {Migrations::coreDomain} + second.moduleNames()).size());
    // A session issued in the first run is still found after the restart.
    QVERIFY(second.context().tokens.sessionForRefreshToken(refreshToken).has_value());
}

namespace {
// A domain that forgets to say who may call one of its routes.
class ForgetfulModule : public ServiceModule
{
public:
    QString name() const override { return QStringLiteral("olvido"); }
    void install(ApiRouter &router, const ServiceContext &) override
    {
        // This route declares who may call it; the second route does not.
        router.get(QStringLiteral("/api/abierta"), [](ApiRequest &) { return ApiResponse::noContent(); },
            {.access = RouteAccess::anyone()});
        // No access option is given, which is what makes start() fail.
        router.post(
            QStringLiteral("/api/olvidada/{id}"), [](ApiRequest &) { return ApiResponse::noContent(); });
    }
};
} // namespace

void TestService::routeWithoutAccessStopsTheStart()
{
    QTemporaryDir dir;
    ServiceConfig config;
    config.port = 0;
    config.dataDir = dir.path();
    // The standard modules plus this one, so the failure comes only from the added route.
    auto modules = ServiceModules::create();
    modules.push_back(std::make_unique<ForgetfulModule>());
    ServiceCore service(config, std::move(modules));
    // The start fails and names the method and pattern, and no port is bound.
    QVERIFY(!service.start());
    QCOMPARE(service.errorString(),
        QStringLiteral("Ruta registrada sin acceso declarado: POST /api/olvidada/{id}"));
    QCOMPARE(service.port(), quint16(0));
}

void TestService::executableListsRoutesWithTheirAccess()
{
    QProcess service;
    service.start(QStringLiteral(MAREVO_SERVICE_PATH), {"--routes"});
    QVERIFY(service.waitForFinished(30000));
    QCOMPARE(service.exitCode(), 0);
    // Splits standard output into lines and skips empty ones, including the trailing newline.
    const QStringList lines
        = QString::fromUtf8(service.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);

    QStringList expected;
    // The expected list comes from the in-process router: same order, as "METHOD pattern access".
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes())
        expected.append(
            QString::fromLatin1(route.method) + u' ' + route.pattern + u' ' + route.access->toString());
    QCOMPARE(lines, expected);
    QVERIFY(lines.contains(QStringLiteral(
        "POST /api/organizations/{orgId}/conversations/{conversationId}/messages member(viewer, chat)")));
    QVERIFY(lines.contains(QStringLiteral("GET /api/users/me signed-in")));
    QVERIFY(lines.contains(QStringLiteral("GET /api/bible/versions public")));
}

void TestService::executableRefusesBadSettings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // Each row must end with exit code 2 and its message on standard error.
    QTest::newRow("an endpoint without a model")
        << QStringList {"--ai-endpoint", "http://127.0.0.1:8080/v1"} << QByteArray("--ai-endpoint necesita");
    QTest::newRow("not a web address") << QStringList {"--ai-endpoint", "ftp://127.0.0.1/v1", "--ai-model",
        "m"} << QByteArray("dirección del modelo no válida");
    QTest::newRow("no host") << QStringList {"--ai-endpoint", "http:///v1", "--ai-model", "m"}
                             << QByteArray("dirección del modelo no válida");
    QTest::newRow("generated songs without the demo world")
        << QStringList {"--seed-songs", "10"} << QByteArray("--seed-songs necesita --seed demo");
    QTest::newRow("a song count that is not a number") << QStringList {
        "--seed", "demo", "--seed-songs", "muchos"} << QByteArray("número de cantos no válido");
    QTest::newRow("a negative song count")
        << QStringList {"--seed", "demo", "--seed-songs", "-5"} << QByteArray("número de cantos no válido");
}

void TestService::executableRefusesBadSettings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The AI settings are removed from the environment so it cannot supply the endpoint or model a
    // row leaves out.
    env.remove(QStringLiteral("MAREVO_AI_ENDPOINT"));
    env.remove(QStringLiteral("MAREVO_AI_MODEL"));
    service.setProcessEnvironment(env);
    service.start(
        QStringLiteral(MAREVO_SERVICE_PATH), QStringList {"--port", "0", "--data", dir.path()} + arguments);
    QVERIFY(service.waitForFinished(30000));
    QCOMPARE(service.exitCode(), 2);
    QVERIFY2(service.readAllStandardError().contains(message), message.constData());
    // Refused before anything is written.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestService::executableListensAndStopsOnSigterm()
{
    QTemporaryDir dir;
    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The signing key comes only from the environment here.
    env.insert(QStringLiteral("MAREVO_SIGNING_KEY"), QStringLiteral("clave-del-entorno"));
    service.setProcessEnvironment(env);
    service.start(QStringLiteral(MAREVO_SERVICE_PATH), {"--port", "0", "--data", dir.path()});
    QVERIFY(service.waitForStarted());
    // Waits up to 15 s for the first line of output.
    QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine(), 15000);
    const QByteArray line = service.readLine();
    QVERIFY2(line.startsWith("listening on http://127.0.0.1:") && line.endsWith('\n'), line.constData());
    // mid(13) skips the 13 characters of "listening on ", leaving the base address.
    const QByteArray base = line.mid(13).trimmed();

    // The key from the environment is in force: an unsigned request is refused.
    QNetworkAccessManager network;
    // Unsigned POST with an empty body, so the environment's key makes the service refuse it with
    // 401.
    QNetworkReply *reply
        = network.post(QNetworkRequest(QUrl(QString::fromLatin1(base + "/api/auth/refresh"))), QByteArray());
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    // The reply has finished, so it is deleted directly.
    delete reply;

    ::kill(pid_t(service.processId()), SIGTERM);
    // SIGTERM must end the process normally with code 0.
    QVERIFY(service.waitForFinished(15000));
    QCOMPARE(service.exitStatus(), QProcess::NormalExit);
    QCOMPARE(service.exitCode(), 0);
    // After the address line, nothing more is printed to either stream.
    QCOMPARE(service.readAllStandardOutput(), QByteArray());
    QCOMPARE(service.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(TestService)
#include "tst_service.moc"
