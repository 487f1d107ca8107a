/*
 * Drives the organization, member, feature, chat and WebSocket routes of one running service,
 * started once for the whole class and seeded with demo data, through ServiceTestBase's call and
 * tokenFor helpers and its movable clock. Seed handles name the demo accounts by role and the demo
 * organizations and conversations by short names, resolved through SeedContext. Tests that change
 * data build their own accounts with freshAccount and their own organization with team(), writing
 * straight to the database. Because the service and its data persist from test to test, this keeps
 * the seeded expectations valid. After every test, cleanup waits until the hub holds no socket, so
 * socket counts start from zero.
 */
#include "ServiceTestBase.h"

#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "chat/ChatModule.h"
#include "chat/Conversations.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "organizations/OrganizationMembers.h"
#include "organizations/OrganizationRecords.h"
#include "organizations/OrganizationsModule.h"
#include "seed/SeedContext.h"
#include "ws/WebSocketHub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWebSocket>

namespace {
// These error texts are compared verbatim with what the service answers for an expired session and
// for a request without a token.
const QString sessionExpired = QStringLiteral("Sesión expirada, inicia sesión de nuevo");
const QString signInFirst = QStringLiteral("Inicia sesión para continuar");

// Text that is not a JSON object gives an empty object.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString organizationId(const QString &handle)
{
    // "ninguna" maps to a fixed id that belongs to no seeded organization and is used for the
    // not-found cases. Every other handle is resolved by SeedContext.
    return handle == u"ninguna" ? QStringLiteral("00000000-0000-0000-0000-000000000000")
                                : SeedContext::organizationId(handle);
}

QString conversationId(const QString &handle)
{
    return SeedContext::id(QStringLiteral("conversation/") + handle);
}

QByteArray conversationsPath(const QString &organization)
{
    return "/api/organizations/" + organizationId(organization).toUtf8() + "/conversations";
}

QByteArray messagesPath(const QString &organization, const QString &conversation)
{
    return conversationsPath(organization) + '/' + conversationId(conversation).toUtf8() + "/messages";
}

// "slug role memberCount features", the features as "key:0/1" in key order, or "-" when the
// record leaves the map out (a null or empty map would read differently).
QString summary(const QJsonObject &organization)
{
    QString features = QStringLiteral("-");
    if (organization.contains(QStringLiteral("enabledFeatures"))) {
        QStringList pairs;
        const QJsonObject map = organization.value(QStringLiteral("enabledFeatures")).toObject();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            pairs.append(it.key() + (it.value().toBool() ? QStringLiteral(":1") : QStringLiteral(":0")));
        features = pairs.join(u' ');
    }
    return QStringLiteral("%1 %2 %3 %4")
        .arg(organization.value(QStringLiteral("slug")).toString(),
            organization.value(QStringLiteral("role")).toString())
        .arg(organization.value(QStringLiteral("memberCount")).toInt())
        .arg(features);
}
} // namespace

class TestServiceOrgs : public ServiceTestBase
{
    Q_OBJECT

private:
    // Numbers the fresh accounts so each email is distinct. The counter is never reset, which
    // keeps emails unique across the whole run against the one persistent service.
    int m_accounts = 0;

    // A new account that belongs to no organization, signed in; its id goes to `userId`.
    QByteArray freshAccount(QString *userId = nullptr)
    {
        // The account is inserted directly, bypassing the registration route, and its session is
        // opened through the token store rather than by a login.
        UserRecord user;
        user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        user.email = QStringLiteral("persona%1@ejemplo.org").arg(++m_accounts);
        user.firstName = QStringLiteral("Ana");
        user.lastName = QStringLiteral("Pérez");
        user.role = QStringLiteral("user");
        m_service->core().context().users.insert(user, "sin-contraseña", m_service->now());
        if (userId)
            *userId = user.id;
        return m_service->core().context().tokens.startSession(user.id).accessToken.toUtf8();
    }

    // An organization of its own with one fresh account in each role, plus an outsider; the
    // tokens by role ("outsider", and "anonymous" with none).
    struct Team
    {
        QString id;
        // Keyed by role name, with "outsider" as an account that never joins. Only tokens also has
        // "anonymous", mapped to an empty token that the tests expect to be answered as
        // unauthenticated.
        QHash<QString, QString> userIds;
        QHash<QString, QByteArray> tokens;
        // `rest` is appended as given, so it must start with '/' when non-empty.
        QByteArray path(const QByteArray &rest = {}) const
        {
            return "/api/organizations/" + id.toUtf8() + rest;
        }
    };
    // The admin account is passed to create as the creator, and the other four roles are added
    // afterwards, giving a team of five members with the outsider left out. A random Id128 slug,
    // 32 hex digits, keeps repeated teams from colliding on the unique slug. fromCode is
    // dereferenced because every code listed is a known role.
    Team team()
    {
        Team t;
        for (const char *role : {"admin", "manager", "contributor", "member", "viewer", "outsider"}) {
            QString userId;
            t.tokens.insert(QLatin1String(role), freshAccount(&userId));
            t.userIds.insert(QLatin1String(role), userId);
        }
        t.tokens.insert(QStringLiteral("anonymous"), QByteArray());
        Database &db = m_service->core().database();
        t.id = OrganizationRecords(db).create(QStringLiteral("Equipo"),
            QUuid::createUuid().toString(QUuid::Id128), QString(), t.userIds.value(QStringLiteral("admin")),
            m_service->now());
        OrganizationMembers members(db);
        for (const char *role : {"manager", "contributor", "member", "viewer"})
            members.add(t.id, t.userIds.value(QLatin1String(role)), *OrgRoles::fromCode(QLatin1String(role)),
                m_service->now());
        return t;
    }
    int memberCount(const QString &organizationId)
    {
        // Counting in the database, apart from the API, lets refused requests be checked for
        // leaving no trace.
        return m_service->core()
            .database()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM organization_members WHERE organization_id = ?"),
                {organizationId})
            .toInt();
    }

    // The caller's conversations in the organization; empty when the request failed.
    QJsonArray conversations(const QString &organization, const QByteArray &bearer)
    {
        const auto reply = call("GET", conversationsPath(organization), bearer);
        // Any non-200 answer gives an empty array, so unreadIn returns -1 both when the request
        // fails and when the conversation is absent.
        return reply.status == 200 ? reply.json().value(QStringLiteral("data")).toArray() : QJsonArray();
    }

    // -1 when the conversation is not in the caller's list.
    int unreadIn(const QString &organization, const QString &conversation, const QByteArray &bearer)
    {
        for (const QJsonValue &value : conversations(organization, bearer)) {
            if (value[QStringLiteral("id")].toString() == conversationId(conversation))
                return value[QStringLiteral("unreadCount")].toInt();
        }
        return -1;
    }

    int messageCount()
    {
        // This counts messages in every organization. A refused post must leave the total
        // unchanged.
        return m_service->core().database().scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt();
    }

    QUrl socketUrl(const QByteArray &token) const
    {
        // The http scheme of the base URL becomes ws, and the token travels as a query parameter
        // on /api/ws.
        QString base = m_service->core().baseUrl();
        base.replace(QStringLiteral("http:"), QStringLiteral("ws:"));
        return QUrl(base + QStringLiteral("/api/ws?token=") + QString::fromUtf8(token));
    }

    // Opens a socket and waits until the hub has taken it in.
    bool connectSocket(QWebSocket &socket, const QByteArray &token)
    {
        // The spy exists before the socket opens, so the hub's clientConnected cannot fire unseen.
        // The wait gives up after 10 seconds. The spy counts any client joining, not this socket
        // in particular.
        QSignalSpy joined(&m_service->core().context().hub, &WebSocketHub::clientConnected);
        socket.open(socketUrl(token));
        return joined.wait(10000);
    }

    // Sends {"event":"ping"} and waits for the answer; frames reach a socket in the order they
    // were sent, so anything published earlier has arrived by then.
    bool pingRoundTrip(QWebSocket &socket, QSignalSpy &frames)
    {
        // Scanning starts at the frames recorded before this call, so only newer frames are
        // searched for the pong. Other frames are skipped but stay in the spy, which lets callers
        // count them afterwards. The loop returns false if 10 seconds pass without a new frame.
        qsizetype checked = frames.size();
        socket.sendTextMessage(QStringLiteral("{\"event\":\"ping\"}"));
        for (;;) {
            for (; checked < frames.size(); ++checked) {
                if (parse(frames[checked][0].toString()).value(QStringLiteral("event")).toString() == u"pong")
                    return true;
            }
            if (!frames.wait(10000))
                return false;
        }
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void organizationList_data();
    void organizationList();
    void createOrganization();
    void createOrganizationRefused_data();
    void createOrganizationRefused();
    void slugFromName_data();
    void slugFromName();
    void organizationAccess_data();
    void organizationAccess();
    void roleMatrix_data();
    void roleMatrix();
    void createAtTheLimits();
    void updateOrganization();
    void demoMembers();
    void addMember_data();
    void addMember();
    void removeMember_data();
    void removeMember();
    void saveFeaturesRefused_data();
    void saveFeaturesRefused();
    void featuresStoredAsSent();

    void conversationUnreadCounts_data();
    void conversationUnreadCounts();
    void chatFeatureSwitch_data();
    void chatFeatureSwitch();
    void postMessageRefused_data();
    void postMessageRefused();
    void postedMessageReachesOtherParticipants();

    void webSocketRefusesExpiredToken();
    void keepAliveKeepsAnsweringSockets();
    void keepAliveDropsSilentSocket();
};

