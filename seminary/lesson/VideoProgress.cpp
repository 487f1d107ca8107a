/*
 * Connects a QML video player to a WatchedIntervalRecorder and to the progress endpoint. The
 * recorder is built on the first player event, or on the first call that needs it. From then on it
 * receives a tick every kTickMs with the last reported position and playing state. Each report it
 * emits goes to the sender installed by setSender when there is one, or else is posted as JSON
 * through ApiClient. A counter shared by all instances tracks the posts in flight, so that onQuit
 * can wait for them before the process exits.
 */
#include "VideoProgress.h"

#include "ApiClient.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>

using namespace marevo::seminary;

namespace {

// This counter is shared by every instance. post raises it before awaiting and lowers it after the
// request finishes or fails with a caught exception.
int g_pending = 0;
// When set, this replaces the HTTP post for every instance.
VideoProgress::Sender g_sender;

QCoro::Task<> post(QString path, QJsonObject body)
{
    ++g_pending;
    try {
        co_await ApiClient::instance()->post(path, body);
    } catch (const std::exception &e) {
        // The next report carries every interval again.
        qCInfo(lcHttp) << "a progress report was not taken:" << e.what();
    }
    --g_pending;
}

// Entries that are not two-element lists are skipped. For example, [[0,30],[5]] yields just
// {0,30}.
QList<WatchedInterval> intervalsFrom(const QVariantList &list)
{
    QList<WatchedInterval> intervals;
    for (const QVariant &item : list) {
        const QVariantList pair = item.toList();
        if (pair.size() == 2)
            intervals.append({pair.at(0).toInt(), pair.at(1).toInt()});
    }
    return intervals;
}

} // namespace

VideoProgress::VideoProgress(QObject *parent)
    : QObject(parent)
{
    m_tick.setInterval(int(WatchedIntervalRecorder::kTickMs));
    // No tick reaches a recorder before the first event creates one. The bar is refreshed after
    // each tick because the tick may have flushed a report.
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (m_recorder) {
            m_recorder->tick(m_position, m_playing);
            emit barChanged();
        }
    });
    m_tick.start();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VideoProgress::onQuit);
}

// If onQuit already called leave, the recorder's own guard makes this second leave a no-op, so no
// duplicate report is sent.
VideoProgress::~VideoProgress()
{
    // Leaving the screen: the last seconds and the resume position are not lost.
    if (m_recorder)
        m_recorder->leave(m_position);
}

int VideoProgress::pendingReports()
{
    return g_pending;
}

void VideoProgress::setSender(Sender sender)
{
    g_sender = std::move(sender);
}

WatchedIntervalRecorder &VideoProgress::recorder()
{
    // Lazy creation means intervals that QML sets before the first event seed the recorder.
    // Intervals set later only change the bar while no recorder exists. The clock is wall-clock
    // milliseconds.
    if (!m_recorder) {
        m_recorder = std::make_unique<WatchedIntervalRecorder>(
            intervalsFrom(m_initial), [] { return QDateTime::currentMSecsSinceEpoch(); },
            [this](const ProgressReport &report) { send(report); });
    }
    return *m_recorder;
}

void VideoProgress::setInitialIntervals(const QVariantList &intervals)
{
    if (intervals == m_initial)
        return;
    m_initial = intervals;
    // A new lesson's player starts from its own intervals; one already recording keeps its own.
    if (!m_recorder)
        emit barChanged();
    emit inputsChanged();
}

void VideoProgress::send(const ProgressReport &report)
{
    // A report without both ids is dropped here, though the recorder has already updated its
    // lists.
    if (m_organizationId.isEmpty() || m_lessonId.isEmpty())
        return;
    if (g_sender) {
        g_sender(m_organizationId, m_lessonId, report);
        return;
    }
    // The body looks like {"currentTime": 12.5, "watchedIntervals": [[0,10],[10,12]]}.
    QJsonArray intervals;
    for (const WatchedInterval &interval : report.watchedIntervals)
        intervals.append(QJsonArray {interval.start, interval.end});
    post(QStringLiteral("/api/organizations/%1/lessons/%2/progress").arg(m_organizationId, m_lessonId),
        QJsonObject {{QStringLiteral("currentTime"), report.currentTime},
            {QStringLiteral("watchedIntervals"), intervals}});
}

QVariantList VideoProgress::bar() const
{
    // Before any event, the bar is drawn from the initial intervals.
    const QList<WatchedInterval> shown = m_recorder ? m_recorder->displayed() : intervalsFrom(m_initial);
    QVariantList segments;
    for (const BarSegment &segment : coverageBar(shown, m_duration))
        segments.append(
            QVariantMap {{QStringLiteral("left"), segment.left}, {QStringLiteral("width"), segment.width}});
    return segments;
}

void VideoProgress::play(double position)
{
    recorder().play(position);
}

void VideoProgress::seeked(double position)
{
    recorder().seeked(position);
}

void VideoProgress::pause(double position)
{
    recorder().pause(position);
    // Pause and end change the displayed list, so they signal here. Play and seek do not change
    // it.
    emit barChanged();
}

void VideoProgress::ended(double position)
{
    recorder().ended(position);
    emit barChanged();
}

void VideoProgress::onQuit()
{
    if (!m_recorder)
        return;
    m_recorder->leave(m_position);
    // The report is on its way; the process waits for it a little, never long.
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    while (g_pending > 0 && waited.elapsed() < 2000)
        loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
}
