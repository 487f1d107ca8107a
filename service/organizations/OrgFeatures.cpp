#include "OrgFeatures.h"

const QString OrgFeatures::chat = QStringLiteral("chat");
const QString OrgFeatures::disabled = QStringLiteral("Esta sección no está habilitada en la organización");

const QStringList &OrgFeatures::keys()
{
    static const QStringList list {QStringLiteral("seminary"), QStringLiteral("worship"),
        QStringLiteral("worshipMedia"), QStringLiteral("chat"), QStringLiteral("bible"),
        QStringLiteral("aiAssistant"), QStringLiteral("people"), QStringLiteral("documents"),
        QStringLiteral("pastoral")};
    return list;
}

bool OrgFeatures::defaultFor(const QString &key)
{
    static const QStringList offByDefault {QStringLiteral("worshipMedia"), QStringLiteral("pastoral"),
        QStringLiteral("people"), QStringLiteral("documents")};
    return !offByDefault.contains(key);
}

bool OrgFeatures::isEnabled(const std::optional<QJsonObject> &saved, const QString &key)
{
    if (!saved)
        return defaultFor(key);
    const QJsonValue value = saved->value(key);
    return !value.isBool() || value.toBool();
}

std::optional<ApiResponse> OrgFeatures::require(const std::optional<QJsonObject> &saved, const QString &key)
{
    if (isEnabled(saved, key))
        return std::nullopt;
    return ApiResponse::error(403, disabled);
}
