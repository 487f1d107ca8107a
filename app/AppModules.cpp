/*
 * Wires every feature module into the application. registerModules empties the route table, the
 * navigation registry and the surfaces, then calls each module's route and navigation registrars
 * in table order. Because everything is cleared first, a repeated call replaces what was there
 * instead of duplicating it. start registers everything, then hands the engine to the shell with a
 * callback that starts chat.
 */
#include "AppModules.h"

#include "AppStartup.h"
#include "MarevoPlugins.h"
#include "Navigation.h"
#include "RouteTable.h"
#include "Surfaces.h"

#include "AccountRoutes.h"
#include "AdminRoutes.h"
#include "BibleRoutes.h"
#include "ChatRoutes.h"
#include "ChurchRoutes.h"
#include "CommunityRoutes.h"
#include "DevotionalsRoutes.h"
#include "SeminaryRoutes.h"
#include "ShellRoutes.h"
#include "WorshipRoutes.h"

namespace marevo::app {

namespace {

// Two plain function pointers per feature area: one adds its routes, the other its sidebar
// entries.
struct Module
{
    void (*routes)(RouteTable &);
    void (*navigation)(shell::NavigationRegistry &);
};

// One row a feature area. The sidebar's order comes from each entry's order key, and a static
// segment beats a parameter whatever the order here.
const Module kModules[] = {
    {shell::registerRoutes, shell::registerNavigation},
    {account::registerRoutes, account::registerNavigation},
    {bible::registerRoutes, bible::registerNavigation},
    {church::registerRoutes, church::registerNavigation},
    {seminary::registerRoutes, seminary::registerNavigation},
    {community::registerRoutes, community::registerNavigation},
    {chat::registerRoutes, chat::registerNavigation},
    {worship::registerRoutes, worship::registerNavigation},
    {devotionals::registerRoutes, devotionals::registerNavigation},
    {admin::registerRoutes, admin::registerNavigation},
};

} // namespace

void registerModules()
{
    RouteTable &routes = *RouteTable::instance();
    shell::NavigationRegistry &navigation = shell::NavigationRegistry::instance();
    routes.clear();
    navigation.clear();
    // The surfaces are cleared with the routes and navigation, so nothing from an earlier
    // registration remains.
    Surfaces::instance()->clear();
    for (const Module &module : kModules) {
        module.routes(routes);
        module.navigation(navigation);
    }
}

QString start(QQmlEngine &engine, const QString &startPath)
{
    registerModules();
    // The shell's error text comes back unchanged, and empty means the start succeeded.
    return shell::startApplication(engine, startPath, [] { chat::start(); });
}

} // namespace marevo::app
