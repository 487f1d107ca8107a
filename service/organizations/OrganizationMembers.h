#pragma once

#include "OrgRole.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

class Database;

// An organization's members as its settings screen lists them: `id` (the member's user id),
// `firstName`, `lastName`, `email`, `role`.
class OrganizationMembers
{
public:
    explicit OrganizationMembers(Database &db);

    // Highest role first, then by first and last name (ASCII letters without regard to case), then id.
    QJsonArray list(const QString &organizationId) const;
    std::optional<QJsonObject> member(const QString &organizationId, const QString &userId) const;

    void add(const QString &organizationId, const QString &userId, OrgRole role, qint64 now);
    void remove(const QString &organizationId, const QString &userId);
    int adminCount(const QString &organizationId) const;

private:
    QJsonArray query(const QString &organizationId, const std::optional<QString> &userId) const;

    Database &m_db;
};