void TestServiceOrgs::initTestCase()
{
    // One service serves every test in the class; it is stopped only in cleanupTestCase.
    QVERIFY(startService());
}

void TestServiceOrgs::cleanupTestCase()
{
    stopService();
}

// Sockets a test leaves behind are gone before the next one counts connections.
void TestServiceOrgs::cleanup()
{
    // Closing is noticed by the server asynchronously, so the count is polled for up to 10
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->core().context().hub.connectionCount(), 0, 10000);
}

void TestServiceOrgs::organizationList_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("expected");
    // Each line is in summary's shape. The church has five members and a map holding only
    // seminary, the ministry's map lists every key, and the seminary has no map, shown as "-".
    const auto church = [](const char *role) {
        return QStringLiteral("iglesia-comunidad-de-gracia %1 5 seminary:1").arg(QLatin1String(role));
    };
    const auto ministry = [](const char *role) {
        return QStringLiteral("ministerio-juvenil-nueva-generacion %1 3 aiAssistant:0 bible:1 chat:1 "
                              "documents:0 pastoral:0 people:0 seminary:0 worship:1 worshipMedia:0")
            .arg(QLatin1String(role));
    };
    const auto seminary = [](const char *role) {
        return QStringLiteral("seminario-biblico-monte-sion %1 3 -").arg(QLatin1String(role));
    };
    QTest::newRow("three organizations, three roles, by name")
        << "admin" << QStringList {church("admin"), ministry("member"), seminary("admin")};
    QTest::newRow("member of all three")
        << "member" << QStringList {church("member"), ministry("contributor"), seminary("member")};
    QTest::newRow("admin of three, manager of another")
        << "manager"
        << QStringList {church("manager"), ministry("admin"),
               QStringLiteral("mision-camino-de-vida admin 2 -"),
               QStringLiteral("red-de-oracion-emanuel admin 1 -")};
    QTest::newRow("one organization") << "viewer" << QStringList {church("viewer")};
    // "staff" and "nuevo" belong to no organization, so both get an empty list rather than an
    // error.
    QTest::newRow("none") << "staff" << QStringList {};
    QTest::newRow("a newcomer, in none") << "nuevo" << QStringList {};
}

void TestServiceOrgs::organizationList()
{
    QFETCH(QString, user);
    QFETCH(QStringList, expected);
    const auto reply = call("GET", "/api/organizations", tokenFor(user));
    QCOMPARE(reply.status, 200);
    const QJsonArray list = reply.json().value(QStringLiteral("data")).toArray();
    QStringList actual;
    for (const QJsonValue &organization : list)
        actual.append(summary(organization.toObject()));
    // The whole list is compared, so both the order by organization name and each caller's role
    // per organization are checked.
    QCOMPARE(actual, expected);
}

