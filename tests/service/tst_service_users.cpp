// The signed-in user's own account: the profile record, its changes and the password change.
#include "ServiceTestBase.h"

#include "db/Database.h"
#include "seed/SeedContext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Refusal texts as the service sends them in its error member; they are compared exactly, so
// wording, accents and punctuation must match.
const QString invalidData = u"Datos no válidos"_s;
const QString firstNameRequired = u"El nombre es obligatorio"_s;
const QString lastNameRequired = u"El apellido es obligatorio"_s;
const QString phoneTooLong = u"El teléfono no puede exceder 30 caracteres"_s;
const QString bioTooLong = u"La biografía no puede exceder 500 caracteres"_s;
const QString currentRequired = u"La contraseña actual es obligatoria"_s;
const QString currentWrong = u"La contraseña actual no es correcta"_s;
const QString shortPassword = u"La contraseña debe tener al menos 8 caracteres"_s;
// Password of the seeded demo accounts; only demoAccounts signs in with it, and every other test
// uses accounts it signs up itself.
const QString demoPassword = u"marevo-demo"_s;

// An emoji: one character, two UTF-16 code units.
const QString emoji = u"🙏"_s;

// The record's members the profile screen reads, and what GET adds for the rest of the client.
const QStringList recordKeys {u"avatarUrl"_s, u"bio"_s, u"createdAt"_s, u"email"_s, u"emailVerified"_s,
    u"firstName"_s, u"id"_s, u"isActive"_s, u"lastName"_s, u"phone"_s, u"role"_s};

} // namespace

// Each test signs up fresh accounts through the API instead of changing seeded ones, so rows and
// test functions never see each other's edits; all of them share one service started in
// initTestCase.
class TestServiceUsers : public ServiceTestBase
{
    Q_OBJECT

private:
    // What a sign-up returns, kept so a test can later check whether the registration's own
    // session still works.
    struct Account
    {
        QString id;
        QString email;
        QString password;
        // The registration's session.
        QByteArray accessToken;
        // The access token is bytes because it goes out as the bearer; the refresh token is text
        // because it travels inside a JSON body.
        QString refreshToken;
    };

    int m_accounts = 0;

    // A new account signed up through the service, so its password is a real hash.
    Account signUp(const QString &password = u"clave-original"_s)
    {
        // m_accounts is bumped before use: the first sign-up gets number 1, the next 2, so every
        // sign-up in the run has its own email.
        const QString email = u"rut%1@ejemplo.org"_s.arg(++m_accounts);
        const auto reply = call("POST", "/api/auth/register", {},
            QJsonObject {{u"firstName"_s, u"Rut"_s}, {u"lastName"_s, u"Salas"_s}, {u"email"_s, email},
                {u"password"_s, password}});
        const QJsonObject data = reply.data();
        // The id comes from data.user and both tokens from data itself; the access token is turned
        // into UTF-8 bytes for use as a bearer.
        return {data.value(u"user"_s).toObject().value(u"id"_s).toString(), email, password,
            data.value(u"accessToken"_s).toString().toUtf8(), data.value(u"refreshToken"_s).toString()};
    }
    // A further session of the account, signed in with `password`: {access, refresh}; empty when
    // the service refused the sign-in.
    QPair<QByteArray, QString> signIn(const QString &email, const QString &password)
    {
        const auto reply = call(
            "POST", "/api/auth/login", {}, QJsonObject {{u"email"_s, email}, {u"password"_s, password}});
        // Any status but 200, whether a wrong password or the sign-in limiter, gives a pair of
        // empties, which tests compare against QByteArray().
        if (reply.status != 200)
            return {};
        return {reply.data().value(u"accessToken"_s).toString().toUtf8(),
            reply.data().value(u"refreshToken"_s).toString()};
    }
    int refreshStatus(const QString &refreshToken)
    {
        // Only the status is kept: 200 means the refresh token still renews, 401 that its session
        // has ended.
        return call("POST", "/api/auth/refresh", {}, QJsonObject {{u"refreshToken"_s, refreshToken}}).status;
    }
    ServiceFixture::Reply me(const QByteArray &token) { return call("GET", "/api/users/me", token); }
    ServiceFixture::Reply updateMe(const QByteArray &token, const QByteArray &body)
    {
        return call("PATCH", "/api/users/me", token, body);
    }
    ServiceFixture::Reply changePassword(const QByteArray &token, const QJsonObject &body)
    {
        return call("PATCH", "/api/users/me/password", token, body);
    }
    // Read straight from the users table rather than through the API, so it can be compared with
    // the fixture clock's now().
    qint64 updatedAt(const QString &userId)
    {
        return m_service->core()
            .database()
            .scalar(u"SELECT updated_at FROM users WHERE id = ?"_s, {userId})
            .toLongLong();
    }

private slots:
    void initTestCase() { QVERIFY(startService()); }
    // Every test starts outside the sign-in limiter's window of the ones before it.
    void init() { m_service->advance(16 * 60 * 1000); }
    void cleanupTestCase() { stopService(); }

