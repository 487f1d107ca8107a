/*
 * Tracks which organization a planning screen shows and what the caller's role there permits, and
 * decides when the subclass's reload runs. No read happens before componentComplete. After that,
 * each change to an address property goes through addressSet, which notifies and reloads when an
 * organization is set. The role is looked up again on every call from OrganizationContext's list,
 * so that list's signals are forwarded as roleChanged.
 */
#include "PlanningScreen.h"

#include "OrganizationContext.h"

#include <QVariantMap>

PlanningScreen::PlanningScreen(QObject *parent)
    : QObject(parent)
{
    connect(OrganizationContext::instance(), &OrganizationContext::currentOrgChanged, this,
        &PlanningScreen::roleChanged);
    connect(OrganizationContext::instance(), &OrganizationContext::organizationsChanged, this,
        &PlanningScreen::roleChanged);
}

void PlanningScreen::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    // The role depends on which organization is shown, so canEdit and canDelete may change with
    // the id.
    emit roleChanged();
    addressSet();
}

void PlanningScreen::addressSet()
{
    emit addressChanged();
    if (m_complete && !m_organizationId.isEmpty())
        reload();
}

void PlanningScreen::componentComplete()
{
    m_complete = true;
    if (!m_organizationId.isEmpty())
        reload();
}

QString PlanningScreen::base() const
{
    return QStringLiteral("/api/organizations/%1/worship").arg(m_organizationId);
}

// When no organization matches, the role is empty, which makes canEdit and canDelete false.
QString PlanningScreen::role() const
{
    for (const QVariant &organization : OrganizationContext::instance()->organizations()) {
        const QVariantMap map = organization.toMap();
        if (map.value(QStringLiteral("id")).toString() == m_organizationId)
            return map.value(QStringLiteral("role")).toString();
    }
    return {};
}

bool PlanningScreen::canEdit() const
{
    const QString r = role();
    return r == u"contributor" || r == u"manager" || r == u"admin";
}

bool PlanningScreen::canDelete() const
{
    const QString r = role();
    return r == u"manager" || r == u"admin";
}
