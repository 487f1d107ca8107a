/*
 * Resolves a bearer access token to its user by asking the token store for the session and then
 * the user table for the session's owner. An unknown, expired or ownerless token fails with one
 * message, and a disabled account fails with another.
 */
#include "AuthGuard.h"

#include "TokenStore.h"
#include "Users.h"

const QString AuthGuard::sessionExpired = QStringLiteral("Sesión expirada, inicia sesión de nuevo");
const QString AuthGuard::accountDisabled = QStringLiteral("Tu cuenta está desactivada");

AuthGuard::AuthGuard(TokenStore &tokens, Users &users)
    : m_tokens(tokens)
    , m_users(users)
{
}

std::optional<UserRecord> AuthGuard::userForAccessToken(const QByteArray &token, QString *error) const
{
    const auto session = m_tokens.sessionForAccessToken(token);
    const auto user = session ? m_users.findById(session->userId) : std::nullopt;
    if (!user) {
        if (error)
            *error = sessionExpired;
        return std::nullopt;
    }
    if (!user->isActive) {
        if (error)
            *error = accountDisabled;
        return std::nullopt;
    }
    return user;
}
