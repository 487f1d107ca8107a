#pragma once

#include <QJsonObject>
#include <QString>

// A user account as the service keeps it (the password hash stays in the database).
struct UserRecord
{
    QString id;
    QString email;
    QString firstName;
    QString lastName;
    // Platform-wide account role: `user`, `admin` or `superadmin`.
    QString role;
    bool emailVerified = false;
    bool isActive = true;
    QString phone;
    QString bio;
    QString avatarUrl;
    qint64 createdAt = 0;

    // The user object of authentication answers and profile reads.
    QJsonObject toJson() const;
};
