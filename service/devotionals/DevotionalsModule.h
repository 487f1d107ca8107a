#pragma once

#include "core/ServiceModule.h"

#include <memory>

class Devotionals;

// The /api/devotionals family: today's reading. The demo readings are its part of the demo world.
class DevotionalsModule final : public ServiceModule
{
public:
    DevotionalsModule();
    ~DevotionalsModule() override;

    QString name() const override { return QStringLiteral("devotionals"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse today(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<Devotionals> m_devotionals;
};
