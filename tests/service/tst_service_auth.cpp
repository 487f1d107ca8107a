/*
 * Exercises the service's sign-up, e-mail verification, sign-in limits, sign-out, password reset
 * and profile routes against one service that initTestCase starts and cleanupTestCase stops, so
 * all tests share its database and clock. Small helpers build JSON bodies and hand them to the
 * fixture's call or send. Mails are read back as JSON files from the outbox folder under the
 * service's data directory, taking the last file by name as the newest, so a test can take the
 * token at the end of the link just mailed. Because accounts persist across tests, registrations
 * get numbered addresses from m_accounts. The final test starts the real executable twice on one
 * data folder to check when the demo credentials are printed.
 */
#include "ServiceTestBase.h"

#include "core/ApiRequest.h"
#include "core/ApiRouter.h"
#include "db/Database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {
// Error texts are compared verbatim with reply.error(), so any change to the service's wording
// must be repeated here.
const QString wrongCredentials = QStringLiteral("Correo electrónico o contraseña incorrectos");
const QString tooMany = QStringLiteral("Demasiadas solicitudes, espera un momento e inténtalo de nuevo");
const QString resetLinkInvalid
    = QStringLiteral("El enlace para restablecer la contraseña no es válido o ha expirado");
const QString verifyLinkInvalid = QStringLiteral("El enlace de verificación no es válido o ha expirado");
const QString shortPassword = QStringLiteral("La contraseña debe tener al menos 8 caracteres");
const QString invalidEmail = QStringLiteral("Ingresa un correo electrónico válido");
// The fixture's demo accounts sign in with this password, as loginAnswers shows; the executable
// test sets a different one through MAREVO_DEMO_PASSWORD.
const QString demoPassword = QStringLiteral("marevo-demo");

// Sign-in body, used both by the fixture helpers and by the raw network request in
// executablePrintsDemoCredentialsOnce.
QJsonObject credentials(const QString &email, const QString &password)
{
    return {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
}
} // namespace

class TestServiceAuth : public ServiceTestBase
{
    Q_OBJECT

private:
    // Only ever incremented, so each registration in the run gets an address no earlier test used;
    // otherwise the shared database would answer 409 for a repeated address.
    int m_accounts = 0;

