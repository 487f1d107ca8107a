// The profile screen: its checks, bodies and the biography's limit as tables, then the screen in
// the application window against a scripted service (what it sends, the fixed texts it shows, the
// appearance chosen with the keyboard, and a save after a failed read).
#include "ApiClient.h"
#include "AppModules.h"
#include "AppearanceContext.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "OrganizationContext.h"
#include "ProfileRules.h"
#include "QueryCache.h"
#include "QuickWait.h"
#include "ScreenShots.h"
#include "ScreenTest.h"
#include "WindowHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <ctime>

using namespace marevo::shell::profile;
using marevo::test::waitForItem;

namespace {
// Sign-in reply establishing user u1 for the screen tests.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Full profile. Its 18-character biography gives the "18/500" counter, and role admin gives
// "Administrador".
const QByteArray kProfile
    = "{\"data\":{\"id\":\"u1\",\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\","
      "\"role\":\"admin\",\"emailVerified\":true,\"createdAt\":\"2025-03-03T18:00:00.000Z\","
      "\"phone\":\"+52 55 1234 5678\",\"bio\":\"Sirvo en alabanza.\"}}";
// Unverified, with no creation date, phone or biography.
const QByteArray kBareProfile = "{\"data\":{\"id\":\"u1\",\"firstName\":\"Ana\",\"lastName\":\"Ruiz\","
                                "\"email\":\"ana@iglesia.mx\",\"role\":\"user\",\"emailVerified\":false}}";
// The service's own refusal text. The screen must show its fixed text instead.
const QByteArray kRefused = "{\"error\":\"La contraseña actual no es correcta\"}";

// QJsonObject keeps keys sorted, so the expected bodies list their keys alphabetically.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A surrogate pair, so 499 letters plus this emoji make 501 code units.
const QString kEmoji = QStringLiteral("\U0001F64F"); // two UTF-16 code units
} // namespace

// The rule tests call pure functions and need no window. screen() creates the engine and signs in,
// and the later screen tests reuse that session and its scripted replies.
class TestProfile : public QObject
{
    Q_OBJECT

    FakeService m_service;
    QQmlApplicationEngine *m_engine = nullptr;

