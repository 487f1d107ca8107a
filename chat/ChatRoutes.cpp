#include "ChatRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"

namespace marevo::chat {

using namespace marevo::shell;

void registerRoutes(RouteTable &table)
{
    RouteGroup(table, QStringLiteral("chat"), QStringLiteral("/organizations/$orgId/chat"),
        {.feature = QStringLiteral("chat")})
        .add(QString())
        .add(QStringLiteral("/$conversationId"));
}

void registerNavigation(NavigationRegistry &navigation)
{
    navigation.add(NavOrder::Chat, [](const NavigationInput &in) -> QList<NavEntry> {
        if (!in.featureOn("chat"))
            return {};
        return {navLink(in, QStringLiteral("Chat"), in.organizationPath() + QStringLiteral("/chat"),
            QStringLiteral("chat"), false, in.badges.value(QStringLiteral("chat")))};
    });
}

} // namespace marevo::chat

#include "ChatStatusContext.h"

namespace marevo::chat {

void start()
{
    ChatStatusContext::instance();
}

} // namespace marevo::chat