    // Every JSON POST goes through here; the bearer is passed on unchanged, empty when none is
    // given.
    ServiceFixture::Reply post(const QByteArray &path, const QJsonObject &body, const QByteArray &bearer = {})
    {
        return call("POST", path, bearer, body);
    }
    ServiceFixture::Reply login(const QString &email, const QString &password)
    {
        return post("/api/auth/login", credentials(email, password));
    }
    // The refresh token travels in the body, not as a bearer token.
    ServiceFixture::Reply refresh(const QString &refreshToken)
    {
        return post("/api/auth/refresh", {{QStringLiteral("refreshToken"), refreshToken}});
    }
    // Calls send directly with no method, unlike post, and carries the access token as bearer.
    ServiceFixture::Reply me(const QString &accessToken)
    {
        return m_service->send({.path = "/api/users/me", .bearer = accessToken.toUtf8()});
    }
    // A new account with a unique address; its registration answer.
    ServiceFixture::Reply registerAccount(const QString &password = QStringLiteral("contraseña-1"))
    {
        // Only the address varies between calls; the default password meets the 8-character
        // minimum that registerValidation checks.
        return post("/api/auth/register",
            {{QStringLiteral("firstName"), QStringLiteral("Ana")},
                {QStringLiteral("lastName"), QStringLiteral("Pérez")},
                {QStringLiteral("email"), QStringLiteral("ana%1@ejemplo.org").arg(++m_accounts)},
                {QStringLiteral("password"), password}});
    }
    // Files are sorted by name, which verification mails show begins with a 13-digit number, so
    // the last entry is the newest mail.
    QStringList outboxFiles() const
    {
        return QDir(m_service->dataDir() + QStringLiteral("/outbox"))
            .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }
    // Gives an empty object when the outbox is empty or the file cannot be opened; lookups on it
    // then find nothing, and newestMailToken yields an empty string.
    QJsonObject newestMail() const
    {
        const QStringList files = outboxFiles();
        if (files.isEmpty())
            return {};
        QFile file(m_service->dataDir() + QStringLiteral("/outbox/") + files.last());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The token at the end of the newest mail's link.
    QString newestMailToken() const
    {
        // section(u'/', -1) keeps the text after the last slash, so a link ending in
        // /verify-email/abc gives abc.
        return newestMail().value(QStringLiteral("link")).toString().section(u'/', -1);
    }
    // Returns the newest mail's token whether or not this request mailed anything; for an address
    // with no account it would return an older mail's token.
    QString requestReset(const QString &email)
    {
        post("/api/auth/forgot-password", {{QStringLiteral("email"), email}});
        return newestMailToken();
    }
    ServiceFixture::Reply resetPassword(
        const QString &token, const QString &password, const QByteArray &bearer = {})
    {
        return post("/api/auth/reset-password",
            {{QStringLiteral("token"), token}, {QStringLiteral("password"), password}}, bearer);
    }
    // The token is a path segment here, whereas reset takes it in the body.
    ServiceFixture::Reply verify(const QString &token)
    {
        return m_service->send({.path = "/api/auth/verify-email/" + token.toUtf8()});
    }

private slots:
    // A service that fails to start fails the whole run, since every test needs m_service.
    void initTestCase();
    // Every test starts outside the sign-in limiter's window of the ones before it.
    void init() { m_service->advance(16 * Minute); }
    // Stops the shared service after the last test has run.
    void cleanupTestCase() { stopService(); }

    void registerValidation_data();
    void registerValidation();
    void registerCreatesUnverifiedAccountAndMailsLink();
    void verifyEmailWorksOnce();
    void verifyEmailRefusals_data();
    void verifyEmailRefusals();

    void loginAnswers_data();
    void loginAnswers();
    void passwordHashingAnswersLater_data();
    void passwordHashingAnswersLater();
    void disabledAccountRefusedOnlyWithRightPassword();
    void rateLimitPerAccount_data();
    void rateLimitPerAccount();
    void rateLimitPerAddress();
    void successClearsAccountFailures();

    void logoutEndsSession_data();
    void logoutEndsSession();

    void forgotPasswordSameAnswer_data();
    void forgotPasswordSameAnswer();
    void resetPasswordOnceAndEndsOtherSessions();
    void resetPasswordRefusals_data();
    void resetPasswordRefusals();

    void profileOfSignedInUser();
    void executablePrintsDemoCredentialsOnce();
};

void TestServiceAuth::initTestCase()
{
    QVERIFY(startService());
}

// Each row changes one field of an otherwise valid body: a null QJsonValue removes the field, and
// any other value replaces it. Successful rows expect an empty error, which is what reply.error()
// must equal on 201. The rows pin the limits: names up to 100 characters and passwords of at least
// 8.
void TestServiceAuth::registerValidation_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // Boundary pair: 100 characters is accepted and 101 is refused, for both name fields.
    const QString hundred(100, u'a');
    const QString hundredOne(101, u'a');
    QTest::newRow("first name of 100") << "firstName" << QJsonValue(hundred) << 201 << QString();
    QTest::newRow("first name of 101")
        << "firstName" << QJsonValue(hundredOne) << 400 << "El nombre no puede exceder 100 caracteres";
    QTest::newRow("first name empty") << "firstName" << QJsonValue("") << 400 << "El nombre es obligatorio";
    // A number where text is expected gets the same answer as an empty name.
    QTest::newRow("first name not text") << "firstName" << QJsonValue(7) << 400 << "El nombre es obligatorio";
    QTest::newRow("last name of 100") << "lastName" << QJsonValue(hundred) << 201 << QString();
    QTest::newRow("last name of 101")
        << "lastName" << QJsonValue(hundredOne) << 400 << "El apellido no puede exceder 100 caracteres";
    // A default-constructed QJsonValue is null, so registerValidation drops lastName from the body
    // altogether.
    QTest::newRow("last name missing") << "lastName" << QJsonValue() << 400 << "El apellido es obligatorio";
    QTest::newRow("e-mail empty") << "email" << QJsonValue("") << 400
                                  << "El correo electrónico es obligatorio";
    QTest::newRow("e-mail with two dots")
        << "email" << QJsonValue("ana..perez@ejemplo.org") << 400 << invalidEmail;
    QTest::newRow("e-mail with leading dot")
        << "email" << QJsonValue(".ana@ejemplo.org") << 400 << invalidEmail;
    QTest::newRow("e-mail ending in a one-letter label")
        << "email" << QJsonValue("ana@ejemplo.o") << 400 << invalidEmail;
    QTest::newRow("e-mail local part ending in a dot")
        << "email" << QJsonValue("ana.@ejemplo.org") << 400 << invalidEmail;
    QTest::newRow("e-mail without domain dot") << "email" << QJsonValue("ana@ejemplo") << 400 << invalidEmail;
    // A trailing line break must not pass address validation even though the rest of the address
    // is well formed.
    QTest::newRow("e-mail with a trailing line break")
        << "email" << QJsonValue("ana@ejemplo.org\n") << 400 << invalidEmail;
    // Mixed case, an apostrophe and a plus tag are accepted, and registerValidation checks that
    // the reply echoes the address exactly as typed.
    QTest::newRow("e-mail in mixed case with ' and +")
        << "email" << QJsonValue("Ana.O'Neil+marevo@Correo.Ejemplo.ORG") << 201 << QString();
    QTest::newRow("password of 7") << "password" << QJsonValue("1234567") << 400 << shortPassword;
    QTest::newRow("password of 8") << "password" << QJsonValue("12345678") << 201 << QString();
}

