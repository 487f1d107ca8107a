#include "DevotionalsRoutes.h"

#include "RouteGroup.h"

namespace marevo::devotionals {

void registerRoutes(RouteTable &table)
{
    RouteGroup(table, QStringLiteral("devotionals"), QStringLiteral("/devotionals"), {.signedIn = true})
        .add(QString(), modulePage(QStringLiteral("Devotionals/home/DevotionalsPage.qml")))
        .add(QStringLiteral("/plans"))
        .add(QStringLiteral("/plans/$slug"))
        .add(QStringLiteral("/$slug"),
            modulePage(QStringLiteral("Devotionals/detail/DevotionalDetailPage.qml")));
}

void registerNavigation(marevo::shell::NavigationRegistry &) { }

} // namespace marevo::devotionals
