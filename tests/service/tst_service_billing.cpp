// An organization's subscription and the service's own checkout pages: the demo subscriptions,
// who may start a checkout and for which plans, and the pages the system browser opens (no
// session, no signature): escaped texts, their headers, a token used once and within its time.
#include "ServiceTestBase.h"

#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "core/ServiceConfig.h"
#include "db/Database.h"
#include "organizations/OrganizationsModule.h"
#include "seed/SeedContext.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QTest>
#include <QUuid>

namespace {
// Formats a millisecond timestamp as a UTC ISO string with milliseconds, so an expected
// currentPeriodEnd can be compared with the service's JSON text exactly.
QString iso(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}
} // namespace

// Every test shares one running service, started once in initTestCase, so each test makes its own
// organization rather than relying on earlier ones. Clock moves made with advance stay for the
// tests that follow.
class TestServiceBilling : public ServiceTestBase
{
    Q_OBJECT

private:
    int m_accounts = 0;

    // A new account, signed in; its id goes to `userId`.
    QByteArray freshAccount(QString *userId)
    {
        UserRecord user;
        user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        user.email = QStringLiteral("tesorera%1@ejemplo.org").arg(++m_accounts);
        user.firstName = QStringLiteral("Rut");
        user.lastName = QStringLiteral("Díaz");
        user.role = QStringLiteral("user");
        // The account is written straight into the users store rather than signed up. Its password
        // is never used, because the session below is started directly.
        m_service->core().context().users.insert(user, "sin-contraseña", m_service->now());
        *userId = user.id;
        // The access token is returned as bytes because call takes the token in that form.
        return m_service->core().context().tokens.startSession(user.id).accessToken.toUtf8();
    }

    // Holds an organization's id, its admin's user id and the admin's access token. path prefixes
    // organization-scoped routes, so path("/billing") gives "/api/organizations/<id>/billing".
    struct Organization
    {
        QString id;
        QString adminId;
        QByteArray admin;
        QByteArray path(const QByteArray &rest) const { return "/api/organizations/" + id.toUtf8() + rest; }
    };

    // A new organization whose admin is a fresh account, created as the client does.
    Organization organization(const QString &name)
    {
        Organization o;
        o.admin = freshAccount(&o.adminId);
        // The slug is a random UUID in Id128 form, so rows that reuse a name such as "Capilla"
        // never collide on the slug.
        const auto created = call("POST", "/api/organizations", o.admin,
            json({{QStringLiteral("name"), name},
                {QStringLiteral("slug"), QUuid::createUuid().toString(QUuid::Id128)}}));
        // The id comes from the creation reply's data object, which later calls put into their
        // paths.
        o.id = created.data().value(QStringLiteral("id")).toString();
        return o;
    }

    // The checkout page's path from the answer's address; empty when the answer is not one.
    QByteArray startCheckout(const Organization &o, const QString &plan)
    {
        const auto reply
            = call("POST", o.path("/billing/checkout"), o.admin, json({{QStringLiteral("plan"), plan}}));
        const QString url = reply.data().value(QStringLiteral("url")).toString();
        const QString prefix = m_service->core().baseUrl() + QStringLiteral("/billing/checkout/");
        // Both the status and the address prefix must match, or an empty path is returned. Tests
        // check for that with QVERIFY(!path.isEmpty()).
        if (reply.status != 200 || !url.startsWith(prefix))
            return {};
        // Only the base URL is cut off, so the result is a path such as
        // "/billing/checkout/<token>" that browse can send to the service.
        return url.mid(m_service->core().baseUrl().size()).toUtf8();
    }

    // What the system browser does: no session, no signature.
    ServiceFixture::Reply browse(const QByteArray &method, const QByteArray &path)
    {
        // Only the confirming POST gets the form content type, as a browser submitting the page's
        // form would send it. GET requests carry no body or type.
        return m_service->send({.method = method,
            .path = path,
            .contentType = method == "POST" ? QByteArray("application/x-www-form-urlencoded") : QByteArray(),
            .sign = false});
    }

    // Read with a fresh session: the tests move the clock past an access token's life.
    QJsonValue billing(const Organization &o)
    {
        const auto reply = call("GET", o.path("/billing"),
            m_service->core().context().tokens.startSession(o.adminId).accessToken.toUtf8());
        // A failed read yields Undefined rather than null, so a refused request makes an isNull
        // check fail instead of passing.
        return reply.status == 200 ? reply.json().value(QStringLiteral("data")) : QJsonValue::Undefined;
    }

    int checkouts()
    {
        // Counts checkout rows across all organizations, so tests compare a count before and after
        // a step rather than an absolute number.
        return m_service->core()
            .database()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM billing_checkouts"))
            .toInt();
    }

private slots:
    void initTestCase() { QVERIFY(startService()); }
    void cleanupTestCase() { stopService(); }