void TestServiceAuth::registerValidation()
{
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(int, status);
    QFETCH(QString, error);

    // Valid on its own, with a fresh address each row, so only the field under test can cause a
    // refusal and no row runs into the duplicate-address check.
    QJsonObject body {{QStringLiteral("firstName"), QStringLiteral("Rut")},
        {QStringLiteral("lastName"), QStringLiteral("Salas")},
        {QStringLiteral("email"), QStringLiteral("rut%1@ejemplo.org").arg(++m_accounts)},
        {QStringLiteral("password"), QStringLiteral("una-clave-larga")}};
    if (value.isNull())
        body.remove(field);
    else
        body.insert(field, value);
    // Counted first so the check below can require exactly one new mail per 201 and none per
    // refusal.
    const int mailsBefore = outboxFiles().size();

    const auto reply = post("/api/auth/register", body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    QCOMPARE(outboxFiles().size(), mailsBefore + (status == 201 ? 1 : 0));
    if (status == 201) {
        const QJsonObject user = reply.data().value(QStringLiteral("user")).toObject();
        // The reply keeps the address as sent, including the mixed-case row, and the first name
        // unchanged, including the 100-character one.
        QCOMPARE(user.value(QStringLiteral("email")), body.value(QStringLiteral("email")));
        QCOMPARE(user.value(QStringLiteral("firstName")), body.value(QStringLiteral("firstName")));
    }
}

void TestServiceAuth::registerCreatesUnverifiedAccountAndMailsLink()
{
    const QString email = QStringLiteral("Lidia.Campos@Ejemplo.org");
    const QJsonObject body {{QStringLiteral("firstName"), QStringLiteral("Lidia")},
        {QStringLiteral("lastName"), QStringLiteral("Campos Núñez")}, {QStringLiteral("email"), email},
        {QStringLiteral("password"), QStringLiteral("contraseña segura")}};
    const auto reply = post("/api/auth/register", body);
    QCOMPARE(reply.status, 201);
    const QJsonObject data = reply.data();
    const QJsonObject user = data.value(QStringLiteral("user")).toObject();
    QCOMPARE(user.value(QStringLiteral("email")).toString(), email);
    QCOMPARE(user.value(QStringLiteral("lastName")).toString(), QStringLiteral("Campos Núñez"));
    // toBool(true) reads a missing field as true, so this fails if emailVerified is absent instead
    // of passing by default.
    QCOMPARE(user.value(QStringLiteral("emailVerified")).toBool(true), false);
    // Registration signs the user in at once, so both tokens come back with the 201.
    QVERIFY(!data.value(QStringLiteral("refreshToken")).toString().isEmpty());

    // Signed in at once: the access token reaches the profile.
    const auto profile = me(data.value(QStringLiteral("accessToken")).toString());
    QCOMPARE(profile.status, 200);
    QCOMPARE(profile.data().value(QStringLiteral("id")), user.value(QStringLiteral("id")));

    // The password is kept as an Argon2id hash.
    Database &db = m_service->core().database();
    // Reads the stored hash straight from the users table by the id the reply gave.
    const QString hash = db.scalar(QStringLiteral("SELECT password_hash FROM users WHERE id = ?"),
                               {user.value(QStringLiteral("id")).toString()})
                             .toString();
    QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$")), qPrintable(hash));

    // The verification mail: one file, named by time, holding the desktop link.
    const QStringList files = outboxFiles();
    // 13 digits, a dash, 6 digits, then the mail kind; the outbox helpers rely on this order of
    // names to find the newest file.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{13}-\\d{6}-verify-email\\.json$"))
                .match(files.last())
                .hasMatch());
    const QJsonObject mail = newestMail();
    QCOMPARE(mail.value(QStringLiteral("kind")).toString(), QStringLiteral("verify-email"));
    QCOMPARE(mail.value(QStringLiteral("to")).toString(), email);
    QCOMPARE(
        mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Verifica tu correo electrónico"));
    const QString token = newestMailToken();
    QCOMPARE(mail.value(QStringLiteral("link")).toString(), QStringLiteral("marevo://verify-email/") + token);
    QCOMPARE(mail.value(QStringLiteral("path")).toString(), QStringLiteral("/verify-email/") + token);
    QVERIFY(mail.value(QStringLiteral("body"))
                .toString()
                .contains(mail.value(QStringLiteral("link")).toString()));
    // A floor on token length, checked on the token taken from the link.
    QVERIFY(token.size() >= 40);
    // Only the token's digest is stored.
    QVERIFY(
        !db.scalar(QStringLiteral("SELECT 1 FROM account_tokens WHERE token_hash = ?"), {token}).isValid());
    // The stored value is the hex SHA-256 of the token's UTF-8 bytes; toHex gives lowercase, so
    // the service must store lowercase hex for this lookup to match.
    QVERIFY(db.scalar(QStringLiteral("SELECT 1 FROM account_tokens WHERE token_hash = ?"),
                  {QString::fromLatin1(
                      QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex())})
                .isValid());

    // The address is taken in any letter case; nothing is mailed for the refusal.
    QJsonObject again = body;
    // Same body with the address upper-cased, which must collide with the stored one.
    again.insert(QStringLiteral("email"), email.toUpper());
    const auto duplicate = post("/api/auth/register", again);
    QCOMPARE(duplicate.status, 409);
    QCOMPARE(duplicate.error(), QStringLiteral("Ya existe una cuenta con ese correo electrónico"));
    // The outbox listing is unchanged file for file, not just in count.
    QCOMPARE(outboxFiles(), files);
}

void TestServiceAuth::verifyEmailWorksOnce()
{
    // Registration itself mails the verification link, so the newest mail right after it carries
    // this account's token.
    const auto account = registerAccount();
    const QString access = account.data().value(QStringLiteral("accessToken")).toString();
    const QString token = newestMailToken();

    const auto first = verify(token);
    QCOMPARE(first.status, 200);
    QCOMPARE(first.data().value(QStringLiteral("message")).toString(),
        QStringLiteral("Tu correo electrónico ha sido verificado correctamente."));
    QCOMPARE(me(access).data().value(QStringLiteral("emailVerified")).toBool(), true);

    // A token already used is refused with the same text as an unknown one.
    const auto second = verify(token);
    QCOMPARE(second.status, 400);
    QCOMPARE(second.error(), verifyLinkInvalid);
}

void TestServiceAuth::verifyEmailRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("unknown token") << "unknown";
    QTest::newRow("expired after 48 hours") << "expired";
    QTest::newRow("a password-reset token") << "reset";
}

