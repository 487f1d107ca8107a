#pragma once

#include "core/ServiceModule.h"

#include <memory>

class Devotionals;
class ReadingPlans;

// The /api/devotionals family, platform-wide and for any signed-in account: today's reading, the
// library (by category), a reading with the caller's bookmark and read marks, the reading plans
// and the caller's progress in them. The demo readings and plans are its part of the demo world.
class DevotionalsModule final : public ServiceModule
{
public:
    static const QString devotionalNotFound;
    static const QString planNotFound;
    static const QString dayInvalid;
    static const QString planNotStarted;
    static const QString planFinished;
    static const QString dayNotInPlan;
    static const QString dayAlreadyDone;
    // "%1": the next day to complete.
    static const QString dayOutOfOrder;

    DevotionalsModule();
    ~DevotionalsModule() override;

    QString name() const override { return QStringLiteral("devotionals"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse today(ApiRequest &request);
    ApiResponse list(ApiRequest &request);
    ApiResponse categories(ApiRequest &request);
    ApiResponse detail(ApiRequest &request);
    ApiResponse bookmark(ApiRequest &request);
    ApiResponse markRead(ApiRequest &request);
    ApiResponse plans(ApiRequest &request);
    ApiResponse plan(ApiRequest &request);
    ApiResponse myPlans(ApiRequest &request);
    ApiResponse startPlan(ApiRequest &request);
    ApiResponse completeDay(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<Devotionals> m_devotionals;
    std::unique_ptr<ReadingPlans> m_plans;
};
