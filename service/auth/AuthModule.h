#pragma once

#include "core/ServiceModule.h"

#include <memory>

class AccountTokens;
class SignInThrottle;

// The /api/auth family: sign-in, registration, sign-out, session renewal, password recovery
// and e-mail verification. The demo accounts are its part of the demo world.
class AuthModule final : public ServiceModule
{
public:
    AuthModule();
    ~AuthModule() override;

    QString name() const override { return QStringLiteral("auth"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse registerAccount(ApiRequest &request);
    ApiResponse login(ApiRequest &request);
    ApiResponse logout(ApiRequest &request);
    ApiResponse refresh(ApiRequest &request);
    ApiResponse forgotPassword(ApiRequest &request);
    ApiResponse resetPassword(ApiRequest &request);
    ApiResponse verifyEmail(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<AccountTokens> m_accountTokens;
    std::unique_ptr<SignInThrottle> m_throttle;
};
