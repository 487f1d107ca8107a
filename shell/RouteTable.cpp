/*
 * Keeps every registered route in one process-wide list, in the order add appends them, and
 * answers for a path which route fits it best. resolve asks matchPattern of each route and keeps
 * the most specific match by moreSpecific. When nothing matches, or the matching route has no
 * page, the answer carries the not-found page.
 */
#include "RouteTable.h"
#include "QmlSingleton.h"

#include "RouteMatcher.h"

#include <QQmlEngine>
#include <cmath>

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
    return qmlSingletonInstance<RouteTable>();
}

void RouteTable::add(const QString &pattern, const QUrl &page, RouteRedirect redirect)
{
    RouteEntry entry;
    entry.pattern = pattern;
    entry.page = page;
    entry.redirect = std::move(redirect);
    m_routes.append(entry);
}

void RouteTable::add(const RouteEntry &entry)
{
    m_routes.append(entry);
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
    RouteMatch best {QString(), notFoundPage(), {}, {}, false, {}, {}, false};
    for (const RouteEntry &route : m_routes) {
        auto params = marevo::routing::matchPattern(route.pattern, path);
        if (!params)
            continue;
        // A later match wins only when it is more specific, so /bible/new beats /bible/$bookId
        // whichever was added first. Between two routes that moreSpecific does not order, the
        // earlier one stays.
        if (best.pattern.isEmpty() || marevo::routing::moreSpecific(route.pattern, best.pattern))
            best = {route.pattern, route.page.isEmpty() ? notFoundPage() : route.page, *params,
                route.redirect, route.signedIn, route.feature, route.search, route.inLayout};
    }
    return best;
}
