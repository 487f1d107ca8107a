/*
 * Reads and changes the member list of one organization. list and member share one query that
 * joins organization_members to users; member narrows it to a single user id. add, remove and
 * adminCount touch only organization_members and make no role checks, so callers must judge
 * permissions before calling them.
 */
#include "OrganizationMembers.h"

#include "db/Database.h"

OrganizationMembers::OrganizationMembers(Database &db)
    : m_db(db)
{
}

QJsonArray OrganizationMembers::query(
    const QString &organizationId, const std::optional<QString> &userId) const
{
    QString sql = QStringLiteral("SELECT u.id, u.first_name, u.last_name, u.email, m.role"
                                 " FROM organization_members m JOIN users u ON u.id = m.user_id"
                                 " WHERE m.organization_id = ?");
    QVariantList values {organizationId};
    if (userId) {
        sql += QStringLiteral(" AND m.user_id = ?");
        values.append(*userId);
    }
    // The CASE ranks the stored codes admin 0 through member 3 and everything else, viewer
    // included, 4, which puts the highest role first. Names compare in the dialect's
    // case-insensitive form, and u.id settles ties so that equal names keep a stable order.
    sql += QStringLiteral(" ORDER BY CASE m.role WHEN 'admin' THEN 0 WHEN 'manager' THEN 1"
                          " WHEN 'contributor' THEN 2 WHEN 'member' THEN 3 ELSE 4 END, ")
        + m_db.dialect().caseInsensitive(QStringLiteral("u.first_name")) + QStringLiteral(", ")
        + m_db.dialect().caseInsensitive(QStringLiteral("u.last_name")) + QStringLiteral(", u.id");
    QJsonArray members;
    QSqlQuery q = m_db.exec(sql, values);
    while (q.next()) {
        members.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("firstName"), q.value(1).toString()},
            {QStringLiteral("lastName"), q.value(2).toString()},
            {QStringLiteral("email"), q.value(3).toString()},
            {QStringLiteral("role"), q.value(4).toString()},
        });
    }
    return members;
}

QJsonArray OrganizationMembers::list(const QString &organizationId) const
{
    return query(organizationId, std::nullopt);
}

std::optional<QJsonObject> OrganizationMembers::member(
    const QString &organizationId, const QString &userId) const
{
    const QJsonArray found = query(organizationId, userId);
    // An empty result covers both a non-member and a member whose user row is missing, because the
    // inner join drops such rows.
    if (found.isEmpty())
        return std::nullopt;
    return found.first().toObject();
}

void OrganizationMembers::add(const QString &organizationId, const QString &userId, OrgRole role, qint64 now)
{
    // Nothing here checks for an existing row. addMember checks membership inside the same
    // transaction before calling this.
    m_db.exec(QStringLiteral("INSERT INTO organization_members (organization_id, user_id, role, joined_at)"
                             " VALUES (?, ?, ?, ?)"),
        {organizationId, userId, OrgRoles::code(role), now});
}

void OrganizationMembers::remove(const QString &organizationId, const QString &userId)
{
    m_db.exec(QStringLiteral("DELETE FROM organization_members WHERE organization_id = ? AND user_id = ?"),
        {organizationId, userId});
}

int OrganizationMembers::adminCount(const QString &organizationId) const
{
    // Counts only rows whose stored code is 'admin'. removeMember relies on this count to refuse
    // removing the last admin.
    return m_db
        .scalar(QStringLiteral(
                    "SELECT COUNT(*) FROM organization_members WHERE organization_id = ? AND role = 'admin'"),
            {organizationId})
        .toInt();
}