    void demoAccounts_data();
    void demoAccounts();
    void profileChange_data();
    void profileChange();
    void membersLeftOutKeepTheirValues_data();
    void membersLeftOutKeepTheirValues();
    void passwordRefusalsKeepPasswordAndSessions_data();
    void passwordRefusalsKeepPasswordAndSessions();
    void passwordChangeEndsOtherSessions();
};

void TestServiceUsers::demoAccounts_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<QJsonValue>("phone");
    QTest::addColumn<int>("bioLines");
    // phone is a QJsonValue so a row can ask for JSON null; bioLines counts the biography's lines,
    // and 0 means the biography must be null.
    QTest::newRow("Laura, with phone and biography")
        << "admin"
        << "admin@marevo.test" << true << QJsonValue(u"+52 55 1234 5678"_s) << 3;
    QTest::newRow("Miguel, with neither") << "member"
                                          << "member@marevo.test" << true << QJsonValue() << 0;
    QTest::newRow("an address still to verify") << "noverificado"
                                                << "noverificado@marevo.test" << false << QJsonValue() << 0;
}

void TestServiceUsers::demoAccounts()
{
    QFETCH(QString, handle);
    QFETCH(QString, email);
    QFETCH(bool, verified);
    QFETCH(QJsonValue, phone);
    QFETCH(int, bioLines);

    // Signed in with the published demo password, as a person trying the demo would.
    const auto session = signIn(email, demoPassword);
    // An empty access token means the service refused the demo password, and the test stops before
    // any GET.
    QVERIFY(!session.first.isEmpty());
    const auto reply = me(session.first);
    QCOMPARE(reply.status, 200);
    const QJsonObject user = reply.data();
    // keys() is sorted and recordKeys is written in that order, so a missing or extra member
    // fails.
    QCOMPARE(user.keys(), recordKeys);
    QCOMPARE(user.value(u"id"_s).toString(), SeedContext::userId(handle));
    QCOMPARE(user.value(u"email"_s).toString(), email);
    QCOMPARE(user.value(u"emailVerified"_s), QJsonValue(verified));
    QVERIFY(!user.value(u"firstName"_s).toString().isEmpty());
    // createdAt must parse as an ISO 8601 date that carries milliseconds.
    QVERIFY(QDateTime::fromString(user.value(u"createdAt"_s).toString(), Qt::ISODateWithMs).isValid());
    QCOMPARE(user.value(u"phone"_s), phone);
    // Lines are split at '\n', so a row with 3 expects a biography holding two newlines.
    if (bioLines == 0)
        QVERIFY(user.value(u"bio"_s).isNull());
    else
        QCOMPARE(user.value(u"bio"_s).toString().split(u'\n').size(), bioLines);
}

