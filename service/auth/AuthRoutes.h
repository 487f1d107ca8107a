#pragma once

#include "PasswordHasher.h"
#include "core/Clock.h"

class AccountTokens;
class ApiRouter;
class Database;
class MailOutbox;
class SignInThrottle;
class TokenStore;
class Users;

// The /api/auth family: sign-in, registration, sign-out, session renewal, password recovery
// and e-mail verification.
class AuthRoutes
{
public:
    struct Services
    {
        Database &db;
        TokenStore &tokens;
        Users &users;
        AccountTokens &accountTokens;
        SignInThrottle &throttle;
        MailOutbox &outbox;
        Clock clock;
        PasswordHasher::Cost passwordCost;
    };

    static void install(ApiRouter &router, const Services &services);
};