// Each row spoils the token just mailed in one way: it is replaced by a token no mail carried, the
// clock moves exactly 48 hours so the token's full lifetime has passed, or it is swapped for a
// genuine reset token of the same account, which must not verify an address.
void TestServiceAuth::verifyEmailRefusals()
{
    QFETCH(QString, kind);
    const auto account = registerAccount();
    const QString access = account.data().value(QStringLiteral("accessToken")).toString();
    QString token = newestMailToken();
    if (kind == u"unknown")
        token = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    else if (kind == u"expired")
        m_service->advance(48 * Hour);
    else if (kind == u"reset")
        token = requestReset(account.data()
                                 .value(QStringLiteral("user"))
                                 .toObject()
                                 .value(QStringLiteral("email"))
                                 .toString());

    const auto reply = verify(token);
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.error(), verifyLinkInvalid);
    // Skipped after 48 hours, because logoutEndsSession shows that a 20-minute pause already
    // outlasts an access token, so the profile call would no longer answer.
    if (kind != u"expired")
        QCOMPARE(me(access).data().value(QStringLiteral("emailVerified")).toBool(true), false);
}

// The wrong password differs from the demo one only by a trailing space, so passwords are compared
// exactly and not trimmed. An unknown address gets the same 401 text as a wrong password.
void TestServiceAuth::loginAnswers_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("demo account") << "member@marevo.test" << demoPassword << 200 << QString();
    QTest::newRow("e-mail in other letter case") << "Member@Marevo.TEST" << demoPassword << 200 << QString();
    QTest::newRow("wrong password") << "member@marevo.test"
                                    << "marevo-demo " << 401 << wrongCredentials;
    QTest::newRow("unknown e-mail") << "nadie@marevo.test" << demoPassword << 401 << wrongCredentials;
    // Missing fields are refused with 400 before any credential check would give 401.
    QTest::newRow("empty e-mail") << "" << demoPassword << 400 << "El correo electrónico es obligatorio";
    QTest::newRow("empty password") << "member@marevo.test"
                                    << "" << 400 << "La contraseña es obligatoria";
}

void TestServiceAuth::loginAnswers()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, error);

    const auto reply = login(email, password);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    if (status != 200)
        return;
    const QJsonObject data = reply.data();
    const QJsonObject user = data.value(QStringLiteral("user")).toObject();
    // Whatever case was typed, the reply holds the stored lowercase address of the one demo
    // account.
    QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("member@marevo.test"));
    QCOMPARE(user.value(QStringLiteral("firstName")).toString(), QStringLiteral("Miguel"));
    QCOMPARE(user.value(QStringLiteral("emailVerified")).toBool(), true);
    QCOMPARE(me(data.value(QStringLiteral("accessToken")).toString()).status, 200);
    // Both tokens from the sign-in are usable: the access token on the profile and the refresh
    // token on refresh.
    QCOMPARE(refresh(data.value(QStringLiteral("refreshToken")).toString()).status, 200);
}

