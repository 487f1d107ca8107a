#include "RouteTable.h"

#include "RouteMatcher.h"

#include <QQmlEngine>

RouteTable::RouteTable(QObject *parent)
    : QObject(parent)
{
}

RouteTable *RouteTable::instance()
{
    static RouteTable *table = new RouteTable;
    return table;
}

RouteTable *RouteTable::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void RouteTable::add(const QString &pattern, const QUrl &page, RouteRedirect redirect)
{
    m_routes.append({pattern, page, std::move(redirect)});
}

void RouteTable::clear()
{
    m_routes.clear();
}

QUrl RouteTable::notFoundPage()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marevo/Shell/NotFoundPage.qml"));
}

RouteMatch RouteTable::resolve(const QString &path) const
{
    RouteMatch best{QString(), notFoundPage(), {}, {}};
    for (const RouteEntry &route : m_routes) {
        auto params = marevo::routing::matchPattern(route.pattern, path);
        if (!params)
            continue;
        if (best.pattern.isEmpty() || marevo::routing::moreSpecific(route.pattern, best.pattern))
            best = {route.pattern, route.page, *params, route.redirect};
    }
    return best;
}
