#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The signed-in user's account as the profile screen reads it.
struct ProfileRecord
{
    QString firstName;
    QString lastName;
    QString email;
    QString role;
    bool emailVerified = false;
    QDateTime createdAt; // invalid when the service does not give it
    QString phone; // empty when absent
    QString bio; // empty when absent

    static ProfileRecord fromJson(const QJsonObject &json)
    {
        ProfileRecord record;
        record.firstName = json.value(QStringLiteral("firstName")).toString();
        record.lastName = json.value(QStringLiteral("lastName")).toString();
        record.email = json.value(QStringLiteral("email")).toString();
        record.role = json.value(QStringLiteral("role")).toString();
        record.emailVerified = json.value(QStringLiteral("emailVerified")).toBool();
        record.createdAt
            = QDateTime::fromString(json.value(QStringLiteral("createdAt")).toString(), Qt::ISODateWithMs);
        record.phone = json.value(QStringLiteral("phone")).toString();
        record.bio = json.value(QStringLiteral("bio")).toString();
        return record;
    }
};
