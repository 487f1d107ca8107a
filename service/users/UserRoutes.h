#pragma once

class ApiRouter;

// The /api/users family: the signed-in user's own account.
class UserRoutes
{
public:
    static void install(ApiRouter &router);
};
