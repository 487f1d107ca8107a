#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class Database;

// A student's progress in one lesson: the last playback position, the seconds watched as a union of
// [start, end] intervals, and whether the lesson is completed. Reports only add to the union, so a
// report of less never takes progress back; a lesson with a duration is completed once the union
// covers 90 % of it, and stays completed.
//
// The record: `lessonId`, `lastPosition` (seconds), `watchedIntervals` ([[start, end], ...], sorted,
// disjoint), `watchedSeconds` (the union's length), `status` (`not_started`, `in_progress`,
// `completed`) and `completedAt` (or null).
class LessonProgress
{
public:
    using Interval = std::pair<int, int>;
    using Intervals = QList<Interval>;

    static constexpr int MaxSeconds = 24 * 60 * 60;
    static constexpr int MaxIntervals = 10000;
    // The share of the video the union must cover to complete the lesson.
    static constexpr double CompletedShare = 0.9;

    static const QString positionInvalid;
    static const QString intervalsInvalid;
    static const QString tooManyIntervals;

    struct Report
    {
        double currentTime = 0;
        Intervals intervals;
    };

    // The report in a request body, or the Spanish text of its first broken rule.
    static std::optional<Report> read(const QJsonValue &body, QString *error);
    // Sorted, with overlapping and touching intervals joined and empty ones left out.
    static Intervals merged(Intervals intervals);
    static int length(const Intervals &intervals);

    explicit LessonProgress(Database &db);

    // The stored record, or the default one (nothing watched, not started).
    QJsonObject record(const QString &lessonId, const QString &userId) const;
    // Adds a report; `duration` is the lesson's video length in seconds, if it has one.
    QJsonObject add(const QString &lessonId, const QString &userId, const Report &report,
        std::optional<int> duration, qint64 now);
    // Marks the lesson completed for the user at `now`, unless it already was (a passed quiz).
    void complete(const QString &lessonId, const QString &userId, qint64 now);

private:
    Database &m_db;
};
