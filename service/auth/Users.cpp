/*
 * Reads and writes rows of the users table through Database, binding every value as a parameter.
 * The lookups share findOne, which appends a fixed WHERE condition to one column list and maps
 * columns by position onto a UserRecord. Each writer runs one INSERT or UPDATE and stamps
 * updated_at with the time the caller passes. Empty optional text is bound as a typed null rather
 * than as an empty string.
 */
#include "Users.h"

#include "db/Database.h"

#include <QSqlQuery>

namespace {
// A string-typed QVariant with no value, so the bound parameter is NULL instead of ""; non-empty
// text passes through unchanged.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
} // namespace

Users::Users(Database &db)
    : m_db(db)
{
}

std::optional<UserRecord> Users::findOne(const QString &where, const QVariant &value) const
{
    // `where` is one of this class's own constant conditions; the value is bound.
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT id, email, first_name, last_name, role, email_verified, is_active,"
                                   " phone, bio, avatar_url, created_at FROM users WHERE ")
                + where,
            {value});
    // Only the first matching row is read; no matching row gives nullopt.
    if (!q.next())
        return std::nullopt;
    // The column indexes follow the SELECT list order, so adding or moving a column there means
    // renumbering every index below.
    UserRecord u;
    u.id = q.value(0).toString();
    u.email = q.value(1).toString();
    u.firstName = q.value(2).toString();
    u.lastName = q.value(3).toString();
    u.role = q.value(4).toString();
    u.emailVerified = q.value(5).toBool();
    u.isActive = q.value(6).toBool();
    u.phone = q.value(7).toString();
    u.bio = q.value(8).toString();
    u.avatarUrl = q.value(9).toString();
    u.createdAt = q.value(10).toLongLong();
    return u;
}

std::optional<UserRecord> Users::findById(const QString &id) const
{
    return findOne(QStringLiteral("id = ?"), id);
}

std::optional<UserRecord> Users::findByEmail(const QString &email) const
{
    return findOne(QStringLiteral("email = ?"), email.trimmed());
}

std::optional<QByteArray> Users::passwordHash(const QString &userId) const
{
    const QVariant hash
        = m_db.scalar(QStringLiteral("SELECT password_hash FROM users WHERE id = ?"), {userId});
    // When scalar gives back an invalid variant the result is nullopt; otherwise the stored text
    // comes back as bytes.
    if (!hash.isValid())
        return std::nullopt;
    return hash.toByteArray();
}

void Users::insert(const UserRecord &user, const QByteArray &passwordHash, qint64 now)
{
    // A createdAt of 0 counts as unset, so the row takes now for both times. Booleans are written
    // as 1 or 0, and the hash is stored as Latin-1 text, matching setPasswordHash.
    m_db.exec(QStringLiteral("INSERT INTO users (id, email, password_hash, first_name, last_name, role,"
                             " email_verified, is_active, phone, bio, avatar_url, created_at, updated_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {user.id, user.email, QString::fromLatin1(passwordHash), user.firstName, user.lastName, user.role,
            user.emailVerified ? 1 : 0, user.isActive ? 1 : 0, textOrNull(user.phone), textOrNull(user.bio),
            textOrNull(user.avatarUrl), user.createdAt ? user.createdAt : now, now});
}

void Users::setPasswordHash(const QString &userId, const QByteArray &passwordHash, qint64 now)
{
    m_db.exec(QStringLiteral("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?"),
        {QString::fromLatin1(passwordHash), now, userId});
}

void Users::setEmailVerified(const QString &userId, qint64 now)
{
    m_db.exec(
        QStringLiteral("UPDATE users SET email_verified = 1, updated_at = ? WHERE id = ?"), {now, userId});
}

void Users::updateProfile(const UserRecord &user, qint64 now)
{
    m_db.exec(
        QStringLiteral("UPDATE users SET first_name = ?, last_name = ?, phone = ?, bio = ?, updated_at = ?"
                       " WHERE id = ?"),
        {user.firstName, user.lastName, textOrNull(user.phone), textOrNull(user.bio), now, user.id});
}
