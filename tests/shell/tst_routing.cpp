#include "RouteMatcher.h"
#include "RouteTable.h"
#include "Router.h"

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
        QTest::newRow("static beats param") << "/worship/songs/new" << "/worship/songs/new" << QVariantMap{};
        QTest::newRow("param when static differs")
            << "/worship/songs/abc" << "/worship/songs/$songId" << QVariantMap{{"songId", "abc"}};
        QTest::newRow("earlier static wins")
            << "/organizations/new/chat" << "/organizations/new/$tab" << QVariantMap{{"tab", "chat"}};
        QTest::newRow("two params") << "/bible/juan/3" << "/bible/$bookId/$chapter"
                                    << QVariantMap{{"bookId", "juan"}, {"chapter", "3"}};
        QTest::newRow("decoded param") << "/bible/1%20juan/3" << "/bible/$bookId/$chapter"
                                       << QVariantMap{{"bookId", "1 juan"}, {"chapter", "3"}};
        QTest::newRow("trailing slash") << "/worship/songs/new/" << "/worship/songs/new" << QVariantMap{};
        QTest::newRow("too long") << "/worship/songs/new/x" << "" << QVariantMap{};
        QTest::newRow("unknown") << "/nada" << "" << QVariantMap{};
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
