// The three organization screens in the application window against a scripted service: the
// list and its creation form, the settings of the route's organization (not the current one), the
// member list's failure, the switches of an administrator, and billing with its checkout opened in
// the browser and the subscription read again when the user comes back.
#include "ApiClient.h"
#include "AppModules.h"
#include "AppearanceContext.h"
#include "AuthContext.h"
#include "Await.h"
#include "ExternalLinks.h"
#include "FakeService.h"
#include "HostAssets.h"
#include "OrganizationContext.h"
#include "QueryCache.h"
#include "QuickWait.h"
#include "ScreenShots.h"
#include "ScreenTest.h"
#include "WindowHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <ctime>

using marevo::test::accessibleName;
using marevo::test::waitForItem;

namespace {
// Login answer registered by signInWith and again before the application starts.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Served for o2's member list, so the settings screen shows the member error with its retry.
const QByteArray kFailure = "{\"error\":\"Error interno\"}";
const QByteArray kNothing = "{\"data\":null}";

// Wraps a value as a compact {"data": ...} body, the shape of every successful answer.
QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject {{"data", data}}).toJson(QJsonDocument::Compact);
}

// The current organization (an admin's, with a map that switches pastoral care on) and another
// one where the user is a manager and that never saved a map.
const QJsonObject kCentral {{"id", "o1"}, {"name", "Iglesia Central"},
    {"description", "Congregación del centro"}, {"role", "admin"}, {"logoUrl", QJsonValue::Null},
    {"enabledFeatures", QJsonObject {{"seminary", false}, {"chat", true}, {"pastoral", true}}}};
// Manager role and no feature map: its settings page must hide the switches card.
const QJsonObject kNorte {{"id", "o2"}, {"name", "Misión Norte"}, {"description", QJsonValue::Null},
    {"role", "manager"}, {"logoUrl", QJsonValue::Null}};

const QJsonArray kMembers {QJsonObject {{"id", "m1"}, {"firstName", "Ana"}, {"lastName", "Ruiz"},
                               {"email", "ana@iglesia.mx"}, {"role", "admin"}},
    QJsonObject {{"id", "m2"}, {"firstName", "Luis"}, {"lastName", "Pérez"}, {"email", "luis@iglesia.mx"},
        {"role", "member"}}};

} // namespace

// One window for all slots: screens() starts the application and screenWithoutOrganizations reuses
// it, relying on declaration order.
class TestChurchScreens : public QObject
{
    Q_OBJECT

    FakeService m_service;
    // Created in screens() with the test object as parent, which deletes it at the end.
    QQmlApplicationEngine *m_engine = nullptr;
    QStringList m_opened; // what was handed to the system browser

