/*
 * Drives the plan screen. setSlug points the plan query at one plan, a second query reads the
 * user's plans, and refresh rebuilds the plan, the progress and the day rows whenever either query
 * answers. start and completeDay send a change through one of two mutations, each set to
 * invalidate the my-plans key. The busy flags stay set until a success is followed by the my-plans
 * query no longer fetching, or until the mutation fails. Derived properties such as loading,
 * failed, notFound and canStart are computed on demand and announced by stateChanged; the busy
 * flags use busyChanged.
 */
#include "DevotionalPlanController.h"

#include "Mutation.h"
#include "PlanRows.h"
#include "Query.h"

#include <QUrl>

using namespace marevo::devotionals;

namespace {

// Percent-encodes a slug or id so it stays within one path segment.
QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The day rows carry these names; Neutral breaks out of the switch to reach the shared return.
QString stateName(DayState state)
{
    switch (state) {
    case DayState::Done:
        return QStringLiteral("done");
    case DayState::Next:
        return QStringLiteral("next");
    case DayState::Neutral:
        break;
    }
    return QStringLiteral("neutral");
}

} // namespace

DevotionalPlanController::DevotionalPlanController(QObject *parent)
    : QObject(parent)
    , m_planQuery(new Query(this))
    , m_myPlansQuery(new Query(this))
    , m_start(new Mutation(this))
    , m_complete(new Mutation(this))
    , m_days(RecordListModel::create<PlanDayRow>(this))
{
    // The invalidated key has the same parts as the my-plans query's key set below, so a change
    // marks that query's cached answer.
    const QVariantList myPlans {QStringList {QStringLiteral("devotionals"), QStringLiteral("my-plans")}};
    m_start->setProperty("invalidates", myPlans);
    m_complete->setProperty("invalidates", myPlans);
    m_myPlansQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("my-plans")});
    m_myPlansQuery->setPath(QStringLiteral("/api/devotionals/my/plans"));
    // The plan query's answers go straight to refresh; my-plans answers first pass through
    // onMyPlans, which may end a busy state.
    connect(m_planQuery, &Query::stateChanged, this, &DevotionalPlanController::refresh);
    connect(m_myPlansQuery, &Query::stateChanged, this, &DevotionalPlanController::onMyPlans);
    for (Mutation *change : {m_start, m_complete}) {
        connect(change, &Mutation::succeeded, this, &DevotionalPlanController::onChangeSent);
        connect(change, &Mutation::failed, this, &DevotionalPlanController::onChangeFailed);
    }
    // Completed here because this class does not implement QQmlParserStatus; the plan query has no
    // key or path until setSlug.
    m_planQuery->componentComplete();
    m_myPlansQuery->componentComplete();
}

void DevotionalPlanController::setSlug(const QString &slug)
{
    // A repeated slug returns early, so the key, path and rows are not reset.
    if (slug == m_slug)
        return;
    m_slug = slug;
    m_planQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("plan"), slug});
    m_planQuery->setPath(QStringLiteral("/api/devotionals/plans/") + segment(slug));
    emit slugChanged();
    // Run at once so the rows and progress reflect whatever the plan query holds under the new
    // key, possibly nothing yet.
    refresh();
}

// An empty slug counts as loading, so neither failed nor notFound can show before a plan is named.
bool DevotionalPlanController::loading() const
{
    // The buttons depend on both reads: nothing is drawn until each has answered once.
    return m_slug.isEmpty() || m_planQuery->isLoading() || m_myPlansQuery->isLoading();
}

bool DevotionalPlanController::failed() const
{
    // Needs both an error and no object answer; an error alongside an object answer still counts
    // as loaded.
    return !loading() && !m_planQuery->error().isEmpty() && !m_planQuery->json().isObject();
}

bool DevotionalPlanController::notFound() const
{
    // The service answers an unknown plan with nothing rather than an error.
    return !loading() && m_planQuery->error().isEmpty() && !m_planQuery->json().isObject();
}

bool DevotionalPlanController::loaded() const
{
    return !loading() && m_planQuery->json().isObject();
}

bool DevotionalPlanController::canStart() const
{
    return loaded() && !started();
}

