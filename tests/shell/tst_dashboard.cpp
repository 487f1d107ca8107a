// The start screen: its rules at fixed dates and hours, then the screen against a scripted
// service (what it asks for, under which keys, and what it shows when a read fails).
#include "ApiClient.h"
#include "AppModules.h"
#include "AuthContext.h"
#include "Await.h"
#include "DashboardController.h"
#include "DashboardRules.h"
#include "FakeService.h"
#include "LocalStore.h"
#include "OrganizationContext.h"
#include "Organizations.h"
#include "QueryCache.h"
#include "WindowHost.h"
#include "bible/BibleReferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtTest>

#include <ctime>

using namespace marevo::shell::dashboard;

namespace {

// Sign-in answer with both tokens and a user record; the user's first name is what the greeting
// checked in screenReadsAndShows appends after "Buenos días, ".
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Two organizations: o1 carries an enabledFeatures map with seminary on and worship and chat off,
// which the four quick links expected later depend on; o2 has no map, and its course read is
// scripted to fail.
const QByteArray kOrgs = "{\"data\":[{\"id\":\"o1\",\"name\":\"Iglesia Central\",\"role\":\"admin\","
                         "\"enabledFeatures\":{\"seminary\":true,\"worship\":false,\"chat\":false}},"
                         "{\"id\":\"o2\",\"name\":\"Seminario del Valle\",\"role\":\"member\"}]}";
// Psalm 23 without the verse the dashboard wants, and with it.
const QByteArray kPsalmWithout = "{\"data\":{\"verses\":[{\"number\":2,\"text\":\"En lugares de delicados "
                                 "pastos\"}]},\"book\":\"PSA\",\"verses\":[]}";
// Verse 1 sits inside data.verses, while the top-level verses array holds a different text, "x";
// verseText expects the data text, so the lookup must read data.verses and not the outer array.
const QByteArray kPsalm = "{\"data\":{\"verses\":[{\"number\":1,\"text\":\"Jehová es mi pastor; nada me "
                          "faltará.\"}]},\"book\":\"PSA\",\"verses\":[{\"verse\":1,\"text\":\"x\"}]}";
// Author and readingTimeMinutes are joined into the byline "<author> — 5 min de lectura" that the
// screen test reads from the controller.
const QByteArray kDevotional = "{\"data\":{\"slug\":\"gracia-diaria\",\"title\":\"Gracia para hoy\","
                               "\"excerpt\":\"Cada mañana trae misericordias nuevas.\",\"author\":\"Rut "
                               "Campos\",\"readingTimeMinutes\":5}}";

// Builds a compact {"data":[...]} answer with count courses in o1. Progress varies by index:
// course 0 gets 104.6, course 1 gets no progress key, and each later course gets 10 × i. With
// count 7 the percentages are 104.6, none, 20, 30, 40, 50 and 60.
QByteArray courses(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject course {{"id", QStringLiteral("c%1").arg(i)}, {"organizationId", "o1"},
            {"slug", QStringLiteral("curso-%1").arg(i)}, {"title", QStringLiteral("Curso %1").arg(i)}};
        if (i == 0)
            course.insert("progress", QJsonObject {{"percentage", 104.6}});
        else if (i > 1)
            course.insert("progress", QJsonObject {{"percentage", 10.0 * i}});
        list.append(course);
    }
    return QJsonDocument(QJsonObject {{"data", list}}).toJson(QJsonDocument::Compact);
}

// Depth-first, pre-order search by objectName over the visual item tree (childItems, not QObject
// children). It returns the first match, hidden or not, or nullptr.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

int visibleCount(QQuickItem *root, const QString &prefix)
{
    // isVisible reports effective visibility, so an item under a hidden parent counts as 0 even
    // though the recursion below still walks it.
    int count = root->isVisible() && root->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += visibleCount(child, prefix);
    return count;
}

} // namespace

// The screen tests share one engine, window, fake service, sign-in and cache, and QtTest runs
// private slots in declaration order. screenReadsAndShows must therefore come before
// screenFailedReads and screenWithoutOrganizations, and the clock it sets stays in force until the
// last one clears it.
class TestDashboard : public QObject
{
    Q_OBJECT

