/*
 * Keeps one window's history as a list of addresses and turns its last entry into the location the
 * screen reads. navigate pushes, replace overwrites the top and back pops, and each then calls
 * show. show resolves the path through the route table, follows redirects and validates the query.
 * It then publishes the result with one locationChanged.
 */
#include "Router.h"

#include "ExternalLinks.h"
#include "OrganizationContext.h"
#include "RouteMatcher.h"
#include "RouteTable.h"

Router::Router(QObject *parent)
    : QObject(parent)
{
    // The organization list may arrive after the path was shown, so the organization the path
    // names is picked up once the list changes.
    connect(OrganizationContext::instance(), &OrganizationContext::organizationsChanged, this,
        &Router::followOrganization);
}

void Router::followOrganization()
{
    const QString orgId = m_params.value(QStringLiteral("orgId")).toString();
    OrganizationContext *orgs = OrganizationContext::instance();
    // Without an orgId parameter, or when that organization is already current, nothing changes.
    // An id not among the user's organizations leaves the current one as it is.
    if (orgId.isEmpty() || orgId == orgs->currentOrgId())
        return;
    for (const QVariant &org : orgs->organizations()) {
        if (org.toMap().value(QStringLiteral("id")).toString() == orgId) {
            orgs->setCurrentOrg(org.toMap());
            return;
        }
    }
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
    // The first entry is never removed, so back on a one-entry history does nothing.
    if (m_history.size() < 2)
        return;
    m_history.removeLast();
    show(m_history.last());
}

bool Router::needsSession(const QString &href) const
{
    const RouteMatch match = RouteTable::instance()->resolve(marevo::routing::parseLocation(href).path);
    return match.pattern.isEmpty() || match.signedIn || !match.feature.isEmpty() || bool(match.redirect);
}

bool Router::openLink(const QString &url)
{
    // A single leading slash is an in-app path. Two slashes mean a scheme-relative external
    // address, which goes to ExternalLinks like any other URL.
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
        // A redirect also rewrites the top history entry, so back skips the address that
        // redirected.
        if (!m_history.isEmpty())
            m_history.last() = href;
        location = marevo::routing::parseLocation(href);
        match = RouteTable::instance()->resolve(location.path);
    }
    m_path = location.path;
    m_href = location.href();
    m_params = match.params;
    m_page = match.page;
    m_requiresSignIn = match.signedIn;
    m_feature = match.feature;
    m_inLayout = match.inLayout;
    m_searchError.clear();
    m_search = validateSearch(match.search, location.search, &m_searchError);
    followOrganization();
    emit locationChanged();
}
