// The devotionals home and a devotional: the pure rules as tables, both controllers against a
// scripted service (what is asked for under which key, the marks and their requests, failures),
// then both screens loaded in the application window.
#include "ApiClient.h"
#include "AppModules.h"
#include "AppearanceContext.h"
#include "AuthContext.h"
#include "Await.h"
#include "DevotionalController.h"
#include "DevotionalRecords.h"
#include "DevotionalsController.h"
#include "FakeService.h"
#include "HostAssets.h"
#include "OrganizationContext.h"
#include "QueryCache.h"
#include "QuickWait.h"
#include "ScreenShots.h"
#include "ScreenTest.h"
#include "WindowHost.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace marevo::devotionals;
using marevo::test::accessibleName;
using marevo::test::waitForItem;

namespace {

// The sign-in answer the fake service gives to the login route, so that AuthContext::signIn in
// screens succeeds with a token pair and a user.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// The error body used for every failing answer here, paired with 404, 500 or 403. The screens show
// their own wording rather than this text, as the errorText check in screens shows.
const QByteArray kFailure = "{\"error\":\"Error interno\"}";
// A successful envelope whose data is null. As today's devotional it means none (homeEmpty counts
// no today rows). As a detail read it counts as a failure (a detailFailure row). As the answer to
// a mark it is a plain success.
const QByteArray kNothing = "{\"data\":null}";
// A category with an accent and a blank, as the service may name one.
const QString kCategory = QStringLiteral("Fe y Ánimo");
// The exact query the list request must carry for kCategory: the blank as %20 and the accented
// letter as its UTF-8 bytes, percent-encoded. scriptHome compares the query verbatim, so any other
// encoding of the same name falls to its 404 branch.
const QString kCategoryQuery = QStringLiteral("category=Fe%20y%20%C3%81nimo");

// One devotional as the service sends it; only the slug, title and the two marks vary. The id is
// "id-" plus the slug, which is why mark and bookmark paths use id-<slug> while reads use the bare
// slug. The content holds a heading, a verse reference and a script block, so the body's cleaning
// and linking can be checked.
QJsonObject devotionalJson(
    const QString &slug, const QString &title, bool bookmarked = false, bool read = false)
{
    return QJsonObject {{"id", "id-" + slug}, {"slug", slug}, {"title", title}, {"category", "Paz"},
        {"excerpt", "Cuando todo se sacude, Dios sigue siendo nuestro amparo."},
        {"author", "Raquel Domínguez"}, {"readingTimeMinutes", 4}, {"bibleReference", "Salmos 46:1"},
        {"imageUrl", QJsonValue::Null}, {"publishedAt", "2025-03-05T18:00:00.000Z"},
        {"content", "<h2>Un refugio</h2><p>Juan 3:16 lo dice así.</p><script>alert(1)</script>"},
        {"isBookmarked", bookmarked}, {"isRead", read}};
}

// Wraps any value as {"data": value} in compact JSON, the shape of every successful answer
// scripted here.
QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject {{"data", data}}).toJson(QJsonDocument::Compact);
}

// Slugs are numbered from 1 in title order, so the first title gets lectura-1; screens relies on
// "Pan para hoy" being lectura-1 when it opens that card.
QByteArray listOf(const QStringList &titles)
{
    QJsonArray list;
    int n = 0;
    for (const QString &title : titles)
        list.append(devotionalJson(QStringLiteral("lectura-%1").arg(++n), title));
    return envelope(list);
}

// A single plan. The home turns its slug into /devotionals/plans/<slug>, which
// homeReadsUnderTheirKeys compares.
const QByteArray kPlans = envelope(QJsonArray {QJsonObject {{"id", "p1"}, {"slug", "salmos-en-30-dias"},
    {"title", "Salmos en 30 días"}, {"description", "Un salmo cada día."}, {"category", "Oración"},
    {"durationDays", 30}, {"imageUrl", QJsonValue::Null}}});

// A cover picture as the service's media store would hand it out.
QByteArray coverPicture()
{
    // Draws a 960×540 picture (a gradient sky, a disc and a dark band) that is served at
    // /media/amanecer.png, so the cover images have real PNG bytes to decode.
    QImage image(960, 540, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 540);
    sky.setColorAt(0, QColor("#fcd34d"));
    sky.setColorAt(0.6, QColor("#d97706"));
    sky.setColorAt(1, QColor("#78350f"));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#fffbeb"));
    painter.drawEllipse(QPointF(480, 380), 120, 120);
    painter.setBrush(QColor("#292524"));
    painter.drawRect(0, 400, 960, 140);
    painter.end();
    // The PNG is encoded in memory: the buffer writes into png and must be open before
    // QImage::save can use it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Reads one role from each row through get(i); the default role is "title", and the chips are read
// with "label".
QStringList titles(RecordListModel *model, const char *role = "title")
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->get(i).value(role).toString();
    return out;
}

// Labels of the chips whose selected role is true, in model order.
QStringList selectedChips(RecordListModel *chips)
{
    QStringList out;
    for (int i = 0; i < chips->count(); ++i) {
        if (chips->get(i).value("selected").toBool())
            out << chips->get(i).value("label").toString();
    }
    return out;
}

} // namespace

// A single FakeService serves every test, and init clears it between tests. QtTest runs the
// private slots in declaration order, and screenEmpty relies on that: it reuses the window and
// session that screens started.
class TestDevotionals : public QObject
{
    Q_OBJECT

