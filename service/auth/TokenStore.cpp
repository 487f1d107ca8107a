/*
 * Keeps sign-in sessions in the database. Each session row holds its owner, the SHA-256 digest of
 * its current refresh token and that token's expiry, and each access token is its own row pointing
 * at its session. startSession and renewSession both go through issue, which mints fresh random
 * access and refresh tokens, stores only their digests and returns the plain tokens once. Renewing
 * overwrites the refresh digest, so the previous refresh token stops matching. Lookups digest the
 * presented token and compare it with the stored digests, and expired rows are pruned at most once
 * a minute, while issuing.
 */
#include "TokenStore.h"

#include "core/Crypto.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <QUuid>

namespace {
constexpr qint64 PruneIntervalMs = 60 * 1000;
}

TokenStore::TokenStore(Database &db, Clock clock, qint64 accessTtlMs, qint64 refreshTtlMs)
    : m_db(db)
    , m_clock(std::move(clock))
    , m_accessTtlMs(accessTtlMs)
    , m_refreshTtlMs(refreshTtlMs)
{
}

// Tokens are stored only as hex SHA-256 digests, so every lookup digests the presented token the
// same way before querying.
QString TokenStore::digest(QByteArrayView token)
{
    return QString::fromLatin1(Crypto::sha256Hex(token));
}

TokenStore::Issued TokenStore::startSession(const QString &userId)
{
    return m_db.transaction([&] {
        return issue(QUuid::createUuid().toString(QUuid::WithoutBraces), userId, /*newSession=*/true);
    });
}

std::optional<TokenStore::Issued> TokenStore::renewSession(const QString &sessionId)
{
    return m_db.transaction([&]() -> std::optional<Issued> {
        // The refresh expiry is checked again here, so a session reached through a live access
        // token after its refresh token has expired is not renewed.
        const QVariant userId = m_db.scalar(
            QStringLiteral("SELECT user_id FROM auth_sessions WHERE id = ? AND refresh_expires_at > ?"),
            {sessionId, m_clock()});
        if (!userId.isValid())
            return std::nullopt;
        return issue(sessionId, userId.toString(), /*newSession=*/false);
    });
}

void TokenStore::endSession(const QString &sessionId)
{
    m_db.exec(QStringLiteral("DELETE FROM auth_sessions WHERE id = ?"), {sessionId});
}

void TokenStore::endUserSessions(const QString &userId, const QString &keepSessionId)
{
    // With an empty keepSessionId every session of the user is deleted, because ids written by
    // startSession are never empty.
    m_db.exec(
        QStringLiteral("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?"), {userId, keepSessionId});
}

std::optional<TokenStore::Session> TokenStore::sessionForRefreshToken(const QString &refreshToken) const
{
    if (refreshToken.isEmpty())
        return std::nullopt;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, user_id FROM auth_sessions"
                                           " WHERE refresh_token_hash = ? AND refresh_expires_at > ?"),
        {digest(refreshToken.toUtf8()), m_clock()});
    if (!q.next())
        return std::nullopt;
    return Session {q.value(0).toString(), q.value(1).toString()};
}

std::optional<TokenStore::Session> TokenStore::sessionForAccessToken(const QByteArray &accessToken) const
{
    if (accessToken.isEmpty())
        return std::nullopt;
    // Only the access token's own expiry is tested here; the session's refresh expiry is not.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT s.id, s.user_id FROM auth_access_tokens a"
                                           " JOIN auth_sessions s ON s.id = a.session_id"
                                           " WHERE a.token_hash = ? AND a.expires_at > ?"),
        {digest(accessToken), m_clock()});
    if (!q.next())
        return std::nullopt;
    return Session {q.value(0).toString(), q.value(1).toString()};
}

std::optional<TokenStore::Session> TokenStore::sessionIssuingAccessToken(const QByteArray &accessToken) const
{
    if (accessToken.isEmpty())
        return std::nullopt;
    // Same join without any expiry test, so a stored access token finds its session even after
    // expiring, as long as pruning has not removed it.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT s.id, s.user_id FROM auth_access_tokens a"
                                           " JOIN auth_sessions s ON s.id = a.session_id"
                                           " WHERE a.token_hash = ?"),
        {digest(accessToken)});
    if (!q.next())
        return std::nullopt;
    return Session {q.value(0).toString(), q.value(1).toString()};
}

TokenStore::Issued TokenStore::issue(const QString &sessionId, const QString &userId, bool newSession)
{
    const qint64 now = m_clock();
    pruneExpired(now);
    // The access expiry counts from now: with now = 1 000 and a 900 000 ms lifetime, the token
    // lasts until 901 000.
    Issued issued {sessionId, userId, Crypto::randomToken(), Crypto::randomToken(), now + m_accessTtlMs};
    if (newSession) {
        m_db.exec(
            QStringLiteral("INSERT INTO auth_sessions (id, user_id, refresh_token_hash, refresh_expires_at,"
                           " created_at, last_used_at) VALUES (?, ?, ?, ?, ?, ?)"),
            {sessionId, userId, digest(issued.refreshToken.toUtf8()), now + m_refreshTtlMs, now, now});
    } else {
        // Renewal replaces the refresh digest and moves its expiry forward from now. The session's
        // earlier access-token rows are kept and stay valid until their own expiry.
        m_db.exec(QStringLiteral("UPDATE auth_sessions SET refresh_token_hash = ?, refresh_expires_at = ?,"
                                 " last_used_at = ? WHERE id = ?"),
            {digest(issued.refreshToken.toUtf8()), now + m_refreshTtlMs, now, sessionId});
    }
    m_db.exec(QStringLiteral(
                  "INSERT INTO auth_access_tokens (token_hash, session_id, expires_at) VALUES (?, ?, ?)"),
        {digest(issued.accessToken.toUtf8()), sessionId, issued.accessExpiresAt});
    return issued;
}

void TokenStore::pruneExpired(qint64 now)
{
    // At most one prune per 60 000 ms: a call 30 000 ms after the last prune returns without
    // deleting anything.
    if (now - m_lastPruneAt < PruneIntervalMs)
        return;
    m_lastPruneAt = now;
    m_db.exec(QStringLiteral("DELETE FROM auth_access_tokens WHERE expires_at <= ?"), {now});
    // Deleting an expired session also makes its remaining access tokens stop matching, because
    // both lookups join through the session row.
    m_db.exec(QStringLiteral("DELETE FROM auth_sessions WHERE refresh_expires_at <= ?"), {now});
}
