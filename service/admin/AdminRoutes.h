#pragma once

class ApiRouter;
class StaffProfiles;

// The /api/admin family: the platform console.
class AdminRoutes
{
public:
    static void install(ApiRouter &router, StaffProfiles &staff);
};
