#pragma once

class RouteTable;
namespace marevo::shell {
class NavigationRegistry;
}

namespace marevo::devotionals {

// Devotionals and reading plans.
void registerRoutes(RouteTable &table);
void registerNavigation(marevo::shell::NavigationRegistry &navigation);

} // namespace marevo::devotionals