    void demoSubscriptions_data();
    void demoSubscriptions();
    void checkoutRefused_data();
    void checkoutRefused();
    void checkoutPage_data();
    void checkoutPage();
    void confirmingRecordsTheSubscription();
    void tokenExpires();
    void unknownTokens_data();
    void unknownTokens();
    void cancelChargesNothing();
    void adminNoLongerAdmin();
};

void TestServiceBilling::demoSubscriptions_data()
{
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QString>("viewer");
    // "plan status renewal", the renewal in days from the world's moment or "-" for null; "" for
    // data: null.
    QTest::addColumn<QString>("expected");
    // A renewal of "12" means the period ends 12 whole days after the service's current moment. A
    // "-" means currentPeriodEnd is null.
    QTest::newRow("church: active Ministerio") << "iglesia"
                                               << "viewer"
                                               << "ministerio active 12";
    QTest::newRow("seminary: incomplete") << "seminario"
                                          << "member"
                                          << "seminario incomplete -";
    QTest::newRow("youth ministry: none") << "ministerio"
                                          << "member"
                                          << "";
    QTest::newRow("mission: none") << "mision"
                                   << "contributor"
                                   << "";
}

void TestServiceBilling::demoSubscriptions()
{
    QFETCH(QString, organization);
    QFETCH(QString, viewer);
    QFETCH(QString, expected);
    // Reads a seeded organization with a seeded member's token. This runs before tokenExpires
    // moves the clock, because Qt Test runs slots in declaration order.
    const auto reply
        = call("GET", "/api/organizations/" + SeedContext::organizationId(organization).toUtf8() + "/billing",
            tokenFor(viewer));
    QCOMPARE(reply.status, 200);
    const QJsonValue data = reply.json().value(QStringLiteral("data"));
    if (expected.isEmpty()) {
        // The data key must be present and JSON null; a missing key is Undefined and would fail
        // this check.
        QVERIFY(data.isNull());
        return;
    }
    const QJsonObject subscription = data.toObject();
    // QJsonObject keeps its keys sorted, so this exact list also rules out any extra field in the
    // subscription.
    QCOMPARE(subscription.keys(),
        (QStringList {QStringLiteral("currentPeriodEnd"), QStringLiteral("plan"), QStringLiteral("status")}));
    QString renewal = QStringLiteral("-");
    if (!subscription.value(QStringLiteral("currentPeriodEnd")).isNull()) {
        const qint64 end = QDateTime::fromString(
            subscription.value(QStringLiteral("currentPeriodEnd")).toString(), Qt::ISODateWithMs)
                               .toMSecsSinceEpoch();
        // The division truncates, so an end 12.7 days away gives "12".
        renewal = QString::number((end - m_service->now()) / (24 * Hour));
    }
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(subscription.value(QStringLiteral("plan")).toString(),
                     subscription.value(QStringLiteral("status")).toString(), renewal),
        expected);
}

void TestServiceBilling::checkoutRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // A known plan that costs nothing has its own error, separate from an unknown plan.
    QTest::newRow("the free plan") << QByteArray(R"({"plan":"inicio"})") << OrganizationsModule::planFree;
    QTest::newRow("an unknown plan") << QByteArray(R"({"plan":"premium"})")
                                     << OrganizationsModule::planInvalid;
    // Plan ids match exactly, so the capitalised display name is refused.
    QTest::newRow("a plan's name") << QByteArray(R"({"plan":"Ministerio"})")
                                   << OrganizationsModule::planInvalid;
    QTest::newRow("no plan") << QByteArray("{}") << OrganizationsModule::planInvalid;
    QTest::newRow("not a text") << QByteArray(R"({"plan":3})") << OrganizationsModule::planInvalid;
}

void TestServiceBilling::checkoutRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    // Each row gets a new organization, so refusals from earlier rows cannot affect its count.
    const Organization o = organization(QStringLiteral("Capilla"));
    const int before = checkouts();
    const auto reply = call("POST", o.path("/billing/checkout"), o.admin, body);
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.error(), error);
    // A refused request must not write any checkout row.
    QCOMPARE(checkouts(), before);
}

void TestServiceBilling::checkoutPage_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::newRow("ministerio") << "ministerio"
                                << "Ministerio"
                                << "$299/mes";
    QTest::newRow("seminario") << "seminario"
                               << "Seminario"
                               << "$799/mes";
    // The accented display name checks that the page keeps UTF-8 text intact.
    QTest::newRow("institucion") << "institucion"
                                 << "Institución"
                                 << "$1,499/mes";
}

