#include "ApiServer.h"

#include <QFuture>

#include <QFile>
#include <QTcpServer>

namespace {
// Files up to this size are answered whole rather than streamed (covers, logos, thumbnails, song
// files); larger ones, such as videos, are streamed or asked for in ranges.
constexpr qint64 kWholeFileBytes = 16 * 1024 * 1024;
using Status = QHttpServerResponder::StatusCode;

bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    return request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}
} // namespace

ApiServer::ApiServer(QObject *parent)
    : QObject(parent)
{
    m_http.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        ApiRequest apiRequest = ApiRequest::fromHttp(request);
        const ApiResponse response
            = m_requestHandler ? m_requestHandler(apiRequest) : ApiResponse::error(404, ApiErrors::notFound);
        respond(response, std::move(responder));
    });
}

ApiServer::~ApiServer() = default;

void ApiServer::setWebSocketPath(const QString &path, WebSocketHandler handler)
{
    m_webSocketHandler = std::move(handler);
    // Qt 6.4: an upgrade is handed to the WebSocket server only when a route matched it and
    // wrote nothing; answering here would break the handshake.
    m_http.route(path, [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        if (!isWebSocketUpgrade(request))
            respond(
                ApiResponse::error(400, QStringLiteral("Esta dirección solo acepta conexiones WebSocket")),
                std::move(responder));
    });
    connect(&m_http, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (m_http.hasPendingWebSocketConnections()) {
            auto socket = m_http.nextPendingWebSocketConnection();
            if (m_webSocketHandler)
                m_webSocketHandler(std::move(socket));
        }
    });
}

bool ApiServer::listen(const QHostAddress &address, quint16 port)
{
    auto *tcp = new QTcpServer(this);
    if (!tcp->listen(address, port)) {
        m_errorString = tcp->errorString();
        delete tcp;
        return false;
    }
    m_tcp = tcp;
    m_http.bind(tcp);
    return true;
}

quint16 ApiServer::port() const
{
    return m_tcp ? m_tcp->serverPort() : 0;
}

void ApiServer::respond(const ApiResponse &response, QHttpServerResponder &&responder) const
{
    if (response.isDeferred()) {
        // The responder waits with the answer; a server stopped meanwhile drops both.
        auto waiting = std::make_shared<QHttpServerResponder>(std::move(responder));
        auto *self = const_cast<ApiServer *>(this);
        response.deferred()
            .then(self,
                [self, waiting](const ApiResponse &answer) { self->respond(answer, std::move(*waiting)); })
            .onFailed(self, [self, waiting] {
                self->respond(ApiResponse::error(500, ApiErrors::internal), std::move(*waiting));
            });
        return;
    }
    const auto status = Status(response.status());
    if (response.isFile()) {
        auto *file = new QFile(response.filePath());
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            respond(ApiResponse::error(404, ApiErrors::notFound), std::move(responder));
            return;
        }
        QList<std::pair<QByteArray, QByteArray>> headers {{"Content-Type", response.contentType()},
            {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "private, no-store"}};
        if (response.acceptsRanges())
            headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        else
            headers.append(
                std::pair<QByteArray, QByteArray>("Content-Disposition", response.contentDisposition()));
        // A file that fits in memory goes out as one message. A streamed answer keeps writing after
        // its handler returns, and a client that sends its next request on the same connection as
        // soon as the bytes it counted have come (image loaders do) got the next answer's bytes
        // inside this one's body.
        if (file->size() <= kWholeFileBytes) {
            const QByteArray body = file->readAll();
            delete file;
            responder.writeStatusLine(status);
            for (const auto &[name, value] : headers)
                responder.writeHeader(name, value);
            responder.writeHeader("Content-Length", QByteArray::number(body.size()));
            responder.writeBody(body);
            return;
        }
        // The responder owns the file and streams it in chunks.
        if (response.acceptsRanges()) {
            responder.write(file,
                {{"Content-Type", response.contentType()}, {"Accept-Ranges", "bytes"},
                    {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "private, no-store"}},
                status);
            return;
        }
        responder.write(file,
            {{"Content-Type", response.contentType()}, {"Content-Disposition", response.contentDisposition()},
                {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "private, no-store"}},
            status);
        return;
    }
    if (response.status() == 204) {
        responder.write(status);
        return;
    }
    // Written piece by piece so that a response's own headers (a range's) go out with it.
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", response.contentType());
    if (response.contentType() != "application/json")
        responder.writeHeader("X-Content-Type-Options", "nosniff");
    for (const auto &[name, value] : response.headers())
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(response.body().size()));
    responder.writeBody(response.body());
}
