/*
 * Registers the community section's screens in the route table and its one navigation entry. The
 * routes form three groups: the assistant screens under an organization, which need sign-in and
 * the aiAssistant feature, then articles, then groups. The lesson's assistant panel is added as a
 * surface and not as a route, so the feature rule on the route group does not apply to it.
 */
#include "CommunityRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"
#include "Surfaces.h"

namespace marevo::community {

using namespace marevo::shell;

void registerRoutes(RouteTable &table)
{
    // The assistant has a general screen and one beside the courses; both belong here.
    const RouteRules assistant {.signedIn = true, .feature = QStringLiteral("aiAssistant")};
    // Both assistant screens share one rule set, so they carry the same sign-in and feature
    // requirement.
    RouteGroup(table, QStringLiteral("community"), QStringLiteral("/organizations/$orgId"), assistant)
        .add(QStringLiteral("/ai-chat"), modulePage(QStringLiteral("Community/ai/AiChatStandalonePage.qml")))
        .add(QStringLiteral("/seminary/ai"), modulePage(QStringLiteral("Community/ai/AiChatPage.qml")));
    // The lesson screen opens the assistant's panel whatever the organization's features.
    Surfaces::instance()->add(
        QStringLiteral("lessonAssistant"), modulePage(QStringLiteral("Community/ai/ChatWidget.qml")));
    // The list route takes two text search parameters, q and category; the other article paths are
    // added without extra arguments.
    RouteGroup(table, QStringLiteral("community"), QStringLiteral("/content/articles"), {.signedIn = true})
        .add(QString(), QUrl(),
            {{QStringLiteral("q"), SearchParam::Text, {}},
                {QStringLiteral("category"), SearchParam::Text, {}}})
        .add(QStringLiteral("/new"))
        .add(QStringLiteral("/$slug"))
        .add(QStringLiteral("/$slug/edit"));
    RouteGroup(table, QStringLiteral("community"), QStringLiteral("/groups"), {.signedIn = true})
        .add(QString())
        .add(QStringLiteral("/$groupId"));
}

void registerNavigation(NavigationRegistry &navigation)
{
    navigation.add(NavOrder::Assistant, [](const NavigationInput &in) -> QList<NavEntry> {
        // There is no entry at all when the feature is off, which matches the feature rule on the
        // /ai-chat route the entry links to.
        if (!in.featureOn("aiAssistant"))
            return {};
        return {navLink(in, QStringLiteral("Asistente IA"),
            in.organizationPath() + QStringLiteral("/ai-chat"), QStringLiteral("auto_awesome"), false)};
    });
}

} // namespace marevo::community
