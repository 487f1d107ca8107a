/*
 * Exercises the routing layer: RouteTable matching and precedence, the module table that
 * marevo::app::registerModules installs, Router navigation with redirects, search validation,
 * history and link handling, and the sidebar entries built from a NavigationInput. RouteTable and
 * SessionTokens are reached through instance(), so their state carries from one test to the next
 * and each test sets up what it reads. Tests that need the real routes call registerModules. Tests
 * that need a controlled table clear it and add their own patterns. Navigation checks feed the
 * input helper's result to buildNavigation or NavigationModel and read back labels, active and
 * open flags and badges.
 */
#include "AppModules.h"
#include "Navigation.h"
#include "NavigationModel.h"
#include "RouteMatcher.h"
#include "RouteTable.h"
#include "Router.h"
#include "SessionTokens.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace marevo::routing;

namespace {

// Packs the arguments into a NavigationInput, with the unread count stored under the "chat" badge
// key; navigationActiveMarking reads that count back as the Chat entry's badge text.
marevo::shell::NavigationInput input(const QVariantMap &org, const QString &path, int unread = 0,
    bool staff = false, const QString &role = {}, const QStringList &areas = {})
{
    marevo::shell::NavigationInput in;
    in.organization = org;
    // A zero count is still inserted; the test expects it to produce an empty badge, not "0".
    in.badges.insert(QStringLiteral("chat"), unread);
    in.isStaff = staff;
    in.staffRole = role;
    in.areas = areas;
    in.path = path;
    return in;
}

} // namespace

