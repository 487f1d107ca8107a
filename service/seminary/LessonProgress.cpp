/*
 * Validates a player's progress report and keeps progress per lesson and user in lesson_progress.
 * read turns a request body into a Report. add merges the report's intervals with the stored ones
 * inside one transaction, recomputes the watched seconds and completion, upserts the row and
 * returns it as record renders it. complete marks a lesson done without touching the intervals.
 * Stored intervals are JSON text, read back through the same validation as requests, so unreadable
 * text counts as nothing watched.
 */
#include "LessonProgress.h"

#include "db/Database.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

const QString LessonProgress::positionInvalid = QStringLiteral("La posición de reproducción no es válida");
const QString LessonProgress::intervalsInvalid = QStringLiteral("Los intervalos vistos no son válidos");
const QString LessonProgress::tooManyIntervals = QStringLiteral("Se enviaron demasiados intervalos vistos");

namespace {
// A whole number of seconds within a day, or none.
std::optional<int> second(const QJsonValue &value)
{
    // Only JSON numbers pass; a string such as "5" is rejected.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The negated range test also rejects NaN, and the floor test rejects fractions: 12.5 fails
    // while 12.0 becomes 12.
    if (!(number >= 0 && number <= LessonProgress::MaxSeconds) || std::floor(number) != number)
        return std::nullopt;
    return int(number);
}

std::optional<LessonProgress::Intervals> intervalsOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    LessonProgress::Intervals intervals;
    for (const QJsonValue &pair : value.toArray()) {
        // Taken before the type check; a non-array element converts to an empty array and is then
        // rejected by the isArray test.
        const QJsonArray bounds = pair.toArray();
        if (!pair.isArray() || bounds.size() != 2)
            return std::nullopt;
        const auto start = second(bounds.at(0));
        const auto end = second(bounds.at(1));
        // A start equal to its end passes here and is dropped later by merged; a start after its
        // end fails the whole list.
        if (!start || !end || *start > *end)
            return std::nullopt;
        intervals.append({*start, *end});
    }
    return intervals;
}

QJsonArray toJson(const LessonProgress::Intervals &intervals)
{
    QJsonArray list;
    for (const auto &[start, end] : intervals)
        list.append(QJsonArray {start, end});
    return list;
}

// completed wins over everything. Otherwise any position past 0 or any watched second gives
// in_progress, e.g. position 0 with 3 watched seconds.
QString status(bool completed, double position, int watched)
{
    if (completed)
        return QStringLiteral("completed");
    return position > 0 || watched > 0 ? QStringLiteral("in_progress") : QStringLiteral("not_started");
}
} // namespace

std::optional<LessonProgress::Report> LessonProgress::read(const QJsonValue &body, QString *error)
{
    const QJsonObject object = body.toObject();
    // Checked first, so a body with both a bad position and bad intervals reports positionInvalid.
    // A non-object body gives an empty object, whose missing currentTime fails the isDouble test.
    // The position may be fractional, unlike interval bounds.
    const QJsonValue position = object.value(QStringLiteral("currentTime"));
    // JSON has no NaN or infinity; the bound keeps a position within the longest video there is.
    if (!body.isObject() || !position.isDouble() || !(position.toDouble() >= 0)
        || position.toDouble() > MaxSeconds) {
        *error = positionInvalid;
        return std::nullopt;
    }
    const QJsonValue watched = object.value(QStringLiteral("watchedIntervals"));
    // The count is checked before any element is parsed, so a list of 10001 pairs fails at once
    // with tooManyIntervals.
    if (watched.isArray() && watched.toArray().size() > MaxIntervals) {
        *error = tooManyIntervals;
        return std::nullopt;
    }
    // A missing watchedIntervals is undefined rather than an array, so it fails as
    // intervalsInvalid; an empty array is accepted.
    const auto intervals = intervalsOf(watched);
    if (!intervals) {
        *error = intervalsInvalid;
        return std::nullopt;
    }
    return Report {position.toDouble(), *intervals};
}

LessonProgress::Intervals LessonProgress::merged(Intervals intervals)
{
    // Pairs sort by start, then by end, so each interval only needs comparing with the last joined
    // one.
    std::sort(intervals.begin(), intervals.end());
    Intervals joined;
    for (const Interval &interval : intervals) {
        // An empty interval covers nothing.
        if (interval.first == interval.second)
            continue;
        // Touching counts as overlapping. Example: [[8,20],[0,5],[12,12],[5,10]] sorts to
        // [0,5],[5,10],[8,20],[12,12], and [0,5] and [5,10] join to [0,10]. [8,20] then extends it
        // to [0,20] and [12,12] is skipped, leaving [[0,20]].
        if (!joined.isEmpty() && interval.first <= joined.last().second)
            joined.last().second = std::max(joined.last().second, interval.second);
        else
            joined.append(interval);
    }
    return joined;
}