    FakeService m_service;
    // Null until screenReadsAndShows creates it; it is parented to the test object, so it goes
    // away with it.
    QQmlApplicationEngine *m_engine = nullptr;

    QQuickWindow *window() { return WindowHost::instance()->window(QStringLiteral("main")); }
    QObject *router() { return window()->findChild<QObject *>(QStringLiteral("router")); }
    // Polls for up to 10 seconds for an item with this objectName, searching from the window's
    // content item, so items created asynchronously by QML are found. It returns nullptr if none
    // appears.
    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = nullptr;
        // The assignment inside the predicate keeps the last search result, so no second search is
        // needed after the wait.
        QTest::qWaitFor([&] { return (found = findItem(window()->contentItem(), name)) != nullptr; }, 10000);
        return found;
    }
    QObject *controller() { return item("dashboardPage")->findChild<QObject *>("dashboardController"); }
    // invokeMethod resolves "navigate" by name at runtime on whatever object is named "router".
    void go(const QString &path) { QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, path)); }
    // Leaves the screen and comes back, so a new screen reads what the cache now holds.
    void reopen()
    {
        go("/profile");
        // Waiting until the old page is gone ensures the next lookup finds the new page rather
        // than the one being torn down.
        QTRY_VERIFY(!findItem(window()->contentItem(), "dashboardPage"));
        go("/dashboard");
        QVERIFY(item("dashboardPage"));
    }
    // Sign-in also loads organizations, so their answer is scripted first. The login route itself
    // is scripted once in screenReadsAndShows and reused here.
    void signInWith(const QByteArray &organizations)
    {
        m_service.on("GET", "/api/organizations", {FakeService::json(200, organizations)});
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        // Sign-in can finish before the organization list does, so tests wait for it to settle
        // before reading the current organization.
        QTRY_VERIFY(!OrganizationContext::instance()->isLoading());
    }

