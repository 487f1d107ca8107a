/*
 * Turns a NavigationInput into sidebar entries. The helpers build links, sections and section
 * children, with their active state and badge text taken from the current path, while the registry
 * keeps each module's contribution sorted by order key and joins their output on build.
 */
#include "Navigation.h"

#include "Organizations.h"

#include <algorithm>

namespace marevo::shell {

QString NavigationInput::organizationPath() const
{
    const QString id = organizationId();
    return id.isEmpty() ? QString() : QStringLiteral("/organizations/") + id;
}

bool NavigationInput::featureOn(const char *key) const
{
    // Off whenever no organization is current, whatever the organization's feature map says.
    return !organizationId().isEmpty() && isFeatureEnabled(organization, QString::fromLatin1(key));
}

NavEntry navLink(const NavigationInput &in, const QString &label, const QString &target, const QString &icon,
    bool exact, int badge)
{
    NavEntry e;
    e.kind = NavEntry::Link;
    e.label = label;
    e.target = target;
    e.icon = icon;
    e.exact = exact;
    e.badge = badgeText(badge);
    e.active = isLinkActive(in.path, target, exact);
    return e;
}

NavEntry navSection(const NavigationInput &in, const QString &label, const QString &base, const QString &icon,
    const QList<NavChild> &children)
{
    NavEntry e;
    e.kind = NavEntry::Section;
    e.label = label;
    e.base = base;
    e.icon = icon;
    // A section is active by plain prefix of its base, and starts open when active.
    e.active = in.path.startsWith(base);
    e.open = e.active;
    e.children = children;
    return e;
}

NavChild navChild(const NavigationInput &in, const QString &label, const QString &target, const QString &icon)
{
    // Children are never exact, so a child stays active on its target's sub-paths.
    return {label, target, icon, isLinkActive(in.path, target, false)};
}

bool isLinkActive(const QString &path, const QString &target, bool exact)
{
    if (path == target)
        return true;
    // The slash keeps siblings apart: target "/chat" is active on "/chat/3" but not on
    // "/chatroom", and exact links drop the sub-path case.
    return !exact && path.startsWith(target + u'/');
}

QString badgeText(int count)
{
    // Zero or negative shows no badge; 42 reads "42" and 150 reads "99+".
    if (count <= 0)
        return QString();
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

NavigationRegistry &NavigationRegistry::instance()
{
    static NavigationRegistry registry;
    return registry;
}

void NavigationRegistry::add(int order, Contribution contribution)
{
    m_contributions.append({order, std::move(contribution)});
    // Sorting after every append keeps the list ordered at all times, and the stable sort leaves
    // equal order keys in registration order.
    std::stable_sort(m_contributions.begin(), m_contributions.end(),
        [](const Item &a, const Item &b) { return a.order < b.order; });
}

QList<NavEntry> NavigationRegistry::build(const NavigationInput &input) const
{
    QList<NavEntry> entries;
    for (const Item &item : m_contributions)
        entries += item.contribution(input);
    return entries;
}

QList<NavEntry> buildNavigation(const NavigationInput &input)
{
    return NavigationRegistry::instance().build(input);
}

} // namespace marevo::shell
