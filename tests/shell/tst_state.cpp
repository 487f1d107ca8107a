/*
 * Tests the shared client state: appearance and sidebar settings persisted in LocalStore, the
 * organization list and feature flags, the query cache behind Query and PagedListModel, user
 * changes in AuthContext, the realtime WebSocketContext channel and the unread chat count. init
 * creates a fresh ClientSession for every test, and its FakeService answers requests by method and
 * path with canned JSON, optional delays or handler functions, and records each request. Every
 * test that signs in first registers an answer for "/api/organizations", because the organization
 * list is read after sign-in. LocalStore, OrganizationContext and QueryCache are reached through
 * instance() and shared across tests, so each test seeds the keys it depends on.
 */
#include "ApiClient.h"
#include "AppModules.h"
#include "AppearanceContext.h"
#include "AuthContext.h"
#include "Await.h"
#include "ChatStatusContext.h"
#include "ClientSession.h"
#include "FakeService.h"
#include "FeatureGate.h"
#include "LocalStore.h"
#include "OrganizationContext.h"
#include "OrganizationListModel.h"
#include "Organizations.h"
#include "PagedListModel.h"
#include "Query.h"
#include "QueryCache.h"
#include "Router.h"
#include "SessionTokens.h"
#include "SidebarContext.h"
#include "WebSocketContext.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

using namespace marevo::shell;

namespace {
// A screen's realtime handler: one method of one object.
class MessageReceiver : public QObject
{
public:
    // The delivered payloads as text, in arrival order; channelAgainstRealSocket expects "x"
    // exactly once even though this receiver subscribed twice.
    QStringList seen;
    void onMessage(const QJsonValue &data) { seen << data.toString(); }
};
} // namespace

// The shared state every screen reads: appearance, organizations and features, sidebar, the
// query cache, the realtime channel and the unread badge.
class TestState : public QObject
{
    Q_OBJECT

    std::unique_ptr<marevo::test::ClientSession> m_session;
    // Borrowed from m_session's service; cleanup sets it to null before the session is destroyed.
    FakeService *m_service = nullptr;

    void signIn() { m_session->signIn(); }

private slots:
    // Qt Test calls init before each test function and each data row, so every run gets its own
    // session and FakeService.
    void init()
    {
        m_session = std::make_unique<marevo::test::ClientSession>();
        m_service = m_session->service.get();
    }
    void cleanup()
    {
        m_service = nullptr;
        m_session.reset();
    }

