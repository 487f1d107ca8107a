#pragma once

class RouteTable;
namespace marevo::shell {
class NavigationRegistry;
}

namespace marevo::community {

// The AI assistant, articles and groups, and the assistant entry.
void registerRoutes(RouteTable &table);
void registerNavigation(marevo::shell::NavigationRegistry &navigation);

} // namespace marevo::community