QString DevotionalPlanController::progressLine() const
{
    return dayProgressLine(current(), m_plan.summary.durationDays);
}

QString DevotionalPlanController::percentText() const
{
    // For example, 3 of 7 days gives "Día 3 de 7", "43%" and a bar at 43. With 8 of 7, the text
    // reads "114%" while barPercent is 100.
    return QString::number(percent(current(), m_plan.summary.durationDays)) + u'%';
}

int DevotionalPlanController::barPercent() const
{
    return clampedPercent(current(), m_plan.summary.durationDays);
}

void DevotionalPlanController::start()
{
    // Ignored unless the plan is loaded, not started and no start is pending, so repeated presses
    // send one request. The path uses the plan's id, not its slug.
    if (!loaded() || started() || m_starting)
        return;
    m_starting = true;
    emit busyChanged();
    m_start->run(QStringLiteral("/api/devotionals/plans/%1/start").arg(segment(m_plan.summary.id)));
}

void DevotionalPlanController::completeDay(int dayNumber)
{
    // Only the day right after current can be completed, and only one at a time. For example, with
    // current 2, completeDay(3) is sent while 2 and 4 are ignored.
    if (!loaded() || !started() || completed() || m_completingDay != 0 || dayNumber != current() + 1)
        return;
    m_completingDay = dayNumber;
    emit busyChanged();
    m_complete->run(QStringLiteral("/api/devotionals/plans/%1/days/%2/complete")
                        .arg(segment(m_plan.summary.id))
                        .arg(dayNumber));
}

void DevotionalPlanController::onChangeSent()
{
    // The invalidation has started a new read of the user's plans; the button stays busy until it
    // answers, so the screen never offers the day that was just completed.
    m_awaitingPlans = true;
    // When the my-plans query is not fetching at this moment, onMyPlans is called directly, so the
    // flags clear now instead of waiting for that query's next stateChanged.
    if (!m_myPlansQuery->isFetching())
        onMyPlans();
}

void DevotionalPlanController::onChangeFailed()
{
    // A failed change clears both busy flags, leaves m_awaitingPlans and the rows as they were,
    // and the buttons become usable again.
    m_starting = false;
    m_completingDay = 0;
    emit busyChanged();
}

void DevotionalPlanController::onMyPlans()
{
    // The flags clear only after a success and once the refetch has finished; a stateChanged that
    // arrives while still fetching leaves them set.
    if (m_awaitingPlans && !m_myPlansQuery->isFetching()) {
        m_awaitingPlans = false;
        m_starting = false;
        m_completingDay = 0;
        emit busyChanged();
    }
    // Runs in every case, so progress follows each my-plans answer.
    refresh();
}

void DevotionalPlanController::refresh()
{
    const QJsonValue plan = m_planQuery->json();
    // Without an object answer the plan is empty, and its empty id also clears the progress below.
    m_plan = plan.isObject() ? PlanDetail::fromJson(plan.toObject()) : PlanDetail {};
    // The user's progress is matched by the plan's id, not by its slug.
    m_progress = m_plan.summary.id.isEmpty()
        ? std::nullopt
        : progressFor(UserPlan::listFromJson(m_myPlansQuery->json()), m_plan.summary.id);
    QList<PlanDayRow> rows;
    for (const PlanDay &day : std::as_const(m_plan.days)) {
        // started(), current() and completed() read the m_progress set just above, so the rows
        // must be built after that lookup.
        const DayState state = dayState(started(), current(), day.dayNumber);
        // Only the Next day of an unfinished plan is completable, and only Done days with a
        // devotional slug get a link. For example, with current 2, day 3 is completable and days 1
        // and 2 link to their devotionals when they have one.
        rows.append({day.dayNumber, dayTitle(day), stateName(state), state == DayState::Next && !completed(),
            state == DayState::Done && !day.devotionalSlug.isEmpty()
                ? QStringLiteral("/devotionals/") + day.devotionalSlug
                : QString()});
    }
    m_days->setRecords(rows);
    // Every state property reads m_plan or m_progress, so each refresh announces them together.
    emit stateChanged();
}
