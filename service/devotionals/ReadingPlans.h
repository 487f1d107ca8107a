#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// Multi-day reading plans, platform-wide, and each reader's progress in them.
//
// Plan record: `id`, `slug`, `title`, `description`, `category`, `durationDays`, `imageUrl` (null
// without a cover); the detail adds `days` in order, each `dayNumber`, `title` (may be empty) and
// `devotionalSlug` (null without a reading, or while its reading is not published).
// User plan record: `id`, `planId`, `currentDay` (days completed), `completedAt` (null until the
// last day is completed) and `plan` {`slug`, `title`, `durationDays`}.
class ReadingPlans
{
public:
    struct Day
    {
        int number = 0;
        QString title;
        // Empty: no reading that day.
        QString devotionalSlug;
    };
    struct Plan
    {
        QString id;
        QString slug;
        QString title;
        QString description;
        QString category;
        int durationDays = 0;
        QString imageUrl;
        QList<Day> days;
    };

    // Why a day was not completed; Completed when it was.
    enum class Outcome { Completed, NotStarted, AlreadyFinished, NoSuchDay, AlreadyDone, OutOfOrder };
    struct Completion
    {
        Outcome outcome;
        // The user plan after the request (also when refused, when there is one).
        QJsonObject userPlan;
    };

    explicit ReadingPlans(Database &db, std::function<QString()> baseUrl = {});

    // Every plan, in the order they were added.
    QJsonArray list() const;
    // The plan with its days; none for an unknown slug. `now` decides which readings are out.
    std::optional<QJsonObject> find(const QString &slug, qint64 now) const;
    bool exists(const QString &planId) const;

    // The user's plans, latest started first.
    QJsonArray userPlans(const QString &userId) const;
    // Starts the plan for the user, or answers the user plan they already have, unchanged. Whether
    // it is new goes to `created`. The plan must exist.
    QJsonObject start(const QString &planId, const QString &userId, qint64 now, bool *created = nullptr);
    // Completes `dayNumber` when it is the one after the user's current day of a plan started and
    // not finished; the last day finishes the plan. Checked and written in one statement, so a
    // second press of the same day is refused as already done. The plan must exist.
    Completion completeDay(const QString &planId, const QString &userId, int dayNumber, qint64 now);

    // Throws std::invalid_argument for a day numbered outside 1 to durationDays.
    void insert(const Plan &plan, qint64 now);
    // A user plan as it stands (the demo world's progress).
    void insertProgress(const QString &id, const QString &userId, const QString &planId, int currentDay,
        qint64 startedAt, std::optional<qint64> completedAt);

private:
    std::optional<QJsonObject> userPlan(const QString &planId, const QString &userId) const;
    QString absolute(const QString &stored) const;

    Database &m_db;
    std::function<QString()> m_baseUrl;
};
