/*
 * Records watched seconds as integer intervals from player events. It keeps at most one open
 * segment start and appends a floored interval each time that segment is closed. Pause, end and
 * tick send the whole recorded list through the injected sender. leave sends one final report and
 * latches the recorder off. The remaining free functions are display helpers: merging and clipping
 * intervals into bar fractions, and recognizing HLS and YouTube addresses.
 */
#include "WatchedIntervals.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace marevo::seminary {

// The displayed list starts as a copy of the initial intervals, so the bar shows prior progress
// before any report.
WatchedIntervalRecorder::WatchedIntervalRecorder(QList<WatchedInterval> initial, Clock clock, Send send)
    : m_recorded(std::move(initial))
    , m_displayed(m_recorded)
    , m_clock(std::move(clock))
    , m_send(std::move(send))
{
}

// Empty or backward segments add nothing. For example, a start of 12.7 closed at 25.2 appends
// {12,25}. The segment stays open; callers reset it or move it.
void WatchedIntervalRecorder::closeAt(double position)
{
    if (m_segmentStart && position > *m_segmentStart)
        m_recorded.append({int(std::floor(*m_segmentStart)), int(std::floor(position))});
}

// With a segment open, the segment is closed and reopened at the same position, so play continues
// into the next interval. For example, play at 0 and a flush at 10.4 give {0,10}, with the segment
// restarting at 10.4.
void WatchedIntervalRecorder::flush(double position)
{
    if (m_segmentStart) {
        closeAt(position);
        m_segmentStart = position;
    }
    m_send({position, m_recorded});
    m_displayed = m_recorded;
    m_lastReportMs = m_clock();
}

// A play while a segment is already open moves its start without closing it.
void WatchedIntervalRecorder::play(double position)
{
    if (!m_left)
        m_segmentStart = position;
}

void WatchedIntervalRecorder::seeked(double position)
{
    if (!m_left)
        m_segmentStart = position;
}

void WatchedIntervalRecorder::pause(double position)
{
    if (m_left)
        return;
    // Resetting the segment before flush makes flush only send the report, without reopening a
    // segment.
    if (m_segmentStart) {
        closeAt(position);
        m_displayed = m_recorded;
        m_segmentStart.reset();
    }
    flush(position);
}

void WatchedIntervalRecorder::ended(double position)
{
    pause(position);
}

void WatchedIntervalRecorder::tick(double position, bool playing)
{
    // m_lastReportMs starts at 0, so with a wall clock the first tick while playing reports at
    // once.
    if (!m_left && playing && m_clock() - m_lastReportMs >= kTickMs)
        flush(position);
}

void WatchedIntervalRecorder::leave(double position)
{
    if (m_left)
        return;
    // The flag is set first, so every later event is ignored. leave updates neither the displayed
    // list nor the report time.
    m_left = true;
    if (m_segmentStart)
        closeAt(position);
    m_segmentStart.reset();
    m_send({position, m_recorded});
}

QList<WatchedInterval> mergeIntervals(QList<WatchedInterval> intervals)
{
    if (intervals.isEmpty())
        return {};
    // The stable sort keeps intervals with equal starts in their recording order.
    std::stable_sort(intervals.begin(), intervals.end(),
        [](const WatchedInterval &a, const WatchedInterval &b) { return a.start < b.start; });
    QList<WatchedInterval> merged {intervals.first()};
    for (qsizetype i = 1; i < intervals.size(); ++i) {
        const WatchedInterval &next = intervals.at(i);
        // Touching intervals join: {0,10} and {10,20} become {0,20}. {0,10} and {11,20} stay
        // apart.
        if (next.start <= merged.last().end)
            merged.last().end = std::max(merged.last().end, next.end);
        else
            merged.append(next);
    }
    return merged;
}

QList<BarSegment> coverageBar(const QList<WatchedInterval> &intervals, double durationSeconds)
{
    // The negated form also rejects NaN, as well as 0, negative values and infinity.
    if (!(durationSeconds > 0) || !std::isfinite(durationSeconds))
        return {};
    QList<BarSegment> segments;
    for (const WatchedInterval &interval : mergeIntervals(intervals)) {
        const double left = interval.start / durationSeconds;
        if (left >= 1)
            break; // sorted: the rest lies beyond the track too
        const double right = std::min(1.0, interval.end / durationSeconds);
        // With a duration of 100, {90,120} gives left 0.9, right min(1, 1.2) = 1 and width 0.1. A
        // negative start is clamped to 0.
        segments.append({std::max(0.0, left), std::max(0.0, right - std::max(0.0, left))});
    }
    return segments;
}

bool isHlsAddress(const QString &address)
{
    const qsizetype query = address.indexOf(u'?');
    // "a.m3u8?t=1" matches. "a.M3U8" does not, because the comparison is case-sensitive.
    return (query < 0 ? address : address.left(query)).endsWith(QStringLiteral(".m3u8"));
}

QString youtubeId(const QString &address)
{
    // The pattern is anchored only at the start, so characters after the first 11 are ignored.
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]{11}"));
    const QUrl url(address);
    // Subdomains such as www or m are accepted for the two YouTube hosts, but youtu.be must match
    // exactly.
    const QString host = url.host().toLower();
    QString rest;
    if (host == u"youtu.be") {
        // This drops the leading slash of the short-link path.
        rest = url.path().mid(1);
    } else if (host == u"youtube.com" || host.endsWith(QStringLiteral(".youtube.com"))
        || host == u"youtube-nocookie.com" || host.endsWith(QStringLiteral(".youtube-nocookie.com"))) {
        // Only the exact path "/watch" reads the "v" query item.
        if (url.path() == u"/watch")
            rest = QUrlQuery(url).queryItemValue(QStringLiteral("v"));
        else if (url.path().startsWith(QStringLiteral("/embed/")))
            rest = url.path().mid(7);
    }
    const QRegularExpressionMatch match = idPattern.match(rest);
    return match.hasMatch() ? match.captured() : QString();
}

} // namespace marevo::seminary