int LessonProgress::length(const Intervals &intervals)
{
    // A plain sum of lengths, which equals the covered time only for a disjoint list such as
    // merged returns.
    int seconds = 0;
    for (const auto &[start, end] : intervals)
        seconds += end - start;
    return seconds;
}

LessonProgress::LessonProgress(Database &db)
    : m_db(db)
{
}

QJsonObject LessonProgress::record(const QString &lessonId, const QString &userId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT last_position, watched_intervals, watched_seconds,"
                                           " completed_at FROM lesson_progress"
                                           " WHERE lesson_id = ? AND user_id = ?"),
        {lessonId, userId});
    // Without a row the record is the default: position 0, no intervals, not_started and a null
    // completedAt.
    const bool found = q.next();
    const double position = found ? q.value(0).toDouble() : 0;
    // Stored text that isn't a JSON array reads as an empty array, and one breaking the bounds
    // rules reads as no intervals.
    const Intervals intervals = found
        ? intervalsOf(QJsonDocument::fromJson(q.value(1).toByteArray()).array()).value_or(Intervals {})
        : Intervals {};
    const int watched = found ? q.value(2).toInt() : 0;
    const bool completed = found && !q.value(3).isNull();
    // completedAt renders the stored millisecond timestamp as an ISO date in UTC.
    return QJsonObject {
        {QStringLiteral("lessonId"), lessonId},
        {QStringLiteral("lastPosition"), position},
        {QStringLiteral("watchedIntervals"), toJson(intervals)},
        {QStringLiteral("watchedSeconds"), watched},
        {QStringLiteral("status"), status(completed, position, watched)},
        {QStringLiteral("completedAt"),
            completed ? QJsonValue(
                QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC).toString(Qt::ISODateWithMs))
                      : QJsonValue(QJsonValue::Null)},
    };
}

QJsonObject LessonProgress::add(const QString &lessonId, const QString &userId, const Report &report,
    std::optional<int> duration, qint64 now)
{
    // The read of the stored intervals, the merge and the write run inside one transaction.
    return m_db.transaction([&] {
        const QVariant stored = m_db.scalar(QStringLiteral("SELECT watched_intervals FROM lesson_progress"
                                                           " WHERE lesson_id = ? AND user_id = ?"),
            {lessonId, userId});
        // The union only grows: a report covering less leaves the stored seconds in place.
        Intervals all = report.intervals;
        if (stored.isValid())
            all += intervalsOf(QJsonDocument::fromJson(stored.toByteArray()).array()).value_or(Intervals {});
        const Intervals intervals = merged(all);
        const int watched = length(intervals);
        // No duration, or a duration of 0, never completes by watching. For a 60 s video the union
        // must reach 54 s.
        const bool completes = duration && *duration > 0 && watched >= CompletedShare * *duration;
        // Stored compact, e.g. [[0,20]].
        const QByteArray text = QJsonDocument(toJson(intervals)).toJson(QJsonDocument::Compact);
        // completed_at, once set, stays: progress never reverts.
        m_db.exec(
            QStringLiteral("INSERT INTO lesson_progress (lesson_id, user_id, last_position,"
                           " watched_intervals, watched_seconds, completed_at, updated_at)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)"
                           " ON CONFLICT (lesson_id, user_id) DO UPDATE SET"
                           " last_position = excluded.last_position,"
                           " watched_intervals = excluded.watched_intervals,"
                           " watched_seconds = excluded.watched_seconds,"
                           " completed_at = COALESCE(lesson_progress.completed_at, excluded.completed_at),"
                           " updated_at = excluded.updated_at"),
            {lessonId, userId, report.currentTime, QString::fromUtf8(text), watched,
                completes ? QVariant(now) : QVariant(QMetaType(QMetaType::LongLong)), now});
        // Read back inside the transaction, so the returned record is the row just written, with
        // any earlier completed_at kept.
        return record(lessonId, userId);
    });
}

void LessonProgress::complete(const QString &lessonId, const QString &userId, qint64 now)
{
    // A new row gets only completed_at and updated_at. An existing row keeps its position and
    // intervals, and an earlier completed_at wins over `now`.
    m_db.exec(QStringLiteral("INSERT INTO lesson_progress (lesson_id, user_id, completed_at, updated_at)"
                             " VALUES (?, ?, ?, ?) ON CONFLICT (lesson_id, user_id) DO UPDATE SET"
                             " completed_at = COALESCE(lesson_progress.completed_at, excluded.completed_at),"
                             " updated_at = excluded.updated_at"),
        {lessonId, userId, now, now});
}
