#pragma once

#include "core/ServiceModule.h"

#include <memory>

class StaffProfiles;

// The /api/admin family: the platform console. The demo staff profiles are its part of the
// demo world.
class AdminModule final : public ServiceModule
{
public:
    AdminModule();
    ~AdminModule() override;

    QString name() const override { return QStringLiteral("admin"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse me(ApiRequest &request);

    std::unique_ptr<StaffProfiles> m_staff;
};
