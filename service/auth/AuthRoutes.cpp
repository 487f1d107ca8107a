/*
 * Registers only the refresh route, with a handler that captures the token store and the user
 * table by reference, so both must outlive the router. The handler takes refreshToken straight
 * from the JSON body, or else the bearer access token. It ends the session when the owner is
 * missing or disabled, and otherwise rotates the session's tokens.
 */
#include "AuthRoutes.h"

#include "AuthGuard.h"
#include "TokenStore.h"
#include "Users.h"
#include "core/ApiRouter.h"

namespace {

ApiResponse authAnswer(const TokenStore::Issued &issued, const UserRecord &user)
{
    return ApiResponse::data(QJsonObject {{QStringLiteral("accessToken"), issued.accessToken},
        {QStringLiteral("refreshToken"), issued.refreshToken}, {QStringLiteral("user"), user.toJson()}});
}

// POST /api/auth/refresh, in the two forms the client sends: `{refreshToken}` (renewal after a
// 401) or no body with a bearer access token (start-up restore). Both rotate the session's
// refresh token.
ApiResponse refresh(ApiRequest &request, TokenStore &tokens, Users &users)
{
    // A missing body or field reads as empty text, which falls through to the bearer-token form.
    const QString refreshToken = request.jsonObject().value(QStringLiteral("refreshToken")).toString();
    std::optional<TokenStore::Session> session;
    if (!refreshToken.isEmpty())
        session = tokens.sessionForRefreshToken(refreshToken);
    else if (!request.bearerToken().isEmpty())
        session = tokens.sessionForAccessToken(request.bearerToken());
    if (!session)
        return ApiRouter::unauthorized(AuthGuard::sessionExpired);

    const auto user = users.findById(session->userId);
    // The session is ended before the 401, so the refresh token it held cannot be tried again.
    if (!user || !user->isActive) {
        tokens.endSession(session->sessionId);
        return ApiRouter::unauthorized(user ? AuthGuard::accountDisabled : AuthGuard::sessionExpired);
    }
    const auto issued = tokens.renewSession(session->sessionId);
    if (!issued)
        return ApiRouter::unauthorized(AuthGuard::sessionExpired);
    return authAnswer(*issued, *user);
}

} // namespace

void AuthRoutes::install(ApiRouter &router, TokenStore &tokens, Users &users)
{
    router.post(QStringLiteral("/api/auth/refresh"),
        [&tokens, &users](ApiRequest &request) { return refresh(request, tokens, users); });
}