// One member changed at a time, on an account whose phone and biography are set: the answer is
// the record as stored (`expected`; null for none), or a refusal that changes nothing.
void TestServiceUsers::profileChange_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QJsonValue>("expected");

    // 101 characters, one past the limit of 100 named in the refusal text.
    const QString tooLongName(101, u'a');
    // Refusal rows carry a non-empty error and a null expected value; profileChange picks its
    // branch by error.isEmpty().
    const auto refused
        = [&](const char *name, const char *member, const QJsonValue &value, const QString &error) {
              QTest::newRow(name) << QString::fromLatin1(member) << value << error << QJsonValue();
          };
    // Stored rows leave error as a null QString and give the value the record must hold after the
    // change.
    const auto stored
        = [&](const char *name, const char *member, const QJsonValue &value, const QJsonValue &expected) {
              QTest::newRow(name) << QString::fromLatin1(member) << value << QString() << expected;
          };

    stored("first name trimmed", "firstName", u"  Ana María \t"_s, u"Ana María"_s);
    refused("first name of blanks", "firstName", u"   "_s, firstNameRequired);
    refused("first name of 101", "firstName", tooLongName, u"El nombre no puede exceder 100 caracteres"_s);
    // Null and a number are refused as the wrong type, with invalidData, not with the empty-name
    // message.
    refused("first name null", "firstName", QJsonValue::Null, invalidData);
    refused("first name a number", "firstName", 7, invalidData);
    stored("last name trimmed", "lastName", u" Ríos "_s, u"Ríos"_s);
    refused("last name empty", "lastName", u""_s, lastNameRequired);
    refused("last name a list", "lastName", QJsonArray {u"Ríos"_s}, invalidData);

    // 30 is the longest phone accepted; 31 is refused a few rows below.
    stored("phone of 30", "phone", QString(30, u'5'), QString(30, u'5'));
    // Blanks are trimmed before the length is checked: 2 + 30 + 1 = 33 units are sent, and 30 are
    // stored and accepted.
    stored("phone of 30 between blanks", "phone", u"  "_s + QString(30, u'5') + u" "_s, QString(30, u'5'));
    refused("phone of 31", "phone", QString(31, u'5'), phoneTooLong);
    // Blanks only, an empty string and null all clear the phone to JSON null.
    stored("phone of blanks clears it", "phone", u"   "_s, QJsonValue::Null);
    stored("phone empty clears it", "phone", u""_s, QJsonValue::Null);
    stored("phone null clears it", "phone", QJsonValue::Null, QJsonValue::Null);
    // A JSON number is refused as the wrong type rather than turned into text.
    refused("phone a number", "phone", 5512345678.0, invalidData);

    // Code units, not characters: 499 characters that take 500 units pass, 500 taking 501 do not.
    stored("biography of 500 code units", "bio", QString(498, u'a') + emoji, QString(498, u'a') + emoji);
    refused("biography of 501 code units", "bio", QString(499, u'a') + emoji, bioTooLong);
    // The biography is trimmed before its length is checked: 2 + 500 + 3 = 505 units go in, 500
    // are stored and accepted.
    stored("biography of 500 between blanks", "bio", u"\n "_s + QString(500, u'b') + u"  \n"_s,
        QString(500, u'b'));
    // Only the ends are trimmed; the newlines between lines stay.
    stored("biography keeps its inner lines", "bio", u" uno\ndos\ntres "_s, u"uno\ndos\ntres"_s);
    stored("biography of blanks clears it", "bio", u" \n\t "_s, QJsonValue::Null);
    stored("biography null clears it", "bio", QJsonValue::Null, QJsonValue::Null);
    refused("biography an object", "bio", QJsonObject {{u"texto"_s, u"hola"_s}}, invalidData);
    refused("biography true", "bio", true, invalidData);
}

