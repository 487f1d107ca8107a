#pragma once

#include "core/ApiResponse.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The modules an organization has switched on. An organization that never saved a map runs on
// the default table (rules/FeatureTable, shared with the client); in a saved map, a key it does
// not mention counts as on. The client applies the same rule to show or hide a module, so both
// sides agree on what is reachable.
class OrgFeatures
{
public:
    static const QString chat;
    static const QString seminary;
    static const QString aiAssistant;
    static const QString worship;
    static const QString disabled;

    // The nine feature keys, in the settings screen's order (pastoral last).
    static const QStringList &keys();
    static bool defaultFor(const QString &key);

    // `saved`: the organization's own map, or none when it never saved one.
    static bool isEnabled(const std::optional<QJsonObject> &saved, const QString &key);
    // None when the feature is on; otherwise the 403 answer to send.
    static std::optional<ApiResponse> require(const std::optional<QJsonObject> &saved, const QString &key);
};