    FakeService m_service;
    // Stays null until screens creates it, parented to this object, so the application started
    // there outlives that test for screenEmpty.
    QQmlApplicationEngine *m_engine = nullptr;

    // The home screen's reads, all answering; the list of the accented category answers
    // `categoryList` (the list's requests differ only in their query).
    void scriptHome(
        const QByteArray &today, const QByteArray &list, const FakeService::Answer &categoryList = {})
    {
        // Today's read gets a single scripted answer.
        m_service.on("GET", "/api/devotionals/today", {FakeService::json(200, today)});
        // The list route answers by query. An empty query gets `list`, exactly kCategoryQuery gets
        // `categoryList`, and any other query gets a 404, so a wrongly encoded category shows up
        // as a failure.
        m_service.on("GET", "/api/devotionals", [list, categoryList](const FakeService::Request &request) {
            if (request.query.isEmpty())
                return FakeService::json(200, list);
            if (request.query == kCategoryQuery)
                return categoryList;
            return FakeService::json(404, kFailure);
        });
        // The categories come in this order, and the chips follow it after the leading "Todas":
        // "Todas", kCategory, "Paz".
        m_service.on("GET", "/api/devotionals/categories",
            {FakeService::json(200, envelope(QJsonArray {kCategory, "Paz"}))});
        m_service.on("GET", "/api/devotionals/plans", {FakeService::json(200, kPlans)});
    }
    // Waits up to the page timeout for the home's loading flag to drop.
    static void settle(DevotionalsController &home)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!home.loading(), marevo::test::kPageWaitMs);
    }
    // Counts only the POSTs among the requests to a path; each bool adds 0 or 1, so reads to the
    // same path never count.
    int posts(const QString &path) const
    {
        int count = 0;
        for (const FakeService::Request &request : m_service.requestsTo(path))
            count += request.method == "POST";
        return count;
    }

    // The host window registered as "main"; it exists only once screens has started the
    // application.
    QQuickWindow *window() { return WindowHost::instance()->window(QStringLiteral("main")); }
    // The router object inside the window; go, routerPath and the search check all go through it.
    QObject *router() { return window()->findChild<QObject *>(QStringLiteral("router")); }
    // A named item once it shows (nullptr when it never does).
    QQuickItem *item(const QString &name) { return waitForItem(window(), name); }
    // A named item as it is now, shown or not.
    QQuickItem *named(const QString &name)
    {
        // Returns nullptr when no item has that name, so checks such as !named("todayCard") test
        // that an item is absent, while ->isVisible() tests that an existing item is hidden.
        return qobject_cast<QQuickItem *>(marevo::test::findNamed(marevo::test::rootItem(window()), name));
    }
    // Calls the router's navigate method by name with the path.
    void go(const QString &path) { QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, path)); }
    QString routerPath() { return router()->property("path").toString(); }

    // For looking at the screens: MAREVO_DEVOTIONAL_SHOTS=<folder> keeps the window as a picture,
    // light and dark, at each step that calls this.
    void shot(const QString &name)
    {
        // Passes the environment variable's name and the step's name to the shared shot helper.
        marevo::test::saveThemedShots(window(), "MAREVO_DEVOTIONAL_SHOTS", name);
    }

