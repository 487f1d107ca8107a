#pragma once

#include "ApiRequest.h"
#include "ApiResponse.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QWebSocket>
#include <functional>
#include <memory>

class QTcpServer;

// The one place that touches QtHttpServer, whose API changes between Qt versions: plain
// requests go to one handler, WebSocket upgrades of one path to another.
class ApiServer : public QObject
{
    Q_OBJECT
public:
    using RequestHandler = std::function<ApiResponse(ApiRequest &)>;
    using WebSocketHandler = std::function<void(std::unique_ptr<QWebSocket>)>;

    explicit ApiServer(QObject *parent = nullptr);
    ~ApiServer() override;

    void setRequestHandler(RequestHandler handler) { m_requestHandler = std::move(handler); }
    // Call before listen().
    void setWebSocketPath(const QString &path, WebSocketHandler handler);

    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    QString errorString() const { return m_errorString; }

private:
    void respond(const ApiResponse &response, QHttpServerResponder &&responder) const;

    QHttpServer m_http;
    QTcpServer *m_tcp = nullptr;
    RequestHandler m_requestHandler;
    WebSocketHandler m_webSocketHandler;
    QString m_errorString;
};
