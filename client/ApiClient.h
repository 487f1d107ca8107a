#pragma once

#include "MultipartForm.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;
#include <QNetworkRequest>

// The one way to the service. Every request is built by buildRequest (base URL, bearer token,
// signature) and every answer judged by one place (status texts, 401 → shared renewal → one
// repeat) and unwrapped from its {"data": ...} envelope by one place (unwrapEnvelope). Failures are thrown:
// ApiResponseError for a non-2xx answer, TransportError when no answer came, JsonParseError for a success
// body that is not JSON.
class ApiClient : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    static ApiClient *instance();

    // The service base URL and the signing key; taken from the host settings unless set here.
    void configure(const QString &baseUrl, const QByteArray &signingKey);
    QString baseUrl()
    {
        ensureConfigured();
        return m_baseUrl;
    }
    QNetworkAccessManager *network() const { return m_network; }
    // An image or media address as the service gives it, made loadable: a path of the service
    // ("/api/...") is taken relative to the base URL; a full address, or nothing, stays as it is.
    QString mediaUrl(const QString &address);
    // Tests inject a clock so each signature's timestamp is predictable.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    QCoro::Task<QJsonValue> get(QString path, Headers extra = {});
    QCoro::Task<QJsonValue> post(
        QString path, std::optional<QJsonValue> body = std::nullopt, Headers extra = {});
    QCoro::Task<QJsonValue> put(
        QString path, std::optional<QJsonValue> body = std::nullopt, Headers extra = {});
    QCoro::Task<QJsonValue> patch(
        QString path, std::optional<QJsonValue> body = std::nullopt, Headers extra = {});
    QCoro::Task<QJsonValue> del(QString path, Headers extra = {});
    QCoro::Task<QJsonValue> upload(QString path, MultipartForm form, Progress progress = {});

    // A request whose success body is returned as it came, for readers that need the members'
    // order (QJsonObject sorts keys). Nothing for 204.
    QCoro::Task<QByteArray> sendRaw(
        QByteArray method, QString path, std::optional<QJsonValue> body = std::nullopt, Headers extra = {});

    // One session renewal shared by every caller that asks while it runs. True when a new access
    // token is held.
    QCoro::Task<bool> refreshSession();

    static QByteArray jsonText(const QJsonValue &value);
    // The service wraps answers as {"data": ...}; the six operations hand back what is inside.
    // A paged list ({"data", "pagination"}) and any answer with other members stay whole.
    static QJsonValue unwrapEnvelope(const QJsonValue &body);

signals:
    void refreshFinished(bool ok);
    // The held token was rejected and could not be renewed: the session is over.
    void sessionEnded();

private:
    explicit ApiClient(QObject *parent = nullptr);

    struct Answer
    {
        int status = 0;
        QByteArray body;
    };
    struct Outgoing
    {
        QByteArray method;
        QString path;
        std::optional<QByteArray> body; // JSON text
        const MultipartForm *form = nullptr;
        Headers extra;
        Progress progress;
    };

    QCoro::Task<Answer> send(const Outgoing &request);
    QCoro::Task<Answer> attempt(const Outgoing &request, const QString &token);
    QCoro::Task<QJsonValue> json(Outgoing request);
    QNetworkRequest buildRequest(const Outgoing &request, const QString &token) const;
    void ensureConfigured();

    QNetworkAccessManager *m_network;
    QString m_baseUrl;
    QByteArray m_signingKey;
    bool m_configured = false;
    bool m_refreshing = false;
    std::function<qint64()> m_clock;
};
