#pragma once

#include "UserRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

class TokenStore;
class Users;

// The bearer-token check shared by every endpoint that needs a signed-in user (the router's
// signed-in routes and the WebSocket channel).
class AuthGuard
{
public:
    static const QString sessionExpired;
    static const QString accountDisabled;

    AuthGuard(TokenStore &tokens, Users &users);

    // The active user an access token belongs to; otherwise `error` gets the text to show.
    std::optional<UserRecord> userForAccessToken(const QByteArray &token, QString *error = nullptr) const;

private:
    TokenStore &m_tokens;
    Users &m_users;
};