    // Each row gives the stored JSON text, the theme, fontSize and rootSize expected after load,
    // and the unknown fields that must survive a save. Missing, unreadable and unknown values fall
    // back to light, normal and 16, while small gives 14 and large gives 18.
    void appearance_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<int>("rootSize");
        QTest::addColumn<QJsonObject>("kept"); // stored fields this version does not know
        QTest::newRow("only theme dark") << R"({"theme":"dark"})"
                                         << "dark"
                                         << "normal" << 16 << QJsonObject();
        QTest::newRow("only large") << R"({"fontSize":"large"})"
                                    << "light"
                                    << "large" << 18 << QJsonObject();
        QTest::newRow("small") << R"({"theme":"light","fontSize":"small"})"
                               << "light"
                               << "small" << 14 << QJsonObject();
        QTest::newRow("unreadable") << "{theme"
                                    << "light"
                                    << "normal" << 16 << QJsonObject();
        QTest::newRow("absent") << ""
                                << "light"
                                << "normal" << 16 << QJsonObject();
        QTest::newRow("unknown values") << R"({"theme":"sepia","fontSize":9})"
                                        << "light"
                                        << "normal" << 16 << QJsonObject();
        QTest::newRow("unknown fields are kept")
            << R"({"theme":"dark","reducedMotion":true,"accent":{"hue":40}})"
            << "dark"
            << "normal" << 16 << QJsonObject {{"reducedMotion", true}, {"accent", QJsonObject {{"hue", 40}}}};
    }
    // After setFontSize("large"), the stored JSON is expected to equal the kept unknown fields
    // plus theme and fontSize, so the whole object is written back, not a single key.
    void appearance()
    {
        QFETCH(QString, stored);
        QFETCH(QString, theme);
        QFETCH(QString, fontSize);
        QFETCH(int, rootSize);
        QFETCH(QJsonObject, kept);
        LocalStore::instance()->setValue("marevo-appearance", stored);
        AppearanceContext *a = AppearanceContext::instance();
        a->load();
        QCOMPARE(a->theme(), theme);
        QCOMPARE(a->fontSize(), fontSize);
        QCOMPARE(a->rootSize(), rootSize);
        // Saved whole at once, and each setter keeps the other fields.
        a->setFontSize("large");
        QJsonObject expected = kept;
        expected.insert("theme", theme);
        expected.insert("fontSize", "large");
        QCOMPARE(
            QJsonDocument::fromJson(LocalStore::instance()->value("marevo-appearance").toUtf8()).object(),
            expected);
    }

    // With no enabledFeatures map, or a null one, the defaults apply: chat, seminary, worship,
    // aiAssistant and bible are on, and people, documents, pastoral and worshipMedia are off. Once
    // a map is present, the first row expects features it does not name, such as people and
    // documents, to be on, and only seminary, which is set to false, to be off. With no
    // organization, every feature checked is off.
    void features_data()
    {
        QTest::addColumn<QVariantMap>("organization");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        QTest::newRow("only seminary off")
            << QVariantMap {{"id", "o1"}, {"enabledFeatures", QVariantMap {{"seminary", false}}}}
            << QStringList {"worship", "people", "documents", "chat", "pastoral"} << QStringList {"seminary"};
        QTest::newRow("no map: defaults")
            << QVariantMap {{"id", "o2"}}
            << QStringList {"chat", "seminary", "worship", "aiAssistant", "bible"}
            << QStringList {"people", "documents", "pastoral", "worshipMedia"};
        QTest::newRow("null map: defaults") << QVariantMap {{"id", "o3"}, {"enabledFeatures", QVariant()}}
                                            << QStringList {"chat"} << QStringList {"people"};
        QTest::newRow("no organization") << QVariantMap {} << QStringList {} << QStringList {"chat", "bible"};
    }
    void features()
    {
        QFETCH(QVariantMap, organization);
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        for (const QString &key : on)
            QVERIFY2(isFeatureEnabled(organization, key), qPrintable(key));
        for (const QString &key : off)
            QVERIFY2(!isFeatureEnabled(organization, key), qPrintable(key));
    }

    // A remembered id becomes current when it is in the fetched list, otherwise the first
    // organization, o1, is chosen. The choice is written back to LocalStore.
    void currentOrganization_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("current");
        QTest::newRow("remembered second") << "o2"
                                           << "o2";
        QTest::newRow("stale id") << "gone"
                                  << "o1";
        QTest::newRow("nothing remembered") << ""
                                            << "o1";
    }
    void currentOrganization()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, current);
        LocalStore::instance()->setValue("marevo_current_org_id", remembered);
        m_service->on("GET", "/api/organizations",
            {FakeService::json(
                200, R"({"data":[{"id":"o1","name":"A"},{"id":"o2","name":"B"},{"id":"o3","name":"C"}]})")});
        OrganizationContext *orgs = OrganizationContext::instance();
        signIn();
        // QTRY waits on the event loop because the list arrives asynchronously after signIn.
        QTRY_COMPARE(orgs->organizations().size(), 3);
        QTRY_VERIFY(!orgs->isLoading());
        QCOMPARE(orgs->currentOrgId(), current);
        QCOMPARE(LocalStore::instance()->value("marevo_current_org_id"), current);

        // Signing out empties the list but remembers the organization.
        marevo::test::await(AuthContext::instance()->signOut());
        QCOMPARE(orgs->organizations().size(), 0);
        QCOMPARE(orgs->currentOrgId(), QString());
        QCOMPARE(LocalStore::instance()->value("marevo_current_org_id"), current);
    }

    // The switcher's rows: records read once, the current one marked, and choosing a row makes it
    // current; signing out empties the rows.
    void organizationListModel()
    {
        LocalStore::instance()->setValue("marevo_current_org_id", "o1");
        m_service->on("GET", "/api/organizations",
            {FakeService::json(200,
                R"({"data":[{"id":"o1","name":"A","role":"admin","memberCount":12},{"id":"o2","name":"B","role":"viewer"}]})")});
        OrganizationListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        signIn();
        QTRY_COMPARE(model.rowCount(), 2);
        // The current flag follows the remembered id o1, and it may only appear once the list is
        // loaded, hence the QTRY.
        QTRY_VERIFY(model.data(model.index(0), OrganizationListModel::CurrentRole).toBool());
        QCOMPARE(model.data(model.index(0), OrganizationListModel::MemberCountRole).toInt(), 12);
        QCOMPARE(
            model.data(model.index(1), OrganizationListModel::RoleRole).toString(), QStringLiteral("viewer"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Selecting row 1 makes o2 current and is expected to emit dataChanged and move the
        // current flag from row 0 to row 1.
        model.select(1);
        QCOMPARE(OrganizationContext::instance()->currentOrgId(), QStringLiteral("o2"));
        QVERIFY(changed.size() >= 1);
        QVERIFY(!model.data(model.index(0), OrganizationListModel::CurrentRole).toBool());
        QVERIFY(model.data(model.index(1), OrganizationListModel::CurrentRole).toBool());
        marevo::test::await(AuthContext::instance()->signOut());
        QCOMPARE(model.rowCount(), 0);
    }

    // An empty list is expected to remove the remembered key altogether rather than keep a stale
    // id.
    void emptyListForgetsRemembered()
    {
        LocalStore::instance()->setValue("marevo_current_org_id", "o9");
        m_service->on("GET", "/api/organizations", {FakeService::json(200, R"({"data":[]})")});
        signIn();
        QTRY_VERIFY(!OrganizationContext::instance()->isLoading());
        QVERIFY(!LocalStore::instance()->contains("marevo_current_org_id"));
    }

    // Before any organization is known, neither gate allows its feature and people emits no
    // denied. Once the list arrives, chat, which is on by default, becomes allowed, while people,
    // which is off by default, is denied.
    void featureGateRedirectsOnceKnown()
    {
        m_service->on(
            "GET", "/api/organizations", {FakeService::json(200, R"({"data":[{"id":"o1","name":"A"}]})")});
        FeatureGate people;
        people.setFeature("people");
        FeatureGate chat;
        chat.setFeature("chat");
        QSignalSpy denied(&people, &FeatureGate::denied);
        // Runs queued events first, so a denial queued at construction would already show in the
        // count below.
        QCoreApplication::processEvents();
        QVERIFY(!people.allowed() && !chat.allowed());
        QCOMPARE(denied.size(), 0); // nothing while no organization is known
        signIn();
        QTRY_VERIFY(chat.allowed());
        QVERIFY(!people.allowed());
        QVERIFY(denied.size() >= 1);

        // With the organization known, a new module's answer holds at once, not a turn later.
        chat.setFeature("people");
        QVERIFY(!chat.allowed());
        people.setFeature("chat");
        QVERIFY(people.allowed());
        QSignalSpy chatDenied(&chat, &FeatureGate::denied);
        // The new answer is readable at once, but the denied signal for it comes later, which is
        // why the test waits for it.
        QVERIFY(chatDenied.wait());
    }

    // The organization id in the route is expected to replace the remembered o1 once the list
    // contains it, and to be stored. Later navigations switch the current organization at once,
    // and an id outside the user's list leaves it unchanged.
    void routeOrganizationBecomesCurrent()
    {
        LocalStore::instance()->setValue("marevo_current_org_id", "o1");
        m_service->on("GET", "/api/organizations",
            {FakeService::json(200,
                R"({"data":[{"id":"o1","name":"A"},{"id":"o2","name":"B","enabledFeatures":{"people":true}}]})")});
        // Opened before the list arrives: the route's organization wins once it is known.
        marevo::app::registerModules();
        Router router;
        router.navigate("/organizations/o2/people");
        signIn();
        OrganizationContext *orgs = OrganizationContext::instance();
        QTRY_COMPARE(orgs->currentOrgId(), QStringLiteral("o2"));
        QCOMPARE(LocalStore::instance()->value("marevo_current_org_id"), QStringLiteral("o2"));
        router.navigate("/organizations/o1/chat");
        QCOMPARE(orgs->currentOrgId(), QStringLiteral("o1"));
        router.navigate("/organizations/ajena/chat"); // not one of the user's: nothing changes
        QCOMPARE(orgs->currentOrgId(), QStringLiteral("o1"));
    }

    // An unrecognised stored value loads as expanded, and each toggle writes "collapsed" or
    // "expanded" back.
    void sidebar()
    {
        LocalStore::instance()->setValue("marevo-sidebar", "garbage");
        SidebarContext *s = SidebarContext::instance();
        s->load();
        QVERIFY(!s->isCollapsed());
        s->toggleCollapse();
        QCOMPARE(LocalStore::instance()->value("marevo-sidebar"), QStringLiteral("collapsed"));
        s->toggleCollapse();
        QCOMPARE(LocalStore::instance()->value("marevo-sidebar"), QStringLiteral("expanded"));
    }

    void queryCacheSharesAndKeepsFresh()
    {
        // The answer is delayed by 30, so b attaches while a's read is still out and both share
        // one request.
        m_service->on("GET", "/api/courses", {FakeService::json(200, R"({"data":[1]})", 30)});
        Query a, b;
        a.setKey({"courses", "o1"});
        a.setPath("/api/courses");
        b.setKey({"courses", "o1"});
        b.setPath("/api/courses");
        QVERIFY(a.isLoading() && b.isLoading());
        QTRY_VERIFY(!a.isLoading());
        QCOMPARE(b.json().toArray().size(), 1);
        QCOMPARE(m_service->requests().size(), 1); // one request for both readers
        // c is created after the answer is in and is expected to be served from the cache with no
        // new request and no loading state.
        Query c;
        c.setKey({"courses", "o1"});
        c.setPath("/api/courses");
        QCoreApplication::processEvents();
        QCOMPARE(m_service->requests().size(), 1); // fresh: served from the cache
        QVERIFY(!c.isLoading());
    }

    // A console table: one page at a time through the cache, the paged envelope kept whole, rows by
    // the named fields, paging clamped to the pages the service reported.
    void pagedListModel()
    {
        m_service->on("GET", "/api/admin/users", [](const FakeService::Request &r) {
            const bool second = r.query.contains("page=2");
            return FakeService::json(200,
                second
                    ? R"({"data":[{"id":"u3","name":"Eva"}],"pagination":{"page":2,"total":3,"totalPages":2}})"
                    : R"({"data":[{"id":"u1","name":"Ana"},{"id":"u2","name":"Luis"}],"pagination":{"page":1,"total":3,"totalPages":2}})");
        });
        PagedListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Key, path, limit and roles are set one by one before componentComplete, and a single
        // request is expected in total.
        model.setProperty("key", QStringList {"admin-users"});
        model.setProperty("path", "/api/admin/users");
        model.setProperty("limit", 2);
        model.setProperty("roles", QStringList {"id", "name"});
        // componentComplete is the QML end-of-construction hook; it is called by hand here because
        // the model is not created from QML.
        model.componentComplete();
        QTRY_COMPARE(model.rowCount(), 2);
        QCOMPARE(model.property("total").toInt(), 3);
        QCOMPARE(model.property("totalPages").toInt(), 2);
        const int nameRole = model.roleNames().key("name");
        QCOMPARE(model.data(model.index(1, 0), nameRole).toString(), QStringLiteral("Luis"));
        QCOMPARE(model.record(0).value("id").toString(), QStringLiteral("u1"));
        QCOMPARE(m_service->requests().size(), 1); // no read for a half-set key and path
        // Page and limit are expected in the query string, with pages counted from 1.
        QCOMPARE(m_service->requests().at(0).query, QStringLiteral("page=1&limit=2"));

        model.nextPage();
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0), nameRole).toString(), QStringLiteral("Eva"));
        model.nextPage(); // there is no third page
        QCOMPARE(model.page(), 2);
        model.previousPage();
        QTRY_COMPARE(model.rowCount(), 2); // the first page again, from the cache
        // Two requests in total: page 1 and page 2. Neither the capped nextPage nor previousPage
        // made a new read.
        QCOMPARE(m_service->requests().size(), 2);
    }

    void queryRetriesOnceThenShowsError()
    {
        // The first read answers 500 and the retry answers 200, so the query is expected to end
        // with data 2 and no error.
        m_service->on("GET", "/api/flaky",
            {FakeService::json(500, R"({"error":"Falla"})"), FakeService::json(200, R"({"data":2})")});
        Query q;
        q.setKey({"flaky"});
        q.setPath("/api/flaky");
        QTRY_VERIFY(!q.isFetching());
        QCOMPARE(q.error(), QString());
        QCOMPARE(q.json().toInt(), 2);

        m_service->on("GET", "/api/broken", {FakeService::json(503, R"({"error":"Caído"})")});
        Query r;
        r.setKey({"broken"});
        r.setPath("/api/broken");
        QTRY_COMPARE(r.error(), QStringLiteral("Caído"));
        // A service that keeps failing shows the error text from the body, after exactly two
        // requests.
        QCOMPARE(m_service->requestsTo("/api/broken").size(), 2);
    }

    // A screen that moves on sets key and path one after the other: the answer kept under the
    // new key must be the new path's, not the one already on its way.
    void keyKeepsTheAnswerOfItsOwnPath()
    {
        // The chapter 3 answer is delayed by 30, so it arrives after the key has already moved to
        // chapter 1.
        m_service->on("GET", "/api/chapter/3", {FakeService::json(200, R"({"chapter":3})", 30)});
        m_service->on("GET", "/api/chapter/1", {FakeService::json(200, R"({"chapter":1})")});
        Query q;
        q.setPath("/api/chapter/3");
        q.setKey({"chapter", "3"});
        QTRY_VERIFY(!q.isFetching());
        q.setKey({"chapter", "1"}); // still the old path for a moment
        q.setPath("/api/chapter/1");
        QTRY_COMPARE(q.json().toObject().value("chapter").toInt(), 1);
        // Waiting 60 outlasts the delayed chapter 3 answer. The checks then show that it neither
        // replaced the shown data nor was filed under the chapter 1 key.
        QTest::qWait(60);
        QCOMPARE(q.json().toObject().value("chapter").toInt(), 1);
        QCOMPARE(
            QueryCache::instance()->entry({"chapter", "1"})->data.toObject().value("chapter").toInt(), 1);
    }

    void invalidationByPrefixRefetchesWhatIsShown()
    {
        int served = 0;
        m_service->on("GET", "/api/songs", [&](const FakeService::Request &) {
            return FakeService::json(200, QByteArray(R"({"data":)") + QByteArray::number(++served) + "}");
        });
        m_service->on("GET", "/api/other", {FakeService::json(200, R"({"data":0})")});
        Query shown;
        shown.setKey({"songs", "o1", "list"});
        shown.setPath("/api/songs");
        Query other;
        other.setKey({"other", "o1"});
        other.setPath("/api/other");
        QTRY_COMPARE(shown.json().toInt(), 1);
        QTRY_VERIFY(!other.isFetching());
        // Invalidating by the prefix {"songs","o1"} reaches the shown key {"songs","o1","list"},
        // which is read again (the counter makes the new answer 2), while {"other","o1"} is not
        // read again.
        QueryCache::instance()->invalidate({"songs", "o1"});
        QTRY_COMPARE(shown.json().toInt(), 2);
        QCOMPARE(m_service->requestsTo("/api/other").size(), 1);
    }

    // An invalidation that lands while the key is being read: that answer may predate the change,
    // so the key is read again once it is in, and nothing stale passes as fresh.
    void invalidationDuringAReadReadsAgain()
    {
        int served = 0;
        m_service->on("GET", "/api/plans", [&](const FakeService::Request &) {
            // Every answer is delayed by 40 and numbered by the counter, so a second read can be
            // told from the first.
            return FakeService::json(200, QByteArray(R"({"data":)") + QByteArray::number(++served) + "}", 40);
        });
        Query shown;
        shown.setKey({"plans", "o1"});
        shown.setPath("/api/plans");
        // isFetching is already true right after setPath, so the invalidation below lands in the
        // middle of the read.
        QVERIFY(shown.isFetching());
        QueryCache::instance()->invalidate({"plans"});
        QTRY_COMPARE(shown.json().toInt(), 2);
        QTRY_VERIFY(!shown.isFetching());
        QCOMPARE(m_service->requestsTo("/api/plans").size(), 2);
        QVERIFY(!QueryCache::instance()->entry({"plans", "o1"})->stale);
    }

    // Keys do not name the user: what one user was answered never reaches the next, also an
    // answer still on its way when the user changes.
    void cacheIsTheUsers_data()
    {
        // change picks sign-out or impersonation. answerDelay applies to every read after the
        // first, so with 300 a second read made with the first user's token is still out when the
        // user changes.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answerDelay");
        QTest::addColumn<QString>("after"); // the bearer the screen's answer is read with at the end
        QTest::newRow("sign-out") << "sign-out" << 0 << "";
        QTest::newRow("another user") << "impersonate" << 0 << "Bearer imp-2";
        QTest::newRow("sign-out with the answer on its way") << "sign-out" << 300 << "";
        QTest::newRow("another user with the answer on its way") << "impersonate" << 300 << "Bearer imp-2";
    }
    void cacheIsTheUsers()
    {
        QFETCH(QString, change);
        QFETCH(int, answerDelay);
        QFETCH(QString, after);
        m_service->on("GET", "/api/organizations", {FakeService::json(200, R"({"data":[]})")});
        int reads = 0;
        // The answer names the token it was asked with.
        m_service->on("GET", "/api/me/plans", [&](const FakeService::Request &request) {
            // The body echoes the authorization header, so the value shown tells which user's
            // token the answer was read with.
            const QByteArray body = R"({"data":")" + request.header("authorization") + R"("})";
            return FakeService::json(200, body, ++reads == 1 ? 0 : answerDelay);
        });
        signIn();
        Query shown;
        shown.setKey({"my-plans"});
        shown.setPath("/api/me/plans");
        QTRY_COMPARE(shown.json().toString(), QStringLiteral("Bearer a-1"));
        if (answerDelay > 0) { // a read of the first user's is out when the user changes
            QueryCache::instance()->invalidate({"my-plans"});
            QTRY_COMPARE(m_service->requestsTo("/api/me/plans").size(), 2);
        }
        // What the screen is shown from the moment the user changes.
        QStringList seen;
        bool changed = false;
        // userChanged sets the flag, and from then on every stateChanged records what the screen
        // shows, so any first-user value shown after the change is caught.
        connect(AuthContext::instance(), &AuthContext::userChanged, &shown, [&] { changed = true; });
        connect(&shown, &Query::stateChanged, &shown, [&] {
            if (changed)
                seen << shown.json().toString();
        });
        if (change == u"sign-out")
            marevo::test::await(AuthContext::instance()->signOut());
        else
            AuthContext::instance()->impersonate("imp-2", {{"id", "u2"}, {"firstName", "Luis"}});
        // Right after the change, no string is shown, which means the first user's cached answer
        // has already been dropped.
        QVERIFY(!shown.json().isString());
        // The next user's read went out after the first user's, with the same delay: once it is
        // in, so is the earlier one.
        QTRY_VERIFY(shown.json().isString());
        QCOMPARE(shown.json().toString(), after);
        QVERIFY2(!seen.contains("Bearer a-1"), qPrintable(seen.join(u',')));
    }

    // Leaving an impersonation starts again from the staff member's stored session: nothing of
    // the impersonated user's stays while it is restored, the organizations are reloaded and the
    // staff member's remembered one is current again.
    void stopImpersonatingStartsOver()
    {
        LocalStore::instance()->setValue("marevo_current_org_id", "o2");
        // The impersonated token is answered with a list holding only o9, and any other token gets
        // o1 and o2.
        m_service->on("GET", "/api/organizations", [](const FakeService::Request &request) {
            return FakeService::json(200,
                request.header("authorization") == "Bearer imp-9"
                    ? R"({"data":[{"id":"o9","name":"Ajena"}]})"
                    : R"({"data":[{"id":"o1","name":"Propia"},{"id":"o2","name":"Segunda"}]})");
        });
        // The refresh answer provides the staff member's new tokens, a-2 and r-2, and user u1,
        // which stopImpersonating is expected to restore.
        m_service->on("POST", "/api/auth/refresh",
            {FakeService::json(200,
                R"({"data":{"accessToken":"a-2","refreshToken":"r-2","user":{"id":"u1","firstName":"Ana"}}})")});
        signIn();
        OrganizationContext *orgs = OrganizationContext::instance();
        QTRY_COMPARE(orgs->currentOrgId(), QStringLiteral("o2"));

        AuthContext *auth = AuthContext::instance();
        auth->impersonate("imp-9", {{"id", "u9"}, {"firstName", "Luis"}});
        // Impersonating clears the current organization at once, and o9 becomes current when the
        // impersonated user's list arrives.
        QCOMPARE(orgs->currentOrgId(), QString());
        QTRY_COMPARE(orgs->currentOrgId(), QStringLiteral("o9"));

        // Before the returned operation completes, the state is already cleared: not
        // impersonating, loading, not authenticated, with no organizations and no current id.
        auto stopping = auth->stopImpersonating();
        QVERIFY(!auth->isImpersonating());
        QVERIFY(auth->isLoading());
        QVERIFY(!auth->isAuthenticated());
        QCOMPARE(orgs->organizations().size(), 0);
        QCOMPARE(orgs->currentOrgId(), QString());
        marevo::test::await(std::move(stopping));
        // Once done, the user is u1 again, the access token is a-2, and the remembered o2 is
        // current again among two organizations.
        QCOMPARE(auth->user().value("id").toString(), QStringLiteral("u1"));
        QCOMPARE(SessionTokens::instance()->accessToken(), QStringLiteral("a-2"));
        QTRY_COMPARE(orgs->currentOrgId(), QStringLiteral("o2"));
        QCOMPARE(orgs->organizations().size(), 2);
    }

    void reconnectionSchedule()
    {
        // The delay doubles from 1000 with each attempt and is capped at 30000, since n=5 would
        // give 32000.
        const QList<int> expected {1000, 2000, 4000, 8000, 16000, 30000, 30000};
        for (int n = 0; n < expected.size(); ++n)
            QCOMPARE(WebSocketContext::reconnectDelay(n), expected.at(n));
        // channelUrl maps https to wss and http to ws, appends "/api/ws" and passes the token as
        // the query.
        QCOMPARE(WebSocketContext::channelUrl("https://api.marevo360.com", "t.k-1").toString(),
            QStringLiteral("wss://api.marevo360.com/api/ws?token=t.k-1"));
        QCOMPARE(WebSocketContext::channelUrl("http://127.0.0.1:8787", "abc").toString(),
            QStringLiteral("ws://127.0.0.1:8787/api/ws?token=abc"));
    }

    void channelAgainstRealSocket()
    {
        QWebSocketServer server("prueba", QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        ApiClient::instance()->configure(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), "k");
        QList<int> delays;
        QList<std::function<void()>> pending;
        WebSocketContext *ws = WebSocketContext::instance();
        // The injected scheduler records each reconnect delay and holds the retry instead of
        // timing it, so the test fires retries by hand.
        ws->setScheduler([&](int ms, std::function<void()> action) {
            delays << ms;
            pending << action;
        });
        SessionTokens::instance()->holdAccessToken("tok-1");

        QStringList seen;
        // Two lambda subscriptions to the same event get separate ids and are both called.
        const int first
            = ws->subscribe("message:new", [&](const QJsonValue &d) { seen << "a:" + d.toString(); });
        const int second
            = ws->subscribe("message:new", [&](const QJsonValue &d) { seen << "b:" + d.toString(); });
        // The same handler subscribed twice is one registration.
        MessageReceiver receiver;
        const int once = ws->subscribe("message:new", &receiver, &MessageReceiver::onMessage);
        QCOMPARE(ws->subscribe("message:new", &receiver, &MessageReceiver::onMessage), once);
        ws->send("typing", QJsonObject {{"conversationId", "c1"}}); // closed: dropped, no error

        ws->connectNow();
        QTRY_VERIFY(server.hasPendingConnections());
        QWebSocket *peer = server.nextPendingConnection();
        QCOMPARE(peer->requestUrl().query(), QStringLiteral("token=tok-1"));
        QTRY_VERIFY(ws->isConnected());
        // A frame that is not JSON is expected to be ignored, and the next frame still reaches
        // both lambdas and the receiver once.
        peer->sendTextMessage("not json");
        peer->sendTextMessage(R"({"event":"message:new","data":"x"})");
        QTRY_COMPARE(seen, QStringList({"a:x", "b:x"}));
        QCOMPARE(receiver.seen, QStringList({"x"}));
        ws->unsubscribe("message:new", first);
        ws->unsubscribe("message:new", second);
        // The receiver's registration keeps the event subscribed after both lambdas are removed.
        QVERIFY(ws->hasSubscribers("message:new"));
        ws->unsubscribe("message:new", once);
        QVERIFY(!ws->hasSubscribers("message:new"));

        // Drops wait 1 s, then 2 s...; a successful open starts again at 1 s.
        peer->close();
        QTRY_VERIFY(!ws->isConnected());
        // The dropped connection schedules one retry after 1000.
        QCOMPARE(delays, QList<int>({1000}));
        const quint16 port = server.serverPort();
        server.close(); // the next attempt fails
        // Running the held retry against the closed server fails, which schedules the next one
        // after 2000.
        pending.takeFirst()();
        QTRY_COMPARE(delays.size(), 2);
        QCOMPARE(delays.last(), 2000);
        QWebSocketServer again("prueba", QWebSocketServer::NonSecureMode);
        QVERIFY(again.listen(QHostAddress::LocalHost, port));
        // The retry reaches a new server on the same port. After that successful open, closing the
        // peer schedules 1000 again.
        pending.takeFirst()();
        QTRY_VERIFY(ws->isConnected());
        QTRY_VERIFY(again.hasPendingConnections());
        again.nextPendingConnection()->close();
        QTRY_COMPARE(delays.size(), 3);
        QCOMPARE(delays.last(), 1000);
        // Clears the shared token so later tests start without one.
        SessionTokens::instance()->holdAccessToken({});
    }

    void unreadFollowsNewMessages()
    {
        m_service->on(
            "GET", "/api/organizations", {FakeService::json(200, R"({"data":[{"id":"o1","name":"A"}]})")});
        const int total = 3;
        m_service->on("GET", "/api/organizations/o1/conversations", [total](const FakeService::Request &) {
            return FakeService::json(200,
                QStringLiteral(R"({"data":[{"id":"c1","unreadCount":%1},{"id":"c2","unreadCount":2}]})")
                    .arg(total)
                    .toUtf8());
        });
        ChatStatusContext *chat = ChatStatusContext::instance();
        signIn();
        // The total is the sum of unreadCount over the conversations: 3 + 2 = 5.
        QTRY_COMPARE(chat->totalUnread(), 5);
        // Registering this route again replaces the answer with a failing one, so the refresh
        // below hits an error.
        m_service->on("GET", "/api/organizations/o1/conversations", {FakeService::json(500, "{}")});
        marevo::test::await(chat->refresh());
        QCOMPARE(chat->totalUnread(), 5); // a failure keeps the badge
    }
};

QTEST_MAIN(TestState)
#include "tst_state.moc"
