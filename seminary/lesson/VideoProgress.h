#pragma once

#include "WatchedIntervals.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The lesson player's bookkeeping: turns the player's events into watched intervals and progress
// reports (fire-and-forget posts), ticks every 10 s while shown, and draws the coverage bar. When
// it goes away (the screen is left) or the application quits with it shown, it closes the open
// segment and sends a last report; on quitting it waits for that report at most 2 s.
class VideoProgress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString organizationId MEMBER m_organizationId NOTIFY inputsChanged)
    Q_PROPERTY(QString lessonId MEMBER m_lessonId NOTIFY inputsChanged)
    Q_PROPERTY(
        QVariantList initialIntervals READ initialIntervals WRITE setInitialIntervals NOTIFY inputsChanged)
    Q_PROPERTY(double duration MEMBER m_duration NOTIFY barChanged)
    // The player's position in seconds, read at ticks and at the end.
    Q_PROPERTY(double position MEMBER m_position NOTIFY positionChanged)
    Q_PROPERTY(bool playing MEMBER m_playing NOTIFY positionChanged)
    // {left, width} fractions of the track; empty without a duration.
    Q_PROPERTY(QVariantList bar READ bar NOTIFY barChanged)

public:
    explicit VideoProgress(QObject *parent = nullptr);
    ~VideoProgress() override;

    QVariantList initialIntervals() const { return m_initial; }
    void setInitialIntervals(const QVariantList &intervals);
    QVariantList bar() const;

    Q_INVOKABLE void play(double position);
    Q_INVOKABLE void seeked(double position);
    Q_INVOKABLE void pause(double position);
    Q_INVOKABLE void ended(double position);

    // Reports still on their way, across every player (quitting waits for them).
    static int pendingReports();
    // Tests replace the sending and the clock.
    using Sender = std::function<void(const QString &organizationId, const QString &lessonId,
        const marevo::seminary::ProgressReport &report)>;
    static void setSender(Sender sender);

signals:
    void inputsChanged();
    void positionChanged();
    void barChanged();

private:
    marevo::seminary::WatchedIntervalRecorder &recorder();
    void send(const marevo::seminary::ProgressReport &report);
    void onQuit();

    QString m_organizationId;
    QString m_lessonId;
    QVariantList m_initial;
    double m_duration = 0;
    double m_position = 0;
    bool m_playing = false;
    std::unique_ptr<marevo::seminary::WatchedIntervalRecorder> m_recorder;
    QTimer m_tick;
};