void TestServiceOrgs::createOrganization()
{
    QString userId;
    const QByteArray creator = freshAccount(&userId);
    // The name and description carry blanks at both ends and must come back trimmed.
    const auto created = call("POST", "/api/organizations", creator,
        json({{QStringLiteral("name"), QStringLiteral("  Misión Ágape & Vida!  ")},
            {QStringLiteral("description"), QStringLiteral("  Una misión urbana. ")}}));
    QCOMPARE(created.status, 201);
    const QJsonObject record = created.data();
    QCOMPARE(record.value(QStringLiteral("name")).toString(), QStringLiteral("Misión Ágape & Vida!"));
    // Without a slug the service takes the one the client proposes for the name.
    QCOMPARE(record.value(QStringLiteral("slug")).toString(), QStringLiteral("mision-agape-vida"));
    QCOMPARE(record.value(QStringLiteral("description")).toString(), QStringLiteral("Una misión urbana."));
    QCOMPARE(record.value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
    QCOMPARE(record.value(QStringLiteral("memberCount")).toInt(), 1);
    QVERIFY(record.value(QStringLiteral("logoUrl")).isNull());
    QVERIFY(!record.contains(QStringLiteral("enabledFeatures")));
    const QString id = record.value(QStringLiteral("id")).toString();
    QCOMPARE(m_service->core().context().organizations.roleOf(userId, id), OrgRole::Admin);

    const auto second = call("POST", "/api/organizations", creator,
        json({{QStringLiteral("name"), QStringLiteral("Iglesia Bautista Central")},
            {QStringLiteral("slug"), QStringLiteral("iglesia-bautista-central")},
            {QStringLiteral("description"), QStringLiteral("")}}));
    QCOMPARE(second.status, 201);
    // An empty description is stored as null, not as an empty text.
    QVERIFY(second.data().value(QStringLiteral("description")).isNull());

    // Both are the creator's, by name; the record read back is the one the creation answered.
    const QJsonArray list
        = call("GET", "/api/organizations", creator).json()[QStringLiteral("data")].toArray();
    // The list is ordered by name, so "Iglesia Bautista Central" comes first and the organization
    // created earlier is second.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].toObject(), second.data());
    QCOMPARE(list[1].toObject(), record);
    const auto read = call("GET", "/api/organizations/" + id.toUtf8(), creator);
    QCOMPARE(read.status, 200);
    QCOMPARE(read.data(), record);

    // The seeded admin belongs to none of this account's organizations, so the answer is 403 even
    // though the organization exists.
    const auto outsider = call("GET", "/api/organizations/" + id.toUtf8(), tokenFor(QStringLiteral("admin")));
    QCOMPARE(outsider.status, 403);
    QCOMPARE(outsider.error(), OrganizationAccess::notAMember);
}

void TestServiceOrgs::createOrganizationRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // The rows pin the limits: a 121-character name, a 61-character slug and a 1001-character
    // description are refused. A slug must be lowercase with single hyphens, and a taken slug
    // gives 409 instead of 422.
    QTest::newRow("no name") << QByteArray("{\"slug\":\"mi-iglesia\"}") << 422
                             << OrganizationsModule::nameRequired;
    QTest::newRow("blank name") << QByteArray("{\"name\":\"   \"}") << 422
                                << OrganizationsModule::nameRequired;
    QTest::newRow("name not a text") << QByteArray("{\"name\":42}") << 422
                                     << OrganizationsModule::nameRequired;
    QTest::newRow("name too long") << "{\"name\":\"" + QByteArray(121, 'a') + "\"}" << 422
                                   << OrganizationsModule::nameTooLong;
    QTest::newRow("slug with capitals and blanks")
        << QByteArray("{\"name\":\"Mi iglesia\",\"slug\":\"Mi Iglesia\"}") << 422
        << OrganizationsModule::slugInvalid;
    QTest::newRow("slug with a double hyphen")
        << QByteArray("{\"name\":\"Mi iglesia\",\"slug\":\"mi--iglesia\"}") << 422
        << OrganizationsModule::slugInvalid;
    // The name is present, but nothing of it survives slugging, so the refusal is about the slug
    // rather than the name.
    QTest::newRow("name that gives no slug")
        << QByteArray("{\"name\":\"¡¿?!\"}") << 422 << OrganizationsModule::slugInvalid;
    QTest::newRow("slug too long") << "{\"name\":\"Mi iglesia\",\"slug\":\"" + QByteArray(61, 'a') + "\"}"
                                   << 422 << OrganizationsModule::slugTooLong;
    QTest::newRow("description too long")
        << "{\"name\":\"Mi iglesia\",\"description\":\"" + QByteArray(1001, 'd') + "\"}" << 422
        << OrganizationsModule::descriptionTooLong;
    QTest::newRow("slug taken") << QByteArray("{\"name\":\"Otra\",\"slug\":\"iglesia-comunidad-de-gracia\"}")
                                << 409 << OrganizationsModule::slugTaken;
}

void TestServiceOrgs::createOrganizationRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    Database &db = m_service->core().database();
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM organizations")).toInt();
    // A new account per row means no membership left by an earlier row can affect the outcome. The
    // organization count must be the same before and after.
    const auto reply = call("POST", "/api/organizations", freshAccount(), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM organizations")).toInt(), before);
}

void TestServiceOrgs::slugFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("slug");
    // Accents are stripped and ñ becomes n. Any run of other characters becomes one hyphen, and
    // hyphens at either end go. For example, "  --¡Hola!--  mundo--" becomes "hola-mundo".
    QTest::newRow("plain words") << "Iglesia Bautista Central"
                                 << "iglesia-bautista-central";
    QTest::newRow("accents, ampersand, closing mark") << "Misión Ágape & Vida!"
                                                      << "mision-agape-vida";
    QTest::newRow("ñ keeps its letter, digits stay") << "Año 2025: Niños"
                                                     << "ano-2025-ninos";
    QTest::newRow("edges and runs") << "  --¡Hola!--  mundo--"
                                    << "hola-mundo";
}

void TestServiceOrgs::slugFromName()
{
    QFETCH(QString, name);
    QFETCH(QString, slug);
    QCOMPARE(OrganizationRecords::slugFromName(name), slug);
    // Every generated slug must also pass the same validation that a slug sent by a client goes
    // through.
    QVERIFY(OrganizationRecords::isValidSlug(slug));
}

void TestServiceOrgs::organizationAccess_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<bool>("conversations");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // The bool chooses between the organization itself and its conversations, and both expect the
    // same answers. Without a token the answer is 401 before any lookup, an unknown id is 404 even
    // for an admin, and a non-member gets 403.
    QTest::newRow("member reads the organization") << "viewer"
                                                   << "iglesia" << false << 200 << QString();
    QTest::newRow("not a member") << "viewer"
                                  << "seminario" << false << 403 << OrganizationAccess::notAMember;
    QTest::newRow("unknown organization")
        << "admin"
        << "ninguna" << false << 404 << OrganizationAccess::organizationNotFound;
    QTest::newRow("no token") << ""
                              << "iglesia" << false << 401 << signInFirst;
    QTest::newRow("member reads the conversations") << "viewer"
                                                    << "iglesia" << true << 200 << QString();
    QTest::newRow("conversations of another organization")
        << "manager"
        << "seminario" << true << 403 << OrganizationAccess::notAMember;
    QTest::newRow("conversations of an unknown organization")
        << "admin"
        << "ninguna" << true << 404 << OrganizationAccess::organizationNotFound;
    QTest::newRow("conversations without a token") << ""
                                                   << "iglesia" << true << 401 << signInFirst;
}

void TestServiceOrgs::organizationAccess()
{
    QFETCH(QString, user);
    QFETCH(QString, organization);
    QFETCH(bool, conversations);
    QFETCH(int, status);
    QFETCH(QString, error);
    const QByteArray path = conversations ? conversationsPath(organization)
                                          : "/api/organizations/" + organizationId(organization).toUtf8();
    const auto reply = call("GET", path, user.isEmpty() ? QByteArray() : tokenFor(user));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    if (status == 200 && !conversations) {
        QCOMPARE(reply.data().value(QStringLiteral("id")).toString(), organizationId(organization));
        // The only row reaching here is the viewer reading the church, where the seeded viewer's
        // role is "viewer".
        QCOMPARE(reply.data().value(QStringLiteral("role")).toString(), user);
    }
}

void TestServiceOrgs::roleMatrix_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // Each endpoint with the lowest role it admits and what it answers then.
    const QList<std::tuple<QString, QString, int>> endpoints {
        {QStringLiteral("read"), QStringLiteral("viewer"), 200},
        {QStringLiteral("edit"), QStringLiteral("manager"), 200},
        {QStringLiteral("members"), QStringLiteral("viewer"), 200},
        {QStringLiteral("add member"), QStringLiteral("manager"), 201},
        {QStringLiteral("remove member"), QStringLiteral("manager"), 204},
        {QStringLiteral("features"), QStringLiteral("admin"), 200},
        {QStringLiteral("billing"), QStringLiteral("viewer"), 200},
        {QStringLiteral("checkout"), QStringLiteral("admin"), 200},
    };
    // The rows form 8 endpoints times 7 callers, 56 in all. Anonymous always gets 401 and the
    // outsider 403 notAMember. A member below the endpoint's minimum, as decided by atLeast, gets
    // 403 forbidden, and everyone else gets the endpoint's success status, for example 201 for
    // "add member as admin".
    for (const auto &[endpoint, minimum, allowed] : endpoints) {
        for (const QString &caller : {QStringLiteral("viewer"), QStringLiteral("member"),
                 QStringLiteral("contributor"), QStringLiteral("manager"), QStringLiteral("admin"),
                 QStringLiteral("outsider"), QStringLiteral("anonymous")}) {
            int status = allowed;
            QString error;
            if (caller == u"anonymous") {
                status = 401;
                error = signInFirst;
            } else if (caller == u"outsider") {
                status = 403;
                error = OrganizationAccess::notAMember;
            } else if (!OrgRoles::atLeast(*OrgRoles::fromCode(caller), *OrgRoles::fromCode(minimum))) {
                status = 403;
                error = ApiErrors::forbidden;
            }
            QTest::addRow("%s as %s", qPrintable(endpoint), qPrintable(caller))
                << endpoint << caller << status << error;
        }
    }
}

