#pragma once

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;
class QWebSocket;
class QTimer;

// The one live channel to the service: `{event, data}` frames, handlers by event name that
// survive reconnection, reconnection after min(1 s x 2^n, 30 s).
class WebSocketContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY connectedChanged)

public:
    using Handler = std::function<void(const QJsonValue &data)>;
    // Runs `action` after `ms`; tests replace it to see the schedule without waiting.
    using Scheduler = std::function<void(int ms, std::function<void()> action)>;

    static WebSocketContext *instance();
    static WebSocketContext *create(QQmlEngine *, QJSEngine *);

    static int reconnectDelay(int failedAttempts);
    static QUrl channelUrl(const QString &serviceBaseUrl, const QString &token);

    bool isConnected() const { return m_connected; }
    int failedAttempts() const { return m_failures; }

    // Returns an id for unsubscribe. A context object ends the subscription with its life.
    int subscribe(const QString &event, Handler handler, QObject *context = nullptr);
    // A receiver's member function is one handler: subscribing it again for the same event keeps
    // the one registration and returns its id. The receiver's end ends the subscription.
    template<typename Receiver>
    int subscribe(const QString &event, Receiver *receiver, void (Receiver::*method)(const QJsonValue &))
    {
        const QByteArray identity(reinterpret_cast<const char *>(&method), sizeof(method));
        return subscribeOnce(event, receiver, identity,
            [receiver, method](const QJsonValue &data) { (receiver->*method)(data); });
    }
    void unsubscribe(const QString &event, int id);
    bool hasSubscribers(const QString &event) const { return m_handlers.contains(event); }
    // Sends when open; otherwise drops the frame silently.
    Q_INVOKABLE void send(const QString &event, const QJsonValue &data);

    // Opens a socket with the held token (closing any other); nothing without a token.
    void connectNow();
    void disconnectNow();
    void setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

signals:
    void connectedChanged();

private:
    explicit WebSocketContext(QObject *parent = nullptr);
    void onSessionChanged();
    void onClosed(QWebSocket *socket);
    void dispatch(const QString &text);
    int subscribeOnce(const QString &event, QObject *receiver, const QByteArray &identity, Handler handler);

    struct Subscription
    {
        int id;
        Handler handler;
        QPointer<QObject> context;
        bool hasContext;
        QByteArray identity; // the member function's; empty for a free-standing handler
    };
    QHash<QString, QList<Subscription>> m_handlers;
    QPointer<QWebSocket> m_socket;
    bool m_connected = false;
    int m_failures = 0;
    int m_nextId = 1;
    int m_generation = 0;
    QString m_userId;
    Scheduler m_scheduler;
};
