/*
 * Issues, checks and uses up single-use account tokens that are stored as SHA-256 digests with a
 * purpose, an expiry time and a used time. Only issue ever sees the raw token. Every later call
 * digests the token it is given and looks it up by that digest, purpose, unused state and expiry,
 * all measured against the injected clock.
 */
#include "AccountTokens.h"

#include "core/Crypto.h"
#include "db/Database.h"

AccountTokens::AccountTokens(Database &db, Clock clock, qint64 verifyEmailTtlMs, qint64 resetPasswordTtlMs)
    : m_db(db)
    , m_clock(std::move(clock))
    , m_verifyEmailTtlMs(verifyEmailTtlMs)
    , m_resetPasswordTtlMs(resetPasswordTtlMs)
{
}

QString AccountTokens::purposeCode(Purpose purpose)
{
    switch (purpose) {
    case Purpose::VerifyEmail:
        return QStringLiteral("verify-email");
    case Purpose::ResetPassword:
        return QStringLiteral("reset-password");
    }
    // This is reached only by a value outside the enum, which gets an empty code.
    return {};
}

qint64 AccountTokens::lifetimeMs(Purpose purpose) const
{
    return purpose == Purpose::VerifyEmail ? m_verifyEmailTtlMs : m_resetPasswordTtlMs;
}

QString AccountTokens::digest(const QString &token)
{
    return QString::fromLatin1(Crypto::sha256Hex(token.toUtf8()));
}

QString AccountTokens::issue(const QString &userId, Purpose purpose)
{
    const qint64 now = m_clock();
    const qint64 ttl = lifetimeMs(purpose);
    const QString token = Crypto::randomToken();
    m_db.transaction([&] {
        // Expired tokens are swept away whenever a new one is issued. A token whose expiry equals
        // the current time is already invalid here, which matches peek's strict "expires_at > now"
        // check.
        m_db.exec(QStringLiteral("DELETE FROM account_tokens WHERE expires_at <= ?"), {now});
        m_db.exec(QStringLiteral("INSERT INTO account_tokens (token_hash, user_id, purpose, expires_at,"
                                 " used_at, created_at) VALUES (?, ?, ?, ?, NULL, ?)"),
            {digest(token), userId, purposeCode(purpose), now + ttl, now});
    });
    return token;
}

std::optional<QString> AccountTokens::peek(const QString &token, Purpose purpose) const
{
    if (token.isEmpty())
        return std::nullopt;
    const QVariant userId
        = m_db.scalar(QStringLiteral("SELECT user_id FROM account_tokens WHERE token_hash = ?"
                                     " AND purpose = ? AND used_at IS NULL AND expires_at > ?"),
            {digest(token), purposeCode(purpose), m_clock()});
    if (!userId.isValid())
        return std::nullopt;
    return userId.toString();
}

std::optional<QString> AccountTokens::consume(const QString &token, Purpose purpose)
{
    // The check and the update share one transaction, so a token is marked used only if it was
    // valid at that moment.
    return m_db.transaction([&]() -> std::optional<QString> {
        const auto userId = peek(token, purpose);
        if (userId) {
            m_db.exec(QStringLiteral("UPDATE account_tokens SET used_at = ? WHERE token_hash = ?"),
                {m_clock(), digest(token)});
        }
        return userId;
    });
}

void AccountTokens::revokeAll(const QString &userId, Purpose purpose)
{
    // Revoked tokens are marked used rather than deleted, and tokens already used keep their
    // original used time.
    m_db.exec(QStringLiteral("UPDATE account_tokens SET used_at = ? WHERE user_id = ? AND purpose = ?"
                             " AND used_at IS NULL"),
        {m_clock(), userId, purposeCode(purpose)});
}
