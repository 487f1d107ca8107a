#pragma once

#include "auth/UserRecord.h"

#include <QHash>
#include <QJsonValue>
#include <QMultiHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class AuthGuard;
class OrganizationAccess;
class QWebSocket;

// The realtime channel's server side. A socket opens with the access token as the `token`
// query parameter; one that does not present a valid token is closed at once. Frames in both
// directions are {"event": name, "data": payload}.
//
// Keep-alive: every interval the hub pings each socket, and drops one that has not answered the
// previous ping by then (a peer that vanished without closing). A client that cannot send ping
// frames may send the text frame {"event":"ping"} and gets {"event":"pong","data":null} back.
class WebSocketHub : public QObject
{
    Q_OBJECT
public:
    using EventHandler = std::function<void(const UserRecord &sender, const QJsonValue &data)>;

    WebSocketHub(AuthGuard &auth, OrganizationAccess &organizations, QObject *parent = nullptr);
    ~WebSocketHub() override;

    void accept(std::unique_ptr<QWebSocket> socket);

    // Handles frames the clients send with this event name.
    void on(const QString &event, EventHandler handler);

    // Each returns the number of sockets the frame went to.
    int sendToUser(const QString &userId, const QString &event, const QJsonValue &data);
    int sendToUsers(const QStringList &userIds, const QString &event, const QJsonValue &data,
        const QString &exceptUserId = {});
    int sendToOrganization(const QString &organizationId, const QString &event, const QJsonValue &data,
        const QString &exceptUserId = {});

    int connectionCount() const { return int(m_clients.size()); }

    // 0 stops the timer; keepAlive() can still be called by hand.
    void setKeepAliveInterval(int ms);
    // One keep-alive round: drops the sockets still owing a pong, pings the others.
    void keepAlive();
    // Sockets pinged that have not answered yet.
    int awaitingPongCount() const { return int(m_awaitingPong.size()); }

signals:
    void clientConnected(const QString &userId);
    void clientDisconnected(const QString &userId);

private:
    void handleFrame(QWebSocket *socket, const QString &text);
    void drop(QWebSocket *socket);

    AuthGuard &m_auth;
    OrganizationAccess &m_organizations;
    QHash<QWebSocket *, UserRecord> m_clients;
    QMultiHash<QString, QWebSocket *> m_socketsByUser;
    QHash<QString, EventHandler> m_handlers;
    QSet<QWebSocket *> m_awaitingPong;
    QTimer m_keepAliveTimer;
};