private slots:
    void initTestCase()
    {
        // A zone with daylight saving time, for the verse on the night after the change.
        qputenv("TZ", "Europe/Madrid");
        // tzset makes the C runtime reread TZ at once, before any local-time conversion in the
        // tests runs.
        tzset();
        // Test mode points QStandardPaths at test-specific locations; it is set before modules
        // register and the app starts.
        QStandardPaths::setTestModeEnabled(true);
        marevo::app::registerModules();
    }

    // ---- rules

    void verseOfTheDay_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("chapterPath");
        QTest::addColumn<QString>("link");
        // QTime(h, min) with no zone gives local time, which here means Madrid time because of
        // initTestCase.
        const auto local
            = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
        // The rows fit an index of day-of-year modulo 15: day 1 gives 1, day 15 gives 0, day 14
        // gives 14 (the last entry), and day 89 gives 14.
        QTest::newRow("1 January: index 1") << local(2026, 1, 1, 8, 0) << "Jeremías 29:11"
                                            << "/api/bible/books/JER/chapters/29"
                                            << "/bible/jeremias/29?verse=11";
        QTest::newRow("15 January: index 0") << local(2026, 1, 15, 23, 59) << "Salmos 23:1"
                                             << "/api/bible/books/PSA/chapters/23"
                                             << "/bible/salmos/23?verse=1";
        // In a leap year 31 December is day 366; 366 mod 15 = 6. In a common year it would be day
        // 365, index 5, and a different verse.
        QTest::newRow("31 December of a leap year: day 366") << local(2024, 12, 31, 12, 0) << "Josué 1:9"
                                                             << "/api/bible/books/JOS/chapters/1"
                                                             << "/bible/josue/1?verse=9";
        // A code such as "2CO" starts with a digit, and the reader slug turns the space in "2
        // Corintios" into a hyphen.
        QTest::newRow("last entry, a book code starting with a digit")
            << local(2026, 1, 14, 12, 0) << "2 Corintios 5:17"
            << "/api/bible/books/2CO/chapters/5"
            << "/bible/2-corintios/5?verse=17";
        // 00:30 on 30 March in Madrid, the night after clocks went forward: day 89 (index 14).
        // Dividing the milliseconds since New Year's midnight by a day's length gives 88 until 01:00.
        QTest::newRow("00:30 after the daylight-saving change")
            << QDateTime(QDate(2026, 3, 29), QTime(22, 30), Qt::UTC) << "2 Corintios 5:17"
            << "/api/bible/books/2CO/chapters/5"
            << "/bible/2-corintios/5?verse=17";
    }
    void verseOfTheDay()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, reference);
        QFETCH(QString, chapterPath);
        QFETCH(QString, link);
        // The clock is a static hook on the controller class, so it also governs controllers
        // created by the screen; it is cleared at the end of the row.
        DashboardController::setClock([instant] { return instant; });
        DashboardController controller;
        QCOMPARE(controller.verseReference(), reference);
        QCOMPARE(controller.verseLink(), link);
        // dailyVerseOn takes a local date, so the instant is converted first; for the UTC row this
        // yields 30 March, not 29 March.
        const DailyVerse &entry = dailyVerseOn(instant.toLocalTime().date());
        QCOMPARE(marevo::shell::dashboard::chapterPath(entry), chapterPath);
        // Only the first two key segments are fixed here. The screen test expects the full key to
        // carry the book code and chapter, e.g. {"home","daily-verse","PSA","23"}.
        QCOMPARE(chapterKey(entry).mid(0, 2), (QStringList {"home", "daily-verse"}));
        DashboardController::setClock({});
    }

    // The boundaries are inclusive at 12:00 and 18:00, and midnight falls back to the morning
    // greeting.
    void greeting_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("11:59") << QTime(11, 59) << "Buenos días";
        QTest::newRow("12:00") << QTime(12, 0) << "Buenas tardes";
        QTest::newRow("17:59") << QTime(17, 59) << "Buenas tardes";
        QTest::newRow("18:00") << QTime(18, 0) << "Buenas noches";
        QTest::newRow("00:00") << QTime(0, 0) << "Buenos días";
    }
    void greeting()
    {
        QFETCH(QTime, time);
        QFETCH(QString, greeting);
        QCOMPARE(greetingAt(time), greeting);
    }

    // Each result is the next boundary strictly after the given time. At exactly 12:00 the answer
    // is 18:00, and 18:00 rolls over to midnight of the following day.
    void nextChange()
    {
        const QDate day(2026, 6, 1);
        QCOMPARE(nextChangeAfter(QDateTime(day, QTime(9, 0))), QDateTime(day, QTime(12, 0)));
        QCOMPARE(nextChangeAfter(QDateTime(day, QTime(12, 0))), QDateTime(day, QTime(18, 0)));
        QCOMPARE(nextChangeAfter(QDateTime(day, QTime(18, 0))), QDateTime(day.addDays(1), QTime(0, 0)));
    }

    void courseRow_data()
    {
        QTest::addColumn<QByteArray>("progress");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("text");
        // The bar fraction is capped at 1.0 while the text still shows the rounded value over 100:
        // 104.6 gives "105%".
        QTest::newRow("over 100 fills the bar") << QByteArray("{\"percentage\":104.6}") << 1.0 << "105%";
        QTest::newRow("fraction") << QByteArray("{\"percentage\":35}") << 0.35 << "35%";
        QTest::newRow("rounds half up") << QByteArray("{\"percentage\":12.5}") << 0.125 << "13%";
        QTest::newRow("no percentage") << QByteArray("{}") << 0.0 << "0%";
        QTest::newRow("no progress") << QByteArray("null") << 0.0 << "0%";
        // A percentage sent as a string is treated as missing rather than parsed, so it shows 0.
        QTest::newRow("not a number") << QByteArray("{\"percentage\":\"80\"}") << 0.0 << "0%";
    }
    void courseRow()
    {
        QFETCH(QByteArray, progress);
        QFETCH(double, bar);
        QFETCH(QString, text);
        // A QJsonDocument holds only an object or an array, so the fragment is wrapped in [ ] and
        // element 0 taken; this lets "null" and objects go through the same path.
        const QJsonValue value = QJsonDocument::fromJson("[" + progress + "]").array().at(0);
        const CourseRowValues row = courseRowValues(value);
        QCOMPARE(row.barFraction, bar);
        QCOMPARE(row.percentText, text);
    }

    // Every one of the catalogue's books must map to a three-character service code and back, in
    // either letter case. Every daily verse link must name a book the reader can find; section 2
    // of "/bible/salmos/23?verse=1" is "salmos".
    void serviceBookCodes()
    {
        // The reader finds books by catalogue id; every service code must lead to its own book.
        QSet<QString> ids;
        for (const marevo::bible::BibleBook &book : marevo::bible::BIBLE_BOOKS()) {
            const QString code = marevo::bible::serviceCodeForBookId(book.id);
            QCOMPARE(code.size(), 3);
            QCOMPARE(marevo::bible::bookIdForServiceCode(code), book.id);
            QCOMPARE(marevo::bible::bookIdForServiceCode(code.toLower()), book.id);
            ids.insert(book.id);
        }
        // The set size of 66 shows no two catalogue entries share an id.
        QCOMPARE(ids.size(), 66);
        for (const DailyVerse &entry : dailyVerses())
            QVERIFY2(
                marevo::bible::findBook(readerLink(entry).section('/', 2, 2)), qPrintable(entry.reference));
        // An unknown code maps to an empty string, not to any book.
        QCOMPARE(marevo::bible::bookIdForServiceCode(u"XYZ"), QString());
    }

    void verseText()
    {
        const auto answer = [](const QByteArray &json) { return QJsonDocument::fromJson(json).object(); };
        QCOMPARE(verseTextIn(answer(kPsalm), 1), QStringLiteral("Jehová es mi pastor; nada me faltará."));
        // A chapter without the requested verse, or no answer at all, yields an empty string.
        QCOMPARE(verseTextIn(answer(kPsalmWithout), 1), QString());
        QCOMPARE(verseTextIn(QJsonValue(), 1), QString());
    }

    void quickLinks_data()
    {
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QVariantMap>("features"); // empty: the record has no map
        QTest::addColumn<QStringList>("labels");
        // With no enabledFeatures map every switch counts as on, so all six links appear in table
        // order.
        QTest::newRow("no map: the default table")
            << "o1" << QVariantMap()
            << QStringList {"Biblia", "Seminario", "Alabanza", "Devocionales", "Grupos", "Chat"};
        QTest::newRow("chat off") << "o1"
                                  << QVariantMap {{"chat", false}, {"seminary", true}, {"worship", true}}
                                  << QStringList {
                                         "Biblia", "Seminario", "Alabanza", "Devocionales", "Grupos"};
        // With an empty organization id, only the three links that need no organization remain.
        QTest::newRow("no organization")
            << "" << QVariantMap() << QStringList {"Biblia", "Devocionales", "Grupos"};
    }
    void quickLinks()
    {
        QFETCH(QString, organization);
        QFETCH(QVariantMap, features);
        QFETCH(QStringList, labels);
        QVariantMap record {{"id", organization}};
        if (!features.isEmpty())
            record.insert("enabledFeatures", features);
        QStringList shown;
        QStringList paths;
        for (const QuickLink &link : marevo::shell::dashboard::quickLinks(organization,
                 [&](const QString &key) { return marevo::shell::isFeatureEnabled(record, key); })) {
            shown << link.label;
            paths << link.path;
        }
        QCOMPARE(shown, labels);
        // The Chat link's path is built from the organization id and comes last in the list.
        if (shown.contains("Chat"))
            QCOMPARE(paths.last(), QStringLiteral("/organizations/o1/chat"));
    }

    // ---- the screen against a scripted service

    void screenReadsAndShows()
    {
        // 15 January, morning: Psalm 23:1.
        DashboardController::setClock([] { return QDateTime(QDate(2026, 1, 15), QTime(9, 0)); });
        // These routes stay scripted on the shared service for the later screen tests unless a
        // route is scripted again.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/bible/books/PSA/chapters/23", {FakeService::json(200, kPsalm)});
        m_service.on("GET", "/api/devotionals/today", {FakeService::json(200, kDevotional)});
        m_service.on("GET", "/api/bible/collections",
            {FakeService::json(200, "{\"data\":[{\"id\":\"a\"},{\"id\":\"b\"}]}")});
        m_service.on("GET", "/api/organizations/o1/courses", {FakeService::json(200, courses(7))});
        m_service.on("GET", "/api/organizations/o2/courses", {FakeService::json(500, "{\"error\":\"x\"}")});
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // A stored current organization id makes the context pick o1 after sign-in, which the
        // check after signInWith waits for.
        LocalStore::instance()->setValue("marevo_current_org_id", "o1");
        m_engine = new QQmlApplicationEngine(this);
        // start returns an empty string on success and an error text otherwise.
        QCOMPARE(marevo::app::start(*m_engine, "/login"), QString());
        window()->resize(1280, 900);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // The auth context's startup load must finish before signing in.
        QTRY_VERIFY(!AuthContext::instance()->isLoading());
        signInWith(kOrgs);
        QTRY_COMPARE(OrganizationContext::instance()->currentOrgId(), QStringLiteral("o1"));
        go("/dashboard");

        // 09:00 falls before 12:00, so the morning greeting is followed by the signed-in user's
        // first name.
        QTRY_COMPARE(item("greeting")->property("text").toString(), QStringLiteral("Buenos días, Ana"));
        QCOMPARE(
            item("currentOrganizationName")->property("text").toString(), QStringLiteral("Iglesia Central"));
        QTRY_COMPARE(
            item("collectionsCounter")->findChild<QQuickItem *>("count")->property("text").toString(), "2");
        // The counter shows all seven enrolled courses even though the card lists fewer rows.
        QTRY_COMPARE(
            item("coursesCounter")->findChild<QQuickItem *>("count")->property("text").toString(), "7");

        // The four reads, each under its key.
        QCOMPARE(m_service.requestsTo("/api/organizations/o1/courses").last().query,
            QStringLiteral("enrolled=true"));
        QVERIFY(!m_service.requestsTo("/api/bible/books/PSA/chapters/23").isEmpty());
        QVERIFY(!m_service.requestsTo("/api/devotionals/today").isEmpty());
        QVERIFY(!m_service.requestsTo("/api/bible/collections").isEmpty());
        QueryCache *cache = QueryCache::instance();
        // The verse is cached under its book code and chapter, and the courses under the
        // organization id, so switching organization reads under a new key.
        QVERIFY(cache->entry({"home", "daily-verse", "PSA", "23"}));
        QVERIFY(cache->entry({"devotionals", "today"}));
        QVERIFY(cache->entry({"bible", "collections"}));
        QVERIFY(cache->entry({"courses", "enrolled", "o1"}));

        // Seven courses: five rows, the first over 100 % with a full bar, the second without progress.
        QTRY_COMPARE(visibleCount(item("coursesCard"), "course:"), 5);
        QVERIFY(item("allCoursesLink")->isVisible());
        QQuickItem *first = item("course:Curso 0");
        QCOMPARE(findItem(first, "percent")->property("text").toString(), QStringLiteral("105%"));
        QQuickItem *fill = findItem(first, "progressFill");
        // A capped fraction of 1.0 makes the fill exactly as wide as its track.
        QCOMPARE(fill->width(), fill->parentItem()->width());
        QCOMPARE(
            findItem(item("course:Curso 1"), "percent")->property("text").toString(), QStringLiteral("0%"));

        // Quick links follow the organization's switches: seminary on, worship and chat off.
        QCOMPARE(visibleCount(item("quickLinks"), "quickLink:"), 4);
        QVERIFY(item("quickLink:Seminario"));

        // Verse and devotional; the verse opens the reader at the verse.
        QTRY_VERIFY(item("verseText")->isVisible());
        // The verse is shown inside curly quotation marks.
        QCOMPARE(item("verseText")->property("text").toString(),
            QStringLiteral("\u201CJehová es mi pastor; nada me faltará.\u201D"));
        QTRY_VERIFY(item("devotionalTitle")->isVisible());
        QCOMPARE(controller()->property("devotionalByline").toString(),
            QStringLiteral("Rut Campos — 5 min de lectura"));
        QVERIFY(findItem(item("organizationsCard"), "organization:Iglesia Central"));
        // The button's clicked signal is emitted directly by name. The router then keeps the path
        // without the query and carries verse=1 in its search map.
        QMetaObject::invokeMethod(item("verseLink"), "clicked");
        QTRY_COMPARE(router()->property("path").toString(), QStringLiteral("/bible/salmos/23"));
        QCOMPARE(router()->property("search").toMap().value("verse").toInt(), 1);

        // Another organization: the course card follows its id; its failed read counts as none.
        go("/dashboard");
        QVERIFY(item("dashboardPage"));
        // o2 is second in the list, and its course read answers 500. The card must show the empty
        // state, a count of 0 and no link to all courses.
        OrganizationContext::instance()->setCurrentOrg(
            OrganizationContext::instance()->organizations().at(1).toMap());
        QTRY_VERIFY(!m_service.requestsTo("/api/organizations/o2/courses").isEmpty());
        QTRY_VERIFY(item("noCourses")->isVisible());
        QCOMPARE(item("coursesCounter")->findChild<QQuickItem *>("count")->property("text").toString(), "0");
        QVERIFY(!item("allCoursesLink")->isVisible());
    }

    void screenFailedReads()
    {
        // The chapter now lacks verse 1, and the devotional and collections reads fail. The cache
        // is cleared so the reopened screen reads again instead of showing what the previous test
        // stored.
        m_service.on("GET", "/api/bible/books/PSA/chapters/23", {FakeService::json(200, kPsalmWithout)});
        m_service.on("GET", "/api/devotionals/today", {FakeService::json(500, "{\"error\":\"x\"}")});
        m_service.on("GET", "/api/bible/collections", {FakeService::json(500, "{\"error\":\"x\"}")});
        QueryCache::instance()->clear();
        reopen();
        // A chapter that loads without the wanted verse shows the error line, not an empty verse.
        QTRY_VERIFY(item("verseError")->isVisible());
        QVERIFY(!item("verseText")->isVisible());
        QTRY_VERIFY(!controller()->property("devotionalLoading").toBool());
        // A failed devotional read hides the whole card rather than showing an error in it.
        QVERIFY(!item("devotionalCard")->isVisible());
        QTRY_VERIFY(!controller()->property("collectionsLoading").toBool());
        // A failed collections read counts as zero collections.
        QCOMPARE(
            item("collectionsCounter")->findChild<QQuickItem *>("count")->property("text").toString(), "0");
    }

    void screenWithoutOrganizations()
    {
        m_service.on("POST", "/api/auth/logout", {FakeService::json(200, "{\"data\":null}")});
        marevo::test::await(AuthContext::instance()->signOut());
        // Course reads are counted before signing in again, to prove below that no course read
        // happens without an organization.
        const int courseReads = int(m_service.requestsTo("/api/organizations/o1/courses").size()
            + m_service.requestsTo("/api/organizations/o2/courses").size());
        signInWith("{\"data\":[]}");
        go("/dashboard");
        QTRY_VERIFY(item("joinCard")->isVisible());
        // Courses and organizations are shown only with a current organization.
        QVERIFY(!item("coursesCard")->isVisible());
        QVERIFY(!item("organizationsCard")->isVisible());
        // The same three links as the "no organization" row of quickLinks.
        QCOMPARE(visibleCount(item("quickLinks"), "quickLink:"), 3);
        QTRY_VERIFY(!controller()->property("collectionsLoading").toBool());
        QCOMPARE(item("coursesCounter")->findChild<QQuickItem *>("count")->property("text").toString(), "0");
        QCOMPARE(int(m_service.requestsTo("/api/organizations/o1/courses").size()
                     + m_service.requestsTo("/api/organizations/o2/courses").size()),
            courseReads);
        // Clears the clock set in screenReadsAndShows, which is the last screen test.
        DashboardController::setClock({});
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
