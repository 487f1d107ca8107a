#pragma once

#include "core/Clock.h"

#include <QString>
#include <optional>

class Database;

// Single-use tokens mailed to the account holder: e-mail verification and password reset.
// Only their SHA-256 digests are stored; a token works once and only until it expires.
class AccountTokens
{
public:
    enum class Purpose { VerifyEmail, ResetPassword };

    AccountTokens(Database &db, Clock clock, qint64 verifyEmailTtlMs, qint64 resetPasswordTtlMs);

    // A new token for the user; the caller mails it.
    QString issue(const QString &userId, Purpose purpose);
    // The user of a token that is known, unused and unexpired, without using it up.
    std::optional<QString> peek(const QString &token, Purpose purpose) const;
    // Uses the token up and returns its user; none when it is unknown, used or expired.
    std::optional<QString> consume(const QString &token, Purpose purpose);
    // Uses up every outstanding token of the user for that purpose.
    void revokeAll(const QString &userId, Purpose purpose);
    qint64 lifetimeMs(Purpose purpose) const;

private:
    static QString purposeCode(Purpose purpose);
    static QString digest(const QString &token);

    Database &m_db;
    Clock m_clock;
    qint64 m_verifyEmailTtlMs;
    qint64 m_resetPasswordTtlMs;
};
