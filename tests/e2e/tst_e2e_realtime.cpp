// The realtime channel against the real local service: it opens with a real token on sign-in,
// a message another member posts arrives as "message:new" and moves the unread badge, and the
// channel comes back by itself after the service restarts.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "ChatStatusContext.h"
#include "LocalService.h"
#include "OrganizationContext.h"
#include "QuickWait.h"
#include "WebSocketContext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestE2ERealtime : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    LocalService m_service;
    QByteArray m_key = "clave-e2e-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);

    // A second member acting with its own requests, signed like any client.
    QJsonObject call(
        const QByteArray &method, const QString &path, const QByteArray &token, const QJsonObject &body)
    {
        return m_service.call(method, path, token, body);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The demo world takes a while to seed on a busy machine; the default wait covers it.
        QVERIFY(m_service.start(QStringLiteral(SERVICE_PATH), m_data.path(), m_key, true));
        ApiClient::instance()->configure(m_service.url(), m_key);
    }
    void cleanupTestCase() { m_service.stop(); }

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
        m_service.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!ws->isConnected(), kPageWaitMs);
        QVERIFY(m_service.restart());
        QTRY_VERIFY_WITH_TIMEOUT(ws->isConnected(), 40000);
        QCOMPARE(ws->failedAttempts(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2ERealtime)
#include "tst_e2e_realtime.moc"
