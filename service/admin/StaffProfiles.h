#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class Database;

// Platform staff: who runs the console and which of its areas each one may use. A staff member
// is a row in staff_members; the areas are stored per member, except that the super
// administrator may use every area.
class StaffProfiles
{
public:
    explicit StaffProfiles(Database &db);

    static QString superadminRole() { return QStringLiteral("superadmin"); }
    // Every console area, in the order the console lists them.
    static const QStringList &allAreas();

    // {isStaff, role, areas}: false, null and [] for anyone who is not staff.
    QJsonObject profileJson(const QString &userId);
    // Whether the user is staff with the console area.
    bool mayUse(const QString &userId, const QString &area);

private:
    Database &m_db;
};
