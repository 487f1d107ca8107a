/*
 * Serves HTTP/1.1 on a loopback port the system picks, so a client under test can be pointed at
 * baseUrl(). Bytes from each connection collect in a per-socket buffer until a full head and body
 * have arrived; each request is then parsed into a Request, appended to m_requests and answered
 * through answerFor. Answers are registered under a "METHOD path" key, either as a script or as a
 * queue of answers. A script wins over a queue for the same key, and an unregistered key gets 404.
 * Each answer is written from a single-shot timer after its delay, guarded against the socket
 * going away.
 */
#include "FakeService.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

FakeService::FakeService(QObject *parent)
    : QObject(parent)
{
    // Port 0 lets the system choose a free port; serverPort() reads it back in baseUrl().
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeService::onConnection);
}

FakeService::~FakeService()
{
    // Sockets outlive the members their handlers use; cut them loose first.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
        socket->disconnect(this);
        delete socket;
    }
}

QString FakeService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void FakeService::on(const QByteArray &method, const QString &path, QList<Answer> answers)
{
    // The key is method, one space, then path, e.g. "GET /items". Inserting again replaces the
    // earlier queue. A script under the same key still takes precedence in answerFor.
    m_answers.insert(QString::fromLatin1(method) + u' ' + path, std::move(answers));
}

void FakeService::on(const QByteArray &method, const QString &path, Script script)
{
    m_scripts.insert(QString::fromLatin1(method) + u' ' + path, std::move(script));
}

void FakeService::forget(const QByteArray &method, const QString &path)
{
    const QString key = QString::fromLatin1(method) + u' ' + path;
    // Both maps are cleared, so the next request to this key gets the default 404.
    m_scripts.remove(key);
    m_answers.remove(key);
}

QList<FakeService::Request> FakeService::requestsTo(const QString &path) const
{
    QList<Request> out;
    // Path excludes the query, so "/a?x=1" and "/a?x=2" both match "/a".
    for (const Request &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

QList<FakeService::Request> FakeService::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests) {
        if (r.method == method && r.path == path)
            out.append(r);
    }
    return out;
}

void FakeService::clear()
{
    // m_buffers is left alone, so partial data of open connections survives a clear.
    m_requests.clear();
    m_answers.clear();
    m_scripts.clear();
}

void FakeService::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The buffer is dropped before the socket is deleted, so the hash keeps no key for a
            // dead socket.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

FakeService::Answer FakeService::answerFor(const Request &request)
{
    const QString key = QString::fromLatin1(request.method) + u' ' + request.path;
    if (auto it = m_scripts.find(key); it != m_scripts.end())
        return (*it)(request);
    // An empty queue counts as no answer and falls through to 404.
    if (auto it = m_answers.find(key); it != m_answers.end() && !it->isEmpty())
        return it->size() > 1 ? it->takeFirst() : it->first();
    return {404, R"({"error":"sin respuesta preparada"})"};
}

void FakeService::readFrom(QTcpSocket *socket)
{
    // operator[] creates an empty buffer on the first read from a socket.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops so that several requests arriving in one read are all handled.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Lines split on '\n'; trimmed() below removes the trailing '\r'.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        // For a target "/a?b=1", path becomes "/a" and query becomes "b=1".
        const qsizetype q = target.indexOf('?');
        request.path = QString::fromUtf8(q < 0 ? target : target.left(q));
        request.query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // colon > 0 skips lines with no colon or with an empty name.
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A missing or non-numeric Content-Length counts as 0.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // Nothing is consumed yet. The head is parsed again on the next readyRead, once the whole
        // body is buffered.
        if (buffer.size() < end + 4 + length)
            return; // the body is still arriving
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);

        // The request is recorded before requestReceived fires, so a listener already sees it in
        // requests().
        m_requests.append(request);
        const Answer answer = answerFor(request);
        emit requestReceived();
        // The socket may be deleted on disconnect before the timer fires; the QPointer then reads
        // null.
        QPointer<QTcpSocket> guard(socket);
        // Even a delay of 0 posts to the event loop, so the write happens after readFrom returns.
        QTimer::singleShot(answer.delayMs, this, [this, guard, answer, path = request.path] {
            if (!guard)
                return;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
            // A 204 gets no Content-Type, no Content-Length and no body.
            if (answer.status != 204)
                head += "Content-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(answer.body.size()) + "\r\n";
            head += "\r\n";
            guard->write(head + (answer.status == 204 ? QByteArray() : answer.body));
            emit answerSent(path);
        });
    }
}
