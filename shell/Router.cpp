#include "Router.h"

#include "ExternalLinks.h"
#include "RouteMatcher.h"
#include "RouteTable.h"

Router::Router(QObject *parent)
    : QObject(parent)
{
}

void Router::navigate(const QString &href)
{
    m_history.append(href);
    show(href);
}

void Router::replace(const QString &href)
{
    if (m_history.isEmpty())
        m_history.append(href);
    else
        m_history.last() = href;
    show(href);
}

void Router::back()
{
    if (m_history.size() < 2)
        return;
    m_history.removeLast();
    show(m_history.last());
}

bool Router::openLink(const QString &url)
{
    if (url.startsWith(u'/') && !url.startsWith(u"//")) {
        navigate(url);
        return true;
    }
    return ExternalLinks::instance()->open(url);
}

void Router::show(const QString &target)
{
    QString href = target;
    auto location = marevo::routing::parseLocation(href);
    RouteMatch match = RouteTable::instance()->resolve(location.path);
    // A redirect replaces the location; a few hops at most, so a loop cannot hang the window.
    for (int hops = 0; match.redirect && hops < 8; ++hops) {
        const QString next = match.redirect(match.params);
        if (next.isEmpty())
            break;
        href = next;
        if (!m_history.isEmpty())
            m_history.last() = href;
        location = marevo::routing::parseLocation(href);
        match = RouteTable::instance()->resolve(location.path);
    }
    m_path = location.path;
    m_href = location.href();
    m_search = location.search;
    m_params = match.params;
    m_page = match.page;
    emit locationChanged();
}
