/*
 * Registers the devotionals endpoints on the router and turns each request into a call on one of
 * two stores: Devotionals for single readings and ReadingPlans for plans and progress. Their
 * results become JSON bodies and status codes. install must run before any handler, because it
 * keeps the context pointer and builds both stores, and every handler then uses them without a
 * null check. Each handler reads the current time from the context's clock and passes it down, so
 * which readings are visible is decided per request. Handlers that act on an id first check that
 * the target exists or is published, and answer 404 if it does not.
 */
#include "DevotionalsModule.h"

#include "Devotionals.h"
#include "DevotionalsSeed.h"
#include "ReadingPlans.h"
#include "storage/ObjectStore.h"

#include <QRegularExpression>

// User-facing messages, passed as the error text of ApiResponse::error by the handlers below; the
// module's statuses are 404 for unknown targets, 422 for a malformed day and 409 for plan-progress
// conflicts.
const QString DevotionalsModule::devotionalNotFound = QStringLiteral("No encontramos el devocional");
const QString DevotionalsModule::planNotFound = QStringLiteral("No encontramos el plan");
const QString DevotionalsModule::dayInvalid = QStringLiteral("El día no es válido");
const QString DevotionalsModule::planNotStarted = QStringLiteral("Aún no has comenzado este plan");
const QString DevotionalsModule::planFinished = QStringLiteral("Ya completaste este plan");
const QString DevotionalsModule::dayNotInPlan = QStringLiteral("Este plan no tiene ese día");
const QString DevotionalsModule::dayAlreadyDone = QStringLiteral("Ya completaste ese día");
const QString DevotionalsModule::dayOutOfOrder = QStringLiteral("Completa primero el día %1");

DevotionalsModule::DevotionalsModule() = default;
DevotionalsModule::~DevotionalsModule() = default;

// Only a pointer to the context is kept, so the context must outlive this module.
void DevotionalsModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_context = &context;
    // The lambda captures the context by reference, so the stores receive a way to ask for the
    // objects' base URL rather than a copy of it taken here.
    const auto baseUrl = [&context] { return context.objects.baseUrl(); };
    m_devotionals = std::make_unique<Devotionals>(context.db, baseUrl);
    m_plans = std::make_unique<ReadingPlans>(context.db, baseUrl);
    // Every route below uses this option, so none of them is reachable without a signed-in caller.
    const RouteOptions signedIn {.access = RouteAccess::signedIn()};
    // The fixed words first; the router prefers them to {devotionalSlug} in any case, and no
    // reading may take one as its slug (Devotionals::reservedSlugs).
    router.get(QStringLiteral("/api/devotionals"), handler(&DevotionalsModule::list), signedIn);
    router.get(QStringLiteral("/api/devotionals/today"), handler(&DevotionalsModule::today), signedIn);
    router.get(
        QStringLiteral("/api/devotionals/categories"), handler(&DevotionalsModule::categories), signedIn);
    router.get(QStringLiteral("/api/devotionals/plans"), handler(&DevotionalsModule::plans), signedIn);
    router.get(QStringLiteral("/api/devotionals/my/plans"), handler(&DevotionalsModule::myPlans), signedIn);
    router.get(
        QStringLiteral("/api/devotionals/plans/{planSlug}"), handler(&DevotionalsModule::plan), signedIn);
    // The POST routes address a plan or reading by id, while the plan and reading GET routes take
    // a slug; the two must not be mixed up when calling them.
    router.post(QStringLiteral("/api/devotionals/plans/{planId}/start"),
        handler(&DevotionalsModule::startPlan), signedIn);
    router.post(QStringLiteral("/api/devotionals/plans/{planId}/days/{dayNumber}/complete"),
        handler(&DevotionalsModule::completeDay), signedIn);
    router.get(
        QStringLiteral("/api/devotionals/{devotionalSlug}"), handler(&DevotionalsModule::detail), signedIn);
    router.post(QStringLiteral("/api/devotionals/{devotionalId}/bookmark"),
        handler(&DevotionalsModule::bookmark), signedIn);
    router.post(QStringLiteral("/api/devotionals/{devotionalId}/mark-read"),
        handler(&DevotionalsModule::markRead), signedIn);
}

// Seeding is delegated entirely; it does not use the stores built in install.
void DevotionalsModule::seed(SeedContext &context)
{
    DevotionalsSeed::run(context);
}

// GET /api/devotionals/today: `data`, the latest reading published by now, or null.
ApiResponse DevotionalsModule::today(ApiRequest &)
{
    // An empty result is still a 200 with null data, not a 404, so clients must handle null.
    const auto reading = m_devotionals->today(m_context->clock());
    return ApiResponse::data(reading ? QJsonValue(*reading) : QJsonValue(QJsonValue::Null));
}

// GET /api/devotionals?category=: summaries, newest first; an empty category is no filter.
ApiResponse DevotionalsModule::list(ApiRequest &request)
{
    return ApiResponse::data(
        m_devotionals->list(m_context->clock(), request.queryValue(QStringLiteral("category"))));
}

// GET /api/devotionals/categories
ApiResponse DevotionalsModule::categories(ApiRequest &)
{
    return ApiResponse::data(QJsonArray::fromStringList(m_devotionals->categories(m_context->clock())));
}

