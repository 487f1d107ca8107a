/*
 * Registers the frame's own routes and its dashboard menu entry into the tables passed in.
 */
#include "ShellRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"

namespace marevo::shell {

void registerRoutes(RouteTable &table)
{
    // The start address always redirects to /login. Its not-found page is never drawn, because the
    // redirect always answers a non-empty address.
    RouteGroup(table, QStringLiteral("shell"), QString(), {.inLayout = false})
        .redirect(QStringLiteral("/"), RouteTable::notFoundPage(),
            [](const QVariantMap &) { return QStringLiteral("/login"); });
    // Dashboard and profile sit behind the sign-in guard.
    RouteGroup(table, QStringLiteral("shell"), QString(), {.signedIn = true})
        .add(QStringLiteral("/dashboard"), modulePage(QStringLiteral("Shell/dashboard/DashboardPage.qml")))
        .add(QStringLiteral("/profile"), modulePage(QStringLiteral("Shell/profile/ProfilePage.qml")));
}

void registerNavigation(NavigationRegistry &navigation)
{
    navigation.add(NavOrder::Dashboard, [](const NavigationInput &in) -> QList<NavEntry> {
        return {navLink(in, QStringLiteral("Panel principal"), QStringLiteral("/dashboard"),
            QStringLiteral("home"), true)};
    });
}

} // namespace marevo::shell
