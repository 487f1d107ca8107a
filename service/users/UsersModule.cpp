#include "UsersModule.h"

void UsersModule::install(ApiRouter &router, const ServiceContext &)
{
    router.get(
        QStringLiteral("/api/users/me"), handler(&UsersModule::me), {.access = RouteAccess::signedIn()});
}

// GET /api/users/me: the profile record; the router has already loaded the user.
ApiResponse UsersModule::me(ApiRequest &request)
{
    return ApiResponse::data(request.user().toJson());
}
