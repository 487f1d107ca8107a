#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace marevo::church {

// A member of an organization as the member list shows it.
struct MemberRecord
{
    Q_GADGET
    Q_PROPERTY(QString memberId MEMBER id)
    Q_PROPERTY(QString fullName MEMBER fullName)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString role MEMBER role)

public:
    QString id;
    QString fullName; // first and last name
    QString email;
    QString role; // as stored

    static MemberRecord fromMap(const QVariantMap &map);
    bool operator==(const MemberRecord &) const = default;
};

// One module switch of the settings screen.
struct FeatureRow
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(bool switchedOn MEMBER enabled)

public:
    QString key;
    QString label;
    QString description;
    bool enabled = false;
};

// One plan of the billing grid, with what its footer offers.
struct PlanRow
{
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString price MEMBER price)
    Q_PROPERTY(bool paid MEMBER paid)
    Q_PROPERTY(QStringList features MEMBER features)
    Q_PROPERTY(bool current MEMBER current)

public:
    QString value;
    QString name;
    QString price;
    bool paid = false;
    QStringList features;
    bool current = false;
};

// The organization of the user's list with this id; empty when it is not (or no longer) there.
QVariantMap organizationById(const QVariantList &organizations, const QString &id);

// The map the feature switches start from: the organization's own map when it has one, else the
// defaults.
QVariantMap featureMapOf(const QVariantMap &organization);

// The eight switches in their order, each showing the map's value (a key the map does not
// mention counts as on).
QList<FeatureRow> featureRows(const QVariantMap &features);

// What saving sends: the eight switches as shown and `pastoral` exactly as loaded (left out when
// the loaded map had none).
QVariantMap featureMapToSave(const QVariantMap &features);

// The role choices for adding a member, {value, label}, labels in English.
QVariantList memberRoleOptions();

// The four plans, the current one marked.
QList<PlanRow> plans(const QString &currentPlan);
// A plan's name, or the value itself when it is no known plan.
QString planName(const QString &value);
// A subscription status as shown; unknown values as stored.
QString subscriptionStatusLabel(const QString &status);

} // namespace marevo::church

Q_DECLARE_METATYPE(marevo::church::MemberRecord)
Q_DECLARE_METATYPE(marevo::church::FeatureRow)
Q_DECLARE_METATYPE(marevo::church::PlanRow)
