/*
 * Runs one WebSocket to the service per signed-in user: it opens with the held access token and
 * closes when the user id changes or goes empty. Incoming text frames are parsed as JSON objects
 * and passed to the handlers registered for their event name. The handler table is kept apart from
 * any socket, so it survives reconnection. Opening a new socket or dropping the current one bumps
 * a generation number, which turns late close signals and scheduled reconnections for older
 * sockets into no-ops. After an unexpected close, the scheduler retries with a delay that doubles
 * per failure up to a cap.
 */
#include "WebSocketContext.h"
#include "Logging.h"
#include "QmlSingleton.h"

#include "ApiClient.h"
#include "AuthContext.h"
#include "SessionTokens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>

// The default scheduler uses a single-shot timer with this object as context, so a pending retry
// does not run after the object is gone.
WebSocketContext::WebSocketContext(QObject *parent)
    : QObject(parent)
    , m_scheduler(
          [this](int ms, std::function<void()> action) { QTimer::singleShot(ms, this, std::move(action)); })
{
    // A socket belongs to one signed-in user: it opens on sign-in and closes on sign-out or a
    // change of user, so no one receives another user's events.
    connect(AuthContext::instance(), &AuthContext::userChanged, this, &WebSocketContext::onSessionChanged);
    // Opens at once if a token is already held; with none, connectNow returns without creating a
    // socket.
    connectNow();
}

WebSocketContext *WebSocketContext::instance()
{
    static WebSocketContext *context = new WebSocketContext;
    return context;
}

WebSocketContext *WebSocketContext::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<WebSocketContext>();
}

int WebSocketContext::reconnectDelay(int failedAttempts)
{
    // Failures 0 to 4 give 1, 2, 4, 8 and 16 s. The shift stops at 5, so 1000 x 2^5 = 32000 is cut
    // to 30000, and larger counts cannot overflow the shift.
    const int shift = std::min(failedAttempts, 5);
    return std::min(1000 * (1 << shift), 30000);
}

QUrl WebSocketContext::channelUrl(const QString &serviceBaseUrl, const QString &token)
{
    QString base = serviceBaseUrl;
    if (base.startsWith(u"https"))
        base = QStringLiteral("wss") + base.mid(5);
    else if (base.startsWith(u"http"))
        base = QStringLiteral("ws") + base.mid(4);
    return QUrl(base + QStringLiteral("/api/ws?token=") + token);
}

void WebSocketContext::onSessionChanged()
{
    const QString userId = AuthContext::instance()->user().value(QStringLiteral("id")).toString();
    // A repeated userChanged for the same user keeps the socket. A switch straight from one user
    // to another opens a fresh socket, because connectNow closes the old one.
    if (userId == m_userId)
        return;
    m_userId = userId;
    if (userId.isEmpty())
        disconnectNow();
    else
        connectNow();
}

int WebSocketContext::subscribe(const QString &event, Handler handler, QObject *context)
{
    return subscribeOnce(event, context, QByteArray(), std::move(handler));
}

int WebSocketContext::subscribeOnce(
    const QString &event, QObject *receiver, const QByteArray &identity, Handler handler)
{
    // A non-empty identity deduplicates: the same receiver and member function for the same event
    // returns the existing id instead of adding a second handler.
    if (!identity.isEmpty()) {
        for (const Subscription &s : std::as_const(m_handlers[event])) {
            if (s.context == receiver && s.identity == identity)
                return s.id;
        }
    }
    const int id = m_nextId++;
    // hasContext records that a receiver was given, so dispatch can tell a destroyed receiver (a
    // null QPointer) from a handler that never had one.
    m_handlers[event].append({id, std::move(handler), receiver, receiver != nullptr, identity});
    if (receiver)
        connect(receiver, &QObject::destroyed, this, [this, event, id] { unsubscribe(event, id); });
    return id;
}

