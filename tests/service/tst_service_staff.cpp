/*
 * Checks the staff-profile endpoint /api/admin/me against the seeded accounts. Without a bearer
 * token it must answer 401 with a fixed message. With each account's session it must answer 200
 * with exactly the members areas, isStaff and role. The last test writes rows straight into the
 * database to show the reply follows them. The service is started once in initTestCase and shared
 * by every test, so those writes stay for the rest of the run.
 */
#include "ServiceTestBase.h"

#include "core/ServiceCore.h"
#include "db/Database.h"
#include "seed/SeedContext.h"

#include <QJsonArray>
#include <QTest>

class TestServiceStaff : public ServiceTestBase
{
    Q_OBJECT

private:
private slots:
    void initTestCase();
    void signedOutIsRefused();
    void profileOfDemoAccount_data();
    void profileOfDemoAccount();
    void areasFollowTheStoredRows();
};

void TestServiceStaff::initTestCase()
{
    QVERIFY(startService());
}

void TestServiceStaff::signedOutIsRefused()
{
    // Only the path is set, so the request carries no session; the message is compared exactly,
    // accents included.
    const auto reply = m_service->send({.path = "/api/admin/me"});
    QCOMPARE(reply.status, 401);
    QCOMPARE(reply.error(), QStringLiteral("Inicia sesión para continuar"));
}

void TestServiceStaff::profileOfDemoAccount_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<bool>("isStaff");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("areas");

    // A null QString as role stands for JSON null in the reply; profileOfDemoAccount checks that
    // case with isNull() instead of comparing text.
    QTest::newRow("not staff") << "member" << false << QString() << QStringList();
    QTest::newRow("organization admin is not staff") << "admin" << false << QString() << QStringList();
    // Areas are compared in order, so this list must match the order the reply gives, not just the
    // same set.
    QTest::newRow("super administrator")
        << "staff" << true << "superadmin"
        << QStringList {"content", "organizations", "billing", "users", "moderation", "support"};
    QTest::newRow("staff with two areas")
        << "soporte" << true << "support_agent" << QStringList {"content", "support"};
}

void TestServiceStaff::profileOfDemoAccount()
{
    QFETCH(QString, handle);
    QFETCH(bool, isStaff);
    QFETCH(QString, role);
    QFETCH(QStringList, areas);

    const auto reply
        = m_service->send({.path = "/api/admin/me", .bearer = m_service->sessionFor(handle).first});
    QCOMPARE(reply.status, 200);
    const QJsonObject data = reply.data();
    // QJsonObject::keys() comes back sorted, so the expected list is alphabetical and any extra or
    // missing member fails.
    QCOMPARE(data.keys(), (QStringList {"areas", "isStaff", "role"}));
    QVERIFY(data.value(QStringLiteral("isStaff")).isBool());
    QCOMPARE(data.value(QStringLiteral("isStaff")).toBool(), isStaff);
    if (role.isNull())
        QVERIFY(data.value(QStringLiteral("role")).isNull());
    else
        QCOMPARE(data.value(QStringLiteral("role")).toString(), role);
    QVERIFY(data.value(QStringLiteral("areas")).isArray());
    // toVariant() turns the array into a QVariantList and toStringList() keeps its order, so the
    // right areas in another order fail.
    QCOMPARE(data.value(QStringLiteral("areas")).toVariant().toStringList(), areas);
}

void TestServiceStaff::areasFollowTheStoredRows()
{
    // Areas come from the database, not from the role's name: granting one shows it at once,
    // in the console's order.
    const QString userId = SeedContext::userId(QStringLiteral("soporte"));
    // The row goes straight into the database with no API call, and the same account's session is
    // reused; moderation is inserted last, yet the reply lists it between content and support.
    m_service->core().database().exec(
        QStringLiteral("INSERT INTO staff_member_areas (user_id, area) VALUES (?, ?)"),
        {userId, QStringLiteral("moderation")});
    const auto reply = m_service->send(
        {.path = "/api/admin/me", .bearer = m_service->sessionFor(QStringLiteral("soporte")).first});
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data().value(QStringLiteral("areas")).toVariant().toStringList(),
        (QStringList {"content", "moderation", "support"}));

    // Leaving the staff removes the areas with it.
    m_service->core().database().exec(
        QStringLiteral("DELETE FROM staff_members WHERE user_id = ?"), {userId});
    const auto after = m_service->send(
        {.path = "/api/admin/me", .bearer = m_service->sessionFor(QStringLiteral("soporte")).first});
    QCOMPARE(after.data().value(QStringLiteral("isStaff")).toBool(), false);
    QCOMPARE(after.data().value(QStringLiteral("areas")).toArray().size(), 0);
    // The count shows the area rows are gone from the table itself once the staff_members row is
    // deleted, not merely left out of the reply.
    QCOMPARE(
        m_service->core()
            .database()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM staff_member_areas WHERE user_id = ?"), {userId})
            .toInt(),
        0);
}

QTEST_MAIN(TestServiceStaff)
#include "tst_service_staff.moc"
