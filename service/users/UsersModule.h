#pragma once

#include <QObject>

#include "core/ServiceModule.h"

// The /api/users family: the signed-in user's own account (profile and password).
class UsersModule final : public ServiceModule
{
public:
    QString name() const override { return QStringLiteral("users"); }
    void install(ApiRouter &router, const ServiceContext &context) override;

private:
    ApiResponse me(ApiRequest &request);
    ApiResponse updateMe(ApiRequest &request);
    ApiResponse changePassword(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    QObject m_thread; // the password continuations run here, and die with the module
};