void TestServiceUsers::profileChange()
{
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    QFETCH(QString, error);
    QFETCH(QJsonValue, expected);

    // A fresh account for every row, so no row sees another's change.
    const Account account = signUp();
    const QJsonObject filled {{u"phone"_s, u"+52 33 8765 4321"_s}, {u"bio"_s, u"Hola"_s}};
    // Phone and biography are set first so that the clearing rows have something to clear.
    QCOMPARE(updateMe(account.accessToken, json(filled)).status, 200);
    // The record read back through GET before the change: refusals must leave it untouched, and
    // stored rows alter just one member of it.
    const QJsonObject before = me(account.accessToken).data();

    const auto reply = updateMe(account.accessToken, json(QJsonObject {{member, value}}));
    if (!error.isEmpty()) {
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.error(), error);
        // A refusal leaves the stored record exactly as it was.
        QCOMPARE(me(account.accessToken).data(), before);
        return;
    }
    QCOMPARE(reply.status, 200);
    // The PATCH reply is the full record, not only the changed member: the earlier record with
    // that one member replaced.
    QJsonObject after = before;
    after.insert(member, expected);
    QCOMPARE(reply.data(), after);
    QCOMPARE(me(account.accessToken).data(), after);
}

// A body names only what changes; every member it leaves out keeps its stored value.
void TestServiceUsers::membersLeftOutKeepTheirValues_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::newRow("nothing") << QJsonObject {};
    QTest::newRow("the first name") << QJsonObject {{u"firstName"_s, u"Noemí"_s}};
    QTest::newRow("the last name") << QJsonObject {{u"lastName"_s, u"Quintero"_s}};
    QTest::newRow("the names only, as a form that never loaded the rest")
        << QJsonObject {{u"firstName"_s, u"Noemí"_s}, {u"lastName"_s, u"Quintero"_s}};
    QTest::newRow("the phone") << QJsonObject {{u"phone"_s, u"555 0101"_s}};
    QTest::newRow("the biography, cleared") << QJsonObject {{u"bio"_s, QJsonValue::Null}};
}

void TestServiceUsers::membersLeftOutKeepTheirValues()
{
    QFETCH(QJsonObject, change);

    const Account account = signUp();
    const QJsonObject full {{u"firstName"_s, u"Rut"_s}, {u"lastName"_s, u"Salas"_s},
        {u"phone"_s, u"+52 81 2222 3333"_s}, {u"bio"_s, u"Primera línea\nSegunda línea"_s}};
    // All four members are set, so every member a row leaves out has a non-null value to keep.
    QCOMPARE(updateMe(account.accessToken, json(full)).status, 200);
    QJsonObject expected = me(account.accessToken).data();
    for (auto it = full.begin(); it != full.end(); ++it)
        QCOMPARE(expected.value(it.key()), it.value());

    // Five minutes pass between the two writes, so the closing updated_at check tells the second
    // write from the first.
    m_service->advance(5 * 60 * 1000);
    const auto reply = updateMe(account.accessToken, json(change));
    QCOMPARE(reply.status, 200);
    // Values in change are copied as sent, so each row's values must already be in stored form:
    // trimmed, or null.
    for (auto it = change.begin(); it != change.end(); ++it)
        expected.insert(it.key(), it.value());
    QCOMPARE(reply.data(), expected);
    QCOMPARE(me(account.accessToken).data(), expected);
    // Even the empty body of the first row sets updated_at to the fixture's now().
    QCOMPARE(updatedAt(account.id), m_service->now());
}

