#include "Organizations.h"

namespace marevo::shell {

QVariantMap defaultFeatures()
{
    return {{QStringLiteral("seminary"), true}, {QStringLiteral("worship"), true},
        {QStringLiteral("worshipMedia"), false}, {QStringLiteral("chat"), true},
        {QStringLiteral("bible"), true}, {QStringLiteral("aiAssistant"), true},
        {QStringLiteral("pastoral"), false}, {QStringLiteral("people"), false},
        {QStringLiteral("documents"), false}};
}

bool isFeatureEnabled(const QVariantMap &organization, const QString &key)
{
    if (organization.isEmpty())
        return false;
    const QVariant map = organization.value(QStringLiteral("enabledFeatures"));
    const QVariantMap features
        = map.canConvert<QVariantMap>() && !map.isNull() ? map.toMap() : defaultFeatures();
    const auto it = features.constFind(key);
    return it == features.constEnd() || it->toBool();
}

QVariantMap chooseCurrent(const QVariantList &organizations, const QString &rememberedId)
{
    for (const QVariant &org : organizations) {
        if (!rememberedId.isEmpty() && org.toMap().value(QStringLiteral("id")).toString() == rememberedId)
            return org.toMap();
    }
    return organizations.isEmpty() ? QVariantMap() : organizations.first().toMap();
}

} // namespace marevo::shell
