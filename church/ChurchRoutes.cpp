#include "ChurchRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"

namespace marevo::church {

using namespace marevo::shell;

void registerRoutes(RouteTable &table)
{
    RouteGroup(table, QStringLiteral("church"), QStringLiteral("/organizations"), {.signedIn = true})
        .add(QString(), modulePage(QStringLiteral("Church/organizations/OrganizationsPage.qml")))
        .add(QStringLiteral("/$orgId/settings"),
            modulePage(QStringLiteral("Church/settings/OrganizationSettingsPage.qml")));
    RouteGroup org(table, QStringLiteral("church"), QStringLiteral("/organizations/$orgId"));
    org.add(QStringLiteral("/pastoral")) // the screen gates itself
        .add(QStringLiteral("/billing"), modulePage(QStringLiteral("Church/billing/BillingPage.qml")))
        .add(QStringLiteral("/documents"), {.signedIn = true, .feature = QStringLiteral("documents")});
    const RouteRules people {.feature = QStringLiteral("people")};
    org.add(QStringLiteral("/people"), people)
        .add(QStringLiteral("/people/$personId"), people)
        .add(QStringLiteral("/teams"), people);
}

void registerNavigation(NavigationRegistry &navigation)
{
    navigation.add(NavOrder::Organizations, [](const NavigationInput &in) -> QList<NavEntry> {
        return {navLink(in, QStringLiteral("Organizaciones"), QStringLiteral("/organizations"),
            QStringLiteral("business"), true)};
    });
    navigation.add(NavOrder::People, [](const NavigationInput &in) -> QList<NavEntry> {
        if (!in.featureOn("people"))
            return {};
        const QString p = in.organizationPath();
        return {
            navSection(in, QStringLiteral("Personas"), p + QStringLiteral("/people"), QStringLiteral("group"),
                {navChild(in, QStringLiteral("Directorio"), p + QStringLiteral("/people"),
                     QStringLiteral("group")),
                    navChild(in, QStringLiteral("Equipos"), p + QStringLiteral("/teams"),
                        QStringLiteral("person"))})};
    });
    navigation.add(NavOrder::Pastoral, [](const NavigationInput &in) -> QList<NavEntry> {
        if (!in.featureOn("pastoral"))
            return {};
        return {navLink(in, QStringLiteral("Pastoral"), in.organizationPath() + QStringLiteral("/pastoral"),
            QStringLiteral("person"), false)};
    });
    navigation.add(NavOrder::Documents, [](const NavigationInput &in) -> QList<NavEntry> {
        if (!in.featureOn("documents"))
            return {};
        return {navLink(in, QStringLiteral("Documentos"),
            in.organizationPath() + QStringLiteral("/documents"), QStringLiteral("menu_book"), false)};
    });
}

} // namespace marevo::church
