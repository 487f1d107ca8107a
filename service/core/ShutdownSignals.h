#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the event loop (a signal handler may only
// write to a pipe; the notifier reads it on the main thread).
class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void shutdownRequested();

private:
    static void handle(int signal);

    QSocketNotifier *m_notifier = nullptr;
};
