#pragma once

class RouteTable;
namespace marevo::shell {
class NavigationRegistry;
}

namespace marevo::account {

// The account screens: sign-in, sign-up, password recovery and e-mail verification.
void registerRoutes(RouteTable &table);
void registerNavigation(marevo::shell::NavigationRegistry &navigation);

} // namespace marevo::account