// GET /api/devotionals/{devotionalSlug}
ApiResponse DevotionalsModule::detail(ApiRequest &request)
{
    // The caller's id travels with the slug and time; an empty result, whatever the reason, is
    // reported as the same 404.
    const auto reading = m_devotionals->find(
        request.param(QStringLiteral("devotionalSlug")), request.user().id, m_context->clock());
    if (!reading)
        return ApiResponse::error(404, devotionalNotFound);
    return ApiResponse::data(*reading);
}

// POST /api/devotionals/{devotionalId}/bookmark: toggles; `data.isBookmarked`, the new state.
ApiResponse DevotionalsModule::bookmark(ApiRequest &request)
{
    const QString id = request.param(QStringLiteral("devotionalId"));
    const qint64 now = m_context->clock();
    // The publication check comes before any write, so an id the store does not consider published
    // at this time never reaches the toggle.
    if (!m_devotionals->isPublished(id, now))
        return ApiResponse::error(404, devotionalNotFound);
    // The store returns the state after toggling, so two identical calls leave the bookmark as it
    // was and answer true then false, or the reverse.
    const bool saved = m_devotionals->toggleBookmark(id, request.user().id, now);
    return ApiResponse::data(QJsonObject {{QStringLiteral("isBookmarked"), saved}});
}

// POST /api/devotionals/{devotionalId}/mark-read: `data.isRead`, true.
ApiResponse DevotionalsModule::markRead(ApiRequest &request)
{
    const QString id = request.param(QStringLiteral("devotionalId"));
    const qint64 now = m_context->clock();
    if (!m_devotionals->isPublished(id, now))
        return ApiResponse::error(404, devotionalNotFound);
    // The answer is always isRead true, whether or not the reading had already been marked.
    m_devotionals->markRead(id, request.user().id, now);
    return ApiResponse::data(QJsonObject {{QStringLiteral("isRead"), true}});
}

// GET /api/devotionals/plans
ApiResponse DevotionalsModule::plans(ApiRequest &)
{
    return ApiResponse::data(m_plans->list());
}

// GET /api/devotionals/plans/{planSlug}: the plan with its days, or null for an unknown slug (the
// plan screen shows its own "not found" for null).
ApiResponse DevotionalsModule::plan(ApiRequest &request)
{
    // Unlike the plan catalogue, lookup by slug takes the clock, so the store can judge what is
    // published at request time.
    const auto plan = m_plans->find(request.param(QStringLiteral("planSlug")), m_context->clock());
    return ApiResponse::data(plan ? QJsonValue(*plan) : QJsonValue(QJsonValue::Null));
}

// GET /api/devotionals/my/plans
ApiResponse DevotionalsModule::myPlans(ApiRequest &request)
{
    return ApiResponse::data(m_plans->userPlans(request.user().id));
}

// POST /api/devotionals/plans/{planId}/start: 201 with the new user plan, 200 with the one the
// caller already has.
ApiResponse DevotionalsModule::startPlan(ApiRequest &request)
{
    const QString planId = request.param(QStringLiteral("planId"));
    if (!m_plans->exists(planId))
        return ApiResponse::error(404, planNotFound);
    // Filled by start: true when a new user plan was written, false when the caller already had
    // one, which picks 201 or 200.
    bool created = false;
    const QJsonObject userPlan = m_plans->start(planId, request.user().id, m_context->clock(), &created);
    return ApiResponse::data(userPlan, created ? 201 : 200);
}

// POST /api/devotionals/plans/{planId}/days/{dayNumber}/complete: the user plan after the step.
ApiResponse DevotionalsModule::completeDay(ApiRequest &request)
{
    const QString planId = request.param(QStringLiteral("planId"));
    if (!m_plans->exists(planId))
        return ApiResponse::error(404, planNotFound);
    // Digits only, so "+1", "1.0" and " 1" are refused rather than read as 1.
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]{0,5}$"));
    // Matching happens before the store is asked: the pattern allows 1 to 999999, so toInt below
    // cannot overflow and "0", "07" or "-3" get 422 without touching the plan.
    const QString day = request.param(QStringLiteral("dayNumber"));
    if (!number.match(day).hasMatch())
        return ApiResponse::error(422, dayInvalid);
    // The store decides the outcome; this switch only maps it to a status, with every refusal
    // answered as a 409 conflict.
    const auto completion = m_plans->completeDay(planId, request.user().id, day.toInt(), m_context->clock());
    switch (completion.outcome) {
    case ReadingPlans::Outcome::Completed:
        return ApiResponse::data(completion.userPlan);
    case ReadingPlans::Outcome::NotStarted:
        return ApiResponse::error(409, planNotStarted);
    case ReadingPlans::Outcome::AlreadyFinished:
        return ApiResponse::error(409, planFinished);
    case ReadingPlans::Outcome::NoSuchDay:
        return ApiResponse::error(409, dayNotInPlan);
    case ReadingPlans::Outcome::AlreadyDone:
        return ApiResponse::error(409, dayAlreadyDone);
    // OutOfOrder leaves the switch so the message can name the expected day, which is read from
    // the user plan returned with the outcome.
    case ReadingPlans::Outcome::OutOfOrder:
        break;
    }
    // Example: a userPlan with currentDay 2 yields "Completa primero el día 3"; a missing
    // currentDay reads as 0 and yields day 1.
    return ApiResponse::error(
        409, dayOutOfOrder.arg(completion.userPlan.value(QStringLiteral("currentDay")).toInt() + 1));
}
