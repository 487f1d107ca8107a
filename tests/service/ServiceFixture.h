#pragma once

#include "core/ServiceContext.h"
#include "core/ServiceCore.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// The local service in-process on a free port, with a temporary data folder, the demo world,
// a signing key, a clock the test moves by hand and cheap (still Argon2id) password hashes. The demo
// video is encoded once per build folder and copied from there (MAREVO_DEMO_MEDIA_CACHE, unless the
// environment names another folder).
// Requests are signed here independently of the service's own code, following the client's rules.
class ServiceFixture
{
public:
    static constexpr const char *signingKey = "clave-de-prueba";

    struct Reply
    {
        int status = 0;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;

        QJsonObject json() const;
        QJsonObject data() const { return json().value(QStringLiteral("data")).toObject(); }
        QString error() const { return json().value(QStringLiteral("error")).toString(); }
        QByteArray header(const QByteArray &name) const;
    };

    struct Request
    {
        QByteArray method = "GET";
        // Path and optional query, as the client would pass it.
        QByteArray path;
        QByteArray body;
        QByteArray bearer;
        // "application/json" when there is a body and nothing else is given.
        QByteArray contentType;
        bool sign = true;
        // Overrides for refusal cases.
        QByteArray key = signingKey;
        qint64 timestampOffsetMs = 0;
        QByteArray signedMethod;
        QByteArray signedPath;
        QByteArray signedBody;
        bool replaceSignedBody = false;
        QByteArray timestampText;
        // Further headers, as they are (a Range).
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    explicit ServiceFixture(qint64 maxUploadBytes = 1024 * 1024);
    ~ServiceFixture();

    // The Bible versions the demo seed imports; none unless set before start(), as only the
    // Bible tests read the text.
    void setBibleVersions(const QStringList &ids) { m_bibleVersions = ids; }
    // An OpenAI-compatible model for the assistant; none unless set before start().
    void setAiModel(const QString &endpoint, const QString &model, const QByteArray &apiKey)
    {
        m_aiEndpoint = endpoint;
        m_aiModel = model;
        m_aiApiKey = apiKey;
    }
    bool start(QString *error = nullptr);
    ServiceCore &core() { return *m_core; }
    QString dataDir() const { return m_dir.path(); }

    qint64 now() const { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

    QUrl url(const QByteArray &pathAndQuery) const;
    Reply send(const Request &request);
    // The request sent without waiting for its answer (several at once); finish() waits for it.
    class QNetworkReply *begin(const Request &request);
    Reply finish(class QNetworkReply *reply);
    Reply get(const QUrl &url);
    // A multipart form with the fields in the given order and, unless `fileName` is null, the
    // file as the part `file` (last).
    Reply postForm(const QUrl &url, const QList<QPair<QString, QString>> &fields, const QByteArray &fileName,
        const QByteArray &fileData);

    // A fresh session for a demo account: {accessToken, refreshToken}.
    QPair<QByteArray, QByteArray> sessionFor(const QString &handle);

    static QByteArray signature(const QByteArray &key, const QByteArray &timestamp, const QByteArray &method,
        const QByteArray &path, const QByteArray &body);

private:
    QTemporaryDir m_dir;
    qint64 m_now;
    qint64 m_maxUploadBytes;
    QStringList m_bibleVersions;
    QString m_aiEndpoint;
    QString m_aiModel;
    QByteArray m_aiApiKey;
    std::unique_ptr<ServiceCore> m_core;
    QNetworkAccessManager m_network;
};
