/*
 * Runs the shared ApiClient against a FakeService that returns scripted answers for each method
 * and path, then inspects the requests it recorded. The checks cover headers, signatures, body
 * bytes, envelope unwrapping, error texts and token renewal. init gives every slot a new service
 * and points the client at it with a fixed key and a counting clock, and it empties SessionTokens
 * so no slot inherits a token. Calls are coroutine tasks that marevo::test::await resolves; tests
 * check the value or catch ApiResponseError, JsonParseError, TransportError or UploadError.
 * ObjectStoreUpload is driven last, using the client's network object.
 */
#include "ApiClient.h"
#include "ApiErrors.h"
#include "Await.h"
#include "FakeService.h"
#include "LocalStore.h"
#include "ObjectStoreUpload.h"
#include "RequestSigner.h"
#include "SessionTokens.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <qcorotask.h>

using marevo::client::kEmptyBodyText;
using marevo::client::signRequest;

namespace {
// Signing key given to configure and to signRequest in verifySigned; both sides must use the same
// bytes for any signature comparison to hold.
const QByteArray kKey = "clave-de-prueba";
// Access token that the scripted refresh answers hand out; route handlers compare the
// Authorization header against it to tell a repeated request from its first try.
const QByteArray kNewToken = "access-2";
} // namespace

// The service client against a scripted service: what it sends, and how it judges answers.
class TestApiClient : public QObject
{
    Q_OBJECT

    FakeService *m_service = nullptr;
    // Fake clock value; setClock's lambda pre-increments it, so each read returns a new and
    // strictly larger timestamp and two signed requests never share one.
    qint64 m_now = 0;
    // The client is process-wide, so state set by one slot would leak into the next if init did
    // not reconfigure it each time.
    ApiClient *api() { return ApiClient::instance(); }

    // The request must carry exactly the signature of what it sent.
    void verifySigned(const FakeService::Request &r, const QByteArray &signedBody)
    {
        // The expected signature is rebuilt from the recorded method, target, the given body and
        // the timestamp the request itself carried; signedBody is a parameter because multipart
        // uploads are signed over kEmptyBodyText rather than the bytes on the wire.
        QCOMPARE(r.header("X-Client-Type"), QByteArray("desktop"));
        const qint64 t = r.header("X-App-Timestamp").toLongLong();
        // A missing or unreadable timestamp header converts to 0 and fails here, before the
        // signature check.
        QVERIFY(t > 0);
        // Including the query is harmless because signRequest leaves it out of the signed text, as
        // getSignsPathWithoutQuery and the "query not signed" vector expect.
        const QString target = r.query.isEmpty() ? r.path : r.path + '?' + r.query;
        QCOMPARE(r.header("X-App-Signature"), signRequest(kKey, r.method, target, signedBody, t).signature);
    }

private slots:
    // Runs before every slot so that each starts from an empty session and a service with no
    // routes and no recorded requests.
    void init()
    {
        // Test mode sends QStandardPaths lookups to test locations, so LocalStore writes made
        // while tokens change stay out of the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        m_service = new FakeService(this);
        m_now = 1700000000000;
        api()->configure(m_service->baseUrl(), kKey);
        // Because the lambda pre-increments m_now, the first request of a slot reads 1700000000001
        // and every retry gets a later value.
        api()->setClock([this] { return ++m_now; });
        // With both tokens empty, no Authorization header is sent and no renewal is possible
        // unless the slot sets them.
        SessionTokens::instance()->setAccessToken({});
        SessionTokens::instance()->setRefreshToken({});
    }
    void cleanup()
    {
        // Dropping the service discards its routes and its record of requests; init builds the
        // next one.
        delete m_service;
        m_service = nullptr;
    }