void TestServiceOrgs::roleMatrix()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, caller);
    QFETCH(int, status);
    QFETCH(QString, error);
    // A new team and newcomer per row keep a removal or an edit from one row out of the next.
    const Team t = team();
    QString newcomer;
    freshAccount(&newcomer);
    const QHash<QString, std::tuple<QByteArray, QByteArray, QJsonObject>> requests {
        {QStringLiteral("read"), {"GET", t.path(), {}}},
        {QStringLiteral("edit"),
            {"PATCH", t.path(), {{QStringLiteral("name"), QStringLiteral("Equipo nuevo")}}}},
        {QStringLiteral("members"), {"GET", t.path("/members"), {}}},
        {QStringLiteral("add member"),
            {"POST", t.path("/members"),
                {{QStringLiteral("userId"), newcomer}, {QStringLiteral("role"), QStringLiteral("member")}}}},
        {QStringLiteral("remove member"),
            {"DELETE", t.path("/members/" + t.userIds.value(QStringLiteral("member")).toUtf8()), {}}},
        {QStringLiteral("features"), {"PATCH", t.path("/features"), {{QStringLiteral("chat"), false}}}},
        {QStringLiteral("billing"), {"GET", t.path("/billing"), {}}},
        {QStringLiteral("checkout"),
            {"POST", t.path("/billing/checkout"), {{QStringLiteral("plan"), QStringLiteral("ministerio")}}}},
    };
    // value() returns the tuple by value; binding it with const auto& keeps that temporary alive
    // for the rest of the function.
    const auto &[method, path, body] = requests.value(endpoint);
    Database &db = m_service->core().database();
    // The state holds the member count, the name joined with the feature map ('-' when none is
    // stored) and the checkout count. "remove member" takes the count from 5 to 4, "features"
    // replaces '-', and "checkout" adds a row.
    const auto state = [&] {
        return QStringList {QString::number(memberCount(t.id)),
            db.scalar(QStringLiteral(
                          "SELECT name || coalesce(enabled_features, '-') FROM organizations WHERE id = ?"),
                  {t.id})
                .toString(),
            db.scalar(
                  QStringLiteral("SELECT COUNT(*) FROM billing_checkouts WHERE organization_id = ?"), {t.id})
                .toString()};
    };
    const QStringList before = state();
    const auto reply = call(method, path, t.tokens.value(caller), body.isEmpty() ? QByteArray() : json(body));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    // A refusal must leave all three unchanged, while a successful write must change at least one.
    // A successful GET is not checked.
    if (!error.isEmpty())
        QCOMPARE(state(), before);
    else if (method != "GET")
        QVERIFY(state() != before);
}

void TestServiceOrgs::createAtTheLimits()
{
    const QByteArray token = freshAccount();
    // 120 characters, whose slug would be longer than 60: cut there, the hyphen left at the end
    // dropped.
    const QString name = QStringLiteral("Iglesia ") + QString(51, u'a') + u' ' + QString(60, u'b');
    QCOMPARE(name.size(), 120);
    const auto created = call("POST", "/api/organizations", token, json({{QStringLiteral("name"), name}}));
    QCOMPARE(created.status, 201);
    QCOMPARE(created.data().value(QStringLiteral("name")).toString(), name);
    QCOMPARE(created.data().value(QStringLiteral("slug")).toString(),
        QStringLiteral("iglesia-") + QString(51, u'a'));

    // Exactly 60 characters, ending in a digit, shows that the limit is inclusive.
    const QString sixty = QString(59, u'z') + u'1';
    const auto longest = call("POST", "/api/organizations", token,
        json({{QStringLiteral("name"), QStringLiteral("Otra")}, {QStringLiteral("slug"), sixty}}));
    QCOMPARE(longest.status, 201);
    QCOMPARE(longest.data().value(QStringLiteral("slug")).toString(), sixty);
}

void TestServiceOrgs::updateOrganization()
{
    const Team t = team();
    const QByteArray manager = t.tokens.value(QStringLiteral("manager"));
    // Finding the team in the manager's own list shows that what an update answers is what is
    // stored and listed afterwards.
    const auto listed = [&] {
        for (const QJsonValue &value :
            call("GET", "/api/organizations", manager).json().value(QStringLiteral("data")).toArray()) {
            if (value[QStringLiteral("id")].toString() == t.id)
                return value.toObject();
        }
        return QJsonObject();
    };

    auto reply = call("PATCH", t.path(), manager,
        json({{QStringLiteral("name"), QStringLiteral("  Iglesia del Camino ")},
            {QStringLiteral("description"), QStringLiteral("  Una iglesia en el barrio. ")}}));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data().value(QStringLiteral("name")).toString(), QStringLiteral("Iglesia del Camino"));
    QCOMPARE(reply.data().value(QStringLiteral("description")).toString(),
        QStringLiteral("Una iglesia en el barrio."));
    QCOMPARE(reply.data(), listed());

    // Left out: kept.
    reply = call("PATCH", t.path(), manager, json({{QStringLiteral("name"), QStringLiteral("Camino")}}));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data().value(QStringLiteral("description")).toString(),
        QStringLiteral("Una iglesia en el barrio."));

    // Null and empty clear it.
    for (const QJsonValue &cleared : {QJsonValue(QJsonValue::Null), QJsonValue(QStringLiteral("  "))}) {
        // The description is set again before each clearing, so both null and blanks are seen
        // removing a real value.
        call("PATCH", t.path(), manager,
            json({{QStringLiteral("name"), QStringLiteral("Camino")},
                {QStringLiteral("description"), QStringLiteral("algo")}}));
        reply = call("PATCH", t.path(), manager,
            json({{QStringLiteral("name"), QStringLiteral("Camino")},
                {QStringLiteral("description"), cleared}}));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.data().value(QStringLiteral("description")).isNull());
        QCOMPARE(reply.data(), listed());
    }

    // Refusals change nothing.
    const QList<QPair<QJsonObject, QString>> refused {
        {{{QStringLiteral("name"), QStringLiteral("   ")}}, OrganizationsModule::nameRequired},
        {{{QStringLiteral("description"), QStringLiteral("x")}}, OrganizationsModule::nameRequired},
        {{{QStringLiteral("name"), QString(121, u'n')}}, OrganizationsModule::nameTooLong},
        {{{QStringLiteral("name"), QStringLiteral("Camino")},
             {QStringLiteral("description"), QString(1001, u'd')}},
            OrganizationsModule::descriptionTooLong},
    };
    const QJsonObject before = listed();
    for (const auto &[body, error] : refused) {
        reply = call("PATCH", t.path(), manager, json(body));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.error(), error);
    }
    // The record is compared once after all four refusals, so none of them may have written
    // anything.
    QCOMPARE(listed(), before);
}