// Clears is_active straight in the database, since no route in this test does it.
void TestServiceAuth::disabledAccountRefusedOnlyWithRightPassword()
{
    const auto account = registerAccount(QStringLiteral("clave-de-rut"));
    const QString email
        = account.data().value(QStringLiteral("user")).toObject().value(QStringLiteral("email")).toString();
    m_service->core().database().exec(
        QStringLiteral("UPDATE users SET is_active = 0 WHERE email = ?"), {email});

    const auto right = login(email, QStringLiteral("clave-de-rut"));
    QCOMPARE(right.status, 403);
    QCOMPARE(right.error(), QStringLiteral("Tu cuenta está desactivada"));
    // A wrong password learns nothing about the account's state.
    const auto wrong = login(email, QStringLiteral("otra-clave"));
    QCOMPARE(wrong.status, 401);
    QCOMPARE(wrong.error(), wrongCredentials);
}

void TestServiceAuth::rateLimitPerAccount_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("failingAs");
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing account") << "viewer@marevo.test"
                                      << "viewer@marevo.test" << true;
    QTest::newRow("failures typed in other letter case") << "viewer@marevo.test"
                                                         << "VIEWER@marevo.test" << true;
    // Refused the same way, so the limit does not tell which addresses have accounts.
    QTest::newRow("unknown e-mail") << "fantasma@marevo.test"
                                    << "fantasma@marevo.test" << false;
}

// Five failures for one account, in any letter case, make the sixth attempt answer 429 even with
// the right password, while other accounts from the same client still sign in. The block lasts
// until 15 minutes after the failures. For an address with no account the block looks the same,
// and afterwards the answer is a plain 401.
void TestServiceAuth::rateLimitPerAccount()
{
    QFETCH(QString, email);
    QFETCH(QString, failingAs);
    QFETCH(bool, exists);

    // Five failures: the count that trips the per-account limit, while
    // successClearsAccountFailures shows four do not.
    for (int i = 0; i < 5; ++i) {
        const auto reply = login(failingAs, QStringLiteral("adivinanza-%1").arg(i));
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.error(), wrongCredentials);
    }
    // Even the right password is refused now, before it is checked.
    const auto blocked = login(email, demoPassword);
    QCOMPARE(blocked.status, 429);
    QCOMPARE(blocked.error(), tooMany);
    // Other accounts from the same address go on.
    QCOMPARE(login(QStringLiteral("contributor@marevo.test"), demoPassword).status, 200);

    // Still inside the window of the first failure, then out of it.
    m_service->advance(15 * Minute - 1000);
    QCOMPARE(login(email, demoPassword).status, 429);
    m_service->advance(1000);
    // After the window a known account signs in; an unknown address just gets the usual
    // wrong-credentials answer.
    QCOMPARE(login(email, demoPassword).status, exists ? 200 : 401);
}

// Twenty failures from one client spread over distinct unknown addresses block the next attempt,
// even for an account with no failures and its right password. A full 15-minute window later that
// account signs in again.
void TestServiceAuth::rateLimitPerAddress()
{
    // Twenty failures spread over as many addresses, none of them five times.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(login(QStringLiteral("rastreo%1@marevo.test").arg(i), demoPassword).status, 401);
    const auto blocked = login(QStringLiteral("manager@marevo.test"), demoPassword);
    QCOMPARE(blocked.status, 429);
    QCOMPARE(blocked.error(), tooMany);

    m_service->advance(15 * Minute);
    QCOMPARE(login(QStringLiteral("manager@marevo.test"), demoPassword).status, 200);
}

// Four failures stay under the per-account limit of five, so the right password still gets in and
// resets that account's count. The nine failures in all stay under the twenty of the per-address
// limit, so the final 429 comes from the account counter.
void TestServiceAuth::successClearsAccountFailures()
{
    const QString email = QStringLiteral("admin@marevo.test");
    for (int i = 0; i < 4; ++i)
        QCOMPARE(login(email, QStringLiteral("casi")).status, 401);
    QCOMPARE(login(email, demoPassword).status, 200);
    // Counting starts again from the success: five more failures are answered, then the limit holds.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(login(email, QStringLiteral("casi")).status, 401);
    QCOMPARE(login(email, demoPassword).status, 429);
}

void TestServiceAuth::logoutEndsSession_data()
{
    QTest::addColumn<qint64>("pause");
    QTest::newRow("live access token") << qint64(0);
    QTest::newRow("access token expired during a pause") << 20 * Minute;
}

