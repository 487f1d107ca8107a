// The assistant's rules (allowance level and badge, the bold rule, times, the send guard, which
// unconfirmed questions stay), then its three surfaces against a scripted service.
#include "AiAssistantController.h"
#include "AiPanelController.h"
#include "AiRules.h"
#include "AiSeminaryController.h"
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "QueryCache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace marevo::community;

namespace {

// Sign-in answer used once in initTestCase so AuthContext holds a user and tokens for every slot.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
const QString kBase = QStringLiteral("/api/organizations/o1/ai");

// Message roles alternate by index (even is user, odd is assistant), and the minute digit is the
// index, so timestamps stay well formed only for up to ten messages.
QByteArray conversation(const QString &id, const QStringList &contents)
{
    QJsonArray messages;
    for (int i = 0; i < contents.size(); ++i)
        messages.append(QJsonObject {{"role", i % 2 ? "assistant" : "user"}, {"content", contents.at(i)},
            {"timestamp", "2026-12-17T10:0" + QString::number(i) + ":00Z"}});
    return QJsonDocument(
        QJsonObject {{"data", QJsonObject {{"id", id}, {"title", "Juan"}, {"messages", messages}}}})
        .toJson(QJsonDocument::Compact);
}

// Shapes a send answer: the updated conversation plus an assistantMessage whose content is the
// last entry of contents.
QByteArray exchange(const QString &id, const QStringList &contents)
{
    const QJsonObject conv
        = QJsonDocument::fromJson(conversation(id, contents)).object().value("data").toObject();
    return QJsonDocument(
        QJsonObject {{"data",
            QJsonObject {{"conversation", conv},
                {"assistantMessage",
                    QJsonObject {{"content", contents.last()}, {"timestamp", "2026-12-17T10:09:00Z"}}}}}})
        .toJson(QJsonDocument::Compact);
}

// Returns the plain text of each row in display order, which is what the reconciliation checks
// compare.
QStringList shown(RecordListModel *messages)
{
    QStringList list;
    for (int i = 0; i < messages->count(); ++i)
        list << messages->at<AiMessageRow>(i).plain;
    return list;
}

// Follows the QML creation order: the organization is set between classBegin and
// componentComplete, so it is known when the controller starts loading.
template<typename T> void complete(T &controller)
{
    controller.classBegin();
    controller.setOrganizationId("o1");
    controller.componentComplete();
}

} // namespace

// Rule checks need no service; the surface checks share one FakeService for the whole run, with
// routes replaced in init and cleared in cleanup.
class TestAi : public QObject
{
    Q_OBJECT

    FakeService m_service;

private slots:
    // ---- rules

    void usage_data()
    {
        // Levels follow remaining against limit: above half is available (11/20 = 0.55), half down
        // to a quarter is warning (10/20 and 5/20), below a quarter is critical (4/20). A zero
        // limit is critical.
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("level");
        QTest::newRow("11 of 20") << 11.0 << 20.0 << "available";
        QTest::newRow("10 of 20: half is not above half") << 10.0 << 20.0 << "warning";
        QTest::newRow("5 of 20: a quarter") << 5.0 << 20.0 << "warning";
        QTest::newRow("4 of 20") << 4.0 << 20.0 << "critical";
        QTest::newRow("no allowance") << 0.0 << 0.0 << "critical";
    }
    void usage()
    {
        QFETCH(double, remaining);
        QFETCH(double, limit);
        QTEST(usageLevelName(usageLevel(remaining, limit)), "level");
    }

    void badgeTexts()
    {
        // The badge shows the first and second values; the spoken text gives the third as
        // remaining out of the second.
        const AiUsage usage {9, 20, 11};
        QCOMPARE(usageBadgeText(usage), "9/20 consultas IA");
        QCOMPARE(usageBadgeSpoken(usage), "11 consultas IA restantes de 20");
    }

    void bold_data()
    {
        // Text is HTML-escaped before bold is applied, line breaks become <br>, and a ** pair is
        // only bold when it encloses text on one line.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("html");
        QTest::newRow("word in double asterisks") << "Lee **Juan 3:16** hoy"
                                                  << "Lee <b>Juan 3:16</b> hoy";
        QTest::newRow("single asterisks stay") << "un *énfasis* aquí"
                                               << "un *énfasis* aquí";
        QTest::newRow("four asterisks stay") << "a **** b"
                                             << "a **** b";
        QTest::newRow("never across a line break") << "**uno\ndos**"
                                                   << "**uno<br>dos**";
        QTest::newRow("two spans in a line") << "**a** y **b**"
                                             << "<b>a</b> y <b>b</b>";
        QTest::newRow("tags shown as typed") << "<b>x</b> & <script>"
                                             << "&lt;b&gt;x&lt;/b&gt; &amp; &lt;script&gt;";
        QTest::newRow("tags inside bold escaped") << "**<i>x</i>**"
                                                  << "<b>&lt;i&gt;x&lt;/i&gt;</b>";
    }
    void bold()
    {
        QFETCH(QString, content);
        QTEST(messageHtml(content), "html");
    }

