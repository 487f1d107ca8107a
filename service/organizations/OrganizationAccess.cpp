/*
 * Decides whether a user may act in an organization by reading the organization_members and
 * organizations tables through the shared Database. roleOf is the basic lookup. require builds on
 * it to choose between letting the request through, a 403 or a 404, and it asks whether the
 * organization exists only after the membership check has failed. requireFeature loads the
 * organization's saved feature map and hands it to OrgFeatures::require.
 */
#include "OrganizationAccess.h"

#include "OrgFeatures.h"
#include "OrganizationRecords.h"
#include "db/Database.h"

#include <QSqlQuery>

const QString OrganizationAccess::organizationNotFound = QStringLiteral("No encontramos la organización");
const QString OrganizationAccess::notAMember = QStringLiteral("No perteneces a esta organización");

OrganizationAccess::OrganizationAccess(Database &db)
    : m_db(db)
{
}

bool OrganizationAccess::exists(const QString &organizationId) const
{
    // A matching row gives a valid QVariant and no row gives an invalid one, so any match counts
    // whatever the selected value is.
    return m_db.scalar(QStringLiteral("SELECT 1 FROM organizations WHERE id = ?"), {organizationId})
        .isValid();
}

std::optional<OrgRole> OrganizationAccess::roleOf(const QString &userId, const QString &organizationId) const
{
    const QVariant role = m_db.scalar(
        QStringLiteral("SELECT role FROM organization_members WHERE organization_id = ? AND user_id = ?"),
        {organizationId, userId});
    // No row means the user is not a member. A stored code that fromCode does not recognise also
    // gives none, so such a row reads like no membership.
    if (!role.isValid())
        return std::nullopt;
    return OrgRoles::fromCode(role.toString());
}

QStringList OrganizationAccess::memberIds(const QString &organizationId) const
{
    QStringList ids;
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT user_id FROM organization_members WHERE organization_id = ?"),
            {organizationId});
    while (q.next())
        ids.append(q.value(0).toString());
    return ids;
}

std::optional<ApiResponse> OrganizationAccess::require(
    const QString &userId, const QString &organizationId, OrgRole minimum, const QString &roleRefused) const
{
    const auto role = roleOf(userId, organizationId);
    if (role && OrgRoles::atLeast(*role, minimum))
        return std::nullopt;
    if (role)
        return ApiResponse::error(403, roleRefused);
    // The existence query runs only for users without a role, so a member costs one query.
    // Example: a Member asked for Manager gets 403 roleRefused with no second query, while a
    // non-member gets 404 for an unknown id and 403 notAMember for a known one.
    if (!exists(organizationId))
        return ApiResponse::error(404, organizationNotFound);
    return ApiResponse::error(403, notAMember);
}

std::optional<ApiResponse> OrganizationAccess::requireFeature(
    const QString &organizationId, const QString &featureKey) const
{
    return OrgFeatures::require(OrganizationRecords(m_db).enabledFeatures(organizationId), featureKey);
}
