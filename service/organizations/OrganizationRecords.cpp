/*
 * Stores organizations and builds the JSON records a member reads. query joins the reader's
 * membership row to the organization and adds a count of its members. It then turns each row into
 * a record: NULL or empty text becomes JSON null, millisecond times become ISO text in UTC, a logo
 * path starting with "/" gets m_baseUrl's address prepended, and the feature map appears only when
 * the stored text parses as a JSON object. create writes the organization and its creator's admin
 * membership inside one transaction call. update and setEnabledFeatures rewrite their columns and
 * also set updated_at.
 */
#include "OrganizationRecords.h"

#include "rules/Slug.h"

#include "OrgRole.h"
#include "db/Database.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {
QString isoTime(qint64 ms)
{
    // Milliseconds since the epoch, shown in UTC with milliseconds. For example, 0 gives
    // "1970-01-01T00:00:00.000Z".
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonValue textOrNull(const QVariant &value)
{
    const QString text = value.toString();
    // Both SQL NULL and an empty string become JSON null, so a client sees null rather than "".
    return value.isNull() || text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

std::optional<QJsonObject> featureMap(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    // Text that is not valid JSON, or that parses to an array, gives none, the same as a column
    // that was never set.
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}
} // namespace

OrganizationRecords::OrganizationRecords(Database &db, std::function<QString()> baseUrl)
    : m_db(db)
    , m_baseUrl(std::move(baseUrl))
{
}

QJsonArray OrganizationRecords::query(
    const QString &userId, const std::optional<QString> &organizationId) const
{
    QString sql = QStringLiteral(
        "SELECT o.id, o.name, o.slug, o.description, o.logo_url, o.enabled_features, o.created_at,"
        " o.updated_at, m.role,"
        " (SELECT COUNT(*) FROM organization_members c WHERE c.organization_id = o.id)"
        " FROM organization_members m JOIN organizations o ON o.id = m.organization_id"
        " WHERE m.user_id = ?");
    QVariantList values {userId};
    // With an organization id the same query gives at most the one record, and it still requires
    // the reader's membership through m.user_id.
    if (organizationId) {
        sql += QStringLiteral(" AND o.id = ?");
        values.append(*organizationId);
    }
    sql += QStringLiteral(" ORDER BY ") + m_db.dialect().caseInsensitive(QStringLiteral("o.name"))
        + QStringLiteral(", o.id");

    QJsonArray records;
    QSqlQuery q = m_db.exec(sql, values);
    while (q.next()) {
        QString logo = q.value(4).toString();
        if (logo.startsWith(u'/') && m_baseUrl)
            logo.prepend(m_baseUrl());
        QJsonObject record {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("slug"), textOrNull(q.value(2))},
            {QStringLiteral("description"), textOrNull(q.value(3))},
            {QStringLiteral("logoUrl"), textOrNull(logo)},
            {QStringLiteral("createdAt"), isoTime(q.value(6).toLongLong())},
            {QStringLiteral("updatedAt"), isoTime(q.value(7).toLongLong())},
            {QStringLiteral("role"), q.value(8).toString()},
            {QStringLiteral("memberCount"), q.value(9).toInt()},
        };
        // When featureMap gives none, the enabledFeatures key is left out rather than set to null.
        if (const auto features = featureMap(q.value(5)))
            record.insert(QStringLiteral("enabledFeatures"), *features);
        records.append(record);
    }
    return records;
}

QJsonArray OrganizationRecords::listFor(const QString &userId) const
{
    return query(userId, std::nullopt);
}

std::optional<QJsonObject> OrganizationRecords::recordFor(
    const QString &organizationId, const QString &userId) const
{
    const QJsonArray found = query(userId, organizationId);
    if (found.isEmpty())
        return std::nullopt;
    return found.first().toObject();
}

bool OrganizationRecords::slugTaken(const QString &slug) const
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM organizations WHERE slug = ?"), {slug}).isValid();
}

QString OrganizationRecords::create(const QString &name, const QString &slug, const QString &description,
    const QString &creatorId, qint64 now)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The organization row and the creator's Admin membership are written in one transaction call.
    // The slug's uniqueness is not checked here; the route handlers call slugTaken inside their
    // own transaction first.
    m_db.transaction([&] {
        m_db.exec(
            QStringLiteral("INSERT INTO organizations (id, name, slug, description, logo_url, created_at,"
                           " updated_at) VALUES (?, ?, ?, ?, NULL, ?, ?)"),
            {id, name, slug, description.isEmpty() ? QVariant() : QVariant(description), now, now});
        m_db.exec(
            QStringLiteral("INSERT INTO organization_members (organization_id, user_id, role, joined_at)"
                           " VALUES (?, ?, ?, ?)"),
            {id, creatorId, OrgRoles::code(OrgRole::Admin), now});
    });
    return id;
}

void OrganizationRecords::update(
    const QString &organizationId, const QString &name, const std::optional<QString> &description, qint64 now)
{
    // A description of none leaves the stored one untouched. An empty string stores NULL, which
    // textOrNull later answers as null.
    if (!description) {
        m_db.exec(QStringLiteral("UPDATE organizations SET name = ?, updated_at = ? WHERE id = ?"),
            {name, now, organizationId});
        return;
    }
    m_db.exec(
        QStringLiteral("UPDATE organizations SET name = ?, description = ?, updated_at = ? WHERE id = ?"),
        {name, description->isEmpty() ? QVariant() : QVariant(*description), now, organizationId});
}

std::optional<QJsonObject> OrganizationRecords::enabledFeatures(const QString &organizationId) const
{
    return featureMap(m_db.scalar(
        QStringLiteral("SELECT enabled_features FROM organizations WHERE id = ?"), {organizationId}));
}

void OrganizationRecords::setEnabledFeatures(
    const QString &organizationId, const QJsonObject &features, qint64 now)
{
    QJsonObject kept;
    // Values that are not booleans are dropped without error, and the keys are not checked here.
    // What remains is stored as compact JSON text that featureMap parses back, and it replaces the
    // whole stored map.
    for (auto it = features.constBegin(); it != features.constEnd(); ++it) {
        if (it.value().isBool())
            kept.insert(it.key(), it.value());
    }
    m_db.exec(QStringLiteral("UPDATE organizations SET enabled_features = ?, updated_at = ? WHERE id = ?"),
        {QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)), now, organizationId});
}

QString OrganizationRecords::slugFromName(const QString &name)
{
    return marevo::rules::slugify(name);
}

bool OrganizationRecords::isValidSlug(const QString &slug)
{
    return marevo::rules::isValidSlug(slug);
}
