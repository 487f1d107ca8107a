/*
 * Exercises the sign-in side of the client: the form validation rules, session restore through the
 * refresh endpoint, sign-in and sign-out, impersonation, and the AuthForm that drives a login.
 * AuthContext, ApiClient and SessionTokens are singletons that outlive each test function. For
 * that reason init points ApiClient at a new FakeService and empties both tokens before every
 * test, and cleanup deletes the service. Each network test queues replies on a route with on(),
 * starts the operation and waits for it with marevo::test::await, which rethrows failures as the
 * sign-out test relies on. It then inspects the resulting state and the requests the service
 * recorded.
 */
#include "ApiClient.h"
#include "ApiErrors.h"
#include "AuthContext.h"
#include "AuthForm.h"
#include "AuthValidation.h"
#include "Await.h"
#include "FakeService.h"
#include "LocalStore.h"
#include "SessionTokens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace marevo::auth;

namespace {
// The answer shape that login and refresh both return: both tokens under data, plus the user
// record. Tests expect the tokens "a-1" and "r-1" and the user's first name to be taken from it.
const QByteArray kAuthAnswer
    = R"({"data":{"accessToken":"a-1","refreshToken":"r-1","user":{"id":"u1","firstName":"Ana","lastName":"Ruiz","email":"ana@iglesia.mx"}}})";
}

