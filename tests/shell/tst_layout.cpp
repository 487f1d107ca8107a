// The navigation frame against a scripted service: entries and their active state, the badge,
// collapse and flyouts, the organization switcher, the module gate and the impersonation banner.
#include "ApiClient.h"
#include "AppModules.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "LocalStore.h"
#include "OrganizationContext.h"
#include "RouteTable.h"
#include "SidebarContext.h"
#include "WindowHost.h"

#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Sign-in reply whose user id is u1. impersonationBanner also uses it as the refresh reply, so
// leaving impersonation comes back to u1.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Two organizations. Only o1 carries enabledFeatures with people switched on. The gate tests rely
// on o2 having no people module.
const QByteArray kOrgs
    = "{\"data\":[{\"id\":\"o1\",\"name\":\"Iglesia Central\",\"enabledFeatures\":{\"people\":true}},"
      "{\"id\":\"o2\",\"name\":\"Seminario\"}]}";

// Every page the window's loader makes, by object name.
class PageLog : public QObject
{
    Q_OBJECT
public:
    // The loader is a QML object known here only as a QObject, so the connection uses the
    // string-based SIGNAL/SLOT form. A PageLog on the stack is disconnected when it is destroyed
    // at the end of its test.
    explicit PageLog(QObject *loader)
        : m_loader(loader)
    {
        connect(loader, SIGNAL(loaded()), this, SLOT(onLoaded()));
    }
    // Object names of loaded pages in load order, duplicates kept. A page with no objectName adds
    // an empty string.
    QStringList made;

private slots:
    void onLoaded()
    {
        // The loader's item is read again on each loaded signal. A null item is skipped.
        if (auto *item = m_loader->property("item").value<QObject *>())
            made << item->objectName();
    }

private:
    QObject *m_loader;
};
} // namespace

// Slots run in declaration order against one signed-in window, and each one inherits the previous
// one's state. For example, switcherAndGate leaves o2 current, and gateDecidesBeforeTheScreen
// depends on that.
class TestLayout : public QObject
{
    Q_OBJECT

    FakeService m_service;
    // Parented to the test object, so the engine and its window go away with it.
    QQmlApplicationEngine *m_engine = nullptr;

    // Looked up by key on every call, so no window pointer is kept between tests.
    QQuickWindow *window() { return WindowHost::instance()->window(QStringLiteral("main")); }
    QObject *router() { return window()->findChild<QObject *>(QStringLiteral("router")); }
    // Repeater delegates are children in the item tree only, so the search walks child items.
    static QQuickItem *findItem(QQuickItem *root, const QString &name)
    {
        // Depth-first, checking the parent before its children. With duplicate names, the first
        // one in child order wins.
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    // Polls for up to 5 s and returns null on timeout instead of failing, so callers verify the
    // pointer themselves.
    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = nullptr;
        // The assignment inside the condition keeps the match once the wait ends.
        QTest::qWaitFor([&] { return (found = findItem(window()->contentItem(), name)) != nullptr; }, 5000);
        return found;
    }
    // A visible button showing a text, anywhere in the window (popups included).
    QQuickItem *visibleButton(const QString &text)
    {
        // Declared as std::function so that the lambda can call itself.
        std::function<QQuickItem *(QQuickItem *)> walk = [&](QQuickItem *r) -> QQuickItem * {
            // The text must match exactly. Invisible subtrees are never entered, so a closed
            // flyout's buttons are not found.
            if (r->isVisible() && r->inherits("QQuickAbstractButton")
                && r->property("text").toString() == text)
                return r;
            for (QQuickItem *c : r->childItems()) {
                if (c->isVisible())
                    if (QQuickItem *f = walk(c))
                        return f;
            }
            return nullptr;
        };
        return walk(window()->contentItem());
    }
    // The centre is in scene coordinates, which is what mouseClick on the window expects.
    QPoint centre(QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    // Invoked by name with AutoConnection, which runs directly in this thread, so navigation has
    // started when go returns.
    void go(const QString &path) { QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, path)); }