// Two sessions of one user are opened; only the one whose access token is sent is ended. With the
// 20-minute pause the access token has expired, yet sign-out still accepts it and ends that
// session, so the refresh token stops working either way.
void TestServiceAuth::logoutEndsSession()
{
    QFETCH(qint64, pause);
    const QJsonObject session = login(QStringLiteral("member@marevo.test"), demoPassword).data();
    const QJsonObject other = login(QStringLiteral("member@marevo.test"), demoPassword).data();
    const QByteArray access = session.value(QStringLiteral("accessToken")).toString().toUtf8();
    m_service->advance(pause);

    // POST with the access token as bearer; the answer is 204 with an empty body.
    const auto reply = m_service->send({.method = "POST", .path = "/api/auth/logout", .bearer = access});
    QCOMPARE(reply.status, 204);
    QVERIFY(reply.body.isEmpty());

    QCOMPARE(refresh(session.value(QStringLiteral("refreshToken")).toString()).status, 401);
    // The access token stops working at once, not only at its expiry.
    QCOMPARE(me(QString::fromUtf8(access)).status, 401);
    // The user's other session is left alone.
    QCOMPARE(refresh(other.value(QStringLiteral("refreshToken")).toString()).status, 200);

    // Signing out again, or without any token, still succeeds.
    QCOMPARE(m_service->send({.method = "POST", .path = "/api/auth/logout", .bearer = access}).status, 204);
    // No bearer at all still gets 204, so sign-out never reveals whether a session existed.
    QCOMPARE(m_service->send({.method = "POST", .path = "/api/auth/logout"}).status, 204);
}

void TestServiceAuth::forgotPasswordSameAnswer_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mailedTo");
    QTest::addColumn<QString>("error");

    QTest::newRow("known address") << "member@marevo.test" << 200 << "member@marevo.test" << QString();
    QTest::newRow("known address in other case")
        << "MEMBER@Marevo.test" << 200 << "member@marevo.test" << QString();
    QTest::newRow("unknown address") << "quien@marevo.test" << 200 << QString() << QString();
    QTest::newRow("empty") << "" << 400 << QString() << "El correo electrónico es obligatorio";
    QTest::newRow("malformed") << "member@marevo" << 400 << QString() << invalidEmail;
}

// Known, case-altered and unknown addresses get the same body byte for byte, and only known ones
// produce a mail, addressed to the stored lowercase form. Empty or malformed input is refused with
// 400 and mails nothing.
void TestServiceAuth::forgotPasswordSameAnswer()
{
    QFETCH(QString, email);
    QFETCH(int, status);
    QFETCH(QString, mailedTo);
    QFETCH(QString, error);

    const QStringList before = outboxFiles();
    const auto reply = post("/api/auth/forgot-password", {{QStringLiteral("email"), email}});
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    if (status == 200) {
        // Compared as raw bytes, so field order and escaping of the answer must match exactly, not
        // just its JSON meaning.
        QCOMPARE(reply.body,
            QByteArray(
                "{\"data\":{\"message\":\"Si existe una cuenta con ese correo electrónico, recibirás un "
                "enlace para restablecer tu contraseña.\"}}"));
    }
    // A mail appears only for a known address; the unknown row leaves the outbox as it was.
    QCOMPARE(outboxFiles().size(), before.size() + (mailedTo.isEmpty() ? 0 : 1));
    if (mailedTo.isEmpty())
        return;
    const QJsonObject mail = newestMail();
    QCOMPARE(mail.value(QStringLiteral("kind")).toString(), QStringLiteral("reset-password"));
    QCOMPARE(mail.value(QStringLiteral("to")).toString(), mailedTo);
    QCOMPARE(mail.value(QStringLiteral("subject")).toString(), QStringLiteral("Restablece tu contraseña"));
    QCOMPARE(mail.value(QStringLiteral("link")).toString(),
        QStringLiteral("marevo://reset-password/") + newestMailToken());
}

