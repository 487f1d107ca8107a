#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// Reading plans and the user's progress in them, each read once from the service's JSON, with the
// rules that turn progress into what the plan screens show. The service alone decides when a plan
// is complete; these rules only read it.

// One plan of the catalogue (the home screen's strip and the plans screen).
struct PlanSummary
{
    Q_GADGET
    Q_PROPERTY(QString planId MEMBER id)
    Q_PROPERTY(QString slug MEMBER slug)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(int durationDays MEMBER durationDays)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl)
    Q_PROPERTY(QString durationLabel READ durationLabel)
    Q_PROPERTY(QString link READ link)

public:
    QString id;
    QString slug;
    QString title;
    QString description;
    QString category;
    int durationDays = 0;
    QString imageUrl; // empty when none

    static PlanSummary fromJson(const QJsonObject &json);
    static QList<PlanSummary> listFromJson(const QJsonValue &json);
    // "{durationDays} días"
    QString durationLabel() const;
    // The plan's screen.
    QString link() const;
    bool operator==(const PlanSummary &) const = default;
};

struct PlanDay
{
    int dayNumber = 0;
    QString title; // may be empty
    QString devotionalSlug; // empty: nothing to read that day

    bool operator==(const PlanDay &) const = default;
};

struct PlanDetail
{
    PlanSummary summary;
    QList<PlanDay> days;

    static PlanDetail fromJson(const QJsonObject &json);
};

// The user's progress in one plan.
struct UserPlan
{
    QString id;
    QString planId;
    int currentDay = 0; // days completed so far
    QDateTime completedAt; // invalid while the plan runs
    QString planSlug;
    QString planTitle;
    int planDurationDays = 0;

    static UserPlan fromJson(const QJsonObject &json);
    static QList<UserPlan> listFromJson(const QJsonValue &json);
    bool completed() const { return completedAt.isValid(); }
    bool operator==(const UserPlan &) const = default;
};

namespace marevo::devotionals {

// current ÷ days × 100 rounded half up, as the lists show it: never above 100. A plan of no days
// shows 0 rather than dividing by zero.
int clampedPercent(int current, int days);
// The same without the upper clamp, as the plan screen writes its figure (the bar stays clamped).
int percent(int current, int days);
// "Día {current} de {days}"
QString dayProgressLine(int current, int days);

enum class DayState { Done, Next, Neutral };
// A day is done up to `current`, and the one after is next, only once the plan has been started.
DayState dayState(bool started, int current, int dayNumber);
// The day's title, or "Día {n}" when it has none.
QString dayTitle(const PlanDay &day);

struct SplitPlans
{
    QList<UserPlan> active;
    QList<UserPlan> completed;
};
// The user's plans in the order given, those without `completedAt` first list, the rest second.
SplitPlans splitUserPlans(const QList<UserPlan> &plans);
// The user's progress in a plan, when the user has started it.
std::optional<UserPlan> progressFor(const QList<UserPlan> &plans, const QString &planId);

} // namespace marevo::devotionals

Q_DECLARE_METATYPE(PlanSummary)
