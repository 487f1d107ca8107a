#include "AppRoutes.h"
#include "Navigation.h"
#include "RouteMatcher.h"
#include "RouteTable.h"
#include "Router.h"
#include "SessionTokens.h"

#include <QtTest>

using namespace marevo::routing;

class TestRouting : public QObject
{
    Q_OBJECT

private slots:
    void precedence_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantMap>("params");
        QTest::newRow("static beats param") << "/worship/songs/new"
                                            << "/worship/songs/new" << QVariantMap {};
        QTest::newRow("param when static differs")
            << "/worship/songs/abc"
            << "/worship/songs/$songId" << QVariantMap {{"songId", "abc"}};
        QTest::newRow("earlier static wins") << "/organizations/new/chat"
                                             << "/organizations/new/$tab" << QVariantMap {{"tab", "chat"}};
        QTest::newRow("two params") << "/bible/juan/3"
                                    << "/bible/$bookId/$chapter"
                                    << QVariantMap {{"bookId", "juan"}, {"chapter", "3"}};
        QTest::newRow("decoded param")
            << "/bible/1%20juan/3"
            << "/bible/$bookId/$chapter" << QVariantMap {{"bookId", "1 juan"}, {"chapter", "3"}};
        QTest::newRow("trailing slash") << "/worship/songs/new/"
                                        << "/worship/songs/new" << QVariantMap {};
        QTest::newRow("too long") << "/worship/songs/new/x"
                                  << "" << QVariantMap {};
        QTest::newRow("unknown") << "/nada"
                                 << "" << QVariantMap {};
    }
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

    void appTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("feature");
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
    void appTable()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(bool, signedIn);
        QFETCH(QString, feature);
        marevo::shell::registerAppRoutes();
        QCOMPARE(RouteTable::instance()->routes().size(), 89);
        Router router;
        router.navigate(path);
        QCOMPARE(RouteTable::instance()->resolve(path).pattern, pattern);
        QCOMPARE(router.requiresSignIn(), signedIn);
        QCOMPARE(router.feature(), feature);
    }

    void rootAndSignedInRedirects()
    {
        marevo::shell::registerAppRoutes();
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
        SessionTokens::instance()->holdAccessToken({});
    }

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
    void searchSchemas()
    {
        QFETCH(QString, href);
        QFETCH(bool, valid);
        QFETCH(QVariantMap, search);
        marevo::shell::registerAppRoutes();
        Router router;
        router.navigate(href);
        QCOMPARE(router.searchError().isEmpty(), valid);
        if (valid)
            QCOMPARE(router.search(), search);
    }

    void navigationActiveMarking()
    {
        using namespace marevo::shell;
        const QVariantMap org {
            {"id", "o1"}, {"name", "Iglesia"}, {"enabledFeatures", QVariantMap {{"people", true}}}};
        auto find = [](const QVariantList &entries, const QString &label) {
            for (const QVariant &e : entries) {
                if (e.toMap().value("label") == label)
                    return e.toMap();
            }
            return QVariantMap();
        };
        auto childOf = [](const QVariantMap &section, const QString &label) {
            for (const QVariant &c : section.value("children").toList()) {
                if (c.toMap().value("label") == label)
                    return c.toMap();
            }
            return QVariantMap();
        };
        auto nav = buildNavigation({org, 0, false, {}, {}, "/organizations/o1/people/p9"});
        QVariantMap people = find(nav, "Personas");
        QVERIFY(people.value("active").toBool() && people.value("open").toBool());
        QVERIFY(childOf(people, "Directorio").value("active").toBool());

        nav = buildNavigation({org, 0, false, {}, {}, "/organizations/o1/teams"});
        people = find(nav, "Personas");
        QVERIFY(!people.value("active").toBool());
        QVERIFY(childOf(people, "Equipos").value("active").toBool());

        nav = buildNavigation({org, 0, false, {}, {}, "/dashboard/x"});
        QVERIFY(!find(nav, "Panel principal").value("active").toBool());
        nav = buildNavigation({org, 0, false, {}, {}, "/bible/juan/3"});
        QVERIFY(find(nav, "Biblia").value("active").toBool());
        QVERIFY(!find(nav, "Organizaciones").value("active").toBool());

        QCOMPARE(find(buildNavigation({org, 150, false, {}, {}, "/"}), "Chat").value("badge").toString(),
            QStringLiteral("99+"));
        QCOMPARE(
            find(buildNavigation({org, 0, false, {}, {}, "/"}), "Chat").value("badge").toString(), QString());
        QCOMPARE(badgeText(99), QStringLiteral("99"));
    }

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
    void navigationEntries()
    {
        QFETCH(QVariantMap, organization);
        QFETCH(bool, staff);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, labels);
        QStringList got;
        for (const QVariant &e : marevo::shell::buildNavigation({organization, 0, staff, {}, areas, "/"}))
            got << e.toMap().value("label").toString();
        QCOMPARE(got, labels);
    }

    void platformChildren()
    {
        const auto nav = marevo::shell::buildNavigation(
            {{}, 0, true, "support_agent", {"content", "support"}, "/admin"});
        QStringList got;
        for (const QVariant &c : nav.last().toMap().value("children").toList())
            got << c.toMap().value("label").toString();
        QCOMPARE(got,
            QStringList(
                {"Panel", "Historias", "Cursos globales", "Devocionales", "Comunicaciones", "Soporte"}));
        const auto super = marevo::shell::buildNavigation({{}, 0, true, "superadmin", {}, "/"});
        QCOMPARE(super.last().toMap().value("children").toList().last().toMap().value("label").toString(),
            QStringLiteral("Staff"));
    }

    void locationAndQuery()
    {
        const Location loc = parseLocation("/bible/juan/3?version=rvr&q=gracia+y%20paz&flag#v16");
        QCOMPARE(loc.path, QStringLiteral("/bible/juan/3"));
        QCOMPARE(loc.search.value("version").toString(), QStringLiteral("rvr"));
        QCOMPARE(loc.search.value("q").toString(), QStringLiteral("gracia y paz"));
        QVERIFY(loc.search.contains("flag"));
        QCOMPARE(parseLocation("").path, QStringLiteral("/"));
        QCOMPARE(parseLocation("//a///b/").path, QStringLiteral("/a/b"));
    }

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
        QVERIFY(!router.openLink("javascript:alert(1)"));
        QVERIFY(!router.openLink("//evil.example/x"));
        QCOMPARE(router.path(), QStringLiteral("/bible/juan/5"));
    }
};

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