void WebSocketContext::unsubscribe(const QString &event, int id)
{
    auto it = m_handlers.find(event);
    if (it == m_handlers.end())
        return;
    it->removeIf([id](const Subscription &s) { return s.id == id; });
    // Removing the last handler erases the event's entry, so hasSubscribers then returns false.
    if (it->isEmpty())
        m_handlers.erase(it);
}

void WebSocketContext::send(const QString &event, const QJsonValue &data)
{
    // Frames sent before the connected signal or after a close are dropped, not queued.
    if (!m_socket || !m_connected)
        return;
    const QJsonObject frame {{u"event"_qs, event}, {u"data"_qs, data}};
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void WebSocketContext::connectNow()
{
    const QString token = SessionTokens::instance()->accessToken();
    if (token.isEmpty())
        return;
    // The old socket is disconnected from this object before it is closed, so its disconnected
    // signal cannot reach the close step and schedule a reconnection.
    if (m_socket) {
        QWebSocket *old = m_socket;
        m_socket = nullptr;
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    // The new generation makes any close step or scheduled reconnection still pending for an
    // earlier socket do nothing.
    const int generation = ++m_generation;
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, [this] {
        // A successful open resets the failure count, so the next outage starts again at the
        // one-second delay.
        m_failures = 0;
        m_connected = true;
        emit connectedChanged();
    });
    connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketContext::dispatch);
    // An error closes the socket; a socket that never opened reports only the error, so both
    // paths lead to one close step per socket.
    const auto closed = [this, socket, generation] {
        // The marevoClosed flag, kept on the socket itself, makes the close step run once even
        // when both error and disconnected fire for the same socket.
        if (generation != m_generation || socket->property("marevoClosed").toBool())
            return;
        socket->setProperty("marevoClosed", true);
        onClosed(socket);
    };
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [socket, closed] {
        socket->close();
        closed();
    });
    connect(socket, &QWebSocket::disconnected, this, closed);
    socket->open(channelUrl(ApiClient::instance()->baseUrl(), token));
}

void WebSocketContext::disconnectNow()
{
    ++m_generation; // a pending reconnection or close of the old socket no longer counts
    // A later sign-in that then loses its socket waits the shortest delay first.
    m_failures = 0;
    if (m_socket) {
        QWebSocket *old = m_socket;
        m_socket = nullptr;
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    if (m_connected) {
        m_connected = false;
        emit connectedChanged();
    }
}

void WebSocketContext::onClosed(QWebSocket *socket)
{
    // Releases the socket only if it is still the current one.
    if (m_socket == socket) {
        m_socket = nullptr;
        socket->deleteLater();
    }
    if (m_connected) {
        m_connected = false;
        emit connectedChanged();
    }
    // The delay uses the count before the increment: the first close waits 1 s and the second
    // waits 2 s.
    const int delay = reconnectDelay(m_failures);
    ++m_failures;
    const int generation = m_generation;
    m_scheduler(delay, [this, generation] {
        // Skipped if the generation has moved on (user change, sign-out or a newer socket) or if
        // the token was cleared in the meantime.
        if (generation == m_generation && !SessionTokens::instance()->accessToken().isEmpty())
            connectNow();
    });
}

void WebSocketContext::dispatch(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Malformed text and non-object JSON are ignored without a warning.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QString event = doc.object().value(u"event").toString();
    const QJsonValue data = doc.object().value(u"data");
    const auto it = m_handlers.constFind(event);
    if (it == m_handlers.constEnd())
        return;
    // A copy: handlers may subscribe or unsubscribe, which affects later frames only.
    const QList<Subscription> handlers = *it;
    for (const Subscription &s : handlers) {
        // Skips a subscription whose receiver is gone, such as one destroyed by an earlier handler
        // of this same frame, which the copy still lists.
        if (s.hasContext && !s.context)
            continue;
        try {
            s.handler(data);
        } catch (...) {
            qCWarning(lcWs) << "a handler of" << event << "failed; the frame's later handlers are skipped";
            return;
        }
    }
}