    // The route is registered without a query, and the request below still matches it, so the fake
    // matches on path while recording the query separately.
    void getSignsPathWithoutQuery()
    {
        m_service->on("GET", "/api/organizations/o1/courses", {FakeService::json(200, R"({"data":[1,2]})")});
        const QJsonValue v = marevo::test::await(api()->get("/api/organizations/o1/courses?page=2&limit=10"));
        // The answer {"data":[1,2]} comes back unwrapped, so the caller sees a two-element array.
        QCOMPARE(v.toArray().size(), 2);
        const auto r = m_service->requests().at(0);
        QCOMPARE(r.query, QStringLiteral("page=2&limit=10"));
        // A bodiless GET without a session carries no body, no Authorization and no Content-Type.
        QVERIFY(r.body.isEmpty());
        QVERIFY(r.header("Authorization").isEmpty());
        QVERIFY(r.header("Content-Type").isEmpty());
        // Signed over the path alone: the same signature as for the bare path.
        const qint64 t = r.header("X-App-Timestamp").toLongLong();
        // Matching the signature made over the bare path shows that "?page=2&limit=10" never
        // entered the signed text.
        QCOMPARE(r.header("X-App-Signature"),
            signRequest(kKey, "GET", "/api/organizations/o1/courses", kEmptyBodyText, t).signature);
    }

    // The body holds a non-ASCII name and an escaped quote, so the signature only matches if it
    // covers exactly the bytes serialized and sent.
    void postSignsExactBytesSent()
    {
        SessionTokens::instance()->setAccessToken("access-1");
        m_service->on("POST", "/api/organizations", {FakeService::json(201, R"({"data":{"id":"o9"}})")});
        const QJsonObject body {{"name", "Iglesia Ñandú"}, {"description", "a\"b"}};
        const QJsonValue v = marevo::test::await(api()->post("/api/organizations", body, {{"X-Extra", "1"}}));
        QCOMPARE(v.toObject().value("id").toString(), QStringLiteral("o9"));
        const auto r = m_service->requests().at(0);
        // The body is compared as parsed objects because the test does not fix key order or
        // spacing; the signature is then checked against r.body itself.
        QCOMPARE(QJsonDocument::fromJson(r.body).object(), body);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer access-1"));
        QCOMPARE(r.header("X-Extra"), QByteArray("1"));
        verifySigned(r, r.body);
    }

