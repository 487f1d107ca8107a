#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <functional>

// The channel between a control screen and the output windows: every message is a host event
// "marevo://projection" delivered to all windows, in the order each sender posted.
//
// Channels attach to the host's events on the next turn of the event loop. Until then a channel
// keeps posted messages in order and remembers its receiver. Channels opened in the same turn
// attach together: every receiver is registered first, then the queues go out in the order the
// channels were opened, so none of them misses what another posted meanwhile.
class ProjectionChannel : public QObject
{
    Q_OBJECT

public:
    static const QString eventName;
    using Receiver = std::function<void(const QJsonObject &message)>;

    explicit ProjectionChannel(QObject *parent = nullptr);
    ~ProjectionChannel() override;

    void post(const QJsonObject &message);
    // One receiver per channel; a second call replaces the first.
    void setReceiver(Receiver receiver);
    // Removes the receiver; later posts are dropped.
    void close();

    bool isReady() const { return m_ready; }

    // Messages: {type, data}; "close" has no data.
    static QJsonObject message(const QString &type, const QJsonValue &data);
    static QJsonObject closeMessage();

signals:
    void ready();

private:
    static void attachPending();
    void listen();

    QList<QJsonObject> m_queue;
    Receiver m_receiver;
    int m_listenerId = 0;
    bool m_ready = false;
    bool m_closed = false;
};
