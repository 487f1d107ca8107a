// The realtime channel against the real local service: it opens with a real token on sign-in,
// a message another member posts arrives as "message:new" and moves the unread badge, and the
// channel comes back by itself after the service restarts.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "ChatStatusContext.h"
#include "OrganizationContext.h"
#include "QuickWait.h"
#include "RequestSigner.h"
#include "WebSocketContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestE2ERealtime : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    QProcess m_service;
    QString m_url;
    QByteArray m_key = "clave-e2e-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    QNetworkAccessManager m_network;

    bool startService(const QString &port)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MAREVO_SIGNING_KEY", QString::fromLatin1(m_key));
        m_service.setProcessEnvironment(env);
        m_service.start(
            QStringLiteral(SERVICE_PATH), {"--port", port, "--data", m_data.path(), "--seed", "demo"});
        if (!m_service.waitForStarted())
            return false;
        QElapsedTimer t;
        t.start();
        while (!m_service.canReadLine() && t.elapsed() < 20000)
            m_service.waitForReadyRead(200);
        const QString line = QString::fromUtf8(m_service.readLine()).trimmed();
        m_url = line.mid(QStringLiteral("listening on ").size());
        return line.startsWith(u"listening on ");
    }

    // A second member acting with its own requests, signed like any client.
    QJsonObject call(
        const QByteArray &method, const QString &path, const QByteArray &token, const QJsonObject &body)
    {
        QNetworkRequest request(QUrl(m_url + path));
        const QByteArray text
            = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        const auto s = marevo::client::signRequest(m_key, method, path,
            text.isEmpty() ? marevo::client::kEmptyBodyText : text, QDateTime::currentMSecsSinceEpoch());
        request.setRawHeader("X-Client-Type", "desktop");
        request.setRawHeader("X-App-Timestamp", s.timestamp);
        request.setRawHeader("X-App-Signature", s.signature);
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        if (!text.isEmpty())
            request.setRawHeader("Content-Type", "application/json");
        QNetworkReply *reply = m_network.sendCustomRequest(request, method, text);
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(20000);
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(startService("0"));
        ApiClient::instance()->configure(m_url, m_key);
    }
    void cleanupTestCase()
    {
        m_service.terminate();
        m_service.waitForFinished(10000);
    }

    void liveEventsAndReconnection()
    {
        using marevo::test::kPageWaitMs;
        WebSocketContext *ws = WebSocketContext::instance();
        ChatStatusContext *chat = ChatStatusContext::instance();
        OrganizationContext *orgs = OrganizationContext::instance();
        marevo::test::await(AuthContext::instance()->signIn("admin@marevo.test", "marevo-demo"));
        QTRY_VERIFY_WITH_TIMEOUT(ws->isConnected(), kPageWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!orgs->currentOrgId().isEmpty(), kPageWaitMs);
        QCOMPARE(orgs->currentOrg().value("name").toString(), QStringLiteral("Iglesia Comunidad de Gracia"));
        QTRY_COMPARE_WITH_TIMEOUT(chat->totalUnread(), 4, kPageWaitMs);

        // Carlos writes to Laura in their direct conversation.
        const QJsonObject carlos = call(
            "POST", "/api/auth/login", {}, {{"email", "manager@marevo.test"}, {"password", "marevo-demo"}});
        const QByteArray token = carlos.value("data").toObject().value("accessToken").toString().toUtf8();
        QVERIFY(!token.isEmpty());
        const QString conversations
            = QStringLiteral("/api/organizations/%1/conversations").arg(orgs->currentOrgId());
        QString direct;
        for (const QJsonValue &c : call("GET", conversations, token, {}).value("data").toArray()) {
            if (c.toObject().value("type").toString() == u"direct")
                direct = c.toObject().value("id").toString();
        }
        QVERIFY(!direct.isEmpty());
        QJsonValue received;
        ws->subscribe("message:new", [&](const QJsonValue &data) { received = data; });
        const QJsonObject posted = call("POST", conversations + "/" + direct + "/messages", token,
            {{"content", "¿Ensayamos el sábado?"}});
        QVERIFY(posted.contains("data"));
        QTRY_VERIFY_WITH_TIMEOUT(received.isObject(), kPageWaitMs);
        QCOMPARE(received.toObject().value("conversationId").toString(), direct);
        QCOMPARE(received.toObject().value("message").toObject().value("content").toString(),
            QStringLiteral("¿Ensayamos el sábado?"));
        QTRY_COMPARE_WITH_TIMEOUT(chat->totalUnread(), 5, kPageWaitMs);

        // The service goes away and comes back on the same address: the channel reconnects.
        const QString port = m_url.section(':', -1);
        m_service.terminate();
        QVERIFY(m_service.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!ws->isConnected(), kPageWaitMs);
        QVERIFY(startService(port));
        QTRY_VERIFY_WITH_TIMEOUT(ws->isConnected(), 40000);
        QCOMPARE(ws->failedAttempts(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2ERealtime)
#include "tst_e2e_realtime.moc"
