// Every route's declared access, checked from the router's own list: each kind of caller is
// refused with the declared status and text (and nothing of the record), or gets past the gate.
// A new route needs nothing here but its path parameters in the id table.
#include "RoutePaths.h"
#include "ServiceTestBase.h"

#include "auth/AuthGuard.h"
#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "chat/ChatModule.h"
#include "core/ApiRouter.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "organizations/OrganizationRecords.h"
#include "seed/SeedContext.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

namespace {

const QString signInFirst = QStringLiteral("Inicia sesión para continuar");

// The same kind of id, of the youth ministry (where "manager" is an admin).
const QHash<QString, QString> &otherOrganizationIds()
{
    static const QHash<QString, QString> ids {
        {QStringLiteral("orgId"), SeedContext::organizationId(QStringLiteral("ministerio"))},
    };
    return ids;
}

// The caller kinds, and the church role of the demo account that plays each role.
const QStringList &callers()
{
    static const QStringList list {QStringLiteral("anonymous"), QStringLiteral("deactivated"),
        QStringLiteral("non-member"), QStringLiteral("viewer"), QStringLiteral("member"),
        QStringLiteral("contributor"), QStringLiteral("manager"), QStringLiteral("admin"),
        QStringLiteral("module-off"), QStringLiteral("staff-with-area"),
        QStringLiteral("staff-without-area")};
    return list;
}

struct Refusal
{
    int status;
    QString error;
};

// What the gate answers `caller` on a route with `access`; none when it lets the caller through.
std::optional<Refusal> expectedRefusal(const RouteAccess &access, const QString &caller)
{
    using Kind = RouteAccess::Kind;
    if (access.kind() == Kind::Anyone)
        return std::nullopt;
    if (caller == u"anonymous")
        return Refusal {401, signInFirst};
    if (caller == u"deactivated")
        return Refusal {401, AuthGuard::accountDisabled};
    const bool isStaffCaller = caller.startsWith(u"staff-");
    if (access.kind() == Kind::Member) {
        if (caller == u"non-member" || isStaffCaller)
            return Refusal {403, OrganizationAccess::notAMember};
        if (caller == u"module-off")
            return access.feature().isEmpty() ? std::nullopt
                                              : std::optional(Refusal {403, OrgFeatures::disabled});
        if (!OrgRoles::atLeast(*OrgRoles::fromCode(caller), access.minimum()))
            return Refusal {403, access.roleRefused()};
    }
    if (access.kind() == Kind::Staff && caller != u"staff-with-area")
        return Refusal {403, ApiErrors::forbidden};
    return std::nullopt;
}

// Texts only the gate answers with (`roleRefused` is the route's own for a role too low): a caller
// it lets through never sees them.
bool isGateRefusal(const ServiceFixture::Reply &reply, const QString &roleRefused)
{
    static const QStringList texts {signInFirst, AuthGuard::accountDisabled, AuthGuard::sessionExpired,
        OrganizationAccess::notAMember, OrganizationAccess::organizationNotFound, OrgFeatures::disabled,
        ApiErrors::forbidden};
    return reply.status == 401 || texts.contains(reply.error()) || reply.error() == roleRefused;
}

} // namespace

class TestServiceAccess : public ServiceTestBase
{
    Q_OBJECT

private:
    QString m_deactivated;
    QString m_outsider;
    QString m_arealess;

    // A new account with no organization; its id.
    QString freshAccount(const QString &handle)
    {
        UserRecord user;
        user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        user.email = handle + QStringLiteral("@ejemplo.org");
        user.firstName = QStringLiteral("Ana");
        user.lastName = QStringLiteral("Pérez");
        user.role = QStringLiteral("user");
        m_service->core().context().users.insert(user, "sin-contraseña", m_service->now());
        return user.id;
    }

