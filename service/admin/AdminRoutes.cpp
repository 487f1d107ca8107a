#include "AdminRoutes.h"

#include "StaffProfiles.h"
#include "core/ApiRouter.h"

void AdminRoutes::install(ApiRouter &router, StaffProfiles &staff)
{
    // GET /api/admin/me: the caller's staff profile; any signed-in user may ask about themselves.
    router.get(QStringLiteral("/api/admin/me"),
        [&staff](ApiRequest &request) { return ApiResponse::data(staff.profileJson(request.user().id)); },
        {.authenticated = true});
}
