// Organizations against the real local service: an administrator creates an organization and finds
// it in the switcher, renames it, adds a member by id, switches chat off and sees the navigation drop
// it, starts a checkout (the address goes to the system browser), confirms it on the service's page
// over HTTP, and finds "Activa" on the billing screen once the window is active again.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "BillingController.h"
#include "E2ETest.h"
#include "ExternalLinks.h"
#include "FeatureSwitchesForm.h"
#include "MemberForm.h"
#include "MemberList.h"
#include "OrganizationContext.h"
#include "OrganizationCreateForm.h"
#include "OrganizationGeneralForm.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

const QString kChurch = QStringLiteral("af10b706-a34a-5d96-ba99-ec36028504ec");

QString organizationNamed(const QString &name)
{
    for (const QVariant &org : OrganizationContext::instance()->organizations()) {
        const QVariantMap map = org.toMap();
        if (map.value(QStringLiteral("name")).toString() == name)
            return map.value(QStringLiteral("id")).toString();
    }
    return {};
}

// The user id of a member of the church, read from the service.
QString churchMemberId(const QString &email)
{
    const QJsonValue members = marevo::test::await(
        ApiClient::instance()->get(QStringLiteral("/api/organizations/%1/members").arg(kChurch)));
    for (const QJsonValue &member : members.toArray()) {
        if (member[QStringLiteral("email")].toString() == email)
            return member[QStringLiteral("id")].toString();
    }
    return {};
}

// The service's checkout page confirmed as its "Confirmar" form would.
int confirmCheckout(const QString &address)
{
    QNetworkAccessManager network;
    QNetworkReply *page = network.get(QNetworkRequest(QUrl(address)));
    waitFor([&] { return page->isFinished(); });
    const QByteArray html = page->readAll();
    page->deleteLater();
    if (!html.contains("Confirmar"))
        return 1;
    QNetworkRequest form {QUrl(address)};
    form.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *confirmed = network.post(form, QByteArray());
    waitFor([&] { return confirmed->isFinished(); });
    const int status = confirmed->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = confirmed->readAll();
    confirmed->deleteLater();
    return status == 200 && answer.contains("Pago confirmado") ? 0 : 2;
}

int administrator()
{
    const QString name = QStringLiteral("Iglesia Bautista Central");
    marevo::test::navigate(QStringLiteral("/organizations"));
    OrganizationCreateForm *create = nullptr;
    if (!waitFor([&] {
            create = controller<OrganizationCreateForm>("organizationsPage", "organizationCreateForm");
            return create && showing(QStringLiteral("createToggle"));
        }))
        return 30;
    click(find(QStringLiteral("createToggle")));
    if (!waitFor([] { return showing(QStringLiteral("createButton")); }))
        return 31;
    create->setName(name);
    create->setDescription(QStringLiteral("Una iglesia nueva"));
    if (create->slug() != u"iglesia-bautista-central")
        return 32;
    marevo::test::saveShot(QStringLiteral("organizations-create.png"));
    click(find(QStringLiteral("createButton")));
    // In the user's list, so in the switcher.
    QString id;
    if (!waitFor([&] {
            id = organizationNamed(name);
            return !id.isEmpty() && showing(QStringLiteral("organizationCard:") + name);
        }))
        return 33;
    marevo::test::saveShot(QStringLiteral("organizations-list.png"));

    // Its settings: renamed.
    const QString renamed = QStringLiteral("Iglesia Bautista del Centro");
    marevo::test::navigate(QStringLiteral("/organizations/%1/settings").arg(id));
    OrganizationGeneralForm *general = nullptr;
    if (!waitFor([&] {
            general = controller<OrganizationGeneralForm>("organizationSettingsPage", "generalForm");
            return general && general->found() && general->name() == name;
        }))
        return 34;
    general->setName(renamed);
    click(find(QStringLiteral("saveGeneralButton")));
    if (!waitFor([&] { return organizationNamed(renamed) == id && !general->success().isEmpty(); }))
        return 35;

    // A member added by user id.
    const QString miguel = churchMemberId(QStringLiteral("member@marevo.test"));
    auto *members = controller<MemberList>("organizationSettingsPage", "memberList");
    auto *memberForm = controller<MemberForm>("organizationSettingsPage", "memberForm");
    if (miguel.isEmpty() || !members || !memberForm)
        return 36;
    if (!waitFor([&] { return !members->loading() && members->members()->count() == 1; }))
        return 37;
    memberForm->setUserId(QStringLiteral("  ") + miguel + u' ');
    click(find(QStringLiteral("addMemberButton")));
    if (!waitFor([&] { return members->members()->count() == 2; }))
        return 38;

    // Chat switched off: the sidebar drops it for this organization.
    if (!waitFor([] { return showing(QStringLiteral("nav:Chat")); }))
        return 39;
    auto *features = controller<FeatureSwitchesForm>("organizationSettingsPage", "featureForm");
    if (!features || !showing(QStringLiteral("featuresCard")))
        return 40;
    features->setEnabled(QStringLiteral("chat"), false);
    click(find(QStringLiteral("saveFeaturesButton")));
    if (!waitFor([] { return !showing(QStringLiteral("nav:Chat")); }))
        return 41;
    marevo::test::saveShot(QStringLiteral("organizations-settings.png"));

    // Checkout: the address leaves for the browser, the screen stays.
    QString opened;
    ExternalLinks::instance()->setOpener([&](const QString &url) {
        opened = url;
        return true;
    });
    marevo::test::navigate(QStringLiteral("/organizations/%1/billing").arg(id));
    BillingController *billing = nullptr;
    if (!waitFor([&] {
            billing = controller<BillingController>("billingPage", "billingController");
            return billing && !billing->loading() && showing(QStringLiteral("planGrid"));
        }))
        return 42;
    if (billing->showSubscription() || billing->currentPlan() != u"inicio")
        return 43;
    billing->subscribe(QStringLiteral("ministerio"));
    if (!waitFor([&] { return !opened.isEmpty() && !billing->checkingOut(); }))
        return 44;
    if (!opened.contains(QStringLiteral("/billing/checkout/")) || !billing->checkoutError().isEmpty())
        return 45;
    if (const int refused = confirmCheckout(opened))
        return 45 + refused;
    // Back from the browser: the window active again reads the subscription once more.
    // Another window takes the focus the way the browser would, then the user comes back.
    QQuickWindow *window = marevo::test::mainWindow();
    QWindow browser;
    browser.resize(200, 200);
    browser.show();
    browser.requestActivate();
    if (!waitFor([&] { return browser.isActive() && !window->isActive(); }))
        return 50;
    if (billing->showSubscription())
        return 51;
    browser.close();
    window->requestActivate();
    if (!waitFor(
            [&] { return billing->showSubscription() && billing->subscriptionLine().contains(u"Activa"); }))
        return 48;
    if (billing->currentPlan() != u"ministerio" || !billing->renewalLine().startsWith(u"Renueva el "))
        return 49;
    marevo::test::saveShot(QStringLiteral("organizations-billing.png"));
    return 0;
}

int runPhase(const QString &phase, const QString &)
{
    return marevo::test::runSignedIn(
        QStringLiteral("admin@marevo.test"), [&] { return phase == u"administrator" ? administrator() : 2; });
}

} // namespace

class TestE2EOrganizations : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void administrator() { QCOMPARE(phase({"administrator"}), 0); }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EOrganizations>(argc, argv, runPhase);
}
#include "tst_e2e_organizations.moc"
