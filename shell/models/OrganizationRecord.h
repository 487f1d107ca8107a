#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One of the user's organizations as the service describes it, read once from its JSON form.
struct OrganizationRecord
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString logoUrl MEMBER logoUrl)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(int memberCount MEMBER memberCount)

public:
    QString id;
    QString name;
    QString slug;
    QString description; // empty for none
    QString logoUrl; // empty for none
    QString role; // the user's: viewer, member, contributor, manager, admin
    int memberCount = 0;

    static OrganizationRecord fromMap(const QVariantMap &map);
};
