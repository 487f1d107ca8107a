#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The sidebar's entries for the layout, rebuilt whenever the path, the organization, the unread
// total or the staff profile changes.
class NavigationModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path MEMBER m_path NOTIFY inputChanged)
    Q_PROPERTY(bool isStaff MEMBER m_isStaff NOTIFY inputChanged)
    Q_PROPERTY(QString staffRole MEMBER m_staffRole NOTIFY inputChanged)
    Q_PROPERTY(QStringList areas MEMBER m_areas NOTIFY inputChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    explicit NavigationModel(QObject *parent = nullptr);
    QVariantList entries() const { return m_entries; }

signals:
    void inputChanged();
    void entriesChanged();

private:
    void rebuild();
    QString m_path;
    bool m_isStaff = false;
    QString m_staffRole;
    QStringList m_areas;
    QVariantList m_entries;
};
