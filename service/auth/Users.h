#pragma once

#include "UserRecord.h"

#include <QString>
#include <optional>

class Database;

// The user accounts table.
class Users
{
public:
    explicit Users(Database &db);

    std::optional<UserRecord> findById(const QString &id) const;
    std::optional<UserRecord> findByEmail(const QString &email) const;
    std::optional<QByteArray> passwordHash(const QString &userId) const;

    // Stores a new account with the given id (callers make ids; the seed makes stable ones).
    void insert(const UserRecord &user, const QByteArray &passwordHash, qint64 now);
    void setPasswordHash(const QString &userId, const QByteArray &passwordHash, qint64 now);
    void setEmailVerified(const QString &userId, qint64 now);
    // The fields a user edits on their profile: names, phone and biography (empty: none).
    void updateProfile(const UserRecord &user, qint64 now);

private:
    std::optional<UserRecord> findOne(const QString &where, const QVariant &value) const;

    Database &m_db;
};