void TestServiceOrgs::demoMembers()
{
    const auto reply
        = call("GET", "/api/organizations/" + organizationId(QStringLiteral("iglesia")).toUtf8() + "/members",
            tokenFor(QStringLiteral("viewer")));
    QCOMPARE(reply.status, 200);
    QStringList lines;
    for (const QJsonValue &value : reply.json().value(QStringLiteral("data")).toArray()) {
        const QJsonObject member = value.toObject();
        // Exactly these five keys, in QJsonObject's sorted order. Any other field of the account
        // appearing in the answer makes the test fail.
        QCOMPARE(member.keys(),
            (QStringList {QStringLiteral("email"), QStringLiteral("firstName"), QStringLiteral("id"),
                QStringLiteral("lastName"), QStringLiteral("role")}));
        // The id must be the seeded account named by the local part of the email.
        QCOMPARE(member.value(QStringLiteral("id")).toString(),
            SeedContext::userId(member.value(QStringLiteral("email")).toString().section(u'@', 0, 0)));
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(member.value(QStringLiteral("role")).toString(),
                             member.value(QStringLiteral("firstName")).toString(),
                             member.value(QStringLiteral("lastName")).toString(),
                             member.value(QStringLiteral("email")).toString()));
    }
    QCOMPARE(lines,
        (QStringList {QStringLiteral("admin Laura Méndez admin@marevo.test"),
            QStringLiteral("manager Carlos Ramírez manager@marevo.test"),
            QStringLiteral("contributor Sofía Herrera contributor@marevo.test"),
            QStringLiteral("member Miguel Torres member@marevo.test"),
            QStringLiteral("viewer Elena Castillo viewer@marevo.test")}));
}

void TestServiceOrgs::addMember_data()
{
    QTest::addColumn<QString>("caller");
    // "new" a fresh account, "member" one already in, "nobody" an id no account has, "" none sent.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QJsonValue>("role");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    const QJsonValue viewer(QStringLiteral("viewer"));
    const QJsonValue admin(QStringLiteral("admin"));
    QTest::newRow("a manager adds a manager")
        << "manager"
        << "new" << QJsonValue(QStringLiteral("manager")) << 201 << QString();
    QTest::newRow("an admin grants admin") << "admin"
                                           << "new" << admin << 201 << QString();
    QTest::newRow("a manager cannot grant admin")
        << "manager"
        << "new" << admin << 403 << OrganizationsModule::onlyAdminGrantsAdmin;
    QTest::newRow("unknown user") << "admin"
                                  << "nobody" << viewer << 404 << OrganizationsModule::userNotFound;
    QTest::newRow("already a member") << "manager"
                                      << "member" << viewer << 409 << OrganizationsModule::alreadyMember;
    QTest::newRow("no user") << "admin"
                             << "" << viewer << 422 << OrganizationsModule::userIdRequired;
    QTest::newRow("unknown role") << "admin"
                                  << "new" << QJsonValue(QStringLiteral("owner")) << 422
                                  << OrganizationsModule::roleInvalid;
    QTest::newRow("role in capitals")
        << "admin"
        << "new" << QJsonValue(QStringLiteral("Viewer")) << 422 << OrganizationsModule::roleInvalid;
    QTest::newRow("no role") << "admin"
                             << "new" << QJsonValue(QJsonValue::Undefined) << 422
                             << OrganizationsModule::roleInvalid;
}

void TestServiceOrgs::addMember()
{
    QFETCH(QString, caller);
    QFETCH(QString, user);
    QFETCH(QJsonValue, role);
    QFETCH(int, status);
    QFETCH(QString, error);
    const Team t = team();
    QString userId;
    if (user == u"new")
        freshAccount(&userId);
    else if (user == u"member")
        userId = t.userIds.value(QStringLiteral("member"));
    else if (user == u"nobody")
        userId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject body;
    if (!userId.isEmpty())
        body.insert(QStringLiteral("userId"), QStringLiteral(" ") + userId + QStringLiteral(" "));
    if (!role.isUndefined())
        body.insert(QStringLiteral("role"), role);
    const int before = memberCount(t.id);
    const auto reply = call("POST", t.path("/members"), t.tokens.value(caller), json(body));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    if (status != 201) {
        QCOMPARE(memberCount(t.id), before);
        return;
    }
    QCOMPARE(reply.data().value(QStringLiteral("id")).toString(), userId);
    // The role must come back exactly as sent. Together with the "role in capitals" row, this
    // shows role codes are case-sensitive.
    QCOMPARE(reply.data().value(QStringLiteral("role")), role);
    QCOMPARE(reply.data().value(QStringLiteral("firstName")).toString(), QStringLiteral("Ana"));
    // The new member is in the list as the answer showed them, and may act with the role.
    bool listed = false;
    // The whole answered object must appear unchanged in the list that a viewer reads.
    for (const QJsonValue &value : call("GET", t.path("/members"), t.tokens.value(QStringLiteral("viewer")))
                                       .json()[QStringLiteral("data")]
                                       .toArray())
        listed = listed || value.toObject() == reply.data();
    QVERIFY(listed);
    // Both sides are optionals, so a missing membership fails here instead of comparing an empty
    // role.
    QCOMPARE(
        m_service->core().context().organizations.roleOf(userId, t.id), OrgRoles::fromCode(role.toString()));
}

void TestServiceOrgs::removeMember_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("target");
    // Accounts made admins of the team besides its creator.
    QTest::addColumn<int>("extraAdmins");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("the last admin, by themselves") << "admin"
                                                   << "admin" << 0 << 409 << OrganizationsModule::lastAdmin;
    QTest::newRow("another admin while one remains") << "admin"
                                                     << "extra" << 1 << 204 << QString();
    QTest::newRow("an admin leaves while another remains") << "admin"
                                                           << "admin" << 1 << 204 << QString();
    QTest::newRow("an admin removes a manager") << "admin"
                                                << "manager" << 0 << 204 << QString();
    QTest::newRow("a manager removes a contributor") << "manager"
                                                     << "contributor" << 0 << 204 << QString();
    QTest::newRow("a manager removes a viewer") << "manager"
                                                << "viewer" << 0 << 204 << QString();
    QTest::newRow("a manager cannot remove a manager")
        << "manager"
        << "manager" << 0 << 403 << OrganizationsModule::onlyAdminRemovesManagers;
    // An extra admin is present so that the refusal can only come from the rank rule, not from the
    // last-admin rule.
    QTest::newRow("a manager cannot remove an admin")
        << "manager"
        << "admin" << 1 << 403 << OrganizationsModule::onlyAdminRemovesManagers;
    QTest::newRow("not a member") << "admin"
                                  << "outsider" << 0 << 404 << OrganizationsModule::memberNotFound;
    QTest::newRow("no such account") << "admin"
                                     << "nobody" << 0 << 404 << OrganizationsModule::memberNotFound;
}

