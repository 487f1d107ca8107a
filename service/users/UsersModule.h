#pragma once

#include "core/ServiceModule.h"

// The /api/users family: the signed-in user's own account.
class UsersModule final : public ServiceModule
{
public:
    QString name() const override { return QStringLiteral("users"); }
    void install(ApiRouter &router, const ServiceContext &context) override;

private:
    ApiResponse me(ApiRequest &request);
};
