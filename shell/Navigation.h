#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace marevo::shell {

// What the navigation is built from.
struct NavigationInput
{
    QVariantMap organization; // the current one; empty for none
    int unread = 0;
    bool isStaff = false;
    QString staffRole;
    QStringList areas;
    QString path; // the current path
};

// The sidebar's entries in order. Each is a map: kind ("link" or "section"), label, icon,
// target (links), exact, badge (text, empty for none), active; sections add base, open and
// children (label, target, icon, active).
QVariantList buildNavigation(const NavigationInput &input);

bool isLinkActive(const QString &path, const QString &target, bool exact);
QString badgeText(int count);

} // namespace marevo::shell
