#pragma once

class RouteTable;
namespace marevo::shell {
class NavigationRegistry;
}

namespace marevo::admin {

// The organization's admin console and the platform staff console, and their sections.
void registerRoutes(RouteTable &table);
void registerNavigation(marevo::shell::NavigationRegistry &navigation);

} // namespace marevo::admin