// Three sessions exist: registration's, asking's and elsewhere's. The reset is sent with asking's
// access token, which keeps that session alive while the other two end. The token is single-use,
// and a second attempt with it leaves the new password in place.
void TestServiceAuth::resetPasswordOnceAndEndsOtherSessions()
{
    const auto account = registerAccount(QStringLiteral("clave-vieja"));
    const QString email
        = account.data().value(QStringLiteral("user")).toObject().value(QStringLiteral("email")).toString();
    const QJsonObject asking = login(email, QStringLiteral("clave-vieja")).data();
    const QJsonObject elsewhere = login(email, QStringLiteral("clave-vieja")).data();
    const QString token = requestReset(email);

    // A short password is refused and leaves the link usable.
    const auto tooShort = resetPassword(token, QStringLiteral("corta"));
    QCOMPARE(tooShort.status, 400);
    QCOMPARE(tooShort.error(), shortPassword);

    // The same token as the refused short attempt, which shows a validation failure does not use
    // up the link.
    const auto reset = resetPassword(token, QStringLiteral("clave-nueva"),
        asking.value(QStringLiteral("accessToken")).toString().toUtf8());
    QCOMPARE(reset.status, 200);
    QCOMPARE(reset.data().value(QStringLiteral("message")).toString(),
        QStringLiteral("Tu contraseña ha sido actualizada correctamente."));

    // The old password stops working and the new one signs in at once.
    QCOMPARE(login(email, QStringLiteral("clave-vieja")).status, 401);
    QCOMPARE(login(email, QStringLiteral("clave-nueva")).status, 200);
    // Every other session ended (registration's and the second sign-in's); the asking one stays.
    QCOMPARE(refresh(account.data().value(QStringLiteral("refreshToken")).toString()).status, 401);
    QCOMPARE(refresh(elsewhere.value(QStringLiteral("refreshToken")).toString()).status, 401);
    QCOMPARE(refresh(asking.value(QStringLiteral("refreshToken")).toString()).status, 200);

    // The token has been used, so it is refused even with a valid new password.
    const auto again = resetPassword(token, QStringLiteral("tercera-clave"));
    QCOMPARE(again.status, 400);
    QCOMPARE(again.error(), resetLinkInvalid);
    QCOMPARE(login(email, QStringLiteral("clave-nueva")).status, 200);
}

void TestServiceAuth::resetPasswordRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("unknown token") << "unknown";
    QTest::newRow("no token") << "none";
    QTest::newRow("expired after an hour") << "expired";
    QTest::newRow("older link after a reset through a newer one") << "superseded";
    QTest::newRow("an e-mail verification token") << "verify";
}

void TestServiceAuth::resetPasswordRefusals()
{
    QFETCH(QString, kind);
    const auto account = registerAccount(QStringLiteral("clave-original"));
    const QString email
        = account.data().value(QStringLiteral("user")).toObject().value(QStringLiteral("email")).toString();
    // For the verify row the newest mail is still the registration's, since the ternary skips
    // requestReset and no reset mail exists yet.
    QString token = kind == u"verify" ? newestMailToken() : requestReset(email);
    if (kind == u"unknown")
        token = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    else if (kind == u"none")
        token.clear();
    else if (kind == u"expired")
        m_service->advance(Hour);
    else if (kind == u"superseded")
        QCOMPARE(resetPassword(requestReset(email), QStringLiteral("clave-intermedia")).status, 200);

    const auto reply = resetPassword(token, QStringLiteral("clave-de-intruso"));
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.error(), resetLinkInvalid);
    // The refused reset never set the new password.
    QCOMPARE(login(email, QStringLiteral("clave-de-intruso")).status, 401);
}

// The staff account's seeded profile: phone and bio must be present as JSON null, since value() on
// a missing key gives undefined, for which isNull is false.
void TestServiceAuth::profileOfSignedInUser()
{
    const QJsonObject session = login(QStringLiteral("staff@marevo.test"), demoPassword).data();
    const auto reply = me(session.value(QStringLiteral("accessToken")).toString());
    QCOMPARE(reply.status, 200);
    const QJsonObject user = reply.data();
    QCOMPARE(user.value(QStringLiteral("firstName")).toString(), QStringLiteral("Daniel"));
    QCOMPARE(user.value(QStringLiteral("lastName")).toString(), QStringLiteral("Ortega"));
    QCOMPARE(user.value(QStringLiteral("email")).toString(), QStringLiteral("staff@marevo.test"));
    QCOMPARE(user.value(QStringLiteral("role")).toString(), QStringLiteral("superadmin"));
    QCOMPARE(user.value(QStringLiteral("emailVerified")).toBool(), true);
    // createdAt must parse as an ISO date with milliseconds.
    QVERIFY(QDateTime::fromString(user.value(QStringLiteral("createdAt")).toString(), Qt::ISODateWithMs)
                .isValid());
    QVERIFY(user.value(QStringLiteral("phone")).isNull());
    QVERIFY(user.value(QStringLiteral("bio")).isNull());

    // No bearer at all gives 401 with the sign-in prompt text.
    const auto anonymous = m_service->send({.path = "/api/users/me"});
    QCOMPARE(anonymous.status, 401);
    QCOMPARE(anonymous.error(), QStringLiteral("Inicia sesión para continuar"));
}