    QQuickWindow *window() { return WindowHost::instance()->window(QStringLiteral("main")); }
    QObject *router() { return window()->findChild<QObject *>(QStringLiteral("router")); }
    // item waits for the name. named does a single lookup from the root item and is used where an
    // item is expected to be gone or hidden.
    QQuickItem *item(const QString &name) { return waitForItem(window(), name); }
    QQuickItem *named(const QString &name)
    {
        return qobject_cast<QQuickItem *>(marevo::test::findNamed(marevo::test::rootItem(window()), name));
    }
    // Looked up under the current page each time, so after reopening it returns the new page's
    // controller.
    QObject *controller() { return item("profilePage")->findChild<QObject *>("profileController"); }
    QObject *editor() { return controller()->property("editor").value<QObject *>(); }
    QObject *password() { return controller()->property("password").value<QObject *>(); }
    void go(const QString &path) { QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, path)); }
    // A missing item yields an empty string, so the comparison fails on the text instead of
    // crashing.
    static QString text(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    QList<FakeService::Request> sent(const QByteArray &method, const QString &path) const
    {
        return m_service.requestsTo(method, path);
    }
    // Opens the screen afresh (leaving it first) and waits for its first read to end.
    void open()
    {
        go("/dashboard");
        QTRY_VERIFY(!named("profilePage"));
        go("/profile");
        QVERIFY(item("profilePage"));
        QTRY_VERIFY(!controller()->property("isLoading").toBool());
    }
    // The pictures, with the main area scrolled to the bottom for the password form's.
    void shots(const QString &name, bool bottom = false)
    {
        // Pictures are taken only when the variable is set. Otherwise the tests run without them.
        if (!qEnvironmentVariableIsSet("MAREVO_PROFILE_SHOTS"))
            return;
        QQuickItem *area = named("mainArea");
        const auto scroll = [&] {
            // When the content is shorter than the view, end is negative and is clamped to 0.
            const qreal end = area->property("contentHeight").toReal() - area->height();
            area->setProperty("contentY", bottom ? qMax<qreal>(0, end) : 0);
        };
        // Two widths times three font sizes give six sets of pictures per call.
        for (const int width : {1280, 1024}) {
            window()->resize(width, 1000);
            for (const QString size :
                {QStringLiteral("small"), QStringLiteral("normal"), QStringLiteral("large")}) {
                AppearanceContext::instance()->setFontSize(size);
                // A short wait lets the layout settle after the font change before scrolling.
                QTest::qWait(50);
                scroll();
                marevo::test::saveThemedShots(window(), "MAREVO_PROFILE_SHOTS",
                    QStringLiteral("%1-%2-%3").arg(name).arg(width).arg(size));
            }
        }
        // Restores the normal font and width so the following checks see the default layout.
        AppearanceContext::instance()->setFontSize(QStringLiteral("normal"));
        window()->resize(1280, 1000);
    }

private slots:
    void initTestCase()
    {
        marevo::test::setUpScreenTests("MAREVO_PROFILE_SHOTS");
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
    }

    // ---- rules

    void profileChecks_data()
    {
        // Names are trimmed before checking, and the first name is checked before the last. When
        // both are empty, only the first-name message appears.
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("error");
        QTest::newRow("first name of blanks") << "   "
                                              << "Ruiz"
                                              << "El nombre es requerido";
        QTest::newRow("both empty: only the first") << ""
                                                    << ""
                                                    << "El nombre es requerido";
        QTest::newRow("last name of blanks") << "Ana"
                                             << " \t"
                                             << "El apellido es requerido";
        QTest::newRow("both given") << " Ana"
                                    << "Ruiz "
                                    << "";
    }
    void profileChecks()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        QFETCH(QString, error);
        QCOMPARE(profileError(firstName, lastName), error);
    }

    // Checks run in this order: current password present, new password length (at least 8), then
    // confirmation match. Only the first failure is reported.
    void passwordChecks_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("error");
        QTest::newRow("no current") << ""
                                    << "corta"
                                    << "otra"
                                    << "La contrasena actual es requerida";
        QTest::newRow("7 characters, different confirmation: the length first")
            << "vieja"
            << "1234567"
            << "7654321"
            << "La nueva contrasena debe tener al menos 8 caracteres";
        QTest::newRow("different confirmation") << "vieja"
                                                << "12345678"
                                                << "12345679"
                                                << "Las contrasenas no coinciden";
        // Passwords are not trimmed: eight blanks count as eight characters and pass.
        QTest::newRow("blanks count as typed") << " "
                                               << "        "
                                               << "        "
                                               << "";
    }
    void passwordChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QString, error);
        QCOMPARE(passwordError(current, next, confirmation), error);
    }

    // The two flags decide whether the phone and bio keys appear at all. An included value that is
    // blank after trimming is sent as null.
    void bodies_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("bio");
        QTest::addColumn<bool>("includePhone");
        QTest::addColumn<bool>("includeBio");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty phone, biography of blanks")
            << ""
            << "   \n"
            << true << true
            << QByteArray("{\"bio\":null,\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"phone\":null}");
        QTest::newRow("trimmed values") << " 555 0101 "
                                        << " Hola " << true << true
                                        << QByteArray("{\"bio\":\"Hola\",\"firstName\":\"Ana\",\"lastName\":"
                                                      "\"Ruiz\",\"phone\":\"555 0101\"}");
        QTest::newRow("unseen phone and biography left out")
            << ""
            << "" << false << false << QByteArray("{\"firstName\":\"Ana\",\"lastName\":\"Ruiz\"}");
        QTest::newRow("only the typed one")
            << ""
            << "Nueva" << false << true
            << QByteArray("{\"bio\":\"Nueva\",\"firstName\":\"Ana\",\"lastName\":\"Ruiz\"}");
    }
    void bodies()
    {
        QFETCH(QString, phone);
        QFETCH(QString, bio);
        QFETCH(bool, includePhone);
        QFETCH(bool, includeBio);
        QFETCH(QByteArray, body);
        // The names given here carry surrounding blanks, so every expected body also checks that
        // names are trimmed.
        QCOMPARE(compact(profileBody({QStringLiteral("  Ana "), QStringLiteral("Ruiz\t"), phone, bio},
                     includePhone, includeBio)),
            body);
    }

    // Known roles get a Spanish label. Any other value, user included, is shown as it arrives.
    void roleLabels_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("student") << "student"
                                 << "Estudiante";
        QTest::newRow("teacher") << "teacher"
                                 << "Maestro";
        QTest::newRow("admin") << "admin"
                               << "Administrador";
        QTest::newRow("superadmin") << "superadmin"
                                    << "Superadministrador";
        QTest::newRow("user, as it arrives") << "user"
                                             << "user";
        QTest::newRow("unknown, as it arrives") << "pastor"
                                                << "pastor";
    }
    void roleLabels()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QCOMPARE(roleLabel(role), label);
    }

    // clampBioEdit takes the text before and after one edit and returns the kept text and cursor.
    // The cursor is -1 when nothing had to be cut. In the mid-text paste, 495 plus 10 pasted
    // characters leaves room for 5, so the cursor lands at 10 + 5 = 15.
    void bioLimit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("cursor");
        const QString a495(495, u'a');
        QTest::newRow("empty") << ""
                               << ""
                               << "" << -1;
        QTest::newRow("a 600-character paste keeps 500")
            << "" << QString(600, u'x') << QString(500, u'x') << 500;
        QTest::newRow("typing at the limit changes nothing")
            << QString(500, u'a') << QString(500, u'a') + u'b' << QString(500, u'a') << 500;
        QTest::newRow("typing at the start of a full text changes nothing")
            << QString(500, u'a') << u'b' + QString(500, u'a') << QString(500, u'a') << 0;
        QTest::newRow("a paste in the middle keeps the text after it")
            << a495 << a495.left(10) + QString(10, u'b') + a495.mid(10)
            << a495.left(10) + QString(5, u'b') + a495.mid(10) << 15;
        QTest::newRow("an emoji across the limit is dropped whole")
            << QString(499, u'a') << QString(499, u'a') + kEmoji << QString(499, u'a') << 499;
        QTest::newRow("an emoji that fits is kept")
            << QString(498, u'a') << QString(498, u'a') + kEmoji << QString(498, u'a') + kEmoji << -1;
        // Twelve z characters replace the first five letters, giving 502 characters. Only ten z
        // characters fit, so the cursor ends at 10.
        QTest::newRow("a selection replaced by a longer paste")
            << a495 << QStringLiteral("zzzzzzzzzzzz") + a495.mid(5)
            << QStringLiteral("zzzzzzzzzz") + a495.mid(5) << 10;
        QTest::newRow("longer than the limit already: cut at it")
            << QString(520, u'a') << QString(521, u'a') << QString(500, u'a') << 500;
    }
    void bioLimit()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, kept);
        QFETCH(int, cursor);
        const ClampedEdit edit = clampBioEdit(before, after);
        QCOMPARE(edit.text, kept);
        QCOMPARE(edit.cursor, cursor);
        // The limit holds in every row, whatever the edit.
        QVERIFY(edit.text.size() <= kBioLimit);
        // Clamping alone never leaves a lone high surrogate at the end when a pair straddles the
        // limit.
        QVERIFY(!clampBio(QString(499, u'a') + kEmoji).back().isHighSurrogate());
    }

    // ---- the screen

    void screen()
    {
        // Replies are scripted before the engine exists. With no organizations, no
        // organization-level reads occur.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, "{\"data\":[]}")});
        m_service.on("GET", "/api/users/me", {FakeService::json(200, kProfile)});
        m_engine = new QQmlApplicationEngine(this);
        QCOMPARE(marevo::app::start(*m_engine, "/login"), QString());
        window()->resize(1280, 1000);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The first application start gets the longer page timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!AuthContext::instance()->isLoading(), marevo::test::kPageWaitMs);
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        QTRY_VERIFY(!OrganizationContext::instance()->isLoading());
        open();

        // The summary and the fields as read.
        QCOMPARE(text(item("profileName")), QStringLiteral("Ana Ruiz"));
        QCOMPARE(text(item("roleBadge")), QStringLiteral("Administrador"));
        QCOMPARE(text(item("verifiedBadge")), QStringLiteral("Correo verificado"));
        QCOMPARE(text(item("memberSince")), QStringLiteral("Miembro desde 3 de marzo de 2025"));
        QCOMPARE(text(item("phoneField")), QStringLiteral("+52 55 1234 5678"));
        QCOMPARE(text(item("bioCounter")), QStringLiteral("18/500"));
        shots("loaded");

        // A save sends the exact body, then reads the profile again.
        const qsizetype readsBefore = sent("GET", "/api/users/me").size();
        m_service.on("PATCH", "/api/users/me", {FakeService::json(200, kProfile)});
        // Writes straight to the editor instead of typing into the fields.
        editor()->setProperty("firstName", QStringLiteral("  Ana María "));
        editor()->setProperty("phone", QStringLiteral("   "));
        editor()->setProperty("bio", QStringLiteral(" \n "));
        QMetaObject::invokeMethod(item("saveProfileButton"), "clicked");
        QTRY_COMPARE(text(item("personalMessage")), QStringLiteral("Perfil actualizado correctamente"));
        // Names are trimmed, and blank phone and bio become null, in sorted key order.
        QCOMPARE(sent("PATCH", "/api/users/me").last().body,
            QByteArray("{\"bio\":null,\"firstName\":\"Ana María\",\"lastName\":\"Ruiz\",\"phone\":null}"));
        QTRY_COMPARE(sent("GET", "/api/users/me").size(), readsBefore + 1);
        // The read fills the fields again (the service still says "Ana").
        QTRY_COMPARE(text(item("firstNameField")), QStringLiteral("Ana"));
        shots("saved");

        // A check stops before sending; a failure shows the form's text, never the service's; the
        // next attempt clears the message while it is on its way.
        const qsizetype patches = sent("PATCH", "/api/users/me").size();
        editor()->setProperty("lastName", QStringLiteral("  "));
        QMetaObject::invokeMethod(item("saveProfileButton"), "clicked");
        // Compared without waiting, because the check runs at once on click.
        QCOMPARE(text(item("personalMessage")), QStringLiteral("El apellido es requerido"));
        QCOMPARE(sent("PATCH", "/api/users/me").size(), patches);
        editor()->setProperty("lastName", QStringLiteral("Ruiz"));
        m_service.on("PATCH", "/api/users/me",
            {FakeService::json(400, "{\"error\":\"El teléfono no puede exceder 30 caracteres\"}", 300)});
        QMetaObject::invokeMethod(item("saveProfileButton"), "clicked");
        QVERIFY(editor()->property("isSaving").toBool());
        QVERIFY(!named("personalMessage")->isVisible());
        QTRY_COMPARE(text(item("personalMessage")), QStringLiteral("No se pudo actualizar el perfil"));
        QVERIFY(editor()->property("messageIsError").toBool());
        // A failed save leaves the typed fields as they were.
        QCOMPARE(text(item("lastNameField")), QStringLiteral("Ruiz"));
        shots("personal-error");

        // The biography field stops at 500 code units, whether pasted or typed, cursor kept.
        QQuickItem *bioArea = item("bioField")->property("area").value<QQuickItem *>();
        bioArea->forceActiveFocus();
        QTRY_VERIFY(bioArea->hasActiveFocus());
        QMetaObject::invokeMethod(bioArea, "selectAll");
        QGuiApplication::clipboard()->setText(QString(600, u'x'));
        // A 600-character paste over the whole selection is cut to 500, with the cursor at its
        // end.
        QTest::keySequence(window(), QKeySequence::Paste);
        QTRY_COMPARE(editor()->property("bioLength").toInt(), 500);
        QTRY_COMPARE(bioArea->property("length").toInt(), 500);
        QTRY_COMPARE(bioArea->property("cursorPosition").toInt(), 500);
        // Ctrl+Home puts the cursor at the start. A character typed into the full text is
        // rejected, and the cursor stays at 0.
        QTest::keyClick(window(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(window(), 'y');
        QTRY_COMPARE(bioArea->property("text").toString(), QString(500, u'x'));
        QCOMPARE(bioArea->property("cursorPosition").toInt(), 0);
        QCOMPARE(text(item("bioCounter")), QStringLiteral("500/500"));
        // The field still follows the editor after a cut.
        editor()->setProperty("bio", QStringLiteral("Corta"));
        QCOMPARE(bioArea->property("text").toString(), QStringLiteral("Corta"));

        // Password: a check, a refusal that keeps what was typed, then a change that empties all.
        password()->setProperty("currentPassword", QStringLiteral("vieja-clave"));
        password()->setProperty("newPassword", QStringLiteral("1234567"));
        password()->setProperty("confirmPassword", QStringLiteral("otra"));
        QMetaObject::invokeMethod(item("changePasswordButton"), "clicked");
        QCOMPARE(text(item("passwordMessage")),
            QStringLiteral("La nueva contrasena debe tener al menos 8 caracteres"));
        QVERIFY(sent("PATCH", "/api/users/me/password").isEmpty());
        password()->setProperty("newPassword", QStringLiteral("nueva-clave"));
        password()->setProperty("confirmPassword", QStringLiteral("nueva-clave"));
        // A 400 refusal keeps the typed fields and the session, as the checks below show.
        m_service.on("PATCH", "/api/users/me/password", {FakeService::json(400, kRefused)});
        QMetaObject::invokeMethod(item("changePasswordButton"), "clicked");
        QTRY_COMPARE(text(item("passwordMessage")),
            QStringLiteral("No se pudo cambiar la contrasena. Verifica tu contrasena actual."));
        QCOMPARE(text(item("currentPasswordField")), QStringLiteral("vieja-clave"));
        QCOMPARE(text(item("confirmPasswordField")), QStringLiteral("nueva-clave"));
        QVERIFY(AuthContext::instance()->isAuthenticated());
        shots("password-error", true);
        // 204 with an empty body counts as success.
        m_service.on("PATCH", "/api/users/me/password", {FakeService::json(204, {})});
        // Enter in a field submits its form.
        item("confirmPasswordField")->property("field").value<QQuickItem *>()->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(text(item("passwordMessage")), QStringLiteral("Contrasena actualizada correctamente"));
        // Only the current and new passwords are sent. The confirmation stays local.
        QCOMPARE(sent("PATCH", "/api/users/me/password").last().body,
            QByteArray("{\"currentPassword\":\"vieja-clave\",\"newPassword\":\"nueva-clave\"}"));
        // A successful change empties all three fields.
        for (const char *field : {"currentPasswordField", "newPasswordField", "confirmPasswordField"})
            QCOMPARE(text(item(field)), QString());
        shots("password-saved", true);
    }

    void appearanceByKeyboard()
    {
        AppearanceContext::instance()->setTheme(QStringLiteral("light"));
        AppearanceContext::instance()->setFontSize(QStringLiteral("normal"));
        // Arrow keys move focus only. Space commits the focused choice immediately.
        open();
        // Tab enters the group on the chosen tile, an arrow moves, Space chooses at once.
        QQuickItem *sizes = item("fontSizeChoices");
        sizes->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(named("choice:normal")->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Right);
        QVERIFY(named("choice:large")->hasActiveFocus());
        QCOMPARE(AppearanceContext::instance()->fontSize(), QStringLiteral("normal"));
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(AppearanceContext::instance()->fontSize(), QStringLiteral("large"));
        QVERIFY(named("choice:large")->property("selected").toBool());
        QQuickItem *themes = item("themeChoices");
        themes->forceActiveFocus(Qt::TabFocusReason);
        // Starting from light, Left wraps to the last tile, which is dark.
        QTest::keyClick(window(), Qt::Key_Left); // wraps round to the last tile
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(AppearanceContext::instance()->theme(), QStringLiteral("dark"));
        QVERIFY(AppearanceContext::instance()->isDark());
        // Nothing about the appearance goes to the service.
        for (const FakeService::Request &request : m_service.requests())
            QVERIFY2(
                !request.body.contains("dark") && !request.body.contains("large"), request.path.toUtf8());
        // Restores the defaults for the tests that follow.
        AppearanceContext::instance()->setTheme(QStringLiteral("light"));
        AppearanceContext::instance()->setFontSize(QStringLiteral("normal"));
    }

    void saveAfterFailedRead()
    {
        // A failed read leaves the fields blank and hides the date and verification badges.
        m_service.on("GET", "/api/users/me", {FakeService::json(500, "{\"error\":\"Error interno\"}")});
        open();
        QCOMPARE(text(item("personalMessage")), QStringLiteral("No se pudo cargar el perfil"));
        QCOMPARE(text(item("phoneField")), QString());
        QVERIFY(!named("memberSince")->isVisible());
        QVERIFY(!named("verifiedBadge")->isVisible());
        shots("load-failure");
        // Names typed: phone and biography were never seen, so they stay out of the body.
        m_service.on("PATCH", "/api/users/me", {FakeService::json(200, kProfile)});
        editor()->setProperty("firstName", QStringLiteral("Ana"));
        editor()->setProperty("lastName", QStringLiteral("Ruiz"));
        QMetaObject::invokeMethod(item("saveProfileButton"), "clicked");
        QTRY_COMPARE(text(item("personalMessage")), QStringLiteral("No se pudo cargar el perfil"));
        // The phone and bio were never loaded or touched, so their keys are omitted.
        QCOMPARE(sent("PATCH", "/api/users/me").last().body,
            QByteArray("{\"firstName\":\"Ana\",\"lastName\":\"Ruiz\"}"));
        // A phone typed (even emptied again) is sent.
        const qsizetype patches = sent("PATCH", "/api/users/me").size();
        // Setting the phone and then clearing it marks it touched, so it is sent as null.
        editor()->setProperty("phone", QStringLiteral("555"));
        editor()->setProperty("phone", QString());
        QMetaObject::invokeMethod(item("saveProfileButton"), "clicked");
        QTRY_COMPARE(sent("PATCH", "/api/users/me").size(), patches + 1);
        QCOMPARE(sent("PATCH", "/api/users/me").last().body,
            QByteArray("{\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"phone\":null}"));
    }

    void unverifiedWithoutDate()
    {
        // Profile without verification, date, phone or biography.
        m_service.on("GET", "/api/users/me", {FakeService::json(200, kBareProfile)});
        open();
        QCOMPARE(text(item("verifiedBadge")), QStringLiteral("Correo no verificado"));
        // The role arrives as user and is shown unchanged.
        QCOMPARE(text(item("roleBadge")), QStringLiteral("user"));
        QVERIFY(!named("memberSince")->isVisible());
        // No biography, so the counter starts at 0.
        QCOMPARE(text(item("bioCounter")), QStringLiteral("0/500"));
        shots("unverified");
    }
};

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
