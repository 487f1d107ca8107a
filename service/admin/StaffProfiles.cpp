/*
 * Answers whether a user is platform staff and which console areas they may use, reading the role
 * from staff_members and, for anyone but the super administrator, the area rows from
 * staff_member_areas. mayUse goes through profileJson, so the route output and the access check
 * agree.
 */
#include "StaffProfiles.h"

#include "db/Database.h"

#include <QJsonArray>
#include <QSqlQuery>

StaffProfiles::StaffProfiles(Database &db)
    : m_db(db)
{
}

const QStringList &StaffProfiles::allAreas()
{
    static const QStringList areas {QStringLiteral("content"), QStringLiteral("organizations"),
        QStringLiteral("billing"), QStringLiteral("users"), QStringLiteral("moderation"),
        QStringLiteral("support")};
    return areas;
}

QJsonObject StaffProfiles::profileJson(const QString &userId)
{
    const QVariant role
        = m_db.scalar(QStringLiteral("SELECT role FROM staff_members WHERE user_id = ?"), {userId});
    // No staff_members row gives an invalid QVariant, which means not staff.
    if (!role.isValid()) {
        return {{QStringLiteral("isStaff"), false}, {QStringLiteral("role"), QJsonValue::Null},
            {QStringLiteral("areas"), QJsonArray()}};
    }

    QStringList stored;
    // The super administrator's stored area rows are ignored and every area is granted.
    if (role.toString() == superadminRole()) {
        stored = allAreas();
    } else {
        QSqlQuery query
            = m_db.exec(QStringLiteral("SELECT area FROM staff_member_areas WHERE user_id = ?"), {userId});
        while (query.next())
            stored.append(query.value(0).toString());
    }
    // Known areas in the console's order; an area the console does not know (yet) goes last.
    QJsonArray areas;
    for (const QString &area : allAreas()) {
        if (stored.contains(area))
            areas.append(area);
    }
    // Unknown areas follow the known ones alphabetically: stored zeta, billing, alpha gives
    // billing, alpha, zeta.
    stored.sort();
    for (const QString &area : std::as_const(stored)) {
        if (!allAreas().contains(area))
            areas.append(area);
    }
    return {{QStringLiteral("isStaff"), true}, {QStringLiteral("role"), role.toString()},
        {QStringLiteral("areas"), areas}};
}

bool StaffProfiles::mayUse(const QString &userId, const QString &area)
{
    const QJsonObject profile = profileJson(userId);
    // A stored area name outside allAreas still passes, since it is in the areas list.
    return profile.value(QStringLiteral("isStaff")).toBool()
        && profile.value(QStringLiteral("areas")).toVariant().toStringList().contains(area);
}
