#include "UserRoutes.h"

#include "core/ApiRouter.h"

void UserRoutes::install(ApiRouter &router)
{
    // GET /api/users/me: the profile record; the router has already loaded the user.
    router.get(QStringLiteral("/api/users/me"),
        [](ApiRequest &request) { return ApiResponse::data(request.user().toJson()); },
        {.authenticated = true});
}