private slots:
    // Login and organizations are scripted here for the whole run; screens scripts them again,
    // because init clears the service before each test.
    void initTestCase()
    {
        marevo::test::setUpScreenTests("MAREVO_DEVOTIONAL_SHOTS");
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, "{\"data\":[]}")});
        // Points the API client at the fake service's base URL with the key "k", once for the
        // whole run.
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
    }

    // Clearing the cache before each test keeps one test's entries from serving another's reads,
    // which would throw off every request count below.
    void init()
    {
        QueryCache::instance()->clear();
        m_service.clear();
    }

    // ---- rules

    void categoryChoice_data()
    {
        // Columns: the category selected before, the one chosen (an empty string is the "Todas"
        // chip), the selection after, and the labels expected to be filled.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("filled");
        QTest::newRow("a category from all") << ""
                                             << "Paz"
                                             << "Paz" << QStringList {"Paz"};
        QTest::newRow("the selected one again clears") << "Paz"
                                                       << "Paz"
                                                       << "" << QStringList {"Todas"};
        QTest::newRow("Todas clears") << "Paz"
                                      << ""
                                      << "" << QStringList {"Todas"};
        QTest::newRow("Todas while nothing is chosen") << ""
                                                       << ""
                                                       << "" << QStringList {"Todas"};
        QTest::newRow("another category") << "Paz" << kCategory << kCategory << QStringList {kCategory};
        // "paz" becomes the selection, but no chip matches it. Because the selection is not empty,
        // "Todas" is not filled either, so no chip is filled.
        QTest::newRow("case matters") << "Paz"
                                      << "paz"
                                      << "paz" << QStringList {};
        // A category that happens to be called "Todas" is a category, not the chip for all.
        QTest::newRow("a category named Todas") << ""
                                                << "Todas"
                                                << "Todas" << QStringList {"Todas"};
    }
    // Runs chooseCategory, then builds chips from three names, one of them literally "Todas".
    // There are always four chips, the first a "Todas" chip with an empty category. In the last
    // row the selection is "Todas", so only the category chip named "Todas" is filled, and the
    // leading chip stays unfilled because the selection is not empty.
    void categoryChoice()
    {
        QFETCH(QString, selected);
        QFETCH(QString, chosen);
        QFETCH(QString, after);
        QFETCH(QStringList, filled);
        const QString now = chooseCategory(selected, chosen);
        QCOMPARE(now, after);
        const QList<CategoryChip> chips = categoryChips({"Paz", kCategory, "Todas"}, now);
        QCOMPARE(chips.size(), 4);
        QCOMPARE(chips.first().label, QStringLiteral("Todas"));
        QVERIFY(chips.first().category.isEmpty());
        QStringList shown;
        for (const CategoryChip &chip : chips) {
            if (chip.selected)
                shown << chip.label;
        }
        QCOMPARE(shown, filled.isEmpty() ? QStringList() : filled);
        // "Todas" is filled exactly when no category is chosen.
        QCOMPARE(chips.first().selected, now.isEmpty());
    }

    // Columns: the devotional's JSON, then the expected long and short reading-time labels, the
    // link, and the reference.
    void summaryLabels_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("shortReading");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("reference");
        QTest::newRow("one minute") << QJsonObject {{"slug", "pan-para-hoy"}, {"readingTimeMinutes", 1},
            {"bibleReference", "Mateo 6:11"}}
                                    << "1 min de lectura"
                                    << "1 min"
                                    << "/devotionals/pan-para-hoy"
                                    << "Mateo 6:11";
        QTest::newRow("no reference, no image") << QJsonObject {{"slug", "gracias"},
            {"readingTimeMinutes", 12}, {"bibleReference", QJsonValue::Null}, {"imageUrl", QJsonValue::Null}}
                                                << "12 min de lectura"
                                                << "12 min"
                                                << "/devotionals/gracias"
                                                << "";
        // With no readingTimeMinutes the labels say 0, and with no bibleReference the reference is
        // empty.
        QTest::newRow("no reading time") << QJsonObject {{"slug", "x"}} << "0 min de lectura"
                                         << "0 min"
                                         << "/devotionals/x"
                                         << "";
    }
    // QTEST compares each value against the column of that name in the current row.
    void summaryLabels()
    {
        QFETCH(QJsonObject, json);
        const DevotionalSummary summary = DevotionalSummary::fromJson(json);
        QTEST(summary.readingTimeLabel(), "reading");
        QTEST(summary.shortReadingTimeLabel(), "shortReading");
        QTEST(summary.link(), "link");
        QTEST(summary.bibleReference, "reference");
        // No row has an image (null or missing), so imageUrl is empty in each.
        QVERIFY(summary.imageUrl.isEmpty());
    }

    // The line shows the local calendar day. The rows assume a local zone at least five and a half
    // hours behind UTC: the offset row falls after five in the morning UTC on the next day, yet
    // must still read as the day before.
    void dateLine_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("line");
        QTest::newRow("afternoon in UTC") << "2025-03-05T18:00:00.000Z"
                                          << "5 de marzo de 2025";
        QTest::newRow("early in UTC: the evening before here") << "2025-03-05T03:00:00Z"
                                                               << "4 de marzo de 2025";
        QTest::newRow("new year's eve with an offset") << "2024-12-31T23:30:00-06:00"
                                                       << "31 de diciembre de 2024";
        // An empty or unreadable timestamp gives an empty line rather than a guessed date.
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("unreadable") << "ayer"
                                    << "";
    }
    // Only publishedAt is given, so parsing must cope with every other field missing.
    void dateLine()
    {
        QFETCH(QString, published);
        const Devotional devotional = Devotional::fromJson(QJsonObject {{"publishedAt", published}});
        QTEST(publishedLine(devotional.publishedAt), "line");
    }

    // Columns: the home's failed flag, loading flag, recent count and whether today's devotional
    // is present, then whether the empty state is expected.
    void emptyState_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing at all") << false << false << 0 << false << true;
        QTest::newRow("failed") << true << false << 0 << false << false;
        QTest::newRow("loading") << false << true << 0 << false << false;
        QTest::newRow("a list") << false << false << 1 << false << false;
        QTest::newRow("only today") << false << false << 0 << true << false;
    }
    // The empty title and detail appear only when nothing failed, nothing is loading, the list is
    // empty and there is no today's devotional; any one of these alone blanks both.
    void emptyState()
    {
        QFETCH(bool, failed);
        QFETCH(bool, loading);
        QFETCH(int, count);
        QFETCH(bool, today);
        QFETCH(bool, empty);
        const EmptyState state = homeEmptyState(failed, loading, count, today);
        QCOMPARE(state.title, empty ? QStringLiteral("Aún no hay devocionales disponibles") : QString());
        QCOMPARE(state.detail,
            empty ? QStringLiteral("Los devocionales aparecerán aquí cuando estén publicados") : QString());
    }

    // ---- the home screen's backend

    void homeReadsUnderTheirKeys()
    {
        // The home is scripted with a today's devotional and two recent devotionals, plus one
        // devotional for the accented category.
        scriptHome(envelope(devotionalJson("hoy", "Un refugio en la tormenta")),
            listOf({"Pan para hoy", "Gracias en todo"}), FakeService::json(200, listOf({"Fe que espera"})));
        DevotionalsController home;
        // The chips change in place when another is chosen, the lists whole.
        const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
        // The testers are attached before componentComplete, so they check every model change from
        // the first load on.
        QAbstractItemModelTester chipsTester(home.chips(), mode);
        QAbstractItemModelTester recentTester(home.recent(), mode);
        QAbstractItemModelTester todayTester(home.today(), mode);
        // The controller is not made by QML here, so componentComplete is called by hand; that is
        // what starts its reads.
        home.componentComplete();
        settle(home);
        // Plans and chips come from their own reads, which may finish after loading drops, hence
        // the waits.
        QTRY_COMPARE(home.plans()->count(), 1);
        QTRY_COMPARE(home.chips()->count(), 3);

        QCOMPARE(titles(home.today()), QStringList {"Un refugio en la tormenta"});
        QCOMPARE(titles(home.recent()), (QStringList {"Pan para hoy", "Gracias en todo"}));
        QCOMPARE(titles(home.plans()), QStringList {"Salmos en 30 días"});
        QCOMPARE(home.plans()->get(0).value("link").toString(),
            QStringLiteral("/devotionals/plans/salmos-en-30-dias"));
        // "Todas" leads, then the categories in the order the service gave them.
        QCOMPARE(titles(home.chips(), "label"), (QStringList {"Todas", kCategory, "Paz"}));
        QCOMPARE(selectedChips(home.chips()), QStringList {"Todas"});
        QVERIFY(home.emptyTitle().isEmpty());
        QueryCache *cache = QueryCache::instance();
        QVERIFY(cache->entry({"devotionals", "today"}));
        QVERIFY(cache->entry({"devotionals", "categories"}));
        QVERIFY(cache->entry({"devotionals", "plans"}));
        // No category: a null in the key's last place.
        QVERIFY(cache->entry({"devotionals", "list", QString()}));
        const QList<FakeService::Request> all = m_service.requestsTo("/api/devotionals");
        QCOMPARE(all.size(), 1);
        QVERIFY(all.first().query.isEmpty());

        // A category: its own entry, the name percent-encoded in the request.
        home.chooseCategory(kCategory);
        // The selection changes at once, before the category's list has arrived.
        QCOMPARE(home.selectedCategory(), kCategory);
        QCOMPARE(selectedChips(home.chips()), QStringList {kCategory});
        QTRY_COMPARE(titles(home.recent()), QStringList {"Fe que espera"});
        // Choosing the category made exactly one more list request, carrying the encoded query.
        QCOMPARE(m_service.requestsTo("/api/devotionals").size(), 2);
        QCOMPARE(m_service.requestsTo("/api/devotionals").last().query, kCategoryQuery);
        // The category's list is cached under its own key, with the raw name in the last place.
        const auto *entry = cache->entry({"devotionals", "list", kCategory});
        QVERIFY(entry && entry->hasData);

        // The same chip again: back to all, served fresh from its entry without a request.
        home.chooseCategory(kCategory);
        // Pressing the selected chip again clears the selection.
        QVERIFY(home.selectedCategory().isEmpty());
        QCOMPARE(selectedChips(home.chips()), QStringList {"Todas"});
        QCOMPARE(titles(home.recent()), (QStringList {"Pan para hoy", "Gracias en todo"}));
        // Still two list requests: the list for all categories came from its cached entry.
        QCOMPARE(m_service.requestsTo("/api/devotionals").size(), 2);
        // Today and the other reads went out once each.
        QCOMPARE(m_service.requestsTo("/api/devotionals/today").size(), 1);
        // Categories were read once, however many times the chips changed.
        QCOMPARE(m_service.requestsTo("/api/devotionals/categories").size(), 1);
    }

    // forget drops the list handler that scriptHome registered, so the plain 500 answers every
    // list request.
    void homeListFailureAndRetry()
    {
        // Today answers with nothing; the list bytes given here are never served, because the
        // route is replaced.
        scriptHome(kNothing, {});
        m_service.forget("GET", "/api/devotionals");
        m_service.on("GET", "/api/devotionals", {FakeService::json(500, kFailure)});
        DevotionalsController home;
        home.componentComplete();
        // The failure only shows after the automatic retry also fails, which is why two list
        // requests are counted below.
        QTRY_VERIFY(home.failed());
        QVERIFY(!home.loading());
        // A failure is not an empty list.
        QVERIFY(home.emptyTitle().isEmpty());
        QCOMPARE(home.recent()->count(), 0);
        // The first failure was retried once before it was shown.
        QCOMPARE(m_service.requestsTo("/api/devotionals").size(), 2);

        // The route now answers 200. Retry sends one request, with no extra attempt, bringing the
        // total to three.
        m_service.on("GET", "/api/devotionals", {FakeService::json(200, listOf({"Pan para hoy"}))});
        home.retry();
        QTRY_VERIFY(!home.failed());
        QTRY_COMPARE(titles(home.recent()), QStringList {"Pan para hoy"});
        QCOMPARE(m_service.requestsTo("/api/devotionals").size(), 3);
    }

    // Everything is answered, but with nothing in it.
    void homeEmpty()
    {
        scriptHome(kNothing, envelope(QJsonArray {}));
        // Registered after scriptHome's, these replace its categories and plans answers with empty
        // lists.
        m_service.on("GET", "/api/devotionals/categories", {FakeService::json(200, envelope(QJsonArray {}))});
        m_service.on("GET", "/api/devotionals/plans", {FakeService::json(200, envelope(QJsonArray {}))});
        DevotionalsController home;
        home.componentComplete();
        // No today's devotional, an empty list, and no failure or loading, so the empty state is
        // shown.
        QTRY_COMPARE(home.emptyTitle(), QStringLiteral("Aún no hay devocionales disponibles"));
        QCOMPARE(
            home.emptyDetail(), QStringLiteral("Los devocionales aparecerán aquí cuando estén publicados"));
        QCOMPARE(home.today()->count(), 0);
        // No category named: no chips at all, not even "Todas".
        QTRY_VERIFY(!QueryCache::instance()->entry({"devotionals", "categories"})->fetching);
        QCOMPARE(home.chips()->count(), 0);
    }

    // ---- a devotional's backend

    void detailReadsAndTakesMarks()
    {
        // The slug travels as one percent-encoded path segment.
        const QString slug = QStringLiteral("día 1/a");
        // The slug percent-encoded as a single segment: í as its UTF-8 bytes, the blank as %20 and
        // the slash as %2F, so the slug does not split the path.
        const QString path = QStringLiteral("/api/devotionals/d%C3%ADa%201%2Fa");
        m_service.on(
            "GET", path, {FakeService::json(200, envelope(devotionalJson(slug, "Pan", true, true)))});
        DevotionalController devotional;
        // Before any slug is set, the breadcrumb shows the loading text.
        QCOMPARE(devotional.crumbTitle(), QStringLiteral("Cargando..."));
        devotional.setSlug(slug);
        devotional.componentComplete();
        // Loading is already true right after componentComplete, before any answer has arrived.
        QVERIFY(devotional.loading());
        QTRY_VERIFY(devotional.hasDevotional());
        QCOMPARE(m_service.requestsTo(path).size(), 1);
        // The cache key holds the raw slug, not the encoded one.
        QVERIFY(QueryCache::instance()->entry({"devotionals", slug}));
        QCOMPARE(devotional.crumbTitle(), QStringLiteral("Pan"));
        QCOMPARE(devotional.publishedLine(), QStringLiteral("5 de marzo de 2025"));
        QCOMPARE(devotional.readingTimeLabel(), QStringLiteral("4 min de lectura"));
        QCOMPARE(devotional.bibleReference(), QStringLiteral("Salmos 46:1"));
        // The reference's own link is just the reader; only the links inside the body carry a
        // book, a chapter and a verse.
        QCOMPARE(devotional.bibleLink(), QStringLiteral("/bible"));
        QVERIFY(devotional.bookmarked());
        QVERIFY(devotional.read());
        // The body: formatting kept, scripts gone, references linked to the reader.
        QVERIFY(devotional.bodyHtml().contains(QStringLiteral("<h2>Un refugio</h2>")));
        // A reference in the body becomes a link: "Juan 3:16" gives /bible/juan/3?verse=16, with
        // the lowercased book and the chapter in the path and the verse in the query.
        QVERIFY(devotional.bodyHtml().contains(
            QStringLiteral("<a href=\"/bible/juan/3?verse=16\">Juan 3:16</a>")));
        QVERIFY(!devotional.bodyHtml().contains(QStringLiteral("script")));
        QVERIFY(!devotional.bodyHtml().contains(QStringLiteral("alert")));

        // Read already: marking it read sends nothing.
        devotional.markRead();
        // Nothing was sent, so markingRead never turned on.
        QVERIFY(!devotional.markingRead());
        // The mark goes to the id-based path, encoded the same way as the read.
        QCOMPARE(posts("/api/devotionals/id-d%C3%ADa%201%2Fa/mark-read"), 0);
        // The last request is still the first read.
        QCOMPARE(m_service.requests().last().method, QByteArray("GET"));
    }

    // The second read waits 400 and the save 300 before answering, so the order of states can be
    // seen.
    void bookmarkFlipsThenRefetches()
    {
        const QString path = QStringLiteral("/api/devotionals/pan");
        const QString bookmark = QStringLiteral("/api/devotionals/id-pan/bookmark");
        // The copy read again after saving comes late, so what shows meanwhile is the flip.
        m_service.on("GET", path,
            {FakeService::json(200, envelope(devotionalJson("pan", "Pan"))),
                FakeService::json(200, envelope(devotionalJson("pan", "Pan", true)), 400)});
        // The save succeeds with an empty envelope after 300.
        m_service.on("POST", bookmark, {FakeService::json(200, kNothing, 300)});
        DevotionalController devotional;
        devotional.setSlug("pan");
        devotional.componentComplete();
        QTRY_VERIFY(devotional.hasDevotional());
        QVERIFY(!devotional.bookmarked());

        devotional.toggleBookmark();
        // The busy flag turns on at once, before the request is answered.
        QVERIFY(devotional.bookmarkBusy());
        // A second press while the first is on its way sends nothing.
        devotional.toggleBookmark();
        QTRY_VERIFY(!devotional.bookmarkBusy());
        // Two presses made a single POST.
        QCOMPARE(posts(bookmark), 1);
        const FakeService::Request sent = m_service.requestsTo(bookmark).first();
        // The bookmark POST carries no body; the path alone names the devotional.
        QVERIFY(sent.body.isEmpty());
        // Once the save is answered, the flipped mark shows.
        QVERIFY(devotional.bookmarked());
        // Read again under its key, the flip showing until the copy arrives.
        QTRY_COMPARE(m_service.requestsTo(path).size(), 2);
        // While the entry is being read again, the flip stays on screen.
        QVERIFY(QueryCache::instance()->entry({"devotionals", "pan"})->fetching);
        QVERIFY(devotional.bookmarked());
        QTRY_VERIFY(!QueryCache::instance()->entry({"devotionals", "pan"})->fetching);
        // The copy read again says bookmarked too, so nothing changes when it lands.
        QVERIFY(devotional.bookmarked());

        // A copy that arrives with other marks (changed elsewhere) is what shows.
        m_service.on(
            "GET", path, {FakeService::json(200, envelope(devotionalJson("pan", "Pan", false, true)))});
        // Invalidating the entry forces a third read, and that copy's marks (read, not bookmarked)
        // replace what was shown.
        QueryCache::instance()->invalidate({"devotionals", "pan"});
        QTRY_VERIFY(devotional.read());
        QVERIFY(!devotional.bookmarked());
    }

    // The bookmark save fails with 500 and marking read fails with 403.
    void failedChangesChangeNothing()
    {
        const QString path = QStringLiteral("/api/devotionals/pan");
        m_service.on("GET", path, {FakeService::json(200, envelope(devotionalJson("pan", "Pan", true)))});
        m_service.on("POST", "/api/devotionals/id-pan/bookmark", {FakeService::json(500, kFailure)});
        m_service.on("POST", "/api/devotionals/id-pan/mark-read", {FakeService::json(403, kFailure)});
        DevotionalController devotional;
        devotional.setSlug("pan");
        devotional.componentComplete();
        QTRY_VERIFY(devotional.hasDevotional());

        devotional.toggleBookmark();
        QTRY_VERIFY(!devotional.bookmarkBusy());
        devotional.markRead();
        // markingRead turns on at once, before the 403 arrives.
        QVERIFY(devotional.markingRead());
        QTRY_VERIFY(!devotional.markingRead());
        // After both failures the marks are as first read: still bookmarked, still unread.
        QVERIFY(devotional.bookmarked());
        QVERIFY(!devotional.read());
        // failed() describes loading the devotional; a failed change does not set it.
        QVERIFY(!devotional.failed());
        // Nothing was read again; changes are never retried.
        QCOMPARE(m_service.requestsTo(path).size(), 1);
        // Each change was sent exactly once, with no retry.
        QCOMPARE(posts("/api/devotionals/id-pan/bookmark"), 1);
        QCOMPARE(posts("/api/devotionals/id-pan/mark-read"), 1);
    }

    // A change answered after the screen moved to another devotional marks only the one it was
    // sent for.
    void changeAnsweredForAnotherSlug()
    {
        // "agua" answers unmarked first and bookmarked on its second read.
        m_service.on(
            "GET", "/api/devotionals/pan", {FakeService::json(200, envelope(devotionalJson("pan", "Pan")))});
        m_service.on("GET", "/api/devotionals/agua",
            {FakeService::json(200, envelope(devotionalJson("agua", "Agua viva"))),
                FakeService::json(200, envelope(devotionalJson("agua", "Agua viva", true)))});
        m_service.on("POST", "/api/devotionals/id-pan/bookmark", {FakeService::json(200, kNothing, 300)});
        DevotionalController devotional;
        devotional.setSlug("pan");
        devotional.componentComplete();
        QTRY_VERIFY(devotional.hasDevotional());
        devotional.toggleBookmark();
        devotional.setSlug("agua");
        // The busy flag belongs to the devotional being shown, so moving to another slug clears it
        // although the first save is still on its way.
        QVERIFY(!devotional.bookmarkBusy());
        QTRY_COMPARE(devotional.title(), QStringLiteral("Agua viva"));
        // Once the first one's save is answered, its copy is stale and this one unmarked.
        QTRY_VERIFY(QueryCache::instance()->entry({"devotionals", "pan"})->stale);
        QVERIFY(!devotional.bookmarked());
        // Saving this one is not held up by the other's request.
        m_service.on("POST", "/api/devotionals/id-agua/bookmark", {FakeService::json(200, kNothing)});
        // This save goes out at once, without waiting for the other request.
        devotional.toggleBookmark();
        QTRY_VERIFY(!devotional.bookmarkBusy());
        // Bookmarked, from the flip and from the second "agua" read.
        QVERIFY(devotional.bookmarked());
        QCOMPARE(posts("/api/devotionals/id-agua/bookmark"), 1);
    }

    // The first read is unmarked, and the read after marking says read.
    void markReadOnce()
    {
        const QString path = QStringLiteral("/api/devotionals/pan");
        const QString markRead = QStringLiteral("/api/devotionals/id-pan/mark-read");
        m_service.on("GET", path,
            {FakeService::json(200, envelope(devotionalJson("pan", "Pan"))),
                FakeService::json(200, envelope(devotionalJson("pan", "Pan", false, true)))});
        m_service.on("POST", markRead, {FakeService::json(200, kNothing)});
        DevotionalController devotional;
        devotional.setSlug("pan");
        devotional.componentComplete();
        QTRY_VERIFY(devotional.hasDevotional());
        QVERIFY(!devotional.read());

        devotional.markRead();
        devotional.markRead();
        QTRY_VERIFY(devotional.read());
        // Two reads: the first, and one more after the mark was answered.
        QTRY_COMPARE(m_service.requestsTo(path).size(), 2);
        QTRY_VERIFY(!QueryCache::instance()->entry({"devotionals", "pan"})->fetching);
        // Already read, so this third press sends nothing.
        devotional.markRead();
        QCOMPARE(posts(markRead), 1);
        QVERIFY(m_service.requestsTo(markRead).first().body.isEmpty());
    }

    // A 404 and a 200 with null data both count as a failed read.
    void detailFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << QByteArray("{\"error\":\"Devocional no encontrado\"}");
        QTest::newRow("answered with nothing") << 200 << kNothing;
    }
    void detailFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_service.on("GET", "/api/devotionals/no-existe", {FakeService::json(status, body)});
        DevotionalController devotional;
        devotional.setSlug("no-existe");
        devotional.componentComplete();
        // The read fails without a devotional ever being shown.
        QTRY_VERIFY(devotional.failed());
        QVERIFY(!devotional.loading());
        QVERIFY(!devotional.hasDevotional());
        // Nothing to save or mark.
        devotional.toggleBookmark();
        devotional.markRead();
        // With no devotional there is no id, so no bookmark POST can be sent.
        QCOMPARE(posts("/api/devotionals/id-no-existe/bookmark"), 0);
        QVERIFY(!devotional.bookmarkBusy());
    }

    // ---- the screens

    void screens()
    {
        // Today's devotional gets a cover address that the fake service serves.
        QJsonObject todayJson = devotionalJson("hoy", "Un refugio en la tormenta");
        todayJson.insert("imageUrl", "/media/amanecer.png");
        scriptHome(envelope(todayJson),
            listOf({"Pan para hoy", "Gracias en todo", "La oración que no se rinde"}),
            FakeService::json(500, kFailure));
        // The cover bytes are served at the address the JSON gives.
        m_service.on("GET", "/media/amanecer.png", {FakeService::json(200, coverPicture())});
        // The service keeps the marks it is sent, so each copy read again carries them.
        auto saved = std::make_shared<bool>(false);
        auto read = std::make_shared<bool>(false);
        m_service.on("GET", "/api/devotionals/lectura-1", [saved, read](const FakeService::Request &) {
            QJsonObject devotional = devotionalJson("lectura-1", "Pan para hoy", *saved, *read);
            devotional.insert("imageUrl", "/media/amanecer.png");
            return FakeService::json(200, envelope(devotional));
        });
        m_service.on("POST", "/api/devotionals/id-lectura-1/bookmark", [saved](const FakeService::Request &) {
            *saved = !*saved;
            return FakeService::json(200, kNothing);
        });
        m_service.on("POST", "/api/devotionals/id-lectura-1/mark-read", [read](const FakeService::Request &) {
            *read = true;
            return FakeService::json(200, kNothing);
        });
        m_service.on("GET", "/api/devotionals/no-existe", {FakeService::json(404, kFailure)});
        // Scripted again, because init cleared the routes that initTestCase set.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, "{\"data\":[]}")});
        // Parented to the test object, the engine and its window stay alive for screenEmpty.
        m_engine = new QQmlApplicationEngine(this);
        // An empty string from start means the application came up, opening on the login route.
        QCOMPARE(marevo::app::start(*m_engine, "/login"), QString());
        // A fixed size keeps the layout, and the shots, the same from run to run.
        window()->resize(1280, 900);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // Sign-in waits until the auth context has finished its own startup.
        QTRY_VERIFY_WITH_TIMEOUT(!AuthContext::instance()->isLoading(), marevo::test::kPageWaitMs);
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        QTRY_VERIFY(!OrganizationContext::instance()->isLoading());
        go("/devotionals");

        // The home: today's card, the chips, the recent cards and the plans.
        QVERIFY(item("devotionalsPage"));
        QQuickItem *today = item("todayCard");
        QVERIFY(today);
        // The card's accessible name is a fixed prefix followed by the title.
        QCOMPARE(accessibleName(today), QStringLiteral("Devocional de hoy: Un refugio en la tormenta"));
        QVERIFY(item("devotionalCard:Gracias en todo"));
        QVERIFY(item("planCard:Salmos en 30 días"));
        QQuickItem *all = item("chip:Todas");
        QVERIFY(all);
        QVERIFY(all->property("selected").toBool());
        // Tab goes from today's card to the chips.
        today->forceActiveFocus();
        // Tab moves from today's card straight to the first chip.
        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(all->hasActiveFocus());
        // The empty state exists on the page but is hidden.
        QVERIFY(!named("devotionalsEmpty")->isVisible());
        // The cover is the service's address of the picture, loaded from it.
        QTRY_VERIFY(marevo::test::findNamed(today, "cover")->property("loaded").toBool());
        shot("home");

        // A category whose list fails: the error box with its retry, the chip filled.
        QQuickItem *chip = item("chip:" + kCategory);
        QVERIFY(chip);
        chip->forceActiveFocus();
        // Space on a focused chip chooses it. This category's list is scripted to answer 500, so
        // the error box appears.
        QTest::keyClick(window(), Qt::Key_Space);
        QQuickItem *error = item("devotionalsError");
        QVERIFY(error);
        QVERIFY(chip->property("selected").toBool());
        QVERIFY(!all->property("selected").toBool());
        // The chip kept the keyboard focus while the chips changed.
        QVERIFY(chip->hasActiveFocus());
        QVERIFY(!named("recent")->isVisible());
        QVERIFY(marevo::test::findNamed(error, "retryButton"));
        QVERIFY(qobject_cast<QQuickItem *>(marevo::test::findNamed(error, "retryButton"))->isVisible());
        bool found = false;
        for (QQuickItem *child : error->childItems())
            found = found || child->property("text").toString() == u"No se pudieron cargar los devocionales.";
        QVERIFY(found);
        shot("home-failed");

        // "Todas" again, then a recent card opened with the keyboard.
        all->forceActiveFocus();
        // Back to "Todas": its list is already cached, so the error box goes away.
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_VERIFY(!error->isVisible());
        QQuickItem *card = item("devotionalCard:Pan para hoy");
        QVERIFY(card);
        card->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Return);
        // Return on a focused card navigates to that card's link.
        QTRY_COMPARE(routerPath(), QStringLiteral("/devotionals/lectura-1"));

        // The devotional: breadcrumb, date, reference, body and the two marks.
        QVERIFY(item("devotionalDetailPage"));
        QQuickItem *crumb = item("crumbTitle");
        QVERIFY(crumb);
        // The title arrives with the read, hence the wait.
        QTRY_COMPARE(crumb->property("text").toString(), QStringLiteral("Pan para hoy"));
        QQuickItem *date = item("articleDate");
        QVERIFY(date);
        QCOMPARE(date->property("text").toString(), QStringLiteral("5 de marzo de 2025"));
        QVERIFY(item("articleCover"));
        shot("devotional");
        QQuickItem *bookmark = item("bookmarkButton");
        QVERIFY(bookmark);
        QCOMPARE(bookmark->property("text").toString(), QStringLiteral("Guardar"));
        QCOMPARE(accessibleName(bookmark), QStringLiteral("Guardar devocional"));
        // Emitting clicked directly presses the button without a mouse.
        QMetaObject::invokeMethod(bookmark, "clicked");
        // The text changes once the save is answered; later reads also carry the saved flag.
        QTRY_COMPARE(bookmark->property("text").toString(), QStringLiteral("Guardado"));
        QCOMPARE(accessibleName(bookmark), QStringLiteral("Quitar de guardados"));
        QQuickItem *readButton = item("readButton");
        QVERIFY(readButton);
        QCOMPARE(readButton->property("text").toString(), QStringLiteral("Marcar como leído"));
        QVERIFY(readButton->isEnabled());
        QMetaObject::invokeMethod(readButton, "clicked");
        QTRY_COMPARE(readButton->property("text").toString(), QStringLiteral("Leído"));
        // Once read, the button is disabled, so it can only be marked once.
        QVERIFY(!readButton->isEnabled());
        // Both marks stay once the copies read again have arrived.
        QTRY_COMPARE(m_service.requestsTo("/api/devotionals/lectura-1").size(), 3);
        QTRY_VERIFY(!QueryCache::instance()->entry({"devotionals", "lectura-1"})->fetching);
        QCOMPARE(bookmark->property("text").toString(), QStringLiteral("Guardado"));
        QCOMPARE(readButton->property("text").toString(), QStringLiteral("Leído"));
        shot("devotional-marked");
        QQuickItem *reference = item("bibleReferenceLink");
        QVERIFY(reference);
        QCOMPARE(reference->property("text").toString(), QStringLiteral("Salmos 46:1"));
        QMetaObject::invokeMethod(reference, "clicked");
        QTRY_COMPARE(routerPath(), QStringLiteral("/bible"));
        // The reference opens the reader with no search parameters.
        QVERIFY(router()->property("search").toMap().isEmpty());

        // A devotional that cannot be read, and the way back.
        go("/devotionals/no-existe");
        // The detail read answers 404, so the error screen replaces the article.
        QQuickItem *failure = item("devotionalError");
        QVERIFY(failure);
        QCOMPARE(item("errorText")->property("text").toString(),
            QStringLiteral("No se pudo cargar el devocional"));
        // The breadcrumb is hidden, not removed, on failure.
        QVERIFY(!named("breadcrumb")->isVisible());
        shot("devotional-failed");
        // The back button returns to the home route.
        QMetaObject::invokeMethod(item("backToDevotionals"), "clicked");
        QTRY_COMPARE(routerPath(), QStringLiteral("/devotionals"));
        QVERIFY(item("devotionalsPage"));
    }

    // Runs after screens, reusing its window and signed-in session. Plans keep scriptHome's single
    // plan; only categories, today and the list are empty.
    void screenEmpty()
    {
        scriptHome(kNothing, envelope(QJsonArray {}));
        m_service.on("GET", "/api/devotionals/categories", {FakeService::json(200, envelope(QJsonArray {}))});
        // Leaving for the plans route first, and waiting until the home page is gone, makes the
        // next visit build a new home under this test's script.
        go("/devotionals/plans");
        QTRY_VERIFY(!named("devotionalsPage"));
        go("/devotionals");
        QQuickItem *empty = item("devotionalsEmpty");
        QVERIFY(empty);
        QCOMPARE(marevo::test::findNamed(empty, "emptyTitle")->property("text").toString(),
            QStringLiteral("Aún no hay devocionales disponibles"));
        QCOMPARE(marevo::test::findNamed(empty, "emptyDetail")->property("text").toString(),
            QStringLiteral("Los devocionales aparecerán aquí cuando estén publicados"));
        // With no categories the chip row is hidden.
        QVERIFY(!named("categories")->isVisible());
        // Without a today's devotional the card is not created at all.
        QVERIFY(!named("todayCard"));
        shot("home-empty");
    }
};

// Creates the application object and runs the private slots in declaration order, the order
// screenEmpty depends on.
QTEST_MAIN(TestDevotionals)
#include "tst_devotionals.moc"
