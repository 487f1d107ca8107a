#include "DevotionalsRoutes.h"

#include "RouteGroup.h"

namespace marevo::devotionals {

void registerRoutes(RouteTable &table)
{
    RouteGroup(table, QStringLiteral("devotionals"), QStringLiteral("/devotionals"), {.signedIn = true})
        .add(QString())
        .add(QStringLiteral("/plans"))
        .add(QStringLiteral("/plans/$slug"))
        .add(QStringLiteral("/$slug"));
}

void registerNavigation(marevo::shell::NavigationRegistry &) { }

} // namespace marevo::devotionals
