#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

// An in-process HTTP server for client tests: scripted answers per method and path, and a record
// of every request in arrival order, so a test asserts exactly what was sent.
class FakeService : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path; // before "?", as sent
        QString query; // after "?", as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };
    using Script = std::function<Answer(const Request &)>;

    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;
    QString baseUrl() const;

    // Answers in turn; the last one keeps answering.
    void on(const QByteArray &method, const QString &path, QList<Answer> answers);
    void on(const QByteArray &method, const QString &path, Script script);
    static Answer json(int status, const QByteArray &body, int delayMs = 0)
    {
        return {status, body, delayMs};
    }

    // Forgets what a path was scripted to answer.
    void forget(const QByteArray &method, const QString &path);

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    // Only those of one method, in arrival order.
    QList<Request> requestsTo(const QByteArray &method, const QString &path) const;
    void clear();

signals:
    void requestReceived();
    // An answer has been written, after its delay.
    void answerSent(const QString &path);

private:
    void onConnection();
    void readFrom(class QTcpSocket *socket);
    Answer answerFor(const Request &request);

    QTcpServer m_server;
    QHash<QString, QList<Answer>> m_answers;
    QHash<QString, Script> m_scripts;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
