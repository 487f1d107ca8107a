/*
 * Backs the devotionals home screen with four queries (today's devotional, the category names, the
 * chosen category's list and the plans), each feeding its own list model through a handler
 * connected to that query's stateChanged. The chosen category is held in m_selected. Choosing a
 * chip rebuilds the chips from the cached category names, then points the list query at the new
 * key and path through showList. The loading, failed and empty-state properties are computed on
 * demand from the today and list queries and announced by stateChanged, which only onToday and
 * onList emit. The queries' componentComplete is forwarded from the controller's own, not called
 * in the constructor.
 */
#include "DevotionalsController.h"

#include "ApiClient.h"
#include "DevotionalRecords.h"
#include "PlanRecords.h"
#include "Query.h"

using namespace marevo::devotionals;

// Every query and model is parented to the controller. The list query gets its first key and path
// from showList with an empty selection, which is the all-devotionals request.
DevotionalsController::DevotionalsController(QObject *parent)
    : QObject(parent)
    , m_todayQuery(new Query(this))
    , m_listQuery(new Query(this))
    , m_categoriesQuery(new Query(this))
    , m_plansQuery(new Query(this))
    , m_chips(RecordListModel::create<CategoryChip>(this))
    , m_today(RecordListModel::create<DevotionalSummary>(this))
    , m_recent(RecordListModel::create<DevotionalSummary>(this))
    , m_plans(RecordListModel::create<PlanSummary>(this))
{
    // The start screen reads today's devotional under the same key: one entry serves both.
    m_todayQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("today")});
    m_todayQuery->setPath(QStringLiteral("/api/devotionals/today"));
    m_categoriesQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("categories")});
    m_categoriesQuery->setPath(QStringLiteral("/api/devotionals/categories"));
    m_plansQuery->setKey({QStringLiteral("devotionals"), QStringLiteral("plans")});
    m_plansQuery->setPath(QStringLiteral("/api/devotionals/plans"));
    showList();

    // Connections are made only after every key and path is set, so no handler runs during setup.
    connect(m_todayQuery, &Query::stateChanged, this, &DevotionalsController::onToday);
    connect(m_listQuery, &Query::stateChanged, this, &DevotionalsController::onList);
    connect(m_categoriesQuery, &Query::stateChanged, this, &DevotionalsController::onCategories);
    connect(m_plansQuery, &Query::stateChanged, this, &DevotionalsController::onPlans);
    // Run once directly so the chip model starts in step with whatever the categories query
    // already holds; with no answer the names are empty and no chips are shown.
    onCategories();
}

DevotionalsController::~DevotionalsController() = default;

void DevotionalsController::componentComplete()
{
    for (Query *query : {m_todayQuery, m_listQuery, m_categoriesQuery, m_plansQuery})
        query->componentComplete();
}

// For example, with "Fe" selected, choosing "Fe" again gives an empty selection and the list
// returns to all devotionals. When the result equals the current selection the method returns
// early, so choosing "Todas" with nothing selected emits nothing and leaves the list untouched.
void DevotionalsController::chooseCategory(const QString &category)
{
    const QString selected = marevo::devotionals::chooseCategory(m_selected, category);
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectedCategoryChanged();
    // Chips are rebuilt before the list is repointed; the names and chip count are unchanged, so
    // onCategories takes its in-place path.
    onCategories();
    showList();
}

void DevotionalsController::showList()
{
    // Key and path change together: no read goes out under the new key with the old request.
    const bool enabled = m_listQuery->enabled();
    m_listQuery->setEnabled(false);
    m_listQuery->setKey(listKey(m_selected));
    m_listQuery->setPath(listPath(m_selected));
    // The earlier enabled flag is restored rather than forced on, so showList never enables a list
    // query that was disabled.
    m_listQuery->setEnabled(enabled);
}

void DevotionalsController::retry()
{
    // The list is always read again, because failed() reports only its error. The other three are
    // refetched only when they hold an error, so their good answers are left alone.
    m_listQuery->refetch();
    for (Query *query : {m_todayQuery, m_categoriesQuery, m_plansQuery}) {
        if (!query->error().isEmpty())
            query->refetch();
    }
}

void DevotionalsController::onToday()
{
    // Nothing today (or a failed read) is a list of none.
    QList<DevotionalSummary> rows;
    const QJsonValue answer = m_todayQuery->json();
    if (answer.isObject()) {
        DevotionalSummary today = DevotionalSummary::fromJson(answer.toObject());
        // An object without a slug would have no usable link, so it counts as no devotional today.
        if (!today.slug.isEmpty()) {
            today.imageUrl = ApiClient::instance()->mediaUrl(today.imageUrl);
            rows.append(today);
        }
    }
    m_today->setRecords(rows);
    // Emitted because loading, emptyTitle and emptyDetail all depend on the today row count.
    emit stateChanged();
}

void DevotionalsController::onList()
{
    // A bare array or an object's data array is accepted and non-object items are dropped, so a
    // malformed answer gives an empty list rather than an error.
    QList<DevotionalSummary> rows = DevotionalSummary::listFromJson(m_listQuery->json());
    for (DevotionalSummary &row : rows)
        row.imageUrl = ApiClient::instance()->mediaUrl(row.imageUrl);
    m_recent->setRecords(rows);
    emit stateChanged();
}

void DevotionalsController::onCategories()
{
    const QStringList names = categoryNames(m_categoriesQuery->json());
    // An empty name list gives no chips at all, not a lone "Todas" chip.
    const QList<CategoryChip> chips
        = names.isEmpty() ? QList<CategoryChip>() : categoryChips(names, m_selected);
    // Equal names and an equal chip count mean only the selected flags can differ. For example,
    // names [A, B] with A selected give three rows, and only their selected values move.
    if (names == m_categories && chips.size() == m_chips->count()) {
        // The same chips with another one filled: rows change in place, so the chip that was
        // chosen keeps the keyboard focus.
        for (int row = 0; row < chips.size(); ++row)
            m_chips->setRecord(row, chips.at(row));
        return;
    }
    // Kept as the reference that the next call compares against.
    m_categories = names;
    m_chips->setRecords(chips);
}

// No stateChanged here: none of the screen's state properties depend on the plans.
void DevotionalsController::onPlans()
{
    QList<PlanSummary> plans = PlanSummary::listFromJson(m_plansQuery->json());
    for (PlanSummary &plan : plans)
        plan.imageUrl = ApiClient::instance()->mediaUrl(plan.imageUrl);
    m_plans->setRecords(plans);
}

bool DevotionalsController::loading() const
{
    // Categories and plans are left out, so the screen can leave its loading state while chips or
    // plans are still being read.
    return m_todayQuery->isLoading() || m_listQuery->isLoading();
}

bool DevotionalsController::failed() const
{
    // A failed read of today, categories or plans leaves this false.
    return !m_listQuery->error().isEmpty();
}

QString DevotionalsController::emptyTitle() const
{
    // Gives empty texts unless nothing failed, nothing is loading, the list is empty and there is
    // no today row.
    return homeEmptyState(failed(), loading(), m_recent->count(), m_today->count() > 0).title;
}

QString DevotionalsController::emptyDetail() const
{
    return homeEmptyState(failed(), loading(), m_recent->count(), m_today->count() > 0).detail;
}