    // The first call logs in; later calls re-read the list and wait until the context holds a list
    // of the given size.
    void signInWith(const QJsonArray &organizations)
    {
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, envelope(organizations))});
        if (!AuthContext::instance()->isAuthenticated())
            marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        else
            OrganizationContext::instance()->refetch();
        QTRY_VERIFY(!OrganizationContext::instance()->isLoading()
            && OrganizationContext::instance()->organizations().size() == organizations.size());
    }
    int count(const QByteArray &method, const QString &path) const
    {
        return int(m_service.requestsTo(method, path).size());
    }

    QQuickWindow *window() { return WindowHost::instance()->window(QStringLiteral("main")); }
    // The router is found by object name; go() calls its navigate method with a path.
    QObject *router() { return window()->findChild<QObject *>(QStringLiteral("router")); }
    // item() goes through waitForItem; named() does one lookup from the root item and is used to
    // check things that are hidden or absent.
    QQuickItem *item(const QString &name) { return waitForItem(window(), name); }
    QQuickItem *named(const QString &name)
    {
        return qobject_cast<QQuickItem *>(marevo::test::findNamed(marevo::test::rootItem(window()), name));
    }
    void go(const QString &path) { QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, path)); }
    // A null item gives an empty string, so a missing item fails the comparison instead of
    // crashing.
    static QString text(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

    // MAREVO_CHURCH_SHOTS=<folder> keeps the window as a picture, light and dark, at each call.
    void shot(const QString &name) { marevo::test::saveThemedShots(window(), "MAREVO_CHURCH_SHOTS", name); }

private slots:
    void initTestCase()
    {
        marevo::test::setUpScreenTests("MAREVO_CHURCH_SHOTS");
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // URLs are recorded rather than opened, so the test can check what the checkout handed
        // over.
        ExternalLinks::instance()->setOpener([this](const QString &url) {
            m_opened << url;
            return true;
        });
    }

    // ---- the screens

    void screens()
    {
        // All answers are registered before the application starts, since pages read as soon as
        // they are shown.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations/o1/members", {FakeService::json(200, envelope(kMembers))});
        m_service.on("GET", "/api/organizations/o2/members", {FakeService::json(500, kFailure)});
        // Flipped after checkout so the next billing read returns an active subscription.
        auto subscribed = std::make_shared<bool>(false);
        m_service.on("GET", "/api/organizations/o1/billing", [subscribed](const FakeService::Request &) {
            return FakeService::json(200,
                *subscribed ? envelope(QJsonObject {{"plan", "ministerio"}, {"status", "active"},
                    {"currentPeriodEnd", "2027-01-15T18:00:00.000Z"}})
                            : kNothing);
        });
        m_service.on("POST", "/api/organizations/o1/billing/checkout",
            {FakeService::json(
                200, envelope(QJsonObject {{"url", "http://127.0.0.1:8787/billing/checkout/tok-1"}}))});
        m_engine = new QQmlApplicationEngine(this);
        // start() returns an empty string when it succeeds; any other text fails the comparison
        // and is shown.
        QCOMPARE(marevo::app::start(*m_engine, "/login"), QString());
        // Fixed size, so the saved pictures match from run to run.
        window()->resize(1280, 900);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // Auth must finish loading before signInWith checks whether a session exists.
        QTRY_VERIFY_WITH_TIMEOUT(!AuthContext::instance()->isLoading(), marevo::test::kPageWaitMs);
        signInWith({kCentral, kNorte});
        go("/organizations");

        // The list: a card per organization with its initial and the user's role.
        QVERIFY(item("organizationsPage"));
        // Cards are named after their organization's name.
        QQuickItem *card = item("organizationCard:Misión Norte");
        QVERIFY(card);
        QCOMPARE(text(qobject_cast<QQuickItem *>(marevo::test::findNamed(card, "organizationRole"))),
            QStringLiteral("manager"));
        // The empty state is hidden while the list has entries.
        QVERIFY(!named("noOrganizations")->isVisible());
        QQuickItem *toggle = item("createToggle");
        QCOMPARE(text(toggle), QStringLiteral("Crear organizacion"));
        shot("organizations");
        // Opening the form turns the toggle into "Cancelar".
        QMetaObject::invokeMethod(toggle, "clicked");
        QTRY_COMPARE(text(toggle), QStringLiteral("Cancelar"));
        QQuickItem *nameField = item("nameField");
        QVERIFY(nameField);
        // The name field's inner field must hold focus, or the key clicks below go elsewhere.
        QTRY_VERIFY(nameField->property("field").value<QQuickItem *>()->hasActiveFocus());
        for (const char c : QByteArray("Iglesia Bautista Central"))
            QTest::keyClick(window(), c);
        // The slug field fills from the typed name.
        QTRY_COMPARE(text(item("slugField")), QStringLiteral("iglesia-bautista-central"));
        QCOMPARE(
            accessibleName(nameField->property("field").value<QQuickItem *>()), QStringLiteral("Nombre"));
        shot("organizations-create");
        // A second click closes the form before leaving the page.
        QMetaObject::invokeMethod(toggle, "clicked");

        // The settings of the other organization (a manager's): its own fields, no switches, and
        // the member list's failure with its retry.
        go("/organizations/o2/settings");
        QVERIFY(item("organizationSettingsPage"));
        QTRY_COMPARE(text(item("orgNameField")), QStringLiteral("Misión Norte"));
        // Hidden for a manager's organization.
        QVERIFY(!named("featuresCard")->isVisible());
        QQuickItem *membersError = item("membersError");
        QVERIFY(membersError);
        // A failed read must not look like an empty list; the retry button sits in the error item.
        QVERIFY(!named("membersEmpty")->isVisible());
        QVERIFY(
            qobject_cast<QQuickItem *>(marevo::test::findNamed(membersError, "retryButton"))->isVisible());
        // The add-member form starts on the member role.
        QCOMPARE(named("memberRoleField")->property("value").toString(), QStringLiteral("member"));
        shot("settings-manager");

        // The current organization's (an admin's): members and the eight switches.
        go("/organizations/o1/settings");
        QTRY_COMPARE(text(item("orgNameField")), QStringLiteral("Iglesia Central"));
        // Rows are named after the member's email; this one comes from kMembers.
        QVERIFY(item("memberRow:luis@iglesia.mx"));
        QQuickItem *features = item("featuresCard");
        QVERIFY(features);
        QQuickItem *seminary = item("featureSwitch:seminary");
        QVERIFY(seminary);
        // Off because o1's own map sets seminary false.
        QVERIFY(!seminary->property("checked").toBool());
        QCOMPARE(accessibleName(seminary), QStringLiteral("Seminario"));
        shot("settings-admin");

        // Billing: no subscription, then a checkout opened in the browser; the screen stays and the
        // subscription is read again once the window is active again.
        go("/organizations/o1/billing");
        QVERIFY(item("billingPage"));
        QQuickItem *inicio = item("planCard:inicio");
        QVERIFY(inicio);
        // With no subscription, inicio's card carries the current-plan mark.
        QTRY_VERIFY(marevo::test::findNamed(inicio, "currentPlan")->property("visible").toBool());
        QVERIFY(!named("subscriptionCard")->isVisible());
        shot("billing-none");
        *subscribed = true;
        // Baseline for the reads that follow.
        const int reads = count("GET", "/api/organizations/o1/billing");
        QQuickItem *subscribe = qobject_cast<QQuickItem *>(
            marevo::test::findNamed(item("planCard:ministerio"), "subscribeButton"));
        QVERIFY(subscribe);
        QMetaObject::invokeMethod(subscribe, "clicked");
        QTRY_COMPARE(m_opened, QStringList {"http://127.0.0.1:8787/billing/checkout/tok-1"});
        QVERIFY(item("billingPage"));
        // Opening the checkout itself causes no re-read.
        QCOMPARE(count("GET", "/api/organizations/o1/billing"), reads);
        // The browser takes the focus, then the user comes back.
        QWindow browser;
        browser.resize(200, 200);
        browser.show();
        browser.requestActivate();
        QTRY_VERIFY(!window()->isActive());
        window()->requestActivate();
        // Coming back to the window triggers exactly one billing read.
        QTRY_COMPARE(count("GET", "/api/organizations/o1/billing"), reads + 1);
        QQuickItem *line = item("subscriptionLine");
        QTRY_COMPARE(text(line), QStringLiteral("Ministerio · Activa"));
        QCOMPARE(text(item("renewalLine")), QStringLiteral("Renueva el 15/1/2027"));
        // Only once.
        browser.requestActivate();
        QTRY_VERIFY(!window()->isActive());
        window()->requestActivate();
        QTRY_VERIFY(window()->isActive());
        // Still one extra read after a second return.
        QCOMPARE(count("GET", "/api/organizations/o1/billing"), reads + 1);
        shot("billing-active");
    }

    // Runs after screens() and reuses its window and session; signInWith({}) only re-reads the
    // list.
    void screenWithoutOrganizations()
    {
        signInWith({});
        go("/organizations");
        QQuickItem *empty = item("noOrganizations");
        QVERIFY(empty);
        // No card is left from the previous list.
        QVERIFY(!named("organizationCard:Iglesia Central"));
        shot("organizations-none");
    }
};

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TestChurchScreens)
#include "tst_church_screens.moc"
