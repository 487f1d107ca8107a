#include "AdminModule.h"

#include "StaffProfiles.h"
#include "auth/AccountsSeed.h"

AdminModule::AdminModule() = default;
AdminModule::~AdminModule() = default;

void AdminModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_staff = std::make_unique<StaffProfiles>(context.db);
    router.get(
        QStringLiteral("/api/admin/me"), handler(&AdminModule::me), {.access = RouteAccess::signedIn()});
}

void AdminModule::seed(SeedContext &context)
{
    AccountsSeed::runStaff(context);
}

// GET /api/admin/me: the caller's staff profile; any signed-in user may ask about themselves.
ApiResponse AdminModule::me(ApiRequest &request)
{
    return ApiResponse::data(m_staff->profileJson(request.user().id));
}