// Refused changes: 400 (never 401, which the client would answer by renewing the session and
// repeating), the old password still signs in and every session goes on working.
void TestServiceUsers::passwordRefusalsKeepPasswordAndSessions_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("error");
    // An empty current password and a missing one get the same message; a null one is refused as
    // the wrong type instead.
    QTest::newRow("current empty") << QJsonObject {{u"currentPassword"_s, u""_s},
        {u"newPassword"_s, u"clave-nueva"_s}}
                                   << currentRequired;
    QTest::newRow("current left out")
        << QJsonObject {{u"newPassword"_s, u"clave-nueva"_s}} << currentRequired;
    QTest::newRow("current null") << QJsonObject {{u"currentPassword"_s, QJsonValue::Null},
        {u"newPassword"_s, u"clave-nueva"_s}}
                                  << invalidData;
    QTest::newRow("current wrong") << QJsonObject {{u"currentPassword"_s, u"clave-equivocada"_s},
        {u"newPassword"_s, u"clave-nueva"_s}}
                                   << currentWrong;
    // Passwords are compared as typed.
    QTest::newRow("current with a blank added") << QJsonObject {{u"currentPassword"_s, u"clave-original "_s},
        {u"newPassword"_s, u"clave-nueva"_s}} << currentWrong;
    // Seven characters, one short of the eight the message asks for.
    QTest::newRow("new of 7") << QJsonObject {{u"currentPassword"_s, u"clave-original"_s},
        {u"newPassword"_s, u"1234567"_s}}
                              << shortPassword;
    // A missing new password is refused with the length message, not with invalidData.
    QTest::newRow("new left out") << QJsonObject {{u"currentPassword"_s, u"clave-original"_s}}
                                  << shortPassword;
    // In the last three rows the current password is right, so only the new one is at fault.
    QTest::newRow("new a number") << QJsonObject {{u"currentPassword"_s, u"clave-original"_s},
        {u"newPassword"_s, 12345678}}
                                  << invalidData;
}

void TestServiceUsers::passwordRefusalsKeepPasswordAndSessions()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, error);

    const Account account = signUp(u"clave-original"_s);
    // A second session, so the account has two: the caller's and the one from registration.
    const auto caller = signIn(account.email, account.password);
    QVERIFY(!caller.first.isEmpty());

    const auto reply = changePassword(caller.first, body);
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.error(), error);

    QCOMPARE(me(caller.first).status, 200);
    QCOMPARE(me(account.accessToken).status, 200);
    // A sign-in with the refused new password must come back as the empty pair.
    QCOMPARE(signIn(account.email, u"clave-nueva"_s).first, QByteArray());
    QVERIFY(!signIn(account.email, account.password).first.isEmpty());
    QCOMPARE(refreshStatus(caller.second), 200);
    QCOMPARE(refreshStatus(account.refreshToken), 200);
}

void TestServiceUsers::passwordChangeEndsOtherSessions()
{
    const Account account = signUp(u"clave-original"_s);
    // The change is made from this second session, so the registration's session is the other one
    // that must end.
    const auto caller = signIn(account.email, account.password);
    QVERIFY(!caller.first.isEmpty());

    const auto reply = changePassword(
        caller.first, {{u"currentPassword"_s, u"clave-original"_s}, {u"newPassword"_s, u"clave-nueva"_s}});
    // Success is 204 with an empty body, not the updated record.
    QCOMPARE(reply.status, 204);
    QVERIFY(reply.body.isEmpty());

    // From now on the old password no longer signs in and the new one does.
    QCOMPARE(signIn(account.email, u"clave-original"_s).first, QByteArray());
    QVERIFY(!signIn(account.email, u"clave-nueva"_s).first.isEmpty());
    // The registration's session, elsewhere, is over: its access and its refresh token alike.
    QCOMPARE(me(account.accessToken).status, 401);
    QCOMPARE(refreshStatus(account.refreshToken), 401);
    // The caller's goes on.
    QCOMPARE(me(caller.first).status, 200);
    QCOMPARE(refreshStatus(caller.second), 200);
    // Stored as an Argon2id hash, never as typed.
    const QString stored = m_service->core()
                               .database()
                               .scalar(u"SELECT password_hash FROM users WHERE id = ?"_s, {account.id})
                               .toString();
    // QVERIFY2 prints the stored string when the prefix check fails.
    QVERIFY2(stored.startsWith(u"$argon2id$"_s), qPrintable(stored));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestServiceUsers)
#include "tst_service_users.moc"
