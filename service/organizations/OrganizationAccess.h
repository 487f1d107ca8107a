#pragma once

#include "OrgRole.h"
#include "core/ApiResponse.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Membership and role checks for /api/organizations/{orgId}/... endpoints.
class OrganizationAccess
{
public:
    static const QString organizationNotFound;
    static const QString notAMember;

    explicit OrganizationAccess(Database &db);

    bool exists(const QString &organizationId) const;
    // The user's role in the organization, or none when not a member.
    std::optional<OrgRole> roleOf(const QString &userId, const QString &organizationId) const;
    QStringList memberIds(const QString &organizationId) const;

    // None when the user may act with at least `minimum`; otherwise the answer to send
    // (404 unknown organization, 403 not a member, or 403 `roleRefused` for a role too low).
    std::optional<ApiResponse> require(const QString &userId, const QString &organizationId, OrgRole minimum,
        const QString &roleRefused = ApiErrors::forbidden) const;
    // None when the organization has the module `featureKey` on; otherwise the 403 to send.
    std::optional<ApiResponse> requireFeature(const QString &organizationId, const QString &featureKey) const;

private:
    Database &m_db;
};
