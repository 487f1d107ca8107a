/*
 * Reads catalogue plans, plan details and the user's plan progress from the service's JSON, and
 * holds the progress arithmetic and day rules the plan screens use. Field readers fall back to
 * empty texts and zero; list readers take a bare array or an object's data array and skip
 * non-object items. Completion is only read from completedAt and is never worked out from the day
 * count.
 */
#include "PlanRecords.h"

#include "Formats.h"

#include <QJsonArray>
#include <cmath>

namespace {

QString text(const QJsonObject &json, QStringView key)
{
    return json.value(key).toString();
}

QJsonArray arrayOf(const QJsonValue &json)
{
    // A bare list, or one still inside its envelope.
    return json.isArray() ? json.toArray() : json.toObject().value(u"data").toArray();
}

} // namespace

PlanSummary PlanSummary::fromJson(const QJsonObject &json)
{
    PlanSummary plan;
    plan.id = text(json, u"id");
    plan.slug = text(json, u"slug");
    plan.title = text(json, u"title");
    plan.description = text(json, u"description");
    plan.category = text(json, u"category");
    plan.durationDays = json.value(u"durationDays").toInt();
    plan.imageUrl = text(json, u"imageUrl");
    return plan;
}

QList<PlanSummary> PlanSummary::listFromJson(const QJsonValue &json)
{
    QList<PlanSummary> plans;
    for (const QJsonValue &item : arrayOf(json)) {
        if (item.isObject())
            plans.append(fromJson(item.toObject()));
    }
    return plans;
}

QString PlanSummary::durationLabel() const
{
    return QStringLiteral("%1 días").arg(durationDays);
}

QString PlanSummary::link() const
{
    return QStringLiteral("/devotionals/plans/") + slug;
}

PlanDetail PlanDetail::fromJson(const QJsonObject &json)
{
    // The days array is read without a type check, so a non-object item becomes a day numbered 0
    // with an empty title and slug.
    PlanDetail detail {PlanSummary::fromJson(json), {}};
    for (const QJsonValue &item : json.value(u"days").toArray()) {
        const QJsonObject day = item.toObject();
        detail.days.append(
            {day.value(u"dayNumber").toInt(), text(day, u"title"), text(day, u"devotionalSlug")});
    }
    return detail;
}

UserPlan UserPlan::fromJson(const QJsonObject &json)
{
    UserPlan plan;
    plan.id = text(json, u"id");
    plan.planId = text(json, u"planId");
    plan.currentDay = json.value(u"currentDay").toInt();
    const QString completed = text(json, u"completedAt");
    // completedAt stays invalid when the field is missing or empty, which completed() reads as a
    // running plan.
    if (!completed.isEmpty())
        plan.completedAt = Formats::parse(completed);
    // Slug, title and duration come from the nested plan object; without it they are empty and 0.
    const QJsonObject inner = json.value(u"plan").toObject();
    plan.planSlug = text(inner, u"slug");
    plan.planTitle = text(inner, u"title");
    plan.planDurationDays = inner.value(u"durationDays").toInt();
    return plan;
}

QList<UserPlan> UserPlan::listFromJson(const QJsonValue &json)
{
    QList<UserPlan> plans;
    for (const QJsonValue &item : arrayOf(json)) {
        if (item.isObject())
            plans.append(fromJson(item.toObject()));
    }
    return plans;
}

namespace marevo::devotionals {

int percent(int current, int days)
{
    // A negative day count is treated like zero.
    if (days <= 0)
        return 0;
    // Half up, as the figures are rounded everywhere else on the platform.
    return int(std::floor(double(current) * 100.0 / double(days) + 0.5));
}

int clampedPercent(int current, int days)
{
    // For example, 5 of 4 gives min(100, 125), which is 100.
    return std::min(100, percent(current, days));
}

QString dayProgressLine(int current, int days)
{
    return QStringLiteral("Día %1 de %2").arg(current).arg(days);
}

DayState dayState(bool started, int current, int dayNumber)
{
    // For example, with current 2, days 1 and 2 are Done, day 3 is Next and day 4 onward is
    // Neutral. With current 0, day 1 is Next. Before starting, every day is Neutral.
    if (!started)
        return DayState::Neutral;
    if (dayNumber <= current)
        return DayState::Done;
    return dayNumber == current + 1 ? DayState::Next : DayState::Neutral;
}

QString dayTitle(const PlanDay &day)
{
    return day.title.isEmpty() ? QStringLiteral("Día %1").arg(day.dayNumber) : day.title;
}

SplitPlans splitUserPlans(const QList<UserPlan> &plans)
{
    SplitPlans split;
    for (const UserPlan &plan : plans)
        (plan.completed() ? split.completed : split.active).append(plan);
    return split;
}

std::optional<UserPlan> progressFor(const QList<UserPlan> &plans, const QString &planId)
{
    // The first match wins; later entries for the same planId are ignored.
    for (const UserPlan &plan : plans) {
        if (plan.planId == planId)
            return plan;
    }
    return std::nullopt;
}

} // namespace marevo::devotionals
