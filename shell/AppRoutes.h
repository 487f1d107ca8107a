#pragma once

namespace marevo::shell {

// Fills the route table with every screen of the application.
void registerAppRoutes();

} // namespace marevo::shell
