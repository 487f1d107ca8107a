#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The organizations table and the records the client reads: `id`, `name`, `slug`,
// `description`, `logoUrl` (a path of this service, such as a published file, answered as a full
// address), `role` (the reader's own), `enabledFeatures` (left out while the
// organization has never saved a map), `memberCount`, `createdAt`, `updatedAt`.
class OrganizationRecords
{
public:
    // `baseUrl` gives the service's own address ("http://127.0.0.1:<port>") when answering.
    explicit OrganizationRecords(Database &db, std::function<QString()> baseUrl = {});

    // The user's organizations by name (ASCII letters without regard to case), then by id.
    QJsonArray listFor(const QString &userId) const;
    // One organization as a member sees it; none for a non-member or an unknown id.
    std::optional<QJsonObject> recordFor(const QString &organizationId, const QString &userId) const;

    bool slugTaken(const QString &slug) const;
    // A new organization with `creatorId` as its admin; returns its id. An empty description is
    // stored as none.
    QString create(const QString &name, const QString &slug, const QString &description,
        const QString &creatorId, qint64 now);

    // New name and, unless none, description (an empty one is stored as none).
    void update(const QString &organizationId, const QString &name, const std::optional<QString> &description,
        qint64 now);

    // The saved map, or none when the organization never saved one.
    std::optional<QJsonObject> enabledFeatures(const QString &organizationId) const;
    // Keeps the boolean members of `features`.
    void setEnabledFeatures(const QString &organizationId, const QJsonObject &features, qint64 now);

    // The slug the client proposes for a name: lower case, accents dropped, every run of other
    // characters than a-z and 0-9 turned into one "-", none at either end.
    static QString slugFromName(const QString &name);
    static bool isValidSlug(const QString &slug);

private:
    // All of the user's organizations, or only the one asked for.
    QJsonArray query(const QString &userId, const std::optional<QString> &organizationId) const;

    Database &m_db;
    std::function<QString()> m_baseUrl;
};
