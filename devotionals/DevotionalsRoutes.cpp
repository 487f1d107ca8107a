/*
 * Registers the devotional pages under /devotionals, all requiring a signed-in user: the home
 * page, the plan list, a plan by slug and a devotional by slug.
 */
#include "DevotionalsRoutes.h"

#include "RouteGroup.h"

namespace marevo::devotionals {

using namespace marevo::shell;

void registerRoutes(RouteTable &table)
{
    RouteGroup(table, QStringLiteral("devotionals"), QStringLiteral("/devotionals"), {.signedIn = true})
        .add(QString(), modulePage(QStringLiteral("Devotionals/home/DevotionalsPage.qml")))
        .add(
            QStringLiteral("/plans"), modulePage(QStringLiteral("Devotionals/plans/DevotionalPlansPage.qml")))
        .add(QStringLiteral("/plans/$slug"),
            modulePage(QStringLiteral("Devotionals/plans/DevotionalPlanDetailPage.qml")))
        .add(QStringLiteral("/$slug"),
            modulePage(QStringLiteral("Devotionals/detail/DevotionalDetailPage.qml")));
}

// Devotionals add no navigation entries.
void registerNavigation(marevo::shell::NavigationRegistry &) { }

} // namespace marevo::devotionals