void TestServiceOrgs::removeMember()
{
    QFETCH(QString, caller);
    QFETCH(QString, target);
    QFETCH(int, extraAdmins);
    QFETCH(int, status);
    QFETCH(QString, error);
    const Team t = team();
    QString extra;
    // Only 0 or 1 extra admin is used; with more, `extra` would hold just the last one made.
    for (int i = 0; i < extraAdmins; ++i) {
        freshAccount(&extra);
        OrganizationMembers(m_service->core().database()).add(t.id, extra, OrgRole::Admin, m_service->now());
    }
    // "extra" names the added admin and "nobody" an id no account has. Every other target is the
    // team's account of that role; "outsider" exists but is not a member.
    const QString targetId = target == u"extra" ? extra
        : target == u"nobody"                   ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                : t.userIds.value(target);
    const int before = memberCount(t.id);
    const auto reply = call("DELETE", t.path("/members/" + targetId.toUtf8()), t.tokens.value(caller));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    QCOMPARE(memberCount(t.id), status == 204 ? before - 1 : before);
    // Only a refused removal of a real member leaves a role behind. The outsider and an unknown id
    // hold none either way.
    QCOMPARE(m_service->core().context().organizations.roleOf(targetId, t.id).has_value(),
        status != 204 && target != u"outsider" && target != u"nobody");
    // Whatever happened, the organization keeps an admin.
    QVERIFY(OrganizationMembers(m_service->core().database()).adminCount(t.id) >= 1);
}

void TestServiceOrgs::saveFeaturesRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // One unknown key rejects the whole body, even next to a valid one. Keys are case-sensitive,
    // values must be JSON booleans, and anything but an object body, including none, is refused.
    QTest::newRow("unknown key") << QByteArray(R"({"chat":false,"payments":true})")
                                 << OrganizationsModule::featureUnknown;
    QTest::newRow("key in another case")
        << QByteArray(R"({"Chat":false})") << OrganizationsModule::featureUnknown;
    QTest::newRow("a text") << QByteArray(R"({"chat":"false"})") << OrganizationsModule::featureNotBoolean;
    QTest::newRow("a number") << QByteArray(R"({"worship":0})") << OrganizationsModule::featureNotBoolean;
    QTest::newRow("null") << QByteArray(R"({"seminary":null})") << OrganizationsModule::featureNotBoolean;
    QTest::newRow("a list") << QByteArray(R"([{"chat":false}])") << OrganizationsModule::featuresInvalid;
    QTest::newRow("no body") << QByteArray() << OrganizationsModule::featuresInvalid;
}

void TestServiceOrgs::saveFeaturesRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    const Team t = team();
    OrganizationRecords organizations(m_service->core().database());
    // A stored map is set first, so the check shows that a refusal leaves an existing map intact,
    // not merely absent.
    organizations.setEnabledFeatures(t.id, {{QStringLiteral("people"), true}}, m_service->now());
    const auto reply = call("PATCH", t.path("/features"), t.tokens.value(QStringLiteral("admin")), body);
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.error(), error);
    QCOMPARE(
        organizations.enabledFeatures(t.id), std::optional(QJsonObject {{QStringLiteral("people"), true}}));
}

void TestServiceOrgs::featuresStoredAsSent()
{
    const Team t = team();
    const QByteArray admin = t.tokens.value(QStringLiteral("admin"));
    const QByteArray viewer = t.tokens.value(QStringLiteral("viewer"));
    const QByteArray songs = t.path("/worship/songs");
    // No map yet: the defaults, worship on.
    QCOMPARE(call("GET", songs, viewer).status, 200);

    QJsonObject all;
    // Every feature key is set to true except worship, which is the one this test closes.
    for (const QString &key : OrgFeatures::keys())
        all.insert(key, key != u"worship");
    auto reply = call("PATCH", t.path("/features"), admin, json(all));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data().value(QStringLiteral("enabledFeatures")).toObject(), all);
    QCOMPARE(reply.data().value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
    // The switch closes the module's routes to every role.
    for (const QByteArray &token : {viewer, admin}) {
        const auto closed = call("GET", songs, token);
        QCOMPARE(closed.status, 403);
        QCOMPARE(closed.error(), OrgFeatures::disabled);
    }

    // The whole map replaces the old one: a key left out counts as on again.
    reply = call("PATCH", t.path("/features"), admin, json({{QStringLiteral("chat"), false}}));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data().value(QStringLiteral("enabledFeatures")).toObject(),
        (QJsonObject {{QStringLiteral("chat"), false}}));
    QCOMPARE(call("GET", songs, viewer).status, 200);
    QCOMPARE(call("GET", t.path("/conversations"), viewer).error(), OrgFeatures::disabled);
    // People, off by default, is on in a saved map that leaves it out.
    QVERIFY(OrgFeatures::isEnabled(
        OrganizationRecords(m_service->core().database()).enabledFeatures(t.id), QStringLiteral("people")));

    // An empty map: everything on.
    reply = call("PATCH", t.path("/features"), admin, QByteArray("{}"));
    QCOMPARE(reply.status, 200);
    // An empty object is stored as an empty map, not turned back into no map.
    QCOMPARE(reply.data().value(QStringLiteral("enabledFeatures")).toObject(), QJsonObject());
    QCOMPARE(call("GET", t.path("/conversations"), viewer).status, 200);
}

void TestServiceOrgs::conversationUnreadCounts_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("organization");
    // "conversation unreadCount", latest activity first.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("admin, church") << "admin"
                                   << "iglesia"
                                   << QStringList {"iglesia-laura-carlos 1", "iglesia-general 2",
                                          "iglesia-alabanza 1"};
    // The member's view of the church lists only the conversations the member takes part in.
    QTest::newRow("own messages never count")
        << "member"
        << "iglesia" << QStringList {"iglesia-general 2", "iglesia-alabanza 0"};
    QTest::newRow("nothing read yet") << "admin"
                                      << "ministerio" << QStringList {"ministerio-lideres 3"};
    QTest::newRow("all read") << "admin"
                              << "seminario" << QStringList {"seminario-general 0"};
    QTest::newRow("direct and group")
        << "member"
        << "ministerio" << QStringList {"ministerio-carlos-miguel 1", "ministerio-lideres 1"};
    QTest::newRow("new organization, no conversation") << ""
                                                       << "" << QStringList {};
}

void TestServiceOrgs::conversationUnreadCounts()
{
    QFETCH(QString, user);
    QFETCH(QString, organization);
    QFETCH(QStringList, expected);
    // The empty row makes a brand-new organization. With no conversation created, the list must be
    // an empty array, not an error.
    if (organization.isEmpty()) {
        const QByteArray token = freshAccount();
        const auto created = call(
            "POST", "/api/organizations", token, json({{QStringLiteral("name"), QStringLiteral("Vacía")}}));
        QCOMPARE(created.status, 201);
        const auto reply = call("GET",
            "/api/organizations/" + created.data().value(QStringLiteral("id")).toString().toUtf8()
                + "/conversations",
            token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().value(QStringLiteral("data")).toArray(), QJsonArray());
        return;
    }
    const auto reply = call("GET", conversationsPath(organization), tokenFor(user));
    QCOMPARE(reply.status, 200);
    QStringList actual;
    QStringList handles;
    for (const QString &line : expected)
        handles.append(line.section(u' ', 0, 0));
    const QJsonArray list = reply.json().value(QStringLiteral("data")).toArray();
    for (const QJsonValue &conversation : list) {
        QString handle = conversation[QStringLiteral("id")].toString();
        // Ids are mapped back only for the expected handles. An unexpected conversation stays as
        // its raw id and makes the comparison fail visibly.
        for (const QString &candidate : handles) {
            if (conversationId(candidate) == handle)
                handle = candidate;
        }
        actual.append(
            QStringLiteral("%1 %2").arg(handle).arg(conversation[QStringLiteral("unreadCount")].toInt()));
    }
    QCOMPARE(actual, expected);
}