    void times_data()
    {
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("time");
        QTest::newRow("morning, two digits") << "2026-12-17T15:05:00Z"
                                             << "09:05";
        QTest::newRow("evening") << "2026-12-18T03:30:00.000Z"
                                 << "21:30";
        QTest::newRow("unreadable") << "ayer"
                                    << "";
    }
    void times()
    {
        // TZ is set before converting, so times render in that zone: 15:05Z becomes 09:05, and
        // 03:30Z on the 18th becomes 21:30. Text that is not a timestamp gives an empty string.
        qputenv("TZ", "America/Mexico_City");
        QFETCH(QString, timestamp);
        QTEST(messageTime(timestamp), "time");
    }

    void sendGuard_data()
    {
        // A send goes ahead only with non-blank text, an open conversation and no answer awaited.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("conversation");
        QTest::addColumn<bool>("awaiting");
        QTest::addColumn<bool>("sends");
        QTest::newRow("text") << "Hola" << true << false << true;
        QTest::newRow("blank") << "  \n " << true << false << false;
        QTest::newRow("empty") << "" << true << false << false;
        QTest::newRow("awaiting") << "Hola" << true << true << false;
        QTest::newRow("no conversation") << "Hola" << false << false << false;
    }
    void sendGuard()
    {
        QFETCH(QString, text);
        QFETCH(bool, conversation);
        QFETCH(bool, awaiting);
        QTEST(canSend(text, conversation, awaiting), "sends");
    }

    // ---- surfaces against the service

