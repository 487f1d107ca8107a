/*
 * Rebuilds the sidebar entries on construction and on each change of the current organization, the
 * chat unread total or the properties QML sets.
 */
#include "NavigationModel.h"

#include "ChatStatusContext.h"
#include "Navigation.h"
#include "OrganizationContext.h"

NavigationModel::NavigationModel(QObject *parent)
    : QObject(parent)
{
    connect(this, &NavigationModel::inputChanged, this, &NavigationModel::rebuild);
    connect(OrganizationContext::instance(), &OrganizationContext::currentOrgChanged, this,
        &NavigationModel::rebuild);
    connect(ChatStatusContext::instance(), &ChatStatusContext::totalUnreadChanged, this,
        &NavigationModel::rebuild);
    rebuild();
}

void NavigationModel::rebuild()
{
    const QVariantList next = marevo::shell::buildNavigation({OrganizationContext::instance()->currentOrg(),
        ChatStatusContext::instance()->totalUnread(), m_isStaff, m_staffRole, m_areas, m_path});
    // Emitting only on a real difference keeps the sidebar from redrawing when a rebuild yields
    // the same list.
    if (next != m_entries) {
        m_entries = next;
        emit entriesChanged();
    }
}
