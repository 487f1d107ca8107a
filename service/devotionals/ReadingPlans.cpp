/*
 * Reads and writes reading plans and each user's progress through them, turning database rows into
 * JSON objects. list and find serve the plan catalogue. userPlans, userPlan, start and completeDay
 * work on the single progress row a user has per plan, which start creates and completeDay
 * advances one day at a time. insert and insertProgress write plans and progress rows directly
 * with caller-chosen values. Times are stored as milliseconds since the epoch and returned as ISO
 * 8601 UTC strings.
 */
#include "ReadingPlans.h"

#include "db/Database.h"

#include <QDateTime>
#include <QUuid>
#include <stdexcept>

namespace {
// Renders milliseconds since the epoch in UTC with millisecond precision, so 0 gives
// "1970-01-01T00:00:00.000Z".
QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Empty text becomes JSON null, so a missing image or an unopened reading comes out as null rather
// than "".
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// An empty string is bound as a string-typed null QVariant, so the column stores SQL NULL instead
// of an empty string.
QVariant nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The columns of a user plan `u` with its plan `p`, in userPlanRecord()'s order.
const QString userPlanColumns
    = QStringLiteral("u.id, u.plan_id, u.current_day, u.completed_at, p.slug, p.title, p.duration_days");

// The value indexes must match userPlanColumns. A NULL completed_at, meaning the plan is still
// under way, becomes JSON null.
QJsonObject userPlanRecord(const QSqlQuery &q)
{
    return QJsonObject {
        {QStringLiteral("id"), q.value(0).toString()},
        {QStringLiteral("planId"), q.value(1).toString()},
        {QStringLiteral("currentDay"), q.value(2).toInt()},
        {QStringLiteral("completedAt"),
            q.value(3).isNull() ? QJsonValue(QJsonValue::Null)
                                : QJsonValue(isoTime(q.value(3).toLongLong()))},
        {QStringLiteral("plan"),
            QJsonObject {{QStringLiteral("slug"), q.value(4).toString()},
                {QStringLiteral("title"), q.value(5).toString()},
                {QStringLiteral("durationDays"), q.value(6).toInt()}}},
    };
}
} // namespace

ReadingPlans::ReadingPlans(Database &db, std::function<QString()> baseUrl)
    : m_db(db)
    , m_baseUrl(std::move(baseUrl))
{
}

// Only stored paths starting with "/" get the base prefixed, and only when a base function was
// supplied. With base "B", "/covers/a.png" becomes "B/covers/a.png". Full URLs and empty strings
// pass unchanged, so an empty image still ends up null.
QString ReadingPlans::absolute(const QString &stored) const
{
    return stored.startsWith(u'/') && m_baseUrl ? m_baseUrl() + stored : stored;
}

QJsonArray ReadingPlans::list() const
{
    // Ordering by id after created_at keeps plans created in the same millisecond in a stable
    // order.
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT id, slug, title, description, category, duration_days, image_url"
                                   " FROM devotional_plans ORDER BY created_at, id"));
    QJsonArray plans;
    while (q.next()) {
        plans.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("slug"), q.value(1).toString()},
            {QStringLiteral("title"), q.value(2).toString()},
            {QStringLiteral("description"), q.value(3).toString()},
            {QStringLiteral("category"), q.value(4).toString()},
            {QStringLiteral("durationDays"), q.value(5).toInt()},
            {QStringLiteral("imageUrl"), textOrNull(absolute(q.value(6).toString()))},
        });
    }
    return plans;
}

std::optional<QJsonObject> ReadingPlans::find(const QString &slug, qint64 now) const
{
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT id, slug, title, description, category, duration_days, image_url"
                                   " FROM devotional_plans WHERE slug = ?"),
            {slug});
    // An unknown slug yields no plan at all rather than an empty object.
    if (!q.next())
        return std::nullopt;
    QJsonObject plan {
        {QStringLiteral("id"), q.value(0).toString()},
        {QStringLiteral("slug"), q.value(1).toString()},
        {QStringLiteral("title"), q.value(2).toString()},
        {QStringLiteral("description"), q.value(3).toString()},
        {QStringLiteral("category"), q.value(4).toString()},
        {QStringLiteral("durationDays"), q.value(5).toInt()},
        {QStringLiteral("imageUrl"), textOrNull(absolute(q.value(6).toString()))},
    };
    // A day's reading is named only once readers can open it.
    QSqlQuery days = m_db.exec(
        QStringLiteral("SELECT pd.day_number, pd.title, d.slug FROM devotional_plan_days pd"
                       " LEFT JOIN devotionals d ON d.slug = pd.devotional_slug AND d.organization_id IS NULL"
                       " AND d.published_at IS NOT NULL AND d.published_at <= ?"
                       " WHERE pd.plan_id = ? ORDER BY pd.day_number"),
        {now, plan.value(QStringLiteral("id")).toString()});
    // Every plan day is listed with its title. A day whose reading is unpublished, scheduled after
    // now, organization-specific or unset gets a null slug.
    QJsonArray list;
    while (days.next()) {
        list.append(QJsonObject {
            {QStringLiteral("dayNumber"), days.value(0).toInt()},
            {QStringLiteral("title"), days.value(1).toString()},
            {QStringLiteral("devotionalSlug"), textOrNull(days.value(2).toString())},
        });
    }
    plan.insert(QStringLiteral("days"), list);
    return plan;
}

bool ReadingPlans::exists(const QString &planId) const
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM devotional_plans WHERE id = ?"), {planId}).isValid();
}

