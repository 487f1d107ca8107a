#pragma once

#include "Navigation.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The sidebar's entries, one row each, rebuilt whenever the path, the organization, a badge or
// the staff profile changes. A rebuild that yields the same entries leaves the rows alone.
class NavigationModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path MEMBER m_path NOTIFY inputChanged)
    Q_PROPERTY(bool isStaff MEMBER m_isStaff NOTIFY inputChanged)
    Q_PROPERTY(QString staffRole MEMBER m_staffRole NOTIFY inputChanged)
    Q_PROPERTY(QStringList areas MEMBER m_areas NOTIFY inputChanged)
    // Labels of the sections that navigation has made active.
    Q_PROPERTY(QStringList activeSections READ activeSections NOTIFY entriesChanged)

public:
    enum Roles {
        KindRole = Qt::UserRole,
        LabelRole,
        IconRole,
        TargetRole,
        ExactRole,
        BadgeRole,
        ActiveRole,
        BaseRole,
        OpenRole,
        ChildrenRole,
    };

    explicit NavigationModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<marevo::shell::NavEntry> &entries() const { return m_entries; }
    QStringList activeSections() const;

signals:
    void inputChanged();
    void entriesChanged();

private:
    void rebuild();
    QString m_path;
    bool m_isStaff = false;
    QString m_staffRole;
    QStringList m_areas;
    QList<marevo::shell::NavEntry> m_entries;
};
