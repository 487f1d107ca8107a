/*
 * Keeps the realtime connections. accept authenticates each socket by its token and records it
 * under its user. Frames from a socket are routed to the handlers registered with on, and the send
 * methods fan one frame out to every socket of the users addressed. accept and drop keep m_clients
 * and m_socketsByUser in step, and m_awaitingPong carries ping state from one keepAlive round to
 * the next.
 */
#include "WebSocketHub.h"

#include "auth/AuthGuard.h"
#include "organizations/OrganizationAccess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QWebSocket>

namespace {
// Compact JSON, built once per send and reused for every socket.
QString frame(const QString &event, const QJsonValue &data)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject {{QStringLiteral("event"), event}, {QStringLiteral("data"), data}})
            .toJson(QJsonDocument::Compact));
}
} // namespace

WebSocketHub::WebSocketHub(AuthGuard &auth, OrganizationAccess &organizations, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_organizations(organizations)
{
    connect(&m_keepAliveTimer, &QTimer::timeout, this, &WebSocketHub::keepAlive);
}

// Signals to this hub are cut first, so closing the sockets does not call drop while the hub is
// being destroyed.
WebSocketHub::~WebSocketHub()
{
    const auto sockets = m_clients.keys();
    for (QWebSocket *socket : sockets) {
        socket->disconnect(this);
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
}

void WebSocketHub::accept(std::unique_ptr<QWebSocket> owned)
{
    // The hub becomes the Qt parent. A rejected socket is freed by deleteLater; an accepted one by
    // drop or with the hub.
    QWebSocket *socket = owned.release();
    socket->setParent(this);
    const QByteArray token = QUrlQuery(socket->requestUrl())
                                 .queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded)
                                 .toUtf8();
    QString error;
    // An empty token skips the lookup and closes with the session-expired reason.
    const auto user = token.isEmpty() ? std::nullopt : m_auth.userForAccessToken(token, &error);
    if (!user) {
        // Closed on the next turn of the event loop: the WebSocket server is still inside the
        // handshake that handed this socket over.
        const QString reason = error.isEmpty() ? AuthGuard::sessionExpired : error;
        QMetaObject::invokeMethod(
            socket,
            [socket, reason] {
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason);
                socket->deleteLater();
            },
            Qt::QueuedConnection);
        return;
    }
    m_clients.insert(socket, *user);
    // A user may hold several sockets, e.g. two tabs, and each receives every frame sent to that
    // user.
    m_socketsByUser.insert(user->id, socket);
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, socket](const QString &text) { handleFrame(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
    // Any pong clears the mark, so the socket survives the next round.
    connect(socket, &QWebSocket::pong, this, [this, socket] { m_awaitingPong.remove(socket); });
    emit clientConnected(user->id);
}

void WebSocketHub::on(const QString &event, EventHandler handler)
{
    m_handlers.insert(event, std::move(handler));
}

int WebSocketHub::sendToUser(const QString &userId, const QString &event, const QJsonValue &data)
{
    const QString text = frame(event, data);
    int sent = 0;
    // Entries for one key are adjacent in the multi-hash, so the walk stops at the first other
    // key.
    for (auto it = m_socketsByUser.constFind(userId); it != m_socketsByUser.cend() && it.key() == userId;
         ++it) {
        it.value()->sendTextMessage(text);
        ++sent;
    }
    return sent;
}

int WebSocketHub::sendToUsers(
    const QStringList &userIds, const QString &event, const QJsonValue &data, const QString &exceptUserId)
{
    int sent = 0;
    // Duplicates are removed so no user receives the frame twice.
    const QSet<QString> recipients(userIds.cbegin(), userIds.cend());
    for (const QString &userId : recipients) {
        if (userId != exceptUserId)
            sent += sendToUser(userId, event, data);
    }
    return sent;
}

int WebSocketHub::sendToOrganization(
    const QString &organizationId, const QString &event, const QJsonValue &data, const QString &exceptUserId)
{
    return sendToUsers(m_organizations.memberIds(organizationId), event, data, exceptUserId);
}

void WebSocketHub::setKeepAliveInterval(int ms)
{
    if (ms > 0)
        m_keepAliveTimer.start(ms);
    else
        m_keepAliveTimer.stop();
}

void WebSocketHub::keepAlive()
{
    const auto sockets = m_clients.keys();
    for (QWebSocket *socket : sockets) {
        // Still marked from the last round means no pong came. drop returns early for an unknown
        // socket, so a later disconnected signal does nothing more.
        if (m_awaitingPong.contains(socket)) {
            // No closing handshake: the peer has stopped answering.
            socket->abort();
            drop(socket);
            continue;
        }
        m_awaitingPong.insert(socket);
        socket->ping();
    }
}

void WebSocketHub::handleFrame(QWebSocket *socket, const QString &text)
{
    // Malformed frames and unknown events are dropped without effect.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    // The text ping is answered before handler lookup, so a handler registered as "ping" is never
    // reached.
    if (object.value(QStringLiteral("event")).toString() == u"ping" && m_clients.contains(socket)) {
        socket->sendTextMessage(frame(QStringLiteral("pong"), QJsonValue::Null));
        return;
    }
    const auto handler = m_handlers.constFind(object.value(QStringLiteral("event")).toString());
    if (handler == m_handlers.cend() || !m_clients.contains(socket))
        return;
    (*handler)(m_clients.value(socket), object.value(QStringLiteral("data")));
}

void WebSocketHub::drop(QWebSocket *socket)
{
    const auto it = m_clients.constFind(socket);
    if (it == m_clients.cend())
        return;
    const QString userId = it->id;
    // Removes only this socket's entry, so the user's other sockets stay reachable.
    m_socketsByUser.remove(userId, socket);
    m_clients.remove(socket);
    m_awaitingPong.remove(socket);
    socket->deleteLater();
    // Emitted once per socket, so it fires even while the user still has other sockets open.
    emit clientDisconnected(userId);
}