private slots:
    void initTestCase()
    {
        // Keeps standard paths in test locations, away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, kOrgs)});
        // An unread count of 150 is what makes the chat badge read "99+" in entriesActiveAndBadge.
        m_service.on("GET", "/api/organizations/o1/conversations",
            {FakeService::json(200, "{\"data\":[{\"id\":\"c1\",\"unreadCount\":150}]}")});
        m_service.on("GET", "/api/organizations/o2/conversations", {FakeService::json(200, "{\"data\":[]}")});
        // entriesActiveAndBadge waits for the nav:Plataforma entry after signing in with this
        // staff reply.
        m_service.on("GET", "/api/admin/me",
            {FakeService::json(
                200, "{\"data\":{\"isStaff\":true,\"role\":\"support_agent\",\"areas\":[\"support\"]}}")});
        // Replies are scripted before the client is pointed at the fake service and before the
        // application starts.
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // Test programs share one store: another one may have left a different organization chosen.
        LocalStore::instance()->setValue("marevo_current_org_id", "o1");
        m_engine = new QQmlApplicationEngine(this);
        // start returns an empty string on success, and error text otherwise.
        QCOMPARE(marevo::app::start(*m_engine, "/login"), QString());
        // The window is sized before it is shown, so the sidebar is laid out at full width from
        // the first frame.
        window()->resize(1280, 800);
        // A collapsed state may carry over from the shared store, so the sidebar is forced open.
        if (SidebarContext::instance()->isCollapsed())
            SidebarContext::instance()->toggleCollapse();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // Any restoring of a session must end before signing in, or the two could overlap.
        QTRY_VERIFY(!AuthContext::instance()->isLoading());
        // Blocks until the sign-in call completes.
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        QTRY_COMPARE(OrganizationContext::instance()->currentOrgId(), QStringLiteral("o1"));
    }

    // A deep path under people marks both the section and its Directorio child active, while the
    // sibling Equipos stays inactive.
    void entriesActiveAndBadge()
    {
        go("/organizations/o1/people/p9");
        QQuickItem *people = item("nav:Personas");
        QVERIFY(people);
        QVERIFY(people->property("active").toBool());
        QQuickItem *directory = item("nav:Personas/Directorio");
        QVERIFY2(directory, "an active section starts open");
        QVERIFY(directory->property("active").toBool());
        QVERIFY(!item("nav:Personas/Equipos")->property("active").toBool());
        QTRY_COMPARE(item("nav:Chat")->property("badge").toString(), QStringLiteral("99+"));
        QTRY_VERIFY(item("nav:Plataforma"));
    }

    void collapseAndFlyout()
    {
        SidebarContext *sidebar = SidebarContext::instance();
        // The toggle click flips the state, so the test starts from expanded to know which way the
        // click goes.
        if (sidebar->isCollapsed())
            sidebar->toggleCollapse();
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item("collapseToggle")));
        QVERIFY(sidebar->isCollapsed());
        QQuickItem *section = item("nav:Personas");
        // A collapsed entry shrinks to 40 px wide.
        QTRY_COMPARE(section->width(), 40.0);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(section));
        // The flyout lists the section's children beside the collapsed sidebar.
        QTRY_VERIFY(visibleButton("Equipos"));
        // The flyout's left edge lies at 64 px or more, clear of the collapsed sidebar.
        QVERIFY(visibleButton("Equipos")->mapToScene(QPointF(0, 0)).x() >= 64);
        // For looking at it: LAYOUT_SHOT=file.png keeps a picture of the open flyout.
        if (qEnvironmentVariableIsSet("LAYOUT_SHOT"))
            window()->grabWindow().save(qEnvironmentVariable("LAYOUT_SHOT"));
        // In a 1280 by 800 window this point is in the main area, away from both the sidebar and
        // the flyout.
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(900, 700)); // a press outside
        QTRY_VERIFY(!visibleButton("Equipos"));
        // Expands the sidebar again so later tests see full entries.
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item("collapseToggle")));
        QVERIFY(!sidebar->isCollapsed());
    }

    void switcherAndGate()
    {
        go("/organizations/o1/people");
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(item("orgSwitcher")));
        QQuickItem *choice = nullptr;
        // The choice may exist before its popup is shown, so visibility is also awaited.
        QTRY_VERIFY((choice = item("org:o2")) != nullptr && choice->isVisible());
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(choice));
        QTRY_COMPARE(OrganizationContext::instance()->currentOrgId(), QStringLiteral("o2"));
        // The second organization has no people module: its people screen goes to the dashboard.
        go("/organizations/o2/people");
        // The redirect is seen through the router's path.
        QTRY_COMPARE(router()->property("path").toString(), QStringLiteral("/dashboard"));
    }

    // Straight from a screen whose module is on to one whose module is off: the second screen is
    // never made (it would send its reads before the redirect).
    void gateDecidesBeforeTheScreen()
    {
        // Removed when the test returns, while the added routes still point into it.
        QTemporaryDir folder;
        // Writes a minimal page whose objectName is the given name. An empty URL is returned when
        // the file cannot be opened.
        const auto page = [&](const QString &name) {
            QFile file(folder.filePath(name + ".qml"));
            if (!file.open(QIODevice::WriteOnly))
                return QUrl();
            file.write(
                "import QtQuick\nItem { property var router; objectName: \"" + name.toUtf8() + "\" }\n");
            return QUrl::fromLocalFile(file.fileName());
        };
        // The fifth field names the module that gates the route: chat for one, people for the
        // other.
        RouteEntry on {"/organizations/$orgId/probe-on", page("moduleOn"), {}, false, "chat", {}, true};
        RouteEntry off {"/organizations/$orgId/probe-off", page("moduleOff"), {}, false, "people", {}, true};
        RouteTable::instance()->add(on);
        RouteTable::instance()->add(off);
        // Attached before any navigation, so every page the loader makes is recorded.
        PageLog log(item("pageLoader"));

        // The second organization has chat (a default) and not people.
        go("/organizations/o2/probe-on");
        // An exact list, so any extra page made on the way also fails the check.
        QTRY_COMPARE(log.made, QStringList {"moduleOn"});
        go("/organizations/o2/probe-off");
        QTRY_COMPARE(router()->property("path").toString(), QStringLiteral("/dashboard"));
        // On failure, prints the pages that were made.
        QVERIFY2(!log.made.contains("moduleOff"), qPrintable(log.made.join(u',')));
    }

    // The main area scrolls and is padded; a page may fill the 288 px content sidebar, and one
    // that scrolls itself takes the main area whole.
    void mainAreaAndContentSidebar_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("padded");
        QTest::addColumn<bool>("sidebar");
        QTest::newRow("a tall page") << QByteArray("Column { Rectangle { width: 100; height: 2000 } }")
                                     << true << false;
        QTest::newRow("a page with a content sidebar")
            << QByteArray("Column { property Component contentSidebar: Component { Rectangle { "
                          "objectName: \"sideContent\"; implicitHeight: 1500 } } "
                          "Rectangle { width: 100; height: 2000 } }")
            << true << true;
        QTest::newRow("a page that scrolls itself")
            << QByteArray("Item { readonly property bool fillsMainArea: true }") << false << false;
    }
    void mainAreaAndContentSidebar()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, padded);
        QFETCH(bool, sidebar);
        QTemporaryDir folder;
        QFile file(folder.filePath("Probe.qml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The page's own properties go inside its root element.
        const int open = page.indexOf('{') + 1;
        file.write("import QtQuick\n" + page.left(open) + " property var router; objectName: \"probePage\"; "
            + page.mid(open) + "\n");
        file.close();
        const QString path = "/probe/" + QString::number(QRandomGenerator::global()->generate());
        RouteTable::instance()->add(
            RouteEntry {path, QUrl::fromLocalFile(file.fileName()), {}, false, {}, {}, true});
        go(path);
        QQuickItem *probe = item("probePage");
        QVERIFY(probe);
        auto *area = qobject_cast<QQuickItem *>(item("mainArea"));
        QVERIFY(area);
        QQuickItem *side = item("contentSidebar");
        QVERIFY(side);

        QTRY_COMPARE(side->isVisible(), sidebar);
        QCOMPARE(side->width(), sidebar ? 288.0 : 0.0);
        if (sidebar) {
            QQuickItem *content = item("sideContent");
            QVERIFY(content);
            QTRY_COMPARE(content->width(), 287.0); // beside its 1 px border
            QVERIFY(side->property("contentHeight").toReal() >= 1500); // it scrolls by itself
        }
        const QPointF corner = probe->mapToItem(area, QPointF(0, 0));
        const qreal inset = padded ? 24 : 0;
        QCOMPARE(corner, QPointF(inset, inset));
        QCOMPARE(probe->width(), area->width() - 2 * inset);
        QCOMPARE(area->property("interactive").toBool(), padded);
        if (padded) { // scrolls to the page's end
            QCOMPARE(area->property("contentHeight").toReal(), 2000.0 + 2 * inset);
        } else {
            QCOMPARE(probe->height(), area->height());
        }
    }

    // Browsing as another user, and back: the organizations are the shown user's each time, and
    // leaving starts again from the staff member's session on the dashboard.
    void impersonationBanner()
    {
        m_service.on("POST", "/api/auth/refresh", {FakeService::json(200, kSignIn)});
        go("/organizations/o1/people");
        QQuickItem *banner = item("impersonationBanner");
        QVERIFY(!banner->isVisible());
        const int loads = int(m_service.requestsTo("/api/organizations").size());
        AuthContext::instance()->impersonate(
            "imp", {{"id", "u9"}, {"firstName", "Luis"}, {"lastName", "Paz"}, {"email", "luis@iglesia.mx"}});
        QTRY_VERIFY(banner->isVisible());
        bool found = false;
        for (QQuickItem *i : banner->findChildren<QQuickItem *>()) {
            if (i->property("text").toString() == u"Estás navegando como Luis Paz (luis@iglesia.mx).")
                found = true;
        }
        QVERIFY(found);
        QTRY_COMPARE(m_service.requestsTo("/api/organizations").size(), loads + 1);

        QQuickItem *leave = visibleButton(QStringLiteral("Salir de la sesión"));
        QVERIFY(leave);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre(leave));
        QTRY_VERIFY(!banner->isVisible());
        QTRY_COMPARE(AuthContext::instance()->user().value("id").toString(), QStringLiteral("u1"));
        QCOMPARE(router()->property("path").toString(), QStringLiteral("/dashboard"));
        QTRY_COMPARE(m_service.requestsTo("/api/organizations").size(), loads + 2);
        QTRY_VERIFY(!OrganizationContext::instance()->currentOrgId().isEmpty());
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