// Each private slot is a test function; a slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestAuth : public QObject
{
    Q_OBJECT

    FakeService *m_service = nullptr;
    // Shorthand for the token singleton; its values carry over from one test function to the next
    // unless init clears them.
    SessionTokens *tokens() { return SessionTokens::instance(); }

private slots:
    void init()
    {
        // Test mode moves QStandardPaths locations to test directories, so anything kept there
        // during the run stays out of the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        m_service = new FakeService(this);
        // The shared client must be re-pointed at this test's service because the previous test's
        // service has already been deleted.
        ApiClient::instance()->configure(m_service->baseUrl(), "k");
        // Both tokens start empty; otherwise a session left by an earlier test would change what
        // restore and impersonation do.
        tokens()->setAccessToken({});
        tokens()->setRefreshToken({});
    }
    void cleanup()
    {
        // A new service per test means routes and the request log start empty, which checks such
        // as requests().isEmpty() depend on.
        delete m_service;
        m_service = nullptr;
    }

    void email_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        // The upper rows must pass. Each lower row breaks one rule, such as a doubled or edge dot
        // in the local part, a last label shorter than two letters or containing a digit, or a
        // domain with no dot.
        QTest::newRow("plain") << "ana@iglesia.mx" << true;
        QTest::newRow("upper case") << "ANA.RUIZ@Iglesia.ORG" << true;
        QTest::newRow("apostrophe and plus") << "o'neil+x@a.co" << true;
        QTest::newRow("subdomains") << "a@b.c-d.iglesia.com" << true;
        QTest::newRow("two dots in a row") << "ana..ruiz@iglesia.mx" << false;
        QTest::newRow("leading dot") << ".ana@iglesia.mx" << false;
        QTest::newRow("one-letter last label") << "ana@iglesia.m" << false;
        QTest::newRow("local ends with dot") << "ana.@iglesia.mx" << false;
        QTest::newRow("apostrophe last in local part") << "ana'@iglesia.mx" << false;
        QTest::newRow("no domain dot") << "ana@localhost" << false;
        QTest::newRow("label starts with hyphen") << "ana@-x.mx" << false;
        QTest::newRow("digit last label") << "ana@iglesia.c0m" << false;
        QTest::newRow("space") << "ana ruiz@iglesia.mx" << false;
        QTest::newRow("empty") << "" << false;
        // A trailing line break must fail, so the check has to cover the whole string rather than
        // accept a valid prefix.
        QTest::newRow("trailing line break") << "ana@iglesia.mx\n" << false;
    }
    void email()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail(email), valid);
    }

    void firstMessagePerField_data()
    {
        // Only fields with an error appear in the expected map, each with its first failing
        // message, so a row with an empty map expects no errors at all.
        QTest::addColumn<QStringList>("fields"); // first, last, email, password, confirm
        QTest::addColumn<QVariantMap>("expected");
        const QString n100(100, 'a'), n101(101, 'a');
        // With everything empty, the register password shows the length message, whereas login has
        // its own "required" message.
        QTest::newRow("all empty") << QStringList {"", "", "", "", ""}
                                   << QVariantMap {{"firstName", "El nombre es obligatorio"},
                                          {"lastName", "El apellido es obligatorio"},
                                          {"email", "El correo electrónico es obligatorio"},
                                          {"password", "La contraseña debe tener al menos 8 caracteres"},
                                          {"confirmPassword", "Confirma tu contraseña"}};
        // 100 characters is the largest accepted name length: the 100-letter first name passes
        // while the 101-letter last name fails.
        QTest::newRow("100 accepted, 101 refused") << QStringList {n100, n101, "a@b.co", "12345678",
            "12345678"} << QVariantMap {{"lastName", "El apellido no puede exceder 100 caracteres"}};
        QTest::newRow("first name 101") << QStringList {n101, "R", "a@b.co", "12345678",
            "12345678"} << QVariantMap {{"firstName", "El nombre no puede exceder 100 caracteres"}};
        // Password and confirmation are checked independently, so a short password that also
        // differs from its confirmation yields both messages.
        QTest::newRow("short password and mismatch both shown")
            << QStringList {"Ana", "Ruiz", "a@b.co", "12345", "54321"}
            << QVariantMap {{"password", "La contraseña debe tener al menos 8 caracteres"},
                   {"confirmPassword", "Las contraseñas no coinciden"}};
        QTest::newRow("bad email") << QStringList {"Ana", "Ruiz", "a..b@c.co", "12345678", "12345678"}
                                   << QVariantMap {{"email", "Ingresa un correo electrónico válido"}};
        // Names made of a single space are not treated as empty, so no name error appears.
        QTest::newRow("untrimmed names count as typed")
            << QStringList {" ", " ", "a@b.co", "12345678", "12345678"} << QVariantMap {};
    }
    void firstMessagePerField()
    {
        QFETCH(QStringList, fields);
        QFETCH(QVariantMap, expected);
        const auto errors = validateRegister(fields[0], fields[1], fields[2], fields[3], fields[4]);
        QVariantMap got;
        // Copies the errors into a QVariantMap so the whole result compares with the row in one
        // QCOMPARE.
        for (auto it = errors.begin(); it != errors.end(); ++it)
            got.insert(it.key(), it.value());
        QCOMPARE(got, expected);
    }

    void loginRules()
    {
        // Login only demands that both fields be filled, and its password message differs from the
        // register length message.
        auto e = validateLogin("", "");
        QCOMPARE(e.value("email"), QStringLiteral("El correo electrónico es obligatorio"));
        QCOMPARE(e.value("password"), QStringLiteral("La contraseña es obligatoria"));
        // "x@y" has no dot in the domain, so the forgot-password check rejects it as malformed
        // rather than missing.
        QCOMPARE(
            validateForgot("x@y").value("email"), QStringLiteral("Ingresa un correo electrónico válido"));
        // Matching eight-character passwords are the shortest reset that yields no errors.
        QVERIFY(validateReset("abcdefgh", "abcdefgh").isEmpty());
    }

    // With no refresh token held, restore finishes without any request and leaves the user signed
    // out and not loading.
    void restoreWithNothingStoredSendsNothing()
    {
        AuthContext *auth = AuthContext::instance();
        marevo::test::await(auth->restore());
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->isAuthenticated());
        QVERIFY(m_service->requests().isEmpty());
    }

    void restoreSucceeds()
    {
        // Only a refresh token is held. The checks below require the refresh call to carry an
        // empty body and no Authorization header, and both tokens to be replaced by the answer's.
        tokens()->setRefreshToken("r-0");
        m_service->on("POST", "/api/auth/refresh", {FakeService::json(200, kAuthAnswer)});
        AuthContext *auth = AuthContext::instance();
        marevo::test::await(auth->restore());
        QVERIFY(auth->isAuthenticated());
        QCOMPARE(auth->user().value("firstName").toString(), QStringLiteral("Ana"));
        QCOMPARE(tokens()->accessToken(), QStringLiteral("a-1"));
        QCOMPARE(tokens()->refreshToken(), QStringLiteral("r-1"));
        const auto r = m_service->requests().at(0);
        QVERIFY(r.body.isEmpty());
        QVERIFY(r.header("Authorization").isEmpty()); // nothing held yet at start
    }

    void restoreFailureSignsOut()
    {
        // A failed restore must leave no token behind, including the access token held before it
        // started.
        tokens()->setAccessToken("a-old");
        tokens()->setRefreshToken("r-old");
        m_service->on(
            "POST", "/api/auth/refresh", {FakeService::json(401, R"({"error":"Sesión expirada"})")});
        AuthContext *auth = AuthContext::instance();
        marevo::test::await(auth->restore());
        QVERIFY(!auth->isAuthenticated());
        QVERIFY(!auth->isLoading());
        QCOMPARE(tokens()->accessToken(), QString());
        QCOMPARE(tokens()->refreshToken(), QString());
        // The restore's 401 with a held token went through the one shared renewal.
        QCOMPARE(m_service->requestsTo("/api/auth/refresh").size(), 2);
    }

    void signOutWhileServiceDown()
    {
        AuthContext *auth = AuthContext::instance();
        // Sign-in posts the email and password as a JSON object, which is checked just below.
        m_service->on("POST", "/api/auth/login", {FakeService::json(200, kAuthAnswer)});
        marevo::test::await(auth->signIn("ana@iglesia.mx", "secreto123"));
        QVERIFY(auth->isAuthenticated());
        QCOMPARE(QJsonDocument::fromJson(m_service->requests().at(0).body).object(),
            (QJsonObject {{"email", "ana@iglesia.mx"}, {"password", "secreto123"}}));

        // Nothing accepts connections on this port, so sign-out fails with TransportError; the
        // checks after it require the local session to end anyway.
        ApiClient::instance()->configure("http://127.0.0.1:1", "k");
        QVERIFY_THROWS_EXCEPTION(TransportError, marevo::test::await(auth->signOut()));
        QVERIFY(!auth->isAuthenticated());
        QCOMPARE(tokens()->accessToken(), QString());
        QCOMPARE(tokens()->refreshToken(), QString());
    }

    void impersonationNeverReplacesStoredTokens()
    {
        AuthContext *auth = AuthContext::instance();
        tokens()->setAccessToken("staff-a");
        tokens()->setRefreshToken("staff-r");
        // Impersonation swaps only the token in use: SessionTokens reports the impersonation token
        // while LocalStore still holds the staff token under its key.
        auth->impersonate("imp-a", {{"id", "u9"}, {"firstName", "Luis"}});
        QVERIFY(auth->isImpersonating());
        QCOMPARE(tokens()->accessToken(), QStringLiteral("imp-a"));
        QCOMPARE(LocalStore::instance()->value("marevo_access_token"), QStringLiteral("staff-a"));

        // The refresh succeeds only when it carries the stored staff access token, so leaving
        // impersonation must restore from storage rather than from the impersonation token. The
        // user id u1 then comes from the success answer.
        m_service->on("POST", "/api/auth/refresh", [](const FakeService::Request &r) {
            // The restore runs again with the stored staff session.
            return r.header("Authorization") == "Bearer staff-a" ? FakeService::json(200, kAuthAnswer)
                                                                 : FakeService::json(401, "{}");
        });
        marevo::test::await(auth->stopImpersonating());
        QVERIFY(!auth->isImpersonating());
        QCOMPARE(auth->user().value("id").toString(), QStringLiteral("u1"));
    }

    void formShowsServiceOrGenericError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // Three outcomes are covered. A 401 without error text shows the fixed wrong-credentials
        // message, another status with an "error" field shows that text, and a success body that
        // is not JSON shows the generic message.
        QTest::newRow("wrong password")
            << 401 << QByteArray("{}") << "Correo electrónico o contraseña incorrectos";
        QTest::newRow("service text")
            << 403 << QByteArray(R"({"error":"Tu cuenta está desactivada"})") << "Tu cuenta está desactivada";
        QTest::newRow("not json success")
            << 200 << QByteArray("<html>") << "Ocurrió un error inesperado. Intenta de nuevo más tarde.";
    }
    void formShowsServiceOrGenericError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        m_service->on("POST", "/api/auth/login", {FakeService::json(status, body)});
        AuthForm form;
        // Kind, email and password are set by property name, the way QML would set them.
        form.setProperty("kind", AuthForm::Login);
        form.setProperty("email", "ana@iglesia.mx");
        form.setProperty("password", "x");
        QSignalSpy busy(&form, &AuthForm::submittingChanged);
        // submit() returns true only when it starts a request. While that request is out, a second
        // call returns false and sends nothing, which the request count of one confirms.
        QVERIFY(form.submit());
        QVERIFY(form.isSubmitting());
        QVERIFY(!form.submit()); // a second press while sending does nothing
        // Spins the event loop until the reply arrives and the form leaves the submitting state.
        QTRY_VERIFY(!form.isSubmitting());
        QCOMPARE(form.formError(), shown);
        QCOMPARE(m_service->requests().size(), 1);
        // Editing any field clears the form-level error.
        form.edited("password");
        QCOMPARE(form.formError(), QString());
    }

    void formValidatesBeforeSending()
    {
        AuthForm form;
        // For a register form with only mismatched passwords, all five fields fail and submit
        // refuses to send. Editing the confirmation then drops just its own error.
        form.setProperty("kind", AuthForm::Register);
        form.setProperty("password", "12345");
        form.setProperty("confirmPassword", "54321");
        QVERIFY(!form.submit());
        QCOMPARE(form.errors().size(), 5);
        form.edited("confirmPassword");
        QCOMPARE(form.errors().size(), 4);
        QVERIFY(!form.errors().contains("confirmPassword"));
        QVERIFY(m_service->requests().isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order, with init and
// cleanup around each test function.
QTEST_MAIN(TestAuth)
#include "tst_auth.moc"