void TestServiceOrgs::chatFeatureSwitch_data()
{
    QTest::addColumn<QString>("features");
    QTest::addColumn<int>("status");
    // The text is saved as the feature map, with "" meaning none is saved. Only an explicit false
    // closes chat.
    QTest::newRow("no map: chat on by default") << "" << 200;
    QTest::newRow("map without the key") << "{\"seminary\":false}" << 200;
    QTest::newRow("switched on") << "{\"chat\":true,\"people\":false}" << 200;
    QTest::newRow("switched off") << "{\"chat\":false}" << 403;
}

void TestServiceOrgs::chatFeatureSwitch()
{
    QFETCH(QString, features);
    QFETCH(int, status);
    QString userId;
    const QByteArray token = freshAccount(&userId);
    // A random slug keeps every row from deriving the same slug from "Capilla" and being refused
    // as taken.
    const auto created = call("POST", "/api/organizations", token,
        json({{QStringLiteral("name"), QStringLiteral("Capilla")},
            {QStringLiteral("slug"), QUuid::createUuid().toString(QUuid::Id128)}}));
    QCOMPARE(created.status, 201);
    const QString orgId = created.data().value(QStringLiteral("id")).toString();
    if (!features.isEmpty())
        OrganizationRecords(m_service->core().database())
            .setEnabledFeatures(orgId, parse(features), m_service->now());
    const QString conversation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The conversation is created directly, with the creator as its one participant, so a post is
    // refused only by the feature switch.
    Conversations(m_service->core().database())
        .create(conversation, orgId, QStringLiteral("group"), QStringLiteral("Oración"), userId,
            {{userId, QStringLiteral("admin")}}, m_service->now());

    const QByteArray base = "/api/organizations/" + orgId.toUtf8() + "/conversations";
    const auto list = call("GET", base, token);
    QCOMPARE(list.status, status);
    const auto posted = call("POST", base + '/' + conversation.toUtf8() + "/messages", token,
        json({{QStringLiteral("content"), QStringLiteral("Hola")}}));
    // When chat is open, the list answers 200 and the post 201; when closed, both answer the
    // feature's 403.
    QCOMPARE(posted.status, status == 200 ? 201 : status);
    if (status != 200) {
        QCOMPARE(list.error(), OrgFeatures::disabled);
        QCOMPARE(posted.error(), OrgFeatures::disabled);
    }
}

void TestServiceOrgs::postMessageRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    const QByteArray hello("{\"content\":\"Hola\"}");
    const QString otherConversationsMessage = SeedContext::id(QStringLiteral("message/iglesia-general/1"));
    // The content is trimmed, so blanks and a newline count as none.
    QTest::newRow("blank content") << "admin"
                                   << "iglesia"
                                   << "iglesia-alabanza" << QByteArray("{\"content\":\"  \\n \"}") << 422
                                   << ChatModule::contentRequired;
    QTest::newRow("no content") << "admin"
                                << "iglesia"
                                << "iglesia-alabanza" << QByteArray("{}") << 422
                                << ChatModule::contentRequired;
    QTest::newRow("content not a text")
        << "admin"
        << "iglesia"
        << "iglesia-alabanza" << QByteArray("{\"content\":5}") << 422 << ChatModule::contentRequired;
    // 5001 characters is over the content limit.
    QTest::newRow("content too long")
        << "admin"
        << "iglesia"
        << "iglesia-alabanza"
        << "{\"content\":\"" + QByteArray(5001, 'x') + "\"}" << 422 << ChatModule::contentTooLong;
    // The quoted message exists but belongs to the church's general conversation, so it is treated
    // as not found.
    QTest::newRow("reply to another conversation's message")
        << "admin"
        << "iglesia"
        << "iglesia-alabanza"
        << "{\"content\":\"Sí\",\"replyToId\":\"" + otherConversationsMessage.toUtf8() + "\"}" << 422
        << ChatModule::replyNotFound;
    QTest::newRow("reply to nothing")
        << "admin"
        << "iglesia"
        << "iglesia-alabanza" << QByteArray("{\"content\":\"Sí\",\"replyToId\":\"x\"}") << 422
        << ChatModule::replyNotFound;
    // Belonging to the church is not enough; only participants of the conversation may post.
    QTest::newRow("member of the organization, not of the conversation")
        << "manager"
        << "iglesia"
        << "iglesia-alabanza" << hello << 403 << ChatModule::notAParticipant;
    // A church conversation addressed under the seminary's path is looked up within that
    // organization and not found.
    QTest::newRow("conversation of another organization")
        << "admin"
        << "seminario"
        << "iglesia-alabanza" << hello << 404 << ChatModule::conversationNotFound;
    QTest::newRow("unknown conversation") << "admin"
                                          << "iglesia"
                                          << "ninguna" << hello << 404 << ChatModule::conversationNotFound;
    // The organization check answers first, before any conversation lookup.
    QTest::newRow("not a member of the organization")
        << "viewer"
        << "seminario"
        << "seminario-general" << hello << 403 << OrganizationAccess::notAMember;
}

void TestServiceOrgs::postMessageRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, organization);
    QFETCH(QString, conversation);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    // Messages are counted before and after, so no refusal may store anything.
    const int before = messageCount();
    const auto reply = call("POST", messagesPath(organization, conversation), tokenFor(user), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    QCOMPARE(messageCount(), before);
}

