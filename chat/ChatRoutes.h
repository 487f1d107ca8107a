#pragma once

class RouteTable;
namespace marevo::shell {
class NavigationRegistry;
}

namespace marevo::chat {

// An organization's conversations, and the chat entry with its unread badge.
void registerRoutes(RouteTable &table);
void registerNavigation(marevo::shell::NavigationRegistry &navigation);

} // namespace marevo::chat

namespace marevo::chat {

// Starts the unread count behind the chat badge; after the shell's shared state exists.
void start();

} // namespace marevo::chat