// Runs the built service twice on one temporary data folder with port 0, the demo seed, no
// MAREVO_SIGNING_KEY and a demo password from the environment. Each run must print its address as
// the first line, accept a sign-in with that password, and exit with code 0 on SIGTERM. Only the
// first run, on an empty folder, prints the password and every demo address to standard error.
void TestServiceAuth::executablePrintsDemoCredentialsOnce()
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("MAREVO_SIGNING_KEY"));
    env.insert(QStringLiteral("MAREVO_DEMO_PASSWORD"), QStringLiteral("clave-de-la-demo"));

    // Both runs share dir, so the second starts on the database the first one filled.
    for (int run = 0; run < 2; ++run) {
        QProcess service;
        service.setProcessEnvironment(env);
        service.start(
            QStringLiteral(MAREVO_SERVICE_PATH), {"--port", "0", "--data", dir.path(), "--seed", "demo"});
        QVERIFY(service.waitForStarted());
        // The first start loads the whole world (three Bible versions, the assistant's word index)
        // on a machine that may be running other tests too.
        QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine(), 120000);
        const QByteArray line = service.readLine();
        QVERIFY2(line.startsWith("listening on http://127.0.0.1:"), line.constData());

        // The demo accounts take the password from the setting.
        QNetworkAccessManager network;
        // mid(13) drops the 13 characters of "listening on ", leaving the base URL; trimmed
        // removes the line break before the route is appended.
        QNetworkRequest request(QUrl(QString::fromLatin1(line.mid(13).trimmed() + "/api/auth/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(
            request, json(credentials(QStringLiteral("viewer@marevo.test"), "clave-de-la-demo")));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // QSignalSpy::wait returns false if finished does not arrive within its default five
        // seconds.
        QVERIFY(finished.wait());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        delete reply;

        ::kill(pid_t(service.processId()), SIGTERM);
        QVERIFY(service.waitForFinished(15000));
        QCOMPARE(service.exitCode(), 0);
        // The listening line was already read, so standard output must hold nothing more.
        QCOMPARE(service.readAllStandardOutput(), QByteArray());
        const QString errors = QString::fromUtf8(service.readAllStandardError());
        if (run == 0) {
            // Printed when the world is loaded, one line for each account.
            QVERIFY2(errors.contains(QStringLiteral("clave-de-la-demo")), qPrintable(errors));
            // Nine demo addresses must each appear on standard error in the first run.
            for (const char *email : {"admin@marevo.test", "manager@marevo.test", "contributor@marevo.test",
                     "member@marevo.test", "viewer@marevo.test", "staff@marevo.test", "soporte@marevo.test",
                     "nuevo@marevo.test", "noverificado@marevo.test"})
                QVERIFY2(errors.contains(QLatin1String(email)), email);
        } else {
            // Not when the database already held data.
            QCOMPARE(errors, QString());
        }
    }
}

// Creates a QCoreApplication and runs every private slot of the class as a test, with init before
// each one.
QTEST_GUILESS_MAIN(TestServiceAuth)
// The routes that hash or check a password answer later: the hashing runs on a worker thread,
// so the event loop goes on serving other requests meanwhile. The answer is the same as before.
void TestServiceAuth::passwordHashingAnswersLater_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("sign-in") << QByteArray("/api/auth/login")
                             << QByteArray(R"({"email":"member@marevo.test","password":"marevo-demo"})")
                             << 200;
    QTest::newRow("wrong password") << QByteArray("/api/auth/login")
                                    << QByteArray(R"({"email":"member@marevo.test","password":"otra-cosa"})")
                                    << 401;
    QTest::newRow("unknown account") << QByteArray("/api/auth/login")
                                     << QByteArray(R"({"email":"nadie@marevo.test","password":"otra-cosa"})")
                                     << 401;
    // A fixed address outside the numbered ones registerAccount makes, so it cannot collide with
    // them.
    QTest::newRow("sign-up")
        << QByteArray("/api/auth/register")
        << QByteArray(
               R"({"firstName":"Eva","lastName":"Luna","email":"eva.luna@iglesia.mx","password":"contraseña-1"})")
        << 201;
}

// Builds a signed ApiRequest by hand and hands it straight to the router instead of using the
// fixture's send, so the response can be seen before it settles. The timestamp comes from the
// service clock, and the signature covers key, timestamp, method, path and body.
void TestServiceAuth::passwordHashingAnswersLater()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const QByteArray timestamp = QByteArray::number(m_service->now());
    ApiRequest request("POST", QUrl(QStringLiteral("http://127.0.0.1") + QString::fromLatin1(path)),
        {{"Content-Type", "application/json"}, {"X-App-Timestamp", timestamp},
            {"X-App-Signature",
                ServiceFixture::signature(ServiceFixture::signingKey, timestamp, "POST", path, body)}},
        body);
    const ApiResponse answer = m_service->core().router().dispatch(request);
    // isDeferred shows the answer was not ready at dispatch; settled() gives the final response,
    // whose status must match the one in the row.
    QVERIFY(answer.isDeferred());
    QCOMPARE(answer.settled().status(), status);
}

#include "tst_service_auth.moc"
