#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Which seconds of a lesson video were really watched, and the reports that tell the service.
// Plain C++: the player feeds it events with the playback position; the clock and the report
// sender are injected, so event scripts can be replayed in tests.
namespace marevo::seminary {

// Whole seconds, start <= end; a two-number list on the wire.
struct WatchedInterval
{
    int start = 0;
    int end = 0;
    bool operator==(const WatchedInterval &) const = default;
};

struct ProgressReport
{
    double currentTime = 0; // seconds, not rounded
    QList<WatchedInterval> watchedIntervals; // every one recorded, unmerged, in recording order
};

class WatchedIntervalRecorder
{
public:
    static constexpr qint64 kTickMs = 10'000;
    using Clock = std::function<qint64()>; // milliseconds
    using Send = std::function<void(const ProgressReport &)>;

    WatchedIntervalRecorder(QList<WatchedInterval> initial, Clock clock, Send send);

    void play(double position);
    // A seek completed, playing or paused: what was watched since the segment was last closed is
    // not recorded.
    void seeked(double position);
    void pause(double position);
    void ended(double position);
    // Every kTickMs while the player is shown; reports only while playing and once kTickMs passed
    // since the last report.
    void tick(double position, bool playing);
    // The screen is left, or the application quits with the lesson open: the open segment is
    // closed and a last report sent. Only the first of them reports; nothing is recorded after.
    void leave(double position);

    const QList<WatchedInterval> &recorded() const { return m_recorded; }
    // What the coverage bar draws: the recorded list as of the last pause, end or report.
    const QList<WatchedInterval> &displayed() const { return m_displayed; }
    bool segmentOpen() const { return m_segmentStart.has_value(); }

private:
    void closeAt(double position);
    void flush(double position);

    QList<WatchedInterval> m_recorded;
    QList<WatchedInterval> m_displayed;
    std::optional<double> m_segmentStart;
    qint64 m_lastReportMs = 0;
    bool m_left = false;
    Clock m_clock;
    Send m_send;
};

// Sorted by start, overlapping and touching intervals joined; for display only.
QList<WatchedInterval> mergeIntervals(QList<WatchedInterval> intervals);

// A drawn segment of the coverage bar, as fractions of the track's width (clipped to the track).
struct BarSegment
{
    double left = 0;
    double width = 0;
    bool operator==(const BarSegment &) const = default;
};
// Nothing without a duration.
QList<BarSegment> coverageBar(const QList<WatchedInterval> &intervals, double durationSeconds);

// The source is an HLS playlist when its address before the first "?" ends with ".m3u8" (exactly).
bool isHlsAddress(const QString &address);
// The 11-character id of a YouTube watch, short-link or embed address; empty for anything else.
QString youtubeId(const QString &address);

} // namespace marevo::seminary
