#pragma once

#include <QObject>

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

    // Runs `work` (password hashing) on a worker thread and `finish` with its result back on this
    // thread; the answer goes out when finish returns, or never once the module is gone.
    template<typename Work, typename Finish> ApiResponse answerAfter(Work work, Finish finish);

    const ServiceContext *m_context = nullptr;
    QObject m_thread; // the continuations' context: they run here, and die with the module
    std::unique_ptr<AccountTokens> m_accountTokens;
    std::unique_ptr<SignInThrottle> m_throttle;
};
