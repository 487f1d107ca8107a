#pragma once

#include "core/Clock.h"

#include <QByteArray>
#include <QString>
#include <optional>

class Database;

// Sessions and their tokens. Tokens are random strings handed out once; only their SHA-256
// digests are stored, so a copy of the database holds nothing a client could present.
// A session keeps one refresh token, replaced at every renewal (the previous one stops working),
// and any number of short-lived access tokens.
class TokenStore
{
public:
    struct Issued
    {
        QString sessionId;
        QString userId;
        QString accessToken;
        QString refreshToken;
        qint64 accessExpiresAt = 0;
    };
    struct Session
    {
        QString sessionId;
        QString userId;
    };

    TokenStore(Database &db, Clock clock, qint64 accessTtlMs, qint64 refreshTtlMs);

    Issued startSession(const QString &userId);
    // New refresh and access tokens for an existing session; the old refresh token is dropped.
    std::optional<Issued> renewSession(const QString &sessionId);
    void endSession(const QString &sessionId);
    // Ends every session of the user but `keepSessionId` (empty: all of them).
    void endUserSessions(const QString &userId, const QString &keepSessionId = {});

    // The live session a refresh token belongs to.
    std::optional<Session> sessionForRefreshToken(const QString &refreshToken) const;
    // The live session an unexpired access token belongs to.
    std::optional<Session> sessionForAccessToken(const QByteArray &accessToken) const;
    // The session an access token was issued for, also after the token expired, as long as
    // neither the session nor the token's record is gone (sign-out after a long pause).
    std::optional<Session> sessionIssuingAccessToken(const QByteArray &accessToken) const;

private:
    Issued issue(const QString &sessionId, const QString &userId, bool newSession);
    void pruneExpired(qint64 now);
    static QString digest(QByteArrayView token);

    Database &m_db;
    Clock m_clock;
    qint64 m_accessTtlMs;
    qint64 m_refreshTtlMs;
    qint64 m_lastPruneAt = 0;
};