void TestServiceBilling::checkoutPage()
{
    QFETCH(QString, plan);
    QFETCH(QString, name);
    QFETCH(QString, price);
    // The name holds markup, an ampersand and double quotes, so that every escape the page needs
    // shows up in its output.
    const Organization o = organization(QStringLiteral("<script>alert(1)</script> & \"x\""));
    const QByteArray path = startCheckout(o, plan);
    QVERIFY(!path.isEmpty());
    // 128 random bits, URL-safe; only their digest is kept.
    const QByteArray token = path.mid(QByteArray("/billing/checkout/").size());
    // A 22-character URL-safe token decodes to exactly 16 bytes.
    QCOMPARE(QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding).size(), 16);
    Database &db = m_service->core().database();
    // The raw token must not appear in the token_hash column.
    QVERIFY(!db.scalar(QStringLiteral("SELECT 1 FROM billing_checkouts WHERE token_hash = ?"), {token})
                 .isValid());
    // The stored value is the lowercase hex SHA-256 of the token's bytes, so the row is found only
    // by hashing the token from the address.
    QVERIFY(db.scalar(QStringLiteral("SELECT 1 FROM billing_checkouts WHERE token_hash = ?"),
                  {QString::fromLatin1(QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex())})
                .isValid());

    const auto page = browse("GET", path);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    // The policy allows no scripts or external resources, only inline styles, and forms that post
    // back to the same origin.
    QCOMPARE(page.header("Content-Security-Policy"),
        QByteArray("default-src 'none'; style-src 'unsafe-inline'; form-action 'self'"));
    QCOMPARE(page.header("X-Frame-Options"), QByteArray("DENY"));
    QCOMPARE(page.header("Cache-Control"), QByteArray("no-store"));
    const QString html = QString::fromUtf8(page.body);
    // On failure, QVERIFY2 prints the whole page to show how the name was rendered.
    QVERIFY2(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;")),
        qPrintable(html));
    // No raw "<script" may appear anywhere, so the hostile name can only be present in escaped
    // form.
    QVERIFY(!html.contains(QStringLiteral("<script")));
    QVERIFY(html.contains(QStringLiteral("<strong>%1</strong>").arg(name)));
    QVERIFY(html.contains(QStringLiteral(">%1<").arg(price)));
    // The confirm form posts back to the page's own path, and the cancel link appends "/cancel" to
    // that path.
    QVERIFY(
        html.contains(QStringLiteral("<form method=\"post\" action=\"%1\">").arg(QString::fromUtf8(path))));
    QVERIFY(html.contains(QStringLiteral("<a href=\"%1/cancel\">Cancelar</a>").arg(QString::fromUtf8(path))));
    // Looking does not use the address up, and records nothing.
    QCOMPARE(browse("GET", path).status, 200);
    QVERIFY(billing(o).isNull());
}

