#pragma once

class ApiRouter;
class TokenStore;
class Users;

// The /api/auth family.
class AuthRoutes
{
public:
    static void install(ApiRouter &router, TokenStore &tokens, Users &users);
};