void TestServiceOrgs::postedMessageReachesOtherParticipants()
{
    // "Equipo de alabanza": Laura (admin), Sofía (contributor), Miguel (member). Carlos belongs
    // to the church but not to this conversation.
    const QString conversation = QStringLiteral("iglesia-alabanza");
    const QByteArray laura = tokenFor(QStringLiteral("admin"));
    const QByteArray miguel = tokenFor(QStringLiteral("member"));
    const QByteArray sofia = tokenFor(QStringLiteral("contributor"));
    const QByteArray carlos = tokenFor(QStringLiteral("manager"));
    QWebSocket lauraSocket, miguelSocket, carlosSocket;
    QSignalSpy lauraFrames(&lauraSocket, &QWebSocket::textMessageReceived);
    QSignalSpy miguelFrames(&miguelSocket, &QWebSocket::textMessageReceived);
    QSignalSpy carlosFrames(&carlosSocket, &QWebSocket::textMessageReceived);
    // All three sockets are connected before the post, so each is present when the message is
    // published.
    QVERIFY(connectSocket(lauraSocket, laura));
    QVERIFY(connectSocket(miguelSocket, miguel));
    QVERIFY(connectSocket(carlosSocket, carlos));

    // The unread counts are snapshotted before the post, so the checks below compare differences
    // and do not depend on seeded numbers.
    const int lauraUnread = unreadIn(QStringLiteral("iglesia"), conversation, laura);
    const int miguelUnread = unreadIn(QStringLiteral("iglesia"), conversation, miguel);
    const int sofiaUnread = unreadIn(QStringLiteral("iglesia"), conversation, sofia);
    // The service clock moves forward one Minute before the post, and the test then expects this
    // conversation to head the sender's list.
    m_service->advance(Minute);

    const auto posted = call("POST", messagesPath(QStringLiteral("iglesia"), conversation), laura,
        json({{QStringLiteral("content"), QStringLiteral("Nos vemos a las 5:00")}}));
    QCOMPARE(posted.status, 201);
    const QJsonObject message = posted.data();
    QCOMPARE(message.value(QStringLiteral("content")).toString(), QStringLiteral("Nos vemos a las 5:00"));
    QCOMPARE(message.value(QStringLiteral("type")).toString(), QStringLiteral("text"));
    QCOMPARE(message.value(QStringLiteral("sender")).toObject(),
        QJsonObject({{QStringLiteral("id"), SeedContext::userId(QStringLiteral("admin"))},
            {QStringLiteral("firstName"), QStringLiteral("Laura")},
            {QStringLiteral("lastName"), QStringLiteral("Méndez")}}));
    QCOMPARE(message.value(QStringLiteral("isDeleted")).toBool(), false);
    QVERIFY(!message.contains(QStringLiteral("replyTo")));

    // Miguel gets {conversationId, message}; Laura (the sender) and Carlos get nothing before the
    // answer to their own ping.
    QTRY_COMPARE_WITH_TIMEOUT(miguelFrames.size(), 1, 10000);
    const QJsonObject event = parse(miguelFrames[0][0].toString());
    QCOMPARE(event.value(QStringLiteral("event")).toString(), QStringLiteral("message:new"));
    QCOMPARE(event.value(QStringLiteral("data")).toObject(),
        QJsonObject({{QStringLiteral("conversationId"), conversationId(conversation)},
            {QStringLiteral("message"), message}}));
    // Anything published before a ping arrives before its pong. So after both round trips, one
    // frame on each socket means that frame is the pong alone.
    QVERIFY(pingRoundTrip(lauraSocket, lauraFrames));
    QVERIFY(pingRoundTrip(carlosSocket, carlosFrames));
    QCOMPARE(lauraFrames.size(), 1);
    QCOMPARE(carlosFrames.size(), 1);

    // The others have one more unread; the sender's own message does not count for her.
    QCOMPARE(unreadIn(QStringLiteral("iglesia"), conversation, miguel), miguelUnread + 1);
    QCOMPARE(unreadIn(QStringLiteral("iglesia"), conversation, sofia), sofiaUnread + 1);
    QCOMPARE(unreadIn(QStringLiteral("iglesia"), conversation, laura), lauraUnread);
    // The conversation must now head the sender's list, with the sender's full name shown on its
    // last message.
    const QJsonObject first = conversations(QStringLiteral("iglesia"), laura).first().toObject();
    QCOMPARE(first.value(QStringLiteral("id")).toString(), conversationId(conversation));
    QCOMPARE(
        first.value(QStringLiteral("lastMessage")).toObject().value(QStringLiteral("senderName")).toString(),
        QStringLiteral("Laura Méndez"));

    // Miguel's reply quotes her message and reaches Laura.
    const auto reply = call("POST", messagesPath(QStringLiteral("iglesia"), conversation), miguel,
        json({{QStringLiteral("content"), QStringLiteral("¡Ahí estaré!")},
            {QStringLiteral("replyToId"), message.value(QStringLiteral("id"))}}));
    QCOMPARE(reply.status, 201);
    const QJsonObject quoted = reply.data().value(QStringLiteral("replyTo")).toObject();
    QCOMPARE(quoted.value(QStringLiteral("id")), message.value(QStringLiteral("id")));
    QCOMPARE(quoted.value(QStringLiteral("content")).toString(), QStringLiteral("Nos vemos a las 5:00"));
    QCOMPARE(quoted.value(QStringLiteral("sender")).toObject().value(QStringLiteral("firstName")).toString(),
        QStringLiteral("Laura"));
    // The second frame on the admin's socket is the reply; the first was the pong from the earlier
    // round trip.
    QTRY_COMPARE_WITH_TIMEOUT(lauraFrames.size(), 2, 10000);
    QCOMPARE(parse(lauraFrames[1][0].toString()).value(QStringLiteral("data"))[QStringLiteral("message")],
        QJsonValue(reply.data()));
}

void TestServiceOrgs::webSocketRefusesExpiredToken()
{
    // The token is first shown to work, and that socket is closed and seen leaving. This way, any
    // later refusal can only come from the clock.
    const QByteArray token = tokenFor(QStringLiteral("member"));
    {
        QWebSocket fresh;
        QVERIFY(connectSocket(fresh, token));
        QSignalSpy left(&m_service->core().context().hub, &WebSocketHub::clientDisconnected);
        fresh.close();
        QVERIFY(left.wait(10000));
    }
    // The clock moves forward by exactly the access token's lifetime, and the test expects the
    // same token to be refused at that point.
    m_service->advance(m_service->core().config().accessTokenTtlMs);

    QWebSocket late;
    QSignalSpy disconnected(&late, &QWebSocket::disconnected);
    late.open(socketUrl(token));
    QVERIFY(disconnected.wait(10000));
    QCOMPARE(late.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(late.closeReason(), sessionExpired);
    // A refused socket must not stay counted in the hub.
    QCOMPARE(m_service->core().context().hub.connectionCount(), 0);
}

void TestServiceOrgs::keepAliveKeepsAnsweringSockets()
{
    WebSocketHub &hub = m_service->core().context().hub;
    QWebSocket socket;
    QSignalSpy frames(&socket, &QWebSocket::textMessageReceived);
    QVERIFY(connectSocket(socket, tokenFor(QStringLiteral("viewer"))));

    // A socket that answers every ping survives any number of rounds.
    for (int round = 0; round < 3; ++round) {
        // Each round sends a ping and marks the socket as awaiting. QWebSocket answers ping frames
        // by itself, and the pong clears the mark.
        hub.keepAlive();
        QCOMPARE(hub.awaitingPongCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(hub.awaitingPongCount(), 0, 10000);
    }
    QCOMPARE(hub.connectionCount(), 1);

    // The text ping, for clients that cannot send ping frames.
    QVERIFY(pingRoundTrip(socket, frames));
    // The text ping is answered with event "pong" and null data.
    QCOMPARE(parse(frames.last()[0].toString()),
        QJsonObject(
            {{QStringLiteral("event"), QStringLiteral("pong")}, {QStringLiteral("data"), QJsonValue()}}));

    QSignalSpy left(&hub, &WebSocketHub::clientDisconnected);
    socket.close();
    QVERIFY(left.wait(10000));
}

void TestServiceOrgs::keepAliveDropsSilentSocket()
{
    WebSocketHub &hub = m_service->core().context().hub;
    QWebSocket socket;
    QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
    QVERIFY(connectSocket(socket, tokenFor(QStringLiteral("viewer"))));

    // Two rounds with no event processing in between: the client cannot have answered the
    // first ping, exactly like a peer that has gone away.
    hub.keepAlive();
    hub.keepAlive();
    QCOMPARE(hub.connectionCount(), 0);
    QCOMPARE(hub.awaitingPongCount(), 0);
    QVERIFY(disconnected.wait(10000));
    // With the viewer's only socket gone, sending to that user returns 0.
    QCOMPARE(hub.sendToUser(
                 SeedContext::userId(QStringLiteral("viewer")), QStringLiteral("message:new"), QJsonObject()),
        0);
}

// No GUI is needed; the sockets and spies need only the event loop.
QTEST_GUILESS_MAIN(TestServiceOrgs)
#include "tst_service_orgs.moc"
