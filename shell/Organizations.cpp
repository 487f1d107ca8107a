/*
 * Reads an organization's feature switches and picks the current organization from a freshly
 * loaded list.
 */
#include "Organizations.h"

#include "rules/FeatureTable.h"

namespace marevo::shell {

// The default switch for each key in the feature table.
QVariantMap defaultFeatures()
{
    QVariantMap features;
    for (const QString &key : marevo::rules::FeatureTable::keys())
        features.insert(key, marevo::rules::FeatureTable::defaultFor(key));
    return features;
}

bool isFeatureEnabled(const QVariantMap &organization, const QString &key)
{
    if (organization.isEmpty())
        return false;
    const QVariant map = organization.value(QStringLiteral("enabledFeatures"));
    // A missing or null enabledFeatures falls back to the defaults.
    const QVariantMap features
        = map.canConvert<QVariantMap>() && !map.isNull() ? map.toMap() : defaultFeatures();
    const auto it = features.constFind(key);
    // An unmentioned key counts as on: {"chat": false} leaves "worship" enabled.
    return it == features.constEnd() || it->toBool();
}

QVariantMap chooseCurrent(const QVariantList &organizations, const QString &rememberedId)
{
    for (const QVariant &org : organizations) {
        // An empty remembered id matches nothing, so the first organization is taken.
        if (!rememberedId.isEmpty() && org.toMap().value(QStringLiteral("id")).toString() == rememberedId)
            return org.toMap();
    }
    return organizations.isEmpty() ? QVariantMap() : organizations.first().toMap();
}

} // namespace marevo::shell
