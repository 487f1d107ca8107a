#pragma once

#include "OrganizationRecord.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The user's organizations for the switcher, one row each, with the current one marked; follows
// OrganizationContext.
class OrganizationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Roles {
        IdRole = Qt::UserRole,
        NameRole,
        SlugRole,
        RoleRole,
        LogoUrlRole,
        MemberCountRole,
        CurrentRole
    };

    explicit OrganizationListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Makes the row's organization the current one.
    Q_INVOKABLE void select(int row);

private:
    void reload();
    QList<OrganizationRecord> m_rows;
};