    // One place takes answers out of their envelope; paged lists and mixed answers stay whole.
    void envelope_data()
    {
        // From these rows, the unwrap rule is: an object whose only member is "data" yields that
        // value, null included. "data" beside "pagination" or any other member leaves the object
        // whole, and non-objects pass through.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("object") << QByteArray(R"({"data":{"id":"o1"}})") << QByteArray(R"({"id":"o1"})");
        QTest::newRow("list") << QByteArray(R"({"data":[1,2]})") << QByteArray("[1,2]");
        QTest::newRow("null") << QByteArray(R"({"data":null})") << QByteArray("null");
        QTest::newRow("cursor page") << QByteArray(R"({"data":{"messages":[],"nextCursor":null}})")
                                     << QByteArray(R"({"messages":[],"nextCursor":null})");
        QTest::newRow("paged list kept whole") << QByteArray(R"({"data":[1],"pagination":{"page":1}})")
                                               << QByteArray(R"({"data":[1],"pagination":{"page":1}})");
        QTest::newRow("no envelope") << QByteArray(R"({"verses":[]})") << QByteArray(R"({"verses":[]})");
        QTest::newRow("envelope beside members") << QByteArray(R"({"book":"juan","data":{"verses":[]}})")
                                                 << QByteArray(R"({"book":"juan","data":{"verses":[]}})");
        QTest::newRow("scalar") << QByteArray("3") << QByteArray("3");
    }
    void envelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        m_service->on("GET", "/api/x", {FakeService::json(200, body)});
        const QJsonValue got = marevo::test::await(api()->get("/api/x"));
        // Wrapping the expected text in brackets gives every row, including "null" and "3", a
        // parseable array document, and element 0 is the value to compare.
        const QJsonValue want = QJsonDocument::fromJson("[" + expected + "]").array().at(0);
        QCOMPARE(got, want);
    }

    // With an empty key the client sends none of the signing headers; the raw headers map is
    // checked with lowercase names.
    void noSignatureWithoutKey()
    {
        api()->configure(m_service->baseUrl(), {});
        m_service->on("GET", "/api/x", {FakeService::json(200, R"({"data":null})")});
        marevo::test::await(api()->get("/api/x"));
        const auto r = m_service->requests().at(0);
        QVERIFY(!r.headers.contains("x-client-type"));
        QVERIFY(!r.headers.contains("x-app-timestamp"));
        QVERIFY(!r.headers.contains("x-app-signature"));
    }

    // Each of the three routes answers 401 until it sees the renewed token. After renewal they
    // must share one refresh call and each be repeated once.
    void concurrent401sShareOneRefresh()
    {
        SessionTokens::instance()->setAccessToken("access-1");
        SessionTokens::instance()->setRefreshToken("refresh-1");
        for (const char *p : {"/api/a", "/api/b", "/api/c"}) {
            m_service->on("GET", p, [](const FakeService::Request &r) {
                return r.header("Authorization") == "Bearer " + kNewToken
                    ? FakeService::json(200, R"({"data":"ok"})")
                    : FakeService::json(401, R"({"error":"Token expirado"})", 20);
            });
        }
        m_service->on("POST", "/api/auth/refresh",
            {FakeService::json(
                200, R"({"data":{"accessToken":"access-2","refreshToken":"refresh-2"}})", 30)});

        // All three tasks exist before the first await, so their 401s overlap and must join the
        // same renewal instead of starting three.
        auto a = api()->get("/api/a");
        auto b = api()->get("/api/b");
        auto c = api()->get("/api/c");
        QCOMPARE(marevo::test::await(std::move(a)).toString(), QStringLiteral("ok"));
        QCOMPARE(marevo::test::await(std::move(b)).toString(), QStringLiteral("ok"));
        QCOMPARE(marevo::test::await(std::move(c)).toString(), QStringLiteral("ok"));

        // One refresh for three 401s: its body carries the stored refresh token, it has no
        // Authorization header, and it is still signed.
        const auto refreshes = m_service->requestsTo("/api/auth/refresh");
        QCOMPARE(refreshes.size(), 1);
        const auto &refresh = refreshes.at(0);
        QCOMPARE(
            QJsonDocument::fromJson(refresh.body).object(), (QJsonObject {{"refreshToken", "refresh-1"}}));
        QVERIFY(refresh.header("Authorization").isEmpty());
        verifySigned(refresh, refresh.body);

        for (const char *p : {"/api/a", "/api/b", "/api/c"}) {
            const auto tries = m_service->requestsTo(p);
            // Two tries per path: the first with access-1, the repeat with the renewed token.
            QCOMPARE(tries.size(), 2);
            QCOMPARE(tries.at(0).header("Authorization"), QByteArray("Bearer access-1"));
            QCOMPARE(tries.at(1).header("Authorization"), "Bearer " + kNewToken);
            // The repeat is signed again with a fresh clock read rather than reusing the first
            // try's headers.
            QVERIFY(tries.at(1).header("X-App-Timestamp") != tries.at(0).header("X-App-Timestamp"));
            verifySigned(tries.at(1), kEmptyBodyText);
        }
        // Both tokens from the refresh answer replace the stored ones.
        QCOMPARE(SessionTokens::instance()->accessToken(), QString(kNewToken));
        QCOMPARE(SessionTokens::instance()->refreshToken(), QStringLiteral("refresh-2"));
    }

    // The route always answers 401. Each get therefore goes first try, refresh, repeat, final 401:
    // two loops give 2 refreshes and 4 requests.
    void secondRefreshAfterSettling()
    {
        // A later 401 starts a new renewal; a 401 after the repeat is final.
        SessionTokens::instance()->setAccessToken("access-1");
        SessionTokens::instance()->setRefreshToken("refresh-1");
        m_service->on("GET", "/api/a", {FakeService::json(401, "{}")});
        m_service->on(
            "POST", "/api/auth/refresh", {FakeService::json(200, R"({"data":{"accessToken":"access-2"}})")});
        for (int i = 0; i < 2; ++i) {
            try {
                marevo::test::await(api()->get("/api/a"));
                QFAIL("expected a failure");
            } catch (const ApiResponseError &e) {
                QCOMPARE(e.statusCode(), 401);
            }
        }
        QCOMPARE(m_service->requestsTo("/api/auth/refresh").size(), 2);
        QCOMPARE(m_service->requestsTo("/api/a").size(), 4);
        // No new refresh token in the answer: the old one stays.
        QCOMPARE(SessionTokens::instance()->refreshToken(), QStringLiteral("refresh-1"));
    }

    // Without a stored refresh token no refresh is attempted (0 calls); with one, a refused
    // renewal is tried exactly once.
    void failedOrImpossibleRefreshEndsSession_data()
    {
        QTest::addColumn<QString>("refreshToken");
        QTest::addColumn<int>("refreshRequests");
        QTest::newRow("no stored refresh token") << QString() << 0;
        QTest::newRow("refresh refused") << "refresh-1" << 1;
    }
    void failedOrImpossibleRefreshEndsSession()
    {
        QFETCH(QString, refreshToken);
        QFETCH(int, refreshRequests);
        SessionTokens::instance()->setAccessToken("access-1");
        SessionTokens::instance()->setRefreshToken(refreshToken);
        // A body that is not JSON makes the message fall back to the status text, which for 401 is
        // the wrong-password sentence.
        m_service->on("GET", "/api/a", {FakeService::json(401, "not json")});
        m_service->on(
            "POST", "/api/auth/refresh", {FakeService::json(401, R"({"error":"Sesión inválida"})")});
        QSignalSpy ended(api(), &ApiClient::sessionEnded);
        try {
            marevo::test::await(api()->get("/api/a"));
            QFAIL("expected a failure");
        } catch (const ApiResponseError &e) {
            QCOMPARE(e.statusCode(), 401);
            QCOMPARE(e.message(), QStringLiteral("Correo electrónico o contraseña incorrectos"));
        }
        QCOMPARE(m_service->requestsTo("/api/auth/refresh").size(), refreshRequests);
        // The original request is not repeated when renewal fails or cannot start.
        QCOMPARE(m_service->requestsTo("/api/a").size(), 1);
        // Ending the session clears both tokens in memory and the persisted access token, and
        // sessionEnded fires once.
        QCOMPARE(SessionTokens::instance()->accessToken(), QString());
        QCOMPARE(SessionTokens::instance()->refreshToken(), QString());
        QCOMPARE(LocalStore::instance()->value("marevo_access_token"), QString());
        QCOMPARE(ended.size(), 1);
    }

    // A 401 on a request sent without an access token is surfaced directly: no refresh call, the
    // service's own error text, and the refresh token left untouched.
    void unauthenticated401NotRefreshed()
    {
        SessionTokens::instance()->setRefreshToken("refresh-1");
        m_service->on(
            "POST", "/api/auth/login", {FakeService::json(401, R"({"error":"Credenciales inválidas"})")});
        try {
            marevo::test::await(api()->post("/api/auth/login", QJsonObject {{"email", "a@b.co"}}));
            QFAIL("expected a failure");
        } catch (const ApiResponseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Credenciales inválidas"));
        }
        QCOMPARE(m_service->requestsTo("/api/auth/refresh").size(), 0);
        QCOMPARE(SessionTokens::instance()->refreshToken(), QStringLiteral("refresh-1"));
    }

    // The rows show the order: a non-empty "error" wins, then a non-empty "message", then the
    // status table. A body that is not JSON or an unknown status uses the table, or the generic
    // text.
    void errorTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("404 error text")
            << 404 << QByteArray(R"({"error":"Curso no encontrado"})") << "Curso no encontrado";
        QTest::newRow("error wins over message")
            << 400 << QByteArray(R"({"error":"A","message":"B"})") << "A";
        QTest::newRow("message when error empty")
            << 409 << QByteArray(R"({"error":"","message":"B"})") << "B";
        QTest::newRow("503 empty message")
            << 503 << QByteArray(R"({"message":""})")
            << "El servicio no está disponible, inténtalo de nuevo en un momento";
        QTest::newRow("not json keeps table text")
            << 429 << QByteArray("<html>")
            << "Demasiadas solicitudes, espera un momento e inténtalo de nuevo";
        QTest::newRow("other status")
            << 418 << QByteArray() << "Algo salió mal, inténtalo de nuevo en un momento";
    }
    void errorTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_service->on("PATCH", "/api/x", {FakeService::json(status, body)});
        try {
            marevo::test::await(api()->patch("/api/x", QJsonObject {}));
            QFAIL("expected a failure");
        } catch (const ApiResponseError &e) {
            QCOMPARE(e.statusCode(), status);
            QCOMPARE(e.message(), message);
            // name() is static, so the type name is available without an instance.
            QCOMPARE(ApiResponseError::name(), QStringLiteral("ApiResponseError"));
        }
    }

    // Checks body handling per verb and the three failure kinds: a 204 yields undefined; a scalar
    // PUT body is sent as a JSON string; a 200 with HTML throws JsonParseError.
    void bodiesAndTransport()
    {
        m_service->on("DELETE", "/api/x/1", {FakeService::json(204, {})});
        QVERIFY(marevo::test::await(api()->del("/api/x/1")).isUndefined());

        m_service->on("PUT", "/api/scalar", {FakeService::json(200, "true")});
        QCOMPARE(marevo::test::await(api()->put("/api/scalar", QJsonValue("texto"))), QJsonValue(true));
        QCOMPARE(m_service->requestsTo("/api/scalar").at(0).body, QByteArray("\"texto\""));

        m_service->on("GET", "/api/html", {FakeService::json(200, "<html>")});
        QVERIFY_THROWS_EXCEPTION(JsonParseError, marevo::test::await(api()->get("/api/html")));

        MultipartForm form;
        form.addField("title", "Boletín");
        m_service->on("POST", "/api/up", {FakeService::json(204, {})});
        // An upload answered 204 with no body still throws JsonParseError, so upload needs a JSON
        // answer, unlike del.
        QVERIFY_THROWS_EXCEPTION(JsonParseError, marevo::test::await(api()->upload("/api/up", form)));
        const auto up = m_service->requestsTo("/api/up").at(0);
        QVERIFY(up.header("Content-Type").startsWith("multipart/form-data"));
        QVERIFY(up.body.contains("Boletín"));
        // The multipart request is signed over kEmptyBodyText even though it carries a body.
        verifySigned(up, kEmptyBodyText);

        // Nothing is expected to listen on loopback port 1, so the request fails before any HTTP
        // answer and surfaces as TransportError.
        api()->configure("http://127.0.0.1:1", kKey);
        QVERIFY_THROWS_EXCEPTION(TransportError, marevo::test::await(api()->get("/api/x")));
    }

    // The first upload try gets 401, renewal follows, and the repeat succeeds. Equal body sizes
    // larger than the 200000-byte file show the whole file was sent again.
    void uploadRepeatsFormAfterRefresh()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("video.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200000, 'v'));
        file.close();
        SessionTokens::instance()->setAccessToken("access-1");
        SessionTokens::instance()->setRefreshToken("refresh-1");
        m_service->on("POST", "/api/up", [](const FakeService::Request &r) {
            return r.header("Authorization") == "Bearer " + kNewToken
                ? FakeService::json(201, R"({"data":{}})")
                : FakeService::json(401, "{}");
        });
        m_service->on(
            "POST", "/api/auth/refresh", {FakeService::json(200, R"({"data":{"accessToken":"access-2"}})")});
        MultipartForm form;
        form.addFile("file", file.fileName());
        marevo::test::await(api()->upload("/api/up", form));
        const auto tries = m_service->requestsTo("/api/up");
        QCOMPARE(tries.size(), 2);
        QCOMPARE(tries.at(0).body.size(), tries.at(1).body.size());
        QVERIFY(tries.at(1).body.size() > 200000);
    }

    void objectStoreUpload()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("fondo.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300000, 'x'));
        file.close();
        SessionTokens::instance()->setAccessToken("access-1");

        // The presigned answer lists its fields in a deliberate order that an alphabetically
        // sorted object would not keep, and the url points back at the fake service.
        const QByteArray answer
            = QStringLiteral("{\"data\":{\"url\":\"%1/store\",\"fields\":{\"key\":\"k/1\",\"Policy\":\"p\","
                             "\"X-Amz-Signature\":\"s\",\"acl\":\"private\"}}}")
                  .arg(m_service->baseUrl())
                  .toUtf8();
        // parseForm returns an empty result on unusable input, so it must be checked before
        // dereferencing.
        const auto form = ObjectStoreUpload::parseForm(answer);
        QVERIFY(form);
        m_service->on("POST", "/store", {FakeService::json(204, {})});
        // The upload shares the client's network object, yet the header check below shows none of
        // the client's auth, signing or cookie headers reach the store.
        ObjectStoreUpload upload(api()->network());
        QSignalSpy progress(&upload, &ObjectStoreUpload::progressChanged);
        marevo::test::await(upload.post(*form, file.fileName()));
        // A finished upload reports 100 and has emitted progressChanged at least once.
        QCOMPARE(upload.progress(), 100);
        QVERIFY(!progress.isEmpty());

        const auto r = m_service->requestsTo("/store").at(0);
        for (const char *h : {"authorization", "x-app-signature", "x-client-type", "cookie"})
            QVERIFY2(!r.headers.contains(h), h);
        // Fields in the order received, the file last.
        QStringList names;
        // Scans each part header for name="…" and collects names up to the closing quote, so the
        // list reflects the order on the wire.
        qsizetype at = 0;
        const QByteArray marker = "form-data; name=\"";
        while ((at = r.body.indexOf(marker, at)) >= 0) {
            at += marker.size();
            names << QString::fromUtf8(r.body.mid(at, r.body.indexOf('"', at) - at));
        }
        // Fields go out in the order the service listed them, with the file part last.
        QCOMPARE(names, QStringList({"key", "Policy", "X-Amz-Signature", "acl", "file"}));

        m_service->on("POST", "/store", {FakeService::json(413, {})});
        try {
            marevo::test::await(upload.post(*form, file.fileName()));
            QFAIL("expected a failure");
        } catch (const UploadError &e) {
            // A non-success HTTP status is carried in UploadError.
            QCOMPARE(e.status(), 413);
        }
        // A copy of the form pointed at an unreachable address yields UploadError with status 0,
        // since no HTTP status was received.
        auto gone = *form;
        gone.url = QUrl("http://127.0.0.1:1/store");
        try {
            marevo::test::await(upload.post(gone, file.fileName()));
            QFAIL("expected a failure");
        } catch (const UploadError &e) {
            QCOMPARE(e.status(), 0);
        }
    }
};

// Builds the application object, runs every private slot in order, and the moc include supplies
// the Q_OBJECT code for a class defined in a .cpp.
QTEST_MAIN(TestApiClient)
#include "tst_apiclient.moc"
