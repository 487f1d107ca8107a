#include "AppStartup.h"

#include "AppearanceContext.h"
#include "AuthContext.h"
#include "OrganizationContext.h"
#include "QueryCache.h"
#include "SidebarContext.h"
#include "WebSocketContext.h"
#include "WindowHost.h"

#include <QQmlEngine>

namespace marevo::shell {

QString startApplication(
    QQmlEngine &engine, const QString &startPath, const std::function<void()> &startModules)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The shared state comes up in a fixed order, each piece listening to the ones before it.
    AppearanceContext::instance();
    QueryCache::instance();
    AuthContext::instance();
    OrganizationContext::instance();
    WebSocketContext::instance();
    SidebarContext::instance();
    if (startModules)
        startModules();
    // The session reads the stored tokens and restores itself while the window opens.
    AuthContext::instance()->start();

    WindowHost *host = WindowHost::instance();
    host->setEngine(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Marevo/Shell/AppWindow.qml")));
    WindowOptions options;
    options.minimumWidth = 1024;
    options.minimumHeight = 600;
    return host->createWindow(QStringLiteral("main"), startPath, options);
}

} // namespace marevo::shell
