#pragma once

#include <QObject>
#include <QTimer>

// The quiz countdown's second hand. The screen runs it only while the countdown is active; tests
// put in one they move by hand.
class QuizTicker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void setRunning(bool running) = 0;
    virtual bool running() const = 0;

signals:
    void tick();
};

// One tick every 1 000 ms from each start: a pause and resume begins a whole second again.
class IntervalTicker : public QuizTicker
{
    Q_OBJECT

public:
    explicit IntervalTicker(QObject *parent = nullptr)
        : QuizTicker(parent)
    {
        m_timer.setInterval(1000);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &QuizTicker::tick);
    }
    void setRunning(bool running) override
    {
        if (running && !m_timer.isActive())
            m_timer.start();
        else if (!running)
            m_timer.stop();
    }
    bool running() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