// Each private slot is one Qt Test case, and a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name, which then runs once per row.
class TestRouting : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a path with the pattern expected to win and the parameters it should capture;
    // an empty pattern means no route matches, as with "/worship/songs/new/x", which has one
    // segment more than any registered pattern.
    void precedence_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantMap>("params");
        QTest::newRow("static beats param") << "/worship/songs/new"
                                            << "/worship/songs/new" << QVariantMap {};
        // "abc" differs from the static "new", so only the parameter route can take it.
        QTest::newRow("param when static differs")
            << "/worship/songs/abc"
            << "/worship/songs/$songId" << QVariantMap {{"songId", "abc"}};
        // The path fits both "/organizations/$orgId/$tab" and "/organizations/new/$tab"; the route
        // with a static segment in the earlier position is expected to win, so only tab is
        // captured and no orgId.
        QTest::newRow("earlier static wins") << "/organizations/new/chat"
                                             << "/organizations/new/$tab" << QVariantMap {{"tab", "chat"}};
        QTest::newRow("two params") << "/bible/juan/3"
                                    << "/bible/$bookId/$chapter"
                                    << QVariantMap {{"bookId", "juan"}, {"chapter", "3"}};
        // "%20" is expected to be decoded by the time it is captured, giving "1 juan" as bookId.
        QTest::newRow("decoded param")
            << "/bible/1%20juan/3"
            << "/bible/$bookId/$chapter" << QVariantMap {{"bookId", "1 juan"}, {"chapter", "3"}};
        // A trailing slash is expected to match the same route as the path without it.
        QTest::newRow("trailing slash") << "/worship/songs/new/"
                                        << "/worship/songs/new" << QVariantMap {};
        QTest::newRow("too long") << "/worship/songs/new/x"
                                  << "" << QVariantMap {};
        QTest::newRow("unknown") << "/nada"
                                 << "" << QVariantMap {};
    }
    // Rebuilds the table for every row so rows cannot affect each other, then resolves only the
    // path part of parseLocation's result; a row with no expected pattern also expects the match's
    // page to be notFoundPage.
    void precedence()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(QVariantMap, params);
        RouteTable *table = RouteTable::instance();
        table->clear();
        // Registration order must not matter: parameters first on purpose.
        table->add("/organizations/$orgId/$tab", QUrl("qrc:/org.qml"));
        table->add("/worship/songs/$songId", QUrl("qrc:/song.qml"));
        table->add("/bible/$bookId/$chapter", QUrl("qrc:/reader.qml"));
        table->add("/organizations/new/$tab", QUrl("qrc:/neworg.qml"));
        table->add("/worship/songs/new", QUrl("qrc:/newsong.qml"));
        const RouteMatch match = table->resolve(parseLocation(path).path);
        QCOMPARE(match.pattern, pattern);
        QCOMPARE(match.params, params);
        if (pattern.isEmpty())
            QCOMPARE(match.page, RouteTable::notFoundPage());
    }

    // Each row checks a path against the full module table: the pattern that wins, whether the
    // Router flags the route as needing sign-in, and the feature key the route is gated on, which
    // is empty for ungated routes.
    void appTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("feature");
        // The static "new" and "ai" segments are expected to beat $courseSlug in the same
        // position, the same precedence that the precedence test checks on a small table.
        QTest::newRow("new course beats a course slug")
            << "/organizations/o1/seminary/new"
            << "/organizations/$orgId/seminary/new" << true << "seminary";
        QTest::newRow("ai assistant beats a course slug")
            << "/organizations/o1/seminary/ai"
            << "/organizations/$orgId/seminary/ai" << true << "aiAssistant";
        QTest::newRow("a course slug") << "/organizations/o1/seminary/fe-basica"
                                       << "/organizations/$orgId/seminary/$courseSlug" << true << "seminary";
        QTest::newRow("plans beat a devotional slug") << "/devotionals/plans"
                                                      << "/devotionals/plans" << true << "";
        QTest::newRow("a devotional slug") << "/devotionals/gracia"
                                           << "/devotionals/$slug" << true << "";
        QTest::newRow("people gated, no sign-in guard")
            << "/organizations/o1/people/p9"
            << "/organizations/$orgId/people/$personId" << false << "people";
        QTest::newRow("documents gated and guarded")
            << "/organizations/o1/documents"
            << "/organizations/$orgId/documents" << true << "documents";
        QTest::newRow("reader open to all") << "/bible/juan/3"
                                            << "/bible/$bookId/$chapter" << false << "";
        QTest::newRow("display window") << "/worship/display"
                                        << "/worship/display" << false << "";
    }
    // registerModules runs again for every row, and each row expects exactly 89 routes, so calling
    // it repeatedly must not add duplicate entries.
    void appTable()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(bool, signedIn);
        QFETCH(QString, feature);
        marevo::app::registerModules();
        QCOMPARE(RouteTable::instance()->routes().size(), 89);
        Router router;
        router.navigate(path);
        // The pattern is checked by calling resolve directly, while sign-in and feature are read
        // from the Router's state after navigate.
        QCOMPARE(RouteTable::instance()->resolve(path).pattern, pattern);
        QCOMPARE(router.requiresSignIn(), signedIn);
        QCOMPARE(router.feature(), feature);
    }

    // With no access token, "/" is expected to redirect to "/login". With a token, "/" and
    // "/register" are both expected to end on "/dashboard".
    void rootAndSignedInRedirects()
    {
        marevo::app::registerModules();
        Router router;
        SessionTokens::instance()->holdAccessToken({});
        router.navigate("/");
        QCOMPARE(router.path(), QStringLiteral("/login"));
        QVERIFY(!router.canGoBack()); // a redirect replaces, it does not stack
        SessionTokens::instance()->holdAccessToken("a-1");
        router.navigate("/");
        QCOMPARE(router.path(), QStringLiteral("/dashboard"));
        router.navigate("/register");
        QCOMPARE(router.path(), QStringLiteral("/dashboard"));
        // SessionTokens is shared, so the token is cleared here to keep later tests signed out.
        SessionTokens::instance()->holdAccessToken({});
    }

    // Each row gives an href, whether its query passes the route's search schema, and the search
    // map expected afterwards. Numeric fields come back as doubles (3.0, 16.0), "%2016%20" is
    // expected to be trimmed to 16, and "/bible/search" with no query yields q as an empty string
    // by default.
    void searchSchemas_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QVariantMap>("search");
        QTest::newRow("chapter not a number") << "/bible?ch=abc" << false << QVariantMap {};
        QTest::newRow("numbers converted") << "/bible?book=juan&ch=3&v=16" << true
                                           << QVariantMap {{"book", "juan"}, {"ch", 3.0}, {"v", 16.0}};
        QTest::newRow("verse with spaces")
            << "/bible/juan/3?verse=%2016%20" << true << QVariantMap {{"verse", 16.0}};
        QTest::newRow("verse not a number") << "/bible/juan/3?verse=x1" << false << QVariantMap {};
        QTest::newRow("search default") << "/bible/search" << true << QVariantMap {{"q", ""}};
        QTest::newRow("articles text") << "/content/articles?q=fe&category=vida" << true
                                       << QVariantMap {{"q", "fe"}, {"category", "vida"}};
    }
    // A non-empty searchError marks the row as invalid, and search is only compared when the row
    // is valid.
    void searchSchemas()
    {
        QFETCH(QString, href);
        QFETCH(bool, valid);
        QFETCH(QVariantMap, search);
        marevo::app::registerModules();
        Router router;
        router.navigate(href);
        QCOMPARE(router.searchError().isEmpty(), valid);
        if (valid)
            QCOMPARE(router.search(), search);
    }

    // Folder = route segment: each route is registered by the feature folder its path names, and
    // its page lies in that folder, so the screen of any address is found from the address.
    void pagesLieUnderTheirRouteFolder()
    {
        marevo::app::registerModules();
        // Segments whose screens live in a folder of another name.
        const QHash<QString, QString> aliases {{"", "shell"}, {"dashboard", "shell"}, {"profile", "shell"},
            {"login", "account"}, {"register", "account"}, {"forgot-password", "account"},
            {"reset-password", "account"}, {"verify-email", "account"}, {"organizations", "church"},
            {"settings", "church"}, {"pastoral", "church"}, {"people", "church"}, {"teams", "church"},
            {"documents", "church"}, {"billing", "church"}, {"music", "worship"}, {"content", "community"},
            {"groups", "community"}, {"ai-chat", "community"}};
        // The expected folder is the first segment left after an "/organizations/$orgId" prefix is
        // removed. For example, "/organizations/$orgId/teams" gives "teams", which the aliases map
        // to "church". The bare "/organizations/$orgId" keeps "organizations" because the prefix
        // is only removed when more than two segments exist, and "/" has no segments, so its
        // folder is "" and maps to "shell".
        for (const RouteEntry &route : RouteTable::instance()->routes()) {
            QStringList segments = route.pattern.split(u'/', Qt::SkipEmptyParts);
            if (segments.size() > 2 && segments[0] == u"organizations" && segments[1] == u"$orgId")
                segments = segments.mid(2);
            QString folder = segments.value(0);
            // The course assistant stands beside the courses but belongs to the assistant.
            if (folder == u"seminary" && segments.value(1) == u"ai")
                folder = QStringLiteral("community");
            // Segments without an alias keep their own name as the folder.
            folder = aliases.value(folder, folder);
            QVERIFY2(route.module == folder,
                qPrintable(route.pattern + " is registered by '" + route.module + "', not '" + folder + "'"));
            // Routes with no page, or with the not-found page, have no source file to check.
            if (route.page.isEmpty() || route.page == RouteTable::notFoundPage())
                continue;
            // Each page URL must start with this resource prefix. The first component after the
            // prefix, lowercased, names the folder, so "Worship/X.qml" is expected under
            // "worship".
            const QString prefix = QStringLiteral("qrc:/qt/qml/Marevo/");
            const QString url = route.page.toString();
            QVERIFY2(url.startsWith(prefix), qPrintable(url));
            const QString inModules = url.mid(prefix.size());
            const QString module = inModules.section(u'/', 0, 0).toLower();
            QVERIFY2(
                module == folder, qPrintable(route.pattern + ": " + url + " is not under " + folder + "/"));
            // The rest of the URL after that first component is looked up under
            // MAREVO_SOURCE_DIR/<folder>, so the resource layout has to mirror the source tree.
            const QString source
                = QStringLiteral(MAREVO_SOURCE_DIR "/") + folder + u'/' + inModules.section(u'/', 1);
            QVERIFY2(QFile::exists(source), qPrintable(source));
        }
    }

    void navigationActiveMarking()
    {
        using namespace marevo::shell;
        marevo::app::registerModules();
        const QVariantMap org {
            {"id", "o1"}, {"name", "Iglesia"}, {"enabledFeatures", QVariantMap {{"people", true}}}};
        // find and childOf return a default-constructed entry when the label is absent, so a
        // missing entry reads as inactive instead of stopping the test.
        auto find = [](const QList<NavEntry> &entries, const QString &label) {
            for (const NavEntry &e : entries) {
                if (e.label == label)
                    return e;
            }
            return NavEntry();
        };
        auto childOf = [](const NavEntry &section, const QString &label) {
            for (const NavChild &c : section.children) {
                if (c.label == label)
                    return c;
            }
            return NavChild();
        };
        // A person page is expected to mark the Personas section active and open and its
        // Directorio child active. On "/teams" only the Equipos child is active, not the section.
        auto nav = buildNavigation(input(org, "/organizations/o1/people/p9"));
        NavEntry people = find(nav, "Personas");
        QVERIFY(people.active && people.open);
        QVERIFY(childOf(people, "Directorio").active);
        nav = buildNavigation(input(org, "/organizations/o1/teams"));
        people = find(nav, "Personas");
        QVERIFY(!people.active);
        QVERIFY(childOf(people, "Equipos").active);
        // The test expects Panel principal to stay inactive for the deeper path "/dashboard/x".
        nav = buildNavigation(input(org, "/dashboard/x"));
        QVERIFY(!find(nav, "Panel principal").active);
        nav = buildNavigation(input(org, "/bible/juan/3"));
        QVERIFY(find(nav, "Biblia").active);
        QVERIFY(!find(nav, "Organizaciones").active);
        // An unread count of 150 is expected to show as "99+", 99 as "99", and the default 0 as an
        // empty badge.
        QCOMPARE(find(buildNavigation(input(org, "/", 150)), "Chat").badge, QStringLiteral("99+"));
        QCOMPARE(find(buildNavigation(input(org, "/")), "Chat").badge, QString());
        QCOMPARE(badgeText(99), QStringLiteral("99"));
    }

    // Each row lists the top-level labels expected in order. Every row starts with the four base
    // entries, staff adds Plataforma at the end, and an organization adds entries according to its
    // enabledFeatures. With only an id, five entries appear, and switching on worshipMedia,
    // people, pastoral and documents inserts their entries among them.
    void navigationEntries_data()
    {
        QTest::addColumn<QVariantMap>("organization");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("labels");
        const QStringList base {"Panel principal", "Organizaciones", "Biblia", "Biblioteca musical"};
        QTest::newRow("no organization") << QVariantMap {} << false << QStringList {} << base;
        QTest::newRow("no organization, staff")
            << QVariantMap {} << true << QStringList {} << base + QStringList {"Plataforma"};
        QTest::newRow("default features")
            << QVariantMap {{"id", "o1"}} << false << QStringList {}
            << base + QStringList {"Seminario", "Multimedia", "Asistente IA", "Chat", "Administración"};
        QTest::newRow("everything on") << QVariantMap {{"id", "o1"},
            {"enabledFeatures",
                QVariantMap {
                    {"worshipMedia", true}, {"people", true}, {"pastoral", true}, {"documents", true}}}}
                                       << false << QStringList {}
                                       << base
                + QStringList {"Seminario", "Multimedia", "Biblioteca de medios", "Asistente IA", "Chat",
                    "Personas", "Pastoral", "Documentos", "Administración"};
    }
    // Builds the navigation for path "/" with no unread messages and compares only the labels, so
    // order matters.
    void navigationEntries()
    {
        QFETCH(QVariantMap, organization);
        QFETCH(bool, staff);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, labels);
        marevo::app::registerModules();
        QStringList got;
        for (const auto &e : marevo::shell::buildNavigation(input(organization, "/", 0, staff, {}, areas)))
            got << e.label;
        QCOMPARE(got, labels);
    }

    // The platform entry is taken as the last top-level entry. A support_agent with the content
    // and support areas is expected to get these children in this order, and for superadmin only
    // the last child, Staff, is checked.
    void platformChildren()
    {
        marevo::app::registerModules();
        const auto nav = marevo::shell::buildNavigation(
            input({}, "/admin", 0, true, "support_agent", {"content", "support"}));
        QStringList got;
        for (const auto &c : nav.last().children)
            got << c.label;
        QCOMPARE(got,
            QStringList(
                {"Panel", "Historias", "Cursos globales", "Devocionales", "Comunicaciones", "Soporte"}));
        const auto super = marevo::shell::buildNavigation(input({}, "/", 0, true, "superadmin"));
        QCOMPARE(super.last().children.last().label, QStringLiteral("Staff"));
    }

    // The sidebar's rows as QML sees them, and a rebuild that changes nothing leaves them alone.
    void navigationModel()
    {
        marevo::app::registerModules();
        NavigationModel model;
        // QAbstractItemModelTester checks the model's invariants after every change and reports
        // any breach as a QtTest failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setProperty("path", "/bible/juan/3");
        const QHash<int, QByteArray> roles = model.roleNames();
        // Roles are looked up by their QML names, so the test does not depend on their numeric
        // values.
        const int labelRole = roles.key("label");
        const int activeRole = roles.key("active");
        // Without an organization, four rows are expected, with Biblia at row 2 and active for a
        // reader path.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(2, 0), labelRole).toString(), QStringLiteral("Biblia"));
        QVERIFY(model.data(model.index(2, 0), activeRole).toBool());
        // Moving to another chapter keeps the same rows, so no reset is expected. Turning isStaff
        // on adds the Plataforma section as row 4 and causes exactly one reset.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setProperty("path", "/bible/juan/4");
        QCOMPARE(reset.size(), 0);
        model.setProperty("isStaff", true);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.data(model.index(4, 0), roles.key("kind")).toString(), QStringLiteral("section"));
        // activeSections stays empty until the path falls under a section, and becomes
        // ["Plataforma"] for "/admin/users".
        QCOMPARE(model.property("activeSections").toStringList(), QStringList());
        model.setProperty("path", "/admin/users");
        QCOMPARE(model.property("activeSections").toStringList(), QStringList {"Plataforma"});
    }

    void locationAndQuery()
    {
        // '+' is expected to decode to a space just like %20, a key with no '=' is still present,
        // and the "#v16" fragment does not reach the path.
        const Location loc = parseLocation("/bible/juan/3?version=rvr&q=gracia+y%20paz&flag#v16");
        QCOMPARE(loc.path, QStringLiteral("/bible/juan/3"));
        QCOMPARE(loc.search.value("version").toString(), QStringLiteral("rvr"));
        QCOMPARE(loc.search.value("q").toString(), QStringLiteral("gracia y paz"));
        QVERIFY(loc.search.contains("flag"));
        // An empty string becomes "/", and repeated or trailing slashes collapse, so "//a///b/"
        // becomes "/a/b".
        QCOMPARE(parseLocation("").path, QStringLiteral("/"));
        QCOMPARE(parseLocation("//a///b/").path, QStringLiteral("/a/b"));
    }

    // Only the reader route is registered, so "/dashboard" resolves to notFoundPage. replace swaps
    // the current history entry instead of pushing a new one, so back from "/bible/juan/4" lands
    // on "/dashboard" with no history left. locationChanged is expected four times: two navigates,
    // the replace and the first back, while the back that has nothing to go to emits nothing.
    void historyAndLinks()
    {
        RouteTable::instance()->clear();
        RouteTable::instance()->add("/bible/$bookId/$chapter", QUrl("qrc:/reader.qml"));
        Router router;
        QSignalSpy changed(&router, &Router::locationChanged);
        router.navigate("/dashboard");
        router.navigate("/bible/juan/3?v=16");
        QCOMPARE(router.params().value("chapter").toString(), QStringLiteral("3"));
        QCOMPARE(router.search().value("v").toString(), QStringLiteral("16"));
        router.replace("/bible/juan/4");
        router.back();
        QCOMPARE(router.path(), QStringLiteral("/dashboard"));
        QCOMPARE(router.page(), RouteTable::notFoundPage());
        QVERIFY(!router.canGoBack());
        router.back(); // nothing to go back to
        QCOMPARE(router.path(), QStringLiteral("/dashboard"));
        QCOMPARE(changed.size(), 4);

        // In-app paths navigate, nothing else does.
        QVERIFY(router.openLink("/bible/juan/5"));
        QCOMPARE(router.path(), QStringLiteral("/bible/juan/5"));
        // A "javascript:" scheme and a protocol-relative "//host" address are both refused and
        // leave the current path unchanged.
        QVERIFY(!router.openLink("javascript:alert(1)"));
        QVERIFY(!router.openLink("//evil.example/x"));
        QCOMPARE(router.path(), QStringLiteral("/bible/juan/5"));
    }
};

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