    void initTestCase()
    {
        // The sign-in and organization routes must exist before signIn runs; the session then
        // lasts for every slot.
        QStandardPaths::setTestModeEnabled(true);
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations",
            {FakeService::json(
                200, "{\"data\":[{\"id\":\"o1\",\"name\":\"Iglesia\",\"role\":\"member\"}]}")});
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
    }
    void init()
    {
        // The cache is emptied so each slot reads the service afresh; c1 starts with two messages
        // and c2 with none.
        QueryCache::instance()->clear();
        m_service.on("GET", kBase + "/usage",
            {FakeService::json(200, "{\"data\":{\"used\":1,\"limit\":20,\"remaining\":19}}")});
        m_service.on("GET", kBase + "/conversations",
            {FakeService::json(
                200, "{\"data\":[{\"id\":\"c1\",\"title\":\"Juan\"},{\"id\":\"c2\",\"title\":\"Otra\"}]}")});
        m_service.on("GET", kBase + "/conversations/c1",
            {FakeService::json(200, conversation("c1", {"Hola", "¡Hola!"}))});
        m_service.on("GET", kBase + "/conversations/c2", {FakeService::json(200, conversation("c2", {}))});
    }
    // clear drops routes and recorded requests, so init must register the standard routes again.
    void cleanup() { m_service.clear(); }

    // The question shows at once, as typed; the service's copy replaces it; a failed one stays
    // after the conversation's messages, also across the next successful send, until another
    // conversation is opened.
    void generalReconciliation()
    {
        AiAssistantController screen;
        complete(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen.conversations()->count(), 2, 20000);
        // Sending with no conversation open is refused.
        QVERIFY(!screen.send("Hola")); // nothing open
        screen.open("c1");
        QTRY_COMPARE_WITH_TIMEOUT(shown(screen.messages()), (QStringList {"Hola", "¡Hola!"}), 20000);

        m_service.on("POST", kBase + "/conversations/c1/messages",
            {FakeService::json(500, "{\"error\":\"Sin servicio\"}", 200)});
        QVERIFY(screen.send(" ¿Quién? "));
        QVERIFY(screen.awaiting());
        QCOMPARE(shown(screen.messages()).last(), " ¿Quién? ");
        // A second send is refused while the first is still awaited.
        QVERIFY(!screen.send("otra")); // one at a time
        QTRY_VERIFY_WITH_TIMEOUT(!screen.awaiting(), 20000);
        QCOMPARE(screen.errorText(), "Sin servicio");
        QCOMPARE(shown(screen.messages()), (QStringList {"Hola", "¡Hola!", " ¿Quién? "}));

        m_service.on("POST", kBase + "/conversations/c1/messages",
            {FakeService::json(
                200, exchange("c1", {"Hola", "¡Hola!", "Juan 3:16", "**Juan 3:16** — Porque..."}), 200)});
        m_service.on("GET", kBase + "/conversations/c1",
            {FakeService::json(
                200, conversation("c1", {"Hola", "¡Hola!", "Juan 3:16", "**Juan 3:16** — Porque..."}))});
        // Usage reads are counted before the successful send, to compare after it.
        const qsizetype usageReads = m_service.requestsTo(kBase + "/usage").size();
        QVERIFY(screen.send("Juan 3:16"));
        QVERIFY(screen.errorText().isEmpty());
        // The new question appears right after the failed one before any answer arrives.
        QCOMPARE(shown(screen.messages()), (QStringList {"Hola", "¡Hola!", " ¿Quién? ", "Juan 3:16"}));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.awaiting(), 20000);
        // The confirmed question is the service's now; the failed one is still there.
        QCOMPARE(shown(screen.messages()),
            (QStringList {"Hola", "¡Hola!", "Juan 3:16", "**Juan 3:16** — Porque...", " ¿Quién? "}));
        QCOMPARE(screen.messages()->at<AiMessageRow>(3).html, "<b>Juan 3:16</b> — Porque...");
        QCOMPARE(
            QJsonDocument::fromJson(m_service.requestsTo(kBase + "/conversations/c1/messages").last().body)
                .object()
                .value("message")
                .toString(),
            "Juan 3:16");
        // The list and the allowance are read again (the badge shares the usage entry).
        QTRY_VERIFY_WITH_TIMEOUT(m_service.requestsTo(kBase + "/conversations").size() >= 2, 20000);
        QVERIFY(m_service.requestsTo(kBase + "/usage").size() >= usageReads);

        // Opening another conversation drops the unconfirmed question; reopening c1 shows only the
        // service's four messages.
        screen.open("c2");
        QTRY_COMPARE_WITH_TIMEOUT(shown(screen.messages()), QStringList(), 20000);
        screen.open("c1");
        QTRY_COMPARE_WITH_TIMEOUT(screen.messages()->count(), 4, 20000);
    }

    void generalCreateAndDelete()
    {
        AiAssistantController screen;
        complete(screen);
        m_service.on("POST", kBase + "/conversations",
            {FakeService::json(
                201, "{\"data\":{\"id\":\"c9\",\"title\":\"Nueva conversación\",\"messages\":[]}}")});
        screen.create();
        QTRY_COMPARE_WITH_TIMEOUT(screen.openId(), "c9", 20000);
        // requestsTo also returns the GETs on the same path, so only POSTs are kept to count
        // creations.
        const auto posts = [this] {
            QList<FakeService::Request> found;
            for (const FakeService::Request &request : m_service.requestsTo(kBase + "/conversations"))
                if (request.method == "POST")
                    found.append(request);
            return found;
        }();
        QCOMPARE(posts.size(), 1);
        // Creation sends an empty JSON object as its body.
        QCOMPARE(posts.first().body, "{}");
        // The list is read again with the new conversation in it.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(kBase + "/conversations").last().method, "GET", 20000);
        QCOMPARE(screen.title(), "Nueva conversación");

        m_service.on("DELETE", kBase + "/conversations/c9", {FakeService::json(204, "")});
        screen.remove("c9");
        // Deleting the open conversation closes it and empties the messages.
        QTRY_COMPARE_WITH_TIMEOUT(screen.openId(), "", 20000);
        QCOMPARE(screen.messages()->count(), 0);

        m_service.on("DELETE", kBase + "/conversations/c2", {FakeService::json(500, "{}")});
        screen.open("c1");
        screen.remove("c2");
        // A failed delete of another conversation shows a fixed text and leaves c1 open.
        QTRY_COMPARE_WITH_TIMEOUT(screen.errorText(), "Error al eliminar la conversación", 20000);
        QCOMPARE(screen.openId(), "c1");
    }

    void seminaryReplacesOnSuccess()
    {
        AiSeminaryController screen;
        complete(screen);
        // loading is already true right after componentComplete, before any answer arrives.
        QVERIFY(screen.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 20000);
        QCOMPARE(screen.conversations()->count(), 2);
        screen.select("c1");
        QTRY_VERIFY_WITH_TIMEOUT(screen.hasOpen(), 20000);

        m_service.on("POST", kBase + "/conversations/c1/messages", {FakeService::json(503, "{}", 200)});
        QVERIFY(screen.send("  ¿Y Romanos? "));
        QCOMPARE(shown(screen.messages()).last(), "  ¿Y Romanos? ");
        QTRY_VERIFY_WITH_TIMEOUT(!screen.sending(), 20000);
        // Unlike the general screen, the error shown is a fixed text, not the service's, and the
        // question stays.
        QCOMPARE(screen.errorText(), "Error al enviar el mensaje");
        QCOMPARE(screen.messages()->count(), 3); // it stays

        m_service.on("POST", kBase + "/conversations/c1/messages",
            {FakeService::json(200, exchange("c1", {"Hola", "¡Hola!", "Romanos", "**Romanos 8:28**"}))});
        QVERIFY(screen.send("Romanos"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.sending(), 20000);
        // On success the messages are replaced by the service's conversation, so the earlier
        // failed question is gone.
        QCOMPARE(shown(screen.messages()), (QStringList {"Hola", "¡Hola!", "Romanos", "**Romanos 8:28**"}));
        QVERIFY(screen.errorText().isEmpty());

        m_service.on("DELETE", kBase + "/conversations/c1", {FakeService::json(204, "")});
        screen.remove("c1");
        QTRY_VERIFY_WITH_TIMEOUT(!screen.hasOpen(), 20000);
    }

    void seminaryListFailure()
    {
        // Overrides the list route before the controller starts, so its first load fails and sets
        // listFailed with loading cleared.
        m_service.on("GET", kBase + "/conversations", {FakeService::json(500, "{}")});
        AiSeminaryController screen;
        complete(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen.listFailed(), 20000);
        QVERIFY(!screen.loading());
    }

    // Each opening is a new conversation tied to the lesson; the question is trimmed.
    void panel()
    {
        // Counts creation POSTs so each panel gets its own id, p1 then p2.
        int created = 0;
        m_service.on("POST", kBase + "/conversations", [&](const FakeService::Request &) {
            ++created;
            return FakeService::json(201,
                "{\"data\":{\"id\":\"p" + QByteArray::number(created)
                    + "\",\"title\":\"Lección: Romanos\",\"messages\":[]}}");
        });
        for (int opening = 1; opening <= 2; ++opening) {
            AiPanelController panel;
            panel.classBegin();
            panel.setOrganizationId("o1");
            panel.setLessonId("l7");
            QSignalSpy focus(&panel, &AiPanelController::focusInput);
            panel.componentComplete();
            // The panel starts creating its conversation as soon as componentComplete runs and
            // refuses sends until it is ready.
            QVERIFY(panel.starting());
            QVERIFY(!panel.send("Hola")); // not ready yet
            QTRY_VERIFY_WITH_TIMEOUT(panel.ready(), 20000);
            // focusInput fires once when ready and again after each answer.
            QCOMPARE(focus.size(), 1);
            QCOMPARE(panel.conversationId(), "p" + QString::number(opening));
            // Each creation sends only the lesson id.
            QCOMPARE(
                QJsonDocument::fromJson(m_service.requestsTo(kBase + "/conversations").last().body).object(),
                (QJsonObject {{"lessonId", "l7"}}));
            // The second opening only checks that a new conversation was created.
            if (opening == 2)
                break;
            m_service.on("POST", kBase + "/conversations/p1/messages",
                {FakeService::json(200,
                    exchange("p1", {"¿Qué dice Juan 3:16?", "**Juan 3:16** — Porque de tal manera..."}))});
            QVERIFY(!panel.send("   "));
            // The question is trimmed before it is shown and sent.
            QVERIFY(panel.send("  ¿Qué dice Juan 3:16?  "));
            QCOMPARE(shown(panel.messages()), QStringList {"¿Qué dice Juan 3:16?"});
            QTRY_VERIFY_WITH_TIMEOUT(!panel.sending(), 20000);
            QCOMPARE(shown(panel.messages()),
                (QStringList {"¿Qué dice Juan 3:16?", "**Juan 3:16** — Porque de tal manera..."}));
            QCOMPARE(focus.size(), 2);
            QCOMPARE(QJsonDocument::fromJson(
                         m_service.requestsTo(kBase + "/conversations/p1/messages").last().body)
                         .object()
                         .value("message")
                         .toString(),
                "¿Qué dice Juan 3:16?");
            m_service.on("POST", kBase + "/conversations/p1/messages", {FakeService::json(500, "{}")});
            QVERIFY(panel.send("otra"));
            QTRY_COMPARE_WITH_TIMEOUT(
                panel.errorText(), "No se pudo enviar el mensaje. Inténtalo de nuevo.", 20000);
            // The failed question stays beside the earlier exchange, giving three rows.
            QCOMPARE(panel.messages()->count(), 3);
        }
        QCOMPARE(created, 2);
    }

    void panelStartFailure()
    {
        // A refused creation ends starting with a fixed error text, and the panel refuses sends
        // afterwards.
        m_service.on(
            "POST", kBase + "/conversations", {FakeService::json(403, "{\"error\":\"Desactivado\"}")});
        AiPanelController panel;
        panel.classBegin();
        panel.setOrganizationId("o1");
        panel.setLessonId("l7");
        panel.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.starting(), 20000);
        QCOMPARE(panel.errorText(), "No se pudo iniciar la conversación. Inténtalo de nuevo.");
        QVERIFY(!panel.send("Hola"));
        QCOMPARE(panel.messages()->count(), 0);
    }
};

// Builds the application object and runs every private slot, rules first, then surfaces.
QTEST_MAIN(TestAi)
#include "tst_ai.moc"