void TestServiceBilling::confirmingRecordsTheSubscription()
{
    const Organization o = organization(QStringLiteral("Iglesia <b>Nueva</b>"));
    const QByteArray path = startCheckout(o, QStringLiteral("seminario"));
    QVERIFY(!path.isEmpty());
    // Sent with a body that tries to name another plan: only the token counts.
    const qint64 confirmedAt = m_service->now();
    const auto confirmed = m_service->send({.method = "POST",
        .path = path,
        .body = "plan=institucion",
        .contentType = "application/x-www-form-urlencoded",
        .sign = false});
    QCOMPARE(confirmed.status, 200);
    QCOMPARE(confirmed.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(confirmed.header("X-Frame-Options"), QByteArray("DENY"));
    const QString html = QString::fromUtf8(confirmed.body);
    QVERIFY(html.contains(QStringLiteral("Pago confirmado")));
    QVERIFY(html.contains(QStringLiteral("volver a la aplicación")));
    QVERIFY(html.contains(QStringLiteral("Iglesia &lt;b&gt;Nueva&lt;/b&gt;")));
    // The plan is "seminario", taken from the checkout the token names, not "institucion" from the
    // form body.
    QCOMPARE(billing(o),
        QJsonValue(QJsonObject {{QStringLiteral("plan"), QStringLiteral("seminario")},
            {QStringLiteral("status"), QStringLiteral("active")},
            {QStringLiteral("currentPeriodEnd"),
                iso(QDateTime::fromMSecsSinceEpoch(confirmedAt, Qt::UTC)
                        .addMonths(1)
                        .toMSecsSinceEpoch())}}));

    // Once: the address is used up for confirming, looking and cancelling alike.
    for (const QByteArray &method : {QByteArray("POST"), QByteArray("GET")}) {
        // After confirming, both viewing and confirming again get 410 with a message that the link
        // was already used.
        const auto again = browse(method, path);
        QCOMPARE(again.status, 410);
        QVERIFY(QString::fromUtf8(again.body).contains(QStringLiteral("ya se usó")));
    }
    // Cancelling is refused in the same way once the checkout is confirmed.
    QCOMPARE(browse("GET", path + "/cancel").status, 410);
    QCOMPARE(billing(o).toObject().value(QStringLiteral("plan")).toString(), QStringLiteral("seminario"));

    // A later checkout for another plan replaces it.
    const QByteArray upgrade = startCheckout(o, QStringLiteral("institucion"));
    // The new checkout is confirmed by a POST without viewing its page first.
    QCOMPARE(browse("POST", upgrade).status, 200);
    QCOMPARE(billing(o).toObject().value(QStringLiteral("plan")).toString(), QStringLiteral("institucion"));
}

void TestServiceBilling::tokenExpires()
{
    const Organization o = organization(QStringLiteral("Capilla del Valle"));
    const QByteArray path = startCheckout(o, QStringLiteral("ministerio"));
    const qint64 ttl = m_service->core().config().checkoutTtlMs;
    // Pinning the lifetime to 30 minutes makes this test fail if the configured value changes.
    QCOMPARE(ttl, 30 * Minute);
    // One millisecond before the lifetime ends, the page still opens.
    m_service->advance(ttl - 1);
    QCOMPARE(browse("GET", path).status, 200);
    // At exactly the full lifetime the token counts as expired, so a token is valid only while the
    // elapsed time is below the TTL.
    m_service->advance(1);
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        const auto expired = browse(method, path);
        QCOMPARE(expired.status, 410);
        QVERIFY(QString::fromUtf8(expired.body).contains(QStringLiteral("caducó")));
        QCOMPARE(expired.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    }
    // An expired checkout leaves the organization with no subscription.
    QVERIFY(billing(o).isNull());
}

void TestServiceBilling::unknownTokens_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    // The token part has the usual 22-character length, but no checkout matches it.
    const QByteArray unknown = "/billing/checkout/AAAAAAAAAAAAAAAAAAAAAA";
    QTest::newRow("page") << QByteArray("GET") << unknown;
    QTest::newRow("confirm") << QByteArray("POST") << unknown;
    QTest::newRow("cancel") << QByteArray("GET") << unknown + "/cancel";
    // The token holds percent-encoded markup, which the 404 page must not echo back as tags.
    QTest::newRow("markup in the token")
        << QByteArray("GET") << QByteArray("/billing/checkout/%3Cb%3Ex%3C%2Fb%3E");
}

void TestServiceBilling::unknownTokens()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    const auto reply = browse(method, path);
    // An unknown token gets 404, which differs from the 410 given for used or expired tokens.
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(reply.header("Content-Security-Policy"),
        QByteArray("default-src 'none'; style-src 'unsafe-inline'; form-action 'self'"));
    const QString html = QString::fromUtf8(reply.body);
    QVERIFY(html.contains(QStringLiteral("Este enlace de pago no existe.")));
    // No <b> tag in the page shows the token was neither reflected raw nor decoded into markup.
    QVERIFY(!html.contains(QStringLiteral("<b>")));
}

void TestServiceBilling::cancelChargesNothing()
{
    const Organization o = organization(QStringLiteral("Comunidad Betel"));
    const QByteArray path = startCheckout(o, QStringLiteral("ministerio"));
    // Cancelling is a plain GET, as a browser follows the page's link.
    const auto cancelled = browse("GET", path + "/cancel");
    QCOMPARE(cancelled.status, 200);
    // Cancelling only shows a page: it neither charges nor uses up the token.
    QVERIFY(QString::fromUtf8(cancelled.body).contains(QStringLiteral("No se realizó ningún cargo")));
    QVERIFY(billing(o).isNull());
    // Going back, the page still confirms until it expires.
    QCOMPARE(browse("POST", path).status, 200);
    QCOMPARE(billing(o).toObject().value(QStringLiteral("plan")).toString(), QStringLiteral("ministerio"));
}

void TestServiceBilling::adminNoLongerAdmin()
{
    const Organization o = organization(QStringLiteral("Iglesia Emaús"));
    const QByteArray path = startCheckout(o, QStringLiteral("ministerio"));
    // The admin is demoted directly in the database after the checkout starts. Confirming checks
    // the confirmer's role at that moment, not when the checkout began.
    m_service->core().database().exec(
        QStringLiteral(
            "UPDATE organization_members SET role = 'manager' WHERE organization_id = ? AND user_id = ?"),
        {o.id, o.adminId});
    const auto refused = browse("POST", path);
    // A demoted admin is refused with 403 and a page saying they no longer administer the
    // organization, and no subscription is recorded.
    QCOMPARE(refused.status, 403);
    QVERIFY(QString::fromUtf8(refused.body).contains(QStringLiteral("Ya no administras esta organización")));
    QVERIFY(billing(o).isNull());
}

// Runs the tests without a GUI application object, since only the service and its HTTP replies are
// exercised.
QTEST_GUILESS_MAIN(TestServiceBilling)
#include "tst_service_billing.moc"
