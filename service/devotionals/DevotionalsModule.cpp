#include "DevotionalsModule.h"

#include "Devotionals.h"
#include "DevotionalsSeed.h"

DevotionalsModule::DevotionalsModule() = default;
DevotionalsModule::~DevotionalsModule() = default;

void DevotionalsModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_context = &context;
    m_devotionals = std::make_unique<Devotionals>(context.db);
    router.get(QStringLiteral("/api/devotionals/today"), handler(&DevotionalsModule::today),
        {.access = RouteAccess::signedIn()});
}

void DevotionalsModule::seed(SeedContext &context)
{
    DevotionalsSeed::run(context);
}

// GET /api/devotionals/today: `data`, the latest reading published by now, or null.
ApiResponse DevotionalsModule::today(ApiRequest &)
{
    const auto reading = m_devotionals->today(m_context->clock());
    return ApiResponse::data(reading ? QJsonValue(*reading) : QJsonValue(QJsonValue::Null));
}
