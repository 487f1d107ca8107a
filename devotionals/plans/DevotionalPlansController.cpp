/*
 * Turns two network reads into three list models for the plan screens: the user's plans, split
 * into active and completed rows, and the full plan list. Each query's stateChanged signal runs a
 * handler that rebuilds its models from the query's current JSON and then emits myPlansChanged or
 * plansChanged. The loading, failed and empty flags are computed on demand from the query state
 * and the row counts, so they are only current when read after those signals.
 */
#include "DevotionalPlansController.h"

#include "Formats.h"
#include "PlanRows.h"
#include "Query.h"

using namespace marevo::devotionals;

DevotionalPlansController::DevotionalPlansController(QObject *parent)
    : QObject(parent)
    , m_myPlansQuery(new Query(this))
    , m_plansQuery(new Query(this))
    , m_active(RecordListModel::create<ActivePlanRow>(this))
    , m_completed(RecordListModel::create<CompletedPlanRow>(this))
    , m_plans(RecordListModel::create<PlanSummary>(this))
{
    m_myPlansQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("my-plans")});
    m_myPlansQuery->setPath(QStringLiteral("/api/devotionals/my/plans"));
    m_plansQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("plans")});
    m_plansQuery->setPath(QStringLiteral("/api/devotionals/plans"));
    // Connected before the queries are attached, so any state change they emit from then on
    // rebuilds the models.
    connect(m_myPlansQuery, &Query::stateChanged, this, &DevotionalPlansController::onMyPlans);
    connect(m_plansQuery, &Query::stateChanged, this, &DevotionalPlansController::onPlans);
    // Created from C++, the queries never see a QML component completing: attach them now.
    m_myPlansQuery->componentComplete();
    m_plansQuery->componentComplete();
    // Both handlers run once here so the models and flags reflect whatever JSON the queries
    // already hold, even if no stateChanged ever follows.
    onMyPlans();
    onPlans();
}

bool DevotionalPlansController::myPlansLoading() const
{
    return m_myPlansQuery->isLoading();
}

bool DevotionalPlansController::plansLoading() const
{
    return m_plansQuery->isLoading();
}

bool DevotionalPlansController::plansFailed() const
{
    // An error counts as a failure only when there is nothing to show; a refetch that fails while
    // earlier rows are still loaded keeps showing those rows.
    return !plansLoading() && !m_plansQuery->error().isEmpty() && m_plans->count() == 0;
}

bool DevotionalPlansController::plansEmpty() const
{
    // Excludes failure, so plansEmpty and plansFailed are never both true, and both are false
    // while loading.
    return !plansLoading() && !plansFailed() && m_plans->count() == 0;
}

void DevotionalPlansController::retryPlans()
{
    m_plansQuery->refetch();
}

void DevotionalPlansController::onMyPlans()
{
    // Every call builds the rows from the whole JSON again, so duplicates or removals in the
    // answer carry straight into the models.
    const SplitPlans split = splitUserPlans(UserPlan::listFromJson(m_myPlansQuery->json()));
    QList<ActivePlanRow> active;
    for (const UserPlan &plan : split.active) {
        // The link is the plan's slug under "/devotionals/plans/"; an empty slug gives the bare
        // prefix.
        active.append({plan.planTitle, QStringLiteral("/devotionals/plans/") + plan.planSlug,
            dayProgressLine(plan.currentDay, plan.planDurationDays),
            clampedPercent(plan.currentDay, plan.planDurationDays)});
    }
    QList<CompletedPlanRow> completed;
    for (const UserPlan &plan : split.completed)
        completed.append(
            {plan.planTitle, QStringLiteral("Completado el ") + Formats::dayMonth(plan.completedAt)});
    // Both lists are replaced before myPlansChanged, so showActive and showCompleted read the new
    // counts.
    m_active->setRecords(active);
    m_completed->setRecords(completed);
    emit myPlansChanged();
}

void DevotionalPlansController::onPlans()
{
    m_plans->setRecords(PlanSummary::listFromJson(m_plansQuery->json()));
    emit plansChanged();
}
