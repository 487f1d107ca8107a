/*
 * Turns the sidebar's inputs into list rows. The constructor wires three change sources to
 * rebuild. Rebuild gathers the QML-set properties, the current organization and the badge counts
 * into a NavigationInput, hands it to buildNavigation, and swaps in the result with a full reset
 * only when it differs. Data then answers each role from the row's NavEntry, and activeSections
 * scans the same entries for active sections.
 */
#include "NavigationModel.h"

#include "NavigationBadges.h"
#include "OrganizationContext.h"

using marevo::shell::NavEntry;

NavigationModel::NavigationModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Each QML write to path, isStaff, staffRole or areas emits inputChanged through the MEMBER
    // property's NOTIFY, so several writes in a row trigger one rebuild each.
    connect(this, &NavigationModel::inputChanged, this, &NavigationModel::rebuild);
    connect(OrganizationContext::instance(), &OrganizationContext::currentOrgChanged, this,
        &NavigationModel::rebuild);
    connect(NavigationBadges::instance(), &NavigationBadges::countsChanged, this, &NavigationModel::rebuild);
    // Builds the first rows from the properties' defaults, before any signal has fired.
    rebuild();
}

int NavigationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NavigationModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid or have a parent, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const NavEntry &e = m_entries.at(index.row());
    switch (role) {
    case KindRole:
        return e.kind == NavEntry::Section ? QStringLiteral("section") : QStringLiteral("link");
    case Qt::DisplayRole:
    case LabelRole:
        return e.label;
    case IconRole:
        return e.icon;
    case TargetRole:
        return e.target;
    case ExactRole:
        return e.exact;
    case BadgeRole:
        return e.badge;
    case ActiveRole:
        return e.active;
    case BaseRole:
        return e.base;
    case OpenRole:
        return e.open;
    // Only the label, target, icon and active values of each child reach QML, as plain maps.
    case ChildrenRole: {
        QVariantList children;
        for (const auto &c : e.children)
            children.append(
                QVariantMap {{QStringLiteral("label"), c.label}, {QStringLiteral("target"), c.target},
                    {QStringLiteral("icon"), c.icon}, {QStringLiteral("active"), c.active}});
        return children;
    }
    }
    return {};
}

QHash<int, QByteArray> NavigationModel::roleNames() const
{
    // ChildrenRole is exposed to QML as "childEntries", not "children".
    return {{KindRole, "kind"}, {LabelRole, "label"}, {IconRole, "icon"}, {TargetRole, "target"},
        {ExactRole, "exact"}, {BadgeRole, "badge"}, {ActiveRole, "active"}, {BaseRole, "base"},
        {OpenRole, "open"}, {ChildrenRole, "childEntries"}};
}

QStringList NavigationModel::activeSections() const
{
    QStringList labels;
    for (const NavEntry &e : m_entries) {
        if (e.kind == NavEntry::Section && e.active)
            labels.append(e.label);
    }
    return labels;
}

void NavigationModel::rebuild()
{
    marevo::shell::NavigationInput input;
    input.organization = OrganizationContext::instance()->currentOrg();
    input.badges = NavigationBadges::instance()->counts();
    input.isStaff = m_isStaff;
    input.staffRole = m_staffRole;
    input.areas = m_areas;
    input.path = m_path;
    QList<NavEntry> next = marevo::shell::buildNavigation(input);
    // The comparison uses NavEntry equality, so a signal that changes nothing visible does not
    // reset the views.
    if (next == m_entries)
        return;
    beginResetModel();
    m_entries = std::move(next);
    endResetModel();
    // Drives activeSections' NOTIFY, and fires only after the entries really changed.
    emit entriesChanged();
}