    // A fresh session of the account playing `caller`; empty for the anonymous caller.
    QByteArray bearerFor(const QString &caller)
    {
        const auto session = [this](const QString &userId) {
            return m_service->core().context().tokens.startSession(userId).accessToken.toUtf8();
        };
        if (caller == u"anonymous")
            return {};
        if (caller == u"deactivated")
            return session(m_deactivated);
        if (caller == u"non-member")
            return session(m_outsider);
        if (caller == u"staff-without-area")
            return session(m_arealess);
        if (caller == u"staff-with-area")
            return tokenFor(QStringLiteral("staff"));
        if (caller == u"module-off")
            return tokenFor(QStringLiteral("admin"));
        return tokenFor(caller);
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { stopService(); }
    void everyRouteHasItsParameters();
    void gate_data();
    void gate();
    void otherOrganizationsIds_data();
    void otherOrganizationsIds();
};

void TestServiceAccess::initTestCase()
{
    QVERIFY(startService());
    Database &db = m_service->core().database();
    m_deactivated = freshAccount(QStringLiteral("desactivada"));
    db.exec(QStringLiteral("UPDATE users SET is_active = 0 WHERE id = ?"), {m_deactivated});
    m_outsider = freshAccount(QStringLiteral("ajena"));
    // Staff, but without any console area.
    m_arealess = freshAccount(QStringLiteral("sin-areas"));
    db.exec(QStringLiteral(
                "INSERT INTO staff_members (user_id, role, created_at) VALUES (?, 'support_agent', 0)"),
        {m_arealess});
}

void TestServiceAccess::everyRouteHasItsParameters()
{
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        QVERIFY2(route.access, qPrintable(route.pattern));
        for (const QString &name : parameters(route.pattern))
            QVERIFY2(demoIds().contains(name),
                qPrintable(QStringLiteral("%1 %2: add {%3} to the id table")
                               .arg(QString::fromLatin1(route.method), route.pattern, name)));
    }
}

void TestServiceAccess::gate_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("roleRefused");
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        if (!route.access)
            continue;
        for (const QString &caller : callers()) {
            const auto refusal = expectedRefusal(*route.access, caller);
            QTest::addRow(
                "%s %s as %s", route.method.constData(), qPrintable(route.pattern), qPrintable(caller))
                << route.method << route.pattern << caller
                << (caller == u"module-off" ? route.access->feature() : QString())
                << (route.access->kind() == RouteAccess::Kind::Anyone) << (refusal ? refusal->status : 0)
                << (refusal ? refusal->error : QString()) << route.access->roleRefused();
        }
    }
}

void TestServiceAccess::gate()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, pattern);
    QFETCH(QString, caller);
    QFETCH(QString, feature);
    QFETCH(bool, open);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, roleRefused);

    // The caller's module off in the church for this one call.
    const QString church = demoIds().value(QStringLiteral("orgId"));
    OrganizationRecords organizations(m_service->core().database());
    const auto saved = organizations.enabledFeatures(church);
    if (!feature.isEmpty())
        organizations.setEnabledFeatures(church, {{feature, false}}, m_service->now());
    const auto reply = call(method, fill(pattern), bearerFor(caller));
    if (!feature.isEmpty())
        organizations.setEnabledFeatures(church, saved.value_or(QJsonObject()), m_service->now());

    if (status == 0) {
        // Through the gate; what the handler makes of an empty request is its own business (a
        // public route may well answer 401 itself), as long as it answers.
        const QString answer = QString::number(reply.status) + u' ' + reply.error();
        QVERIFY2(reply.status > 0 && reply.status < 500, qPrintable(answer));
        if (!open)
            QVERIFY2(!isGateRefusal(reply, roleRefused), qPrintable(answer));
        return;
    }
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    // A refusal tells nothing of the record behind the address.
    QCOMPARE(reply.json().keys(), QStringList {QStringLiteral("error")});
}

void TestServiceAccess::otherOrganizationsIds_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("feature");
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        const QStringList names = parameters(route.pattern);
        if (names.contains(QStringLiteral("orgId")) && names.size() > 1)
            QTest::addRow("%s %s", route.method.constData(), qPrintable(route.pattern))
                << route.method << route.pattern << (route.access ? route.access->feature() : QString());
    }
}

void TestServiceAccess::otherOrganizationsIds()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, pattern);
    QFETCH(QString, feature);
    // An admin of the ministry, in the ministry's address (with the route's module on there for
    // this one call), with the church's ids.
    const QString ministry = otherOrganizationIds().value(QStringLiteral("orgId"));
    OrganizationRecords organizations(m_service->core().database());
    const auto saved = organizations.enabledFeatures(ministry);
    if (!feature.isEmpty()) {
        QJsonObject on = saved.value_or(QJsonObject());
        on.insert(feature, true);
        organizations.setEnabledFeatures(ministry, on, m_service->now());
    }
    const auto reply
        = call(method, fill(pattern, otherOrganizationIds()), tokenFor(QStringLiteral("manager")));
    if (!feature.isEmpty())
        organizations.setEnabledFeatures(ministry, saved.value_or(QJsonObject()), m_service->now());
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.json().keys(), QStringList {QStringLiteral("error")});
}

QTEST_MAIN(TestServiceAccess)
#include "tst_service_access.moc"