QJsonArray ReadingPlans::userPlans(const QString &userId) const
{
    // The most recently started plan comes first, and id breaks ties between plans started at the
    // same moment.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + userPlanColumns
            + QStringLiteral(" FROM user_devotional_plans u JOIN devotional_plans p ON p.id = u.plan_id"
                             " WHERE u.user_id = ? ORDER BY u.started_at DESC, u.id DESC"),
        {userId});
    QJsonArray plans;
    while (q.next())
        plans.append(userPlanRecord(q));
    return plans;
}

std::optional<QJsonObject> ReadingPlans::userPlan(const QString &planId, const QString &userId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + userPlanColumns
            + QStringLiteral(" FROM user_devotional_plans u JOIN devotional_plans p ON p.id = u.plan_id"
                             " WHERE u.plan_id = ? AND u.user_id = ?"),
        {planId, userId});
    if (!q.next())
        return std::nullopt;
    return userPlanRecord(q);
}

QJsonObject ReadingPlans::start(const QString &planId, const QString &userId, qint64 now, bool *created)
{
    // Starting a plan the user already has leaves that row and its progress untouched, and the
    // fresh UUID is discarded. created, which may be null, reports whether a row was actually
    // inserted.
    QSqlQuery q = m_db.exec(
        QStringLiteral("INSERT INTO user_devotional_plans (id, user_id, plan_id, current_day, started_at,"
                       " updated_at, completed_at) VALUES (?, ?, ?, 0, ?, ?, NULL)"
                       " ON CONFLICT (user_id, plan_id) DO NOTHING"),
        {QUuid::createUuid().toString(QUuid::WithoutBraces), userId, planId, now, now});
    if (created)
        *created = q.numRowsAffected() > 0;
    // The row is read back so the caller gets the existing progress on a repeated start as well as
    // on a first one.
    const auto record = userPlan(planId, userId);
    if (!record)
        throw std::logic_error("user plan not stored");
    return *record;
}

ReadingPlans::Completion ReadingPlans::completeDay(
    const QString &planId, const QString &userId, int dayNumber, qint64 now)
{
    // The update and the re-read run in one transaction, so the classification below sees the
    // state the update acted on.
    return m_db.transaction([&] {
        // The condition and the step in one statement: of two presses of the same day, one moves
        // the plan on and the other finds the day already done.
        const QString duration = QStringLiteral(
            "(SELECT p.duration_days FROM devotional_plans p WHERE p.id = user_devotional_plans.plan_id)");
        // SET expressions read the pre-update current_day. For a 3-day plan at current_day 2,
        // completing day 3 matches because current_day = 3 - 1 and 3 <= 3. It sets current_day to
        // 3 and, because 2 + 1 >= 3, also sets completed_at to now.
        QSqlQuery step
            = m_db.exec(QStringLiteral("UPDATE user_devotional_plans SET current_day = current_day + 1,"
                                       " updated_at = ?, completed_at = CASE WHEN current_day + 1 >= ")
                    + duration
                    + QStringLiteral(" THEN ? ELSE NULL END WHERE plan_id = ? AND user_id = ?"
                                     " AND completed_at IS NULL AND current_day = ? AND ? <= ")
                    + duration,
                {now, now, planId, userId, dayNumber - 1, dayNumber});
        // When the update touched a row, that row exists, so dereferencing record is sound on the
        // first branch.
        const auto record = userPlan(planId, userId);
        if (step.numRowsAffected() > 0)
            return Completion {Outcome::Completed, *record};
        if (!record)
            return Completion {Outcome::NotStarted, {}};
        const int current = record->value(QStringLiteral("currentDay")).toInt();
        const int durationDays
            = record->value(QStringLiteral("plan")).toObject().value(QStringLiteral("durationDays")).toInt();
        // When nothing changed, the reason is chosen in this order: finished plan, day beyond the
        // duration, day already passed, and otherwise a day ahead of the next one. For example, at
        // current_day 1, asking for day 3 is OutOfOrder.
        Outcome outcome = Outcome::OutOfOrder;
        if (!record->value(QStringLiteral("completedAt")).isNull())
            outcome = Outcome::AlreadyFinished;
        else if (dayNumber > durationDays)
            outcome = Outcome::NoSuchDay;
        else if (dayNumber <= current)
            outcome = Outcome::AlreadyDone;
        return Completion {outcome, *record};
    });
}

void ReadingPlans::insert(const Plan &plan, qint64 now)
{
    // The plan and its days go in together, so an invalid day number thrown below rolls back the
    // plan row too.
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("INSERT INTO devotional_plans (id, slug, title, description, category,"
                                 " duration_days, image_url, created_at, updated_at)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {plan.id, plan.slug, plan.title, plan.description, plan.category, plan.durationDays,
                nullWhenEmpty(plan.imageUrl), now, now});
        for (const Day &day : plan.days) {
            // Day numbers must lie in 1..durationDays. Days may be left out, and any gaps are
            // simply missing from find's list.
            if (day.number < 1 || day.number > plan.durationDays)
                throw std::invalid_argument("plan day number");
            m_db.exec(QStringLiteral("INSERT INTO devotional_plan_days (plan_id, day_number, title,"
                                     " devotional_slug) VALUES (?, ?, ?, ?)"),
                {plan.id, day.number, day.title, nullWhenEmpty(day.devotionalSlug)});
        }
    });
}

void ReadingPlans::insertProgress(const QString &id, const QString &userId, const QString &planId,
    int currentDay, qint64 startedAt, std::optional<qint64> completedAt)
{
    // updated_at takes the completion time when there is one, otherwise the start time. An absent
    // completion is bound as a null integer.
    m_db.exec(
        QStringLiteral("INSERT INTO user_devotional_plans (id, user_id, plan_id, current_day, started_at,"
                       " updated_at, completed_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {id, userId, planId, currentDay, startedAt, completedAt.value_or(startedAt),
            completedAt ? QVariant(*completedAt) : QVariant(QMetaType(QMetaType::LongLong))});
}
