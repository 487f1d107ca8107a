/*
 * Mirrors OrganizationContext's organization list as rows for a switcher. fromMap copies each
 * entry once into an OrganizationRecord, and reload rebuilds all rows whenever the context's list
 * changes. Data answers roles from those records. The current mark is not stored: it is compared
 * against the context's current id on each read, so a change of current organization only needs a
 * dataChanged over all rows. Select goes the other way, setting the context's current organization
 * from a row.
 */
#include "OrganizationListModel.h"

#include "OrganizationContext.h"

OrganizationRecord OrganizationRecord::fromMap(const QVariantMap &map)
{
    OrganizationRecord r;
    // Missing keys give empty strings, and memberCount gives 0, through QVariant's conversions.
    r.id = map.value(QStringLiteral("id")).toString();
    r.name = map.value(QStringLiteral("name")).toString();
    r.slug = map.value(QStringLiteral("slug")).toString();
    r.description = map.value(QStringLiteral("description")).toString();
    r.logoUrl = map.value(QStringLiteral("logoUrl")).toString();
    r.role = map.value(QStringLiteral("role")).toString();
    r.memberCount = map.value(QStringLiteral("memberCount")).toInt();
    return r;
}

OrganizationListModel::OrganizationListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    OrganizationContext *context = OrganizationContext::instance();
    connect(context, &OrganizationContext::organizationsChanged, this, &OrganizationListModel::reload);
    connect(context, &OrganizationContext::currentOrgChanged, this, [this] {
        // With no rows, index(0) to index(-1) would be an invalid range, so nothing is emitted.
        // Naming only CurrentRole lets views refresh just the mark.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {CurrentRole});
    });
    reload();
}

void OrganizationListModel::reload()
{
    // A full reset, since the new list may differ from the old in length and order and no diffing
    // is done.
    beginResetModel();
    m_rows.clear();
    for (const QVariant &organization : OrganizationContext::instance()->organizations())
        m_rows.append(OrganizationRecord::fromMap(organization.toMap()));
    endResetModel();
}

int OrganizationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OrganizationListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OrganizationRecord &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return r.name;
    case IdRole:
        return r.id;
    case SlugRole:
        return r.slug;
    case RoleRole:
        return r.role;
    case LogoUrlRole:
        return r.logoUrl;
    case MemberCountRole:
        return r.memberCount;
    case CurrentRole:
        // Computed at read time rather than kept in the record, which is why the currentOrgChanged
        // handler needs no reload.
        return r.id == OrganizationContext::instance()->currentOrgId();
    }
    return {};
}

QHash<int, QByteArray> OrganizationListModel::roleNames() const
{
    return {{IdRole, "organizationId"}, {NameRole, "name"}, {SlugRole, "slug"}, {RoleRole, "role"},
        {LogoUrlRole, "logoUrl"}, {MemberCountRole, "memberCount"}, {CurrentRole, "current"}};
}

void OrganizationListModel::select(int row)
{
    // Indexes the context's own list, not m_rows; the two match as long as reload has run after
    // the last organizationsChanged. Out-of-range rows, including -1, are ignored.
    const QVariantList organizations = OrganizationContext::instance()->organizations();
    if (row >= 0 && row < organizations.size())
        OrganizationContext::instance()->setCurrentOrg(organizations.at(row).toMap());
}
