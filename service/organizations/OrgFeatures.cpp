/*
 * Answers whether an organization's module is on. The key list and defaults come from the shared
 * FeatureTable, isEnabled applies the saved-map rule, and require turns a switched-off module into
 * a 403 answer.
 */
#include "OrgFeatures.h"

#include "rules/FeatureTable.h"

const QString OrgFeatures::chat = QStringLiteral("chat");
const QString OrgFeatures::seminary = QStringLiteral("seminary");
const QString OrgFeatures::aiAssistant = QStringLiteral("aiAssistant");
const QString OrgFeatures::worship = QStringLiteral("worship");
const QString OrgFeatures::disabled = QStringLiteral("Esta sección no está habilitada en la organización");

const QStringList &OrgFeatures::keys()
{
    return marevo::rules::FeatureTable::keys();
}

bool OrgFeatures::defaultFor(const QString &key)
{
    return marevo::rules::FeatureTable::defaultFor(key);
}

bool OrgFeatures::isEnabled(const std::optional<QJsonObject> &saved, const QString &key)
{
    if (!saved)
        return defaultFor(key);
    const QJsonValue value = saved->value(key);
    // Only an explicit false switches a key off; a missing key or a non-boolean value counts as
    // on.
    return !value.isBool() || value.toBool();
}

std::optional<ApiResponse> OrgFeatures::require(const std::optional<QJsonObject> &saved, const QString &key)
{
    if (isEnabled(saved, key))
        return std::nullopt;
    return ApiResponse::error(403, disabled);
}
