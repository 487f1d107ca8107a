/*
 * Serializes a UserRecord into the JSON user object. Empty optional text fields become JSON null,
 * and the millisecond creation time becomes a UTC ISO-8601 string with milliseconds.
 */
#include "UserRecord.h"

#include <QDateTime>

namespace {
// Empty text maps to null, so a profile with no phone shows "phone": null rather than an empty
// string.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}
} // namespace

QJsonObject UserRecord::toJson() const
{
    return QJsonObject {
        {QStringLiteral("id"), id},
        {QStringLiteral("firstName"), firstName},
        {QStringLiteral("lastName"), lastName},
        {QStringLiteral("email"), email},
        {QStringLiteral("role"), role},
        {QStringLiteral("emailVerified"), emailVerified},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("phone"), textOrNull(phone)},
        {QStringLiteral("bio"), textOrNull(bio)},
        {QStringLiteral("avatarUrl"), textOrNull(avatarUrl)},
        {QStringLiteral("createdAt"),
            QDateTime::fromMSecsSinceEpoch(createdAt, Qt::UTC).toString(Qt::ISODateWithMs)},
    };
}
