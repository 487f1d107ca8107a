// The assistant over the demo world: usage and allowances, the caller's own conversations,
// answers retrieved from the Spanish Bible text (references, words, no match, a lesson's
// paragraph), the limit under questions sent together, refusals that store nothing, and an
// OpenAI-compatible model on loopback (its request, its answer stored, its failure counted as
// nothing, the key in no log and no answer).
#include "ServiceTestBase.h"

#include "ai/AiConversations.h"
#include "ai/AiModule.h"
#include "ai/ScriptureSearch.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "seed/SeedContext.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString apiKey = u"sk-prueba-secreta-123"_s;

// Builds "/api/organizations/<id>/ai" from the seeded id of the organization handle; every
// endpoint path in these tests is this prefix plus a suffix.
QByteArray base(const QString &organizationHandle)
{
    return "/api/organizations/" + SeedContext::organizationId(organizationHandle).toUtf8() + "/ai";
}

// Two lookups: the course's seeded id from "course/<organization>/<course>", then the lesson's id
// from "lesson/<course id>/<index>"; every caller here passes index 0.
QString lessonOf(const QString &organization, const QString &course, int index)
{
    return SeedContext::id(
        u"lesson/%1/%2"_s.arg(SeedContext::id(u"course/%1/%2"_s.arg(organization, course))).arg(index));
}

// The log lines the service writes while a test runs.
QStringList *capturedLog = nullptr;
// Installed as the message handler by model() and modelFailure(); type and context are ignored,
// and text is kept only while capturedLog points at a list, so messages after the scope guard
// clears it are dropped.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (capturedLog)
        capturedLog->append(message);
}

// An OpenAI-compatible endpoint on loopback: records each request, answers with `content` (or
// `status` when it is not 200), and holds the answers back while `holding` is set.
class FakeModel
{
public:
    // One received request: the raw Authorization header and the body parsed as a JSON object,
    // which is empty when the body is not a JSON object.
    struct Seen
    {
        QByteArray authorization;
        QJsonObject body;
    };

    // Registers the only route and listens on loopback with port 0, so the system picks a free
    // port; the bound port is kept for endpoint().
    FakeModel()
    {
        m_server.route(u"/v1/chat/completions"_s, QHttpServerRequest::Method::Post,
            [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                // The request is recorded before the hold check, so seen() also counts held
                // requests; the tests poll that count to know each question has reached the model.
                m_seen.append(
                    {request.value("Authorization"), QJsonDocument::fromJson(request.body()).object()});
                // The responder is moved into a shared pointer so it can outlive this handler call
                // while it waits in m_held.
                auto waiting = std::make_shared<QHttpServerResponder>(std::move(responder));
                if (holding)
                    m_held.append(waiting);
                else
                    answer(*waiting);
            });
        // Port 0 lets several FakeModel instances across test rows avoid clashing on a fixed port.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    // The route is registered at this base plus "/chat/completions".
    QString endpoint() const { return u"http://127.0.0.1:%1/v1"_s.arg(m_port); }
    const QList<Seen> &seen() const { return m_seen; }
    // Clears holding before answering, so later requests are answered at once; std::exchange
    // empties m_held before the loop, so each held responder answers exactly once and is freed
    // when the loop's copy goes away.
    void release()
    {
        holding = false;
        for (const auto &waiting : std::exchange(m_held, {}))
            answer(*waiting);
    }

    // Public knobs read at answer time: status is sent even when it is not 200, with the same JSON
    // body, and content is the assistant text; changing either while requests are held changes
    // what those requests get.
    int status = 200;
    QString content = u"Según **Juan 3:16**, Dios amó al mundo."_s;
    bool holding = false;

private:
    // Builds {"choices":[{"message":{"role":"assistant","content":...}}]} from the current
    // content; an empty content still gives this shape with an empty string.
    void answer(QHttpServerResponder &responder)
    {
        const QJsonObject message {{u"role"_s, u"assistant"_s}, {u"content"_s, content}};
        const QJsonObject body {{u"choices"_s, QJsonArray {QJsonObject {{u"message"_s, message}}}}};
        responder.write(QJsonDocument(body), QHttpServerResponder::StatusCode(status));
    }

    QHttpServer m_server;
    int m_port = 0;
    QList<Seen> m_seen;
    QList<std::shared_ptr<QHttpServerResponder>> m_held;
};

} // namespace

// Slots run in declaration order against one running service and one database, so questions asked
// by an earlier slot stay counted for later ones; after restartWithModel the counts checked (13
// for the seminary, 9 for the church) are the seed's figures plus only the questions asked since
// the restart.
class TestServiceAi : public ServiceTestBase
{
    Q_OBJECT

private:
    // Reads through the current m_service, so after restartWithModel it is the new service's
    // database.
    Database &db() { return m_service->core().database(); }
    // Counts every stored message row, questions and answers alike, across all organizations.
    int stored() { return db().scalar(u"SELECT COUNT(*) FROM ai_messages"_s).toInt(); }
    // A new conversation of the account in the organization; its id.
    QByteArray newConversation(
        const QString &handle, const QString &organization, const QJsonObject &body = {})
    {
        // An empty body gives a plain conversation and a "lessonId" field ties it to a lesson; if
        // the reply has no id the result is empty, which refusedQuestions checks.
        const auto reply = call("POST", base(organization) + "/conversations", tokenFor(handle), body);
        return reply.data().value(u"id"_s).toString().toUtf8();
    }
    // Returns the reply unchecked so each caller compares the status it expects.
    ServiceFixture::Reply ask(const QString &handle, const QString &organization,
        const QByteArray &conversation, const QString &question)
    {
        return call("POST", base(organization) + "/conversations/" + conversation + "/messages",
            tokenFor(handle), QJsonObject {{u"message"_s, question}});
    }
    // The model endpoint, the model name and apiKey are set on the new fixture before start; the
    // old service is stopped first.
    void restartWithModel(const QString &endpoint)
    {
        stopService();
        m_service = std::make_unique<ServiceFixture>();
        m_service->setAiModel(endpoint, u"modelo-de-prueba"_s, apiKey.toUtf8());
        QVERIFY(m_service->start());
    }

private slots:
    // Starts the shared service with the rv1909 data set, which every retrieved answer quotes.
    void initTestCase() { QVERIFY(startService({u"rv1909"_s})); }
    void cleanupTestCase() { stopService(); }

    void demoUsage_data();
    void demoUsage();
    void demoConversations();
    void answers_data();
    void answers();
    void exchangeShape();
    void titles_data();
    void titles();
    void lessonConversation();
    void refusedLessons_data();
    void refusedLessons();
    void refusedQuestions_data();
    void refusedQuestions();
    void ownConversationsOnly();
    void featureOff();
    void limitUnderParallelQuestions();

    // These restart the service with a model.
    void model();
    void modelFailure_data();
    void modelFailure();
};

// Seeded usage per organization; remaining is limit minus used, e.g. 20 − 9 = 11 for the church,
// and the prayer network's limit of 0 leaves 0, which refusedQuestions uses for its 429 row.
void TestServiceAi::demoUsage_data()
{
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("remaining");
    QTest::newRow("church: 11 of 20 left") << "member"
                                           << "iglesia" << 9 << 20 << 11;
    QTest::newRow("seminary: 8 left") << "member"
                                      << "seminario" << 12 << 20 << 8;
    QTest::newRow("mission: 4 left") << "manager"
                                     << "mision" << 16 << 20 << 4;
    QTest::newRow("prayer network: no allowance") << "manager"
                                                  << "red-oracion" << 0 << 0 << 0;
    // The viewer row gives the same figures as the member row: usage belongs to the organization,
    // not to the caller.
    QTest::newRow("a viewer sees it too") << "viewer"
                                          << "iglesia" << 9 << 20 << 11;
}

// Runs first, before any slot adds questions to the church, so the seeded figures still hold; the
// whole usage object is compared, so an extra field would fail too.
void TestServiceAi::demoUsage()
{
    QFETCH(QString, handle);
    QFETCH(QString, organization);
    QFETCH(int, used);
    QFETCH(int, limit);
    QFETCH(int, remaining);
    const auto reply = call("GET", base(organization) + "/usage", tokenFor(handle));
    QCOMPARE(reply.status, 200);
    QCOMPARE(
        reply.data(), (QJsonObject {{u"used"_s, used}, {u"limit"_s, limit}, {u"remaining"_s, remaining}}));
    // The count is the organization's stored questions of the month.
    QCOMPARE(
        db().scalar(u"SELECT COUNT(*) FROM ai_messages m JOIN ai_conversations c ON c.id = m.conversation_id"
                    " WHERE c.organization_id = ? AND m.role = 'user'"_s,
                {SeedContext::organizationId(organization)})
            .toInt(),
        used);
}

// QJsonObject::keys() is sorted, so comparing with {id, title} means each listed item has exactly
// those two fields; the expected title order is newest activity first.
void TestServiceAi::demoConversations()
{
    const auto list = call("GET", base(u"iglesia"_s) + "/conversations", tokenFor(u"member"_s));
    QCOMPARE(list.status, 200);
    QStringList titles;
    for (const QJsonValue &item : list.json().value(u"data"_s).toArray()) {
        QCOMPARE(item.toObject().keys(), (QStringList {u"id"_s, u"title"_s}));
        titles.append(item.toObject().value(u"title"_s).toString());
    }
    QCOMPARE(titles,
        (QStringList {u"mi pastor, nada me faltará"_s, u"¿Qué dice Juan 3:16 sobre el amor de Dios?"_s}));

    // The first listed conversation holds one question and one answer, and the answer quotes
    // Salmos 23:1 on its own line after a blank line.
    const QByteArray id
        = list.json().value(u"data"_s).toArray().at(0).toObject().value(u"id"_s).toString().toUtf8();
    const auto conversation = call("GET", base(u"iglesia"_s) + "/conversations/" + id, tokenFor(u"member"_s));
    const QJsonArray messages = conversation.data().value(u"messages"_s).toArray();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).toObject().value(u"role"_s).toString(), u"user"_s);
    QVERIFY(messages.at(1).toObject().value(u"content"_s).toString().contains(u"\n\n**Salmos 23:1** — "_s));

    // In the seminary the same member's newest conversation is the seeded lesson conversation,
    // titled after its lesson.
    const auto seminary = call("GET", base(u"seminario"_s) + "/conversations", tokenFor(u"member"_s));
    QCOMPARE(seminary.json().value(u"data"_s).toArray().at(0).toObject().value(u"title"_s).toString(),
        u"Lección: Presentación del curso"_s);
}

// Rows whose reference list is empty expect ScriptureSearch::noMatch; a range such as 8:28-29
// yields each verse on its own line, and "Galatas" is expected without the accent the question
// used.
void TestServiceAi::answers_data()
{
    QTest::addColumn<QString>("question");
    // The answer's quoted references in order; none: the fixed answer.
    QTest::addColumn<QStringList>("references");
    QTest::newRow("a reference after a word") << u"¿Qué dice Juan 3:16?"_s << QStringList {u"Juan 3:16"_s};
    QTest::newRow("a range, then the rest by words")
        << u"Romanos 8:28-29"_s << QStringList {u"Romanos 8:28"_s, u"Romanos 8:29"_s};
    QTest::newRow("two references in text order")
        << u"Compara Gálatas 2:20 y Juan 3:16"_s << QStringList {u"Galatas 2:20"_s, u"Juan 3:16"_s};
    // A verse number past the chapter's end gives the fixed answer, not a word search.
    QTest::newRow("a verse past the chapter's end") << u"Juan 3:99"_s << QStringList {};
    QTest::newRow("no match") << u"¿Qué opinas del fútbol xilofónico?"_s << QStringList {};
    QTest::newRow("stop words only") << u"¿Qué es lo que hay?"_s << QStringList {};
}

// Calls ScriptureSearch directly on the database, outside HTTP, so nothing is stored and no usage
// is counted.
void TestServiceAi::answers()
{
    QFETCH(QString, question);
    QFETCH(QStringList, references);
    Database &database = db();
    ScriptureSearch search(database);
    const QString content = search.answer(question).content;
    if (references.isEmpty()) {
        QCOMPARE(content, ScriptureSearch::noMatch);
        return;
    }
    // MultilineOption makes ^ match at each line start, so each verse line "**ref** — text" gives
    // its bold reference as capture 1; static keeps one compiled expression across data rows.
    static const QRegularExpression line(
        u"^\\*\\*([^*]+)\\*\\* — \\S"_s, QRegularExpression::MultilineOption);
    QStringList quoted;
    for (auto it = line.globalMatch(content); it.hasNext();)
        quoted.append(it.next().captured(1));
    QCOMPARE(quoted, references);
    // Quoted lines follow a fixed header and blank line, and the first quoted line starts right
    // after it.
    QVERIFY(content.startsWith(u"Esto encontré en la Biblia (Reina-Valera 1909):\n\n**"_s));
}

void TestServiceAi::exchangeShape()
{
    // A fresh conversation has the default title and an empty messages array.
    const QByteArray conversation = newConversation(u"contributor"_s, u"iglesia"_s);
    QCOMPARE(
        call("GET", base(u"iglesia"_s) + "/conversations/" + conversation, tokenFor(u"contributor"_s)).data(),
        (QJsonObject {{u"id"_s, QString::fromUtf8(conversation)}, {u"title"_s, u"Nueva conversación"_s},
            {u"messages"_s, QJsonArray {}}}));
    // Read through the same contributor's token, so later checks compare against the church's
    // figure at this point.
    const int usedBefore = call("GET", base(u"iglesia"_s) + "/usage", tokenFor(u"contributor"_s))
                               .data()
                               .value(u"used"_s)
                               .toInt();

    // Words only: the verse holding most of them first, ranked by rarity after that.
    const auto reply = ask(u"contributor"_s, u"iglesia"_s, conversation, u"mi pastor, nada me faltará"_s);
    // A stored exchange answers 201 with exactly two fields; keys() is sorted, hence this order.
    QCOMPARE(reply.status, 201);
    const QJsonObject data = reply.data();
    QCOMPARE(data.keys(), (QStringList {u"assistantMessage"_s, u"conversation"_s}));
    const QJsonObject answer = data.value(u"assistantMessage"_s).toObject();
    const QString content = answer.value(u"content"_s).toString();
    QVERIFY2(content.startsWith(u"Esto encontré en la Biblia (Reina-Valera 1909):\n\n**Salmos 23:1** — "_s),
        qPrintable(content));
    // Each verse line is preceded by a newline, the first one through the header's "\n\n**", so
    // this counts the quoted verses; it equals rankedVerses only when no other newline is followed
    // by "**".
    QCOMPARE(content.count(u"\n**"_s), ScriptureSearch::rankedVerses);
    // The timestamp parses as ISO 8601 with milliseconds and ends in Z, i.e. UTC.
    QVERIFY(QDateTime::fromString(answer.value(u"timestamp"_s).toString(), Qt::ISODateWithMs).isValid());
    QVERIFY(answer.value(u"timestamp"_s).toString().endsWith(u'Z'));

    const QJsonObject record = data.value(u"conversation"_s).toObject();
    QCOMPARE(record.value(u"title"_s).toString(), u"mi pastor, nada me faltará"_s);
    const QJsonArray messages = record.value(u"messages"_s).toArray();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).toObject().value(u"content"_s).toString(), u"mi pastor, nada me faltará"_s);
    // The stored answer has exactly role, content and timestamp, equal to what the POST returned.
    QCOMPARE(messages.at(1).toObject(),
        (QJsonObject {{u"role"_s, u"assistant"_s}, {u"content"_s, content},
            {u"timestamp"_s, answer.value(u"timestamp"_s)}}));
    QCOMPARE(
        call("GET", base(u"iglesia"_s) + "/conversations/" + conversation, tokenFor(u"contributor"_s)).data(),
        record);
    QCOMPARE(call("GET", base(u"iglesia"_s) + "/usage", tokenFor(u"contributor"_s))
                 .data()
                 .value(u"used"_s)
                 .toInt(),
        usedBefore + 1);

    // The title comes from the first question only; the newest activity lists first.
    m_service->advance(1000);
    QCOMPARE(ask(u"contributor"_s, u"iglesia"_s, conversation, u"Juan 3:16"_s).status, 201);
    const auto list = call("GET", base(u"iglesia"_s) + "/conversations", tokenFor(u"contributor"_s));
    QCOMPARE(list.json().value(u"data"_s).toArray().at(0).toObject(),
        (QJsonObject {
            {u"id"_s, QString::fromUtf8(conversation)}, {u"title"_s, u"mi pastor, nada me faltará"_s}}));

    // Deleting removes it and its messages; the questions stay counted.
    const int messagesBefore = stored();
    QCOMPARE(call("DELETE", base(u"iglesia"_s) + "/conversations/" + conversation, tokenFor(u"contributor"_s))
                 .status,
        204);
    QCOMPARE(stored(), messagesBefore - 4);
    QCOMPARE(
        call("GET", base(u"iglesia"_s) + "/conversations/" + conversation, tokenFor(u"contributor"_s)).status,
        404);
    // After the delete, used is still usedBefore + 2, so the usage figure is not the join that
    // demoUsage runs over the remaining rows.
    QCOMPARE(call("GET", base(u"iglesia"_s) + "/usage", tokenFor(u"contributor"_s))
                 .data()
                 .value(u"used"_s)
                 .toInt(),
        usedBefore + 2);
}

// Cases for AiConversations::titleFrom: trimmed, each whitespace run becomes one space, at most 60
// characters, cut at a word boundary, and a single word over 60 is cut at 60.
void TestServiceAi::titles_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("title");
    QTest::newRow("short") << u"¿Qué es la fe?"_s << u"¿Qué es la fe?"_s;
    QTest::newRow("blanks collapsed") << u"  ¿Qué es\n\nla   fe?  "_s << u"¿Qué es la fe?"_s;
    const QString sixty = u"Quisiera entender mejor cómo se relacionan la gracia y la fe"_s;
    // Guards the literal's length, since each accented letter here is one QChar; the boundary rows
    // below depend on it being exactly 60.
    QCOMPARE(sixty.size(), 60);
    QTest::newRow("exactly 60") << sixty << sixty;
    // 71 characters with a space at index 60, so the first 60 end on a whole word.
    QTest::newRow("a word ends at 60") << sixty + u" en Romanos"_s << sixty;
    // 64 characters; "obras" spans indexes 59–63 and crosses 60, so the cut falls after "las",
    // leaving 58.
    QTest::newRow("cut before the word that crosses 60")
        << u"Quisiera entender mejor cómo se relacionan la gracia y las obras"_s
        << u"Quisiera entender mejor cómo se relacionan la gracia y las"_s;
    QTest::newRow("one long word") << QString(70, u'a') << QString(60, u'a');
}

void TestServiceAi::titles()
{
    QFETCH(QString, question);
    QFETCH(QString, title);
    QCOMPARE(AiConversations::titleFrom(question), title);
}

// Lesson conversation: titled "Lección: <lesson title>", starts empty, and its first question
// keeps that title instead of taking one from the question.
void TestServiceAi::lessonConversation()
{
    const QString lessonId = lessonOf(u"seminario"_s, u"cartas-de-pablo"_s, 0);
    const auto created = call("POST", base(u"seminario"_s) + "/conversations", tokenFor(u"member"_s),
        QJsonObject {{u"lessonId"_s, lessonId}});
    QCOMPARE(created.status, 201);
    QCOMPARE(created.data().value(u"title"_s).toString(), u"Lección: Presentación del curso"_s);
    QCOMPARE(created.data().value(u"messages"_s).toArray(), QJsonArray {});
    const QByteArray id = created.data().value(u"id"_s).toString().toUtf8();

    // The paragraph holding most of the question's words, as plain text, before the verses.
    const auto reply = ask(u"member"_s, u"seminario"_s, id, u"¿Qué enseña el curso sobre el amor de Dios?"_s);
    QCOMPARE(reply.status, 201);
    const QString content
        = reply.data().value(u"assistantMessage"_s).toObject().value(u"content"_s).toString();
    // Lesson heading, then the chosen paragraph as plain text, then the usual verse header; the
    // expected text carries no markdown before the verses.
    QVERIFY2(content.startsWith(
                 u"De la lección «Presentación del curso»:\n\nEl hilo de todo el curso es el amor de "
                 "Dios que salva (Juan 3:16) y su propósito que no falla: «a los que aman a Dios, "
                 "todas las cosas les ayudan a bien» (Romanos 8:28-30).\n\nEsto encontré en la "
                 "Biblia (Reina-Valera 1909):\n\n**"_s),
        qPrintable(content));
    QCOMPARE(reply.data().value(u"conversation"_s).toObject().value(u"title"_s).toString(),
        u"Lección: Presentación del curso"_s);
}

// Each row is refused with 422 lessonNotAvailable and adds no conversation row; the empty row
// sends an empty lessonId instead of leaving the field out.
void TestServiceAi::refusedLessons_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::newRow("a draft course's lesson") << lessonOf(u"seminario"_s, u"griego-del-nuevo-testamento"_s, 0);
    QTest::newRow("another organization's lesson") << lessonOf(u"iglesia"_s, u"fundamentos-de-la-fe"_s, 0);
    QTest::newRow("no lesson") << u"no-existe"_s;
    QTest::newRow("empty") << QString();
}

void TestServiceAi::refusedLessons()
{
    QFETCH(QString, lessonId);
    const int before = db().scalar(u"SELECT COUNT(*) FROM ai_conversations"_s).toInt();
    const auto reply = call("POST", base(u"seminario"_s) + "/conversations", tokenFor(u"member"_s),
        QJsonObject {{u"lessonId"_s, lessonId}});
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.error(), AiModule::lessonNotAvailable);
    QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM ai_conversations"_s).toInt(), before);
}

// Undefined marks the row that omits "message" entirely; blank text, a number and 4001 characters
// each get their own error, and the prayer network's zero allowance gives 429.
void TestServiceAi::refusedQuestions_data()
{
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QJsonValue>("message");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << u"iglesia"_s << QJsonValue(QJsonValue::Undefined) << 422
                             << AiModule::messageRequired;
    QTest::newRow("blank") << u"iglesia"_s << QJsonValue(u" \n\t "_s) << 422 << AiModule::messageRequired;
    QTest::newRow("not a text") << u"iglesia"_s << QJsonValue(7) << 422 << AiModule::messageRequired;
    QTest::newRow("4001 characters") << u"iglesia"_s << QJsonValue(QString(4001, u'a')) << 422
                                     << AiModule::messageTooLong;
    QTest::newRow("nothing left this month")
        << u"red-oracion"_s << QJsonValue(u"Juan 3:16"_s) << 429 << AiModule::limitReached;
}

// The conversation is created even in the prayer network, so creating one does not draw on the
// allowance; after a refusal the message count and the whole usage object must be unchanged.
void TestServiceAi::refusedQuestions()
{
    QFETCH(QString, organization);
    QFETCH(QJsonValue, message);
    QFETCH(int, status);
    QFETCH(QString, error);
    const QByteArray conversation = newConversation(u"manager"_s, organization);
    QVERIFY(!conversation.isEmpty());
    QJsonObject body;
    // The missing row sends a body with no "message" key at all.
    if (!message.isUndefined())
        body.insert(u"message"_s, message);
    const auto usage = call("GET", base(organization) + "/usage", tokenFor(u"manager"_s)).data();
    const int before = stored();
    const auto reply = call("POST", base(organization) + "/conversations/" + conversation + "/messages",
        tokenFor(u"manager"_s), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    QCOMPARE(stored(), before);
    QCOMPARE(call("GET", base(organization) + "/usage", tokenFor(u"manager"_s)).data(), usage);
}

// The church admin asks for the member's conversation by its id with read, delete and post; each
// gets 404 conversationNotFound.
void TestServiceAi::ownConversationsOnly()
{
    const QByteArray miguels = newConversation(u"member"_s, u"iglesia"_s);
    const QByteArray path = base(u"iglesia"_s) + "/conversations/" + miguels;
    const QByteArray laura = tokenFor(u"admin"_s);
    for (const auto &[method, body] : QList<QPair<QByteArray, QByteArray>> {
             {"GET", {}}, {"DELETE", {}}, {"POST", R"({"message":"Juan 3:16"})"}}) {
        // Only the POST goes to "/messages"; the body is raw JSON bytes passed through as given.
        const auto reply = call(method, method == "POST" ? path + "/messages" : path, laura, body);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.error(), AiModule::conversationNotFound);
    }
    // Under another organization's address (where Miguel is a member too) it is not there either.
    QCOMPARE(
        call("GET", base(u"seminario"_s) + "/conversations/" + miguels, tokenFor(u"member"_s)).status, 404);
    // Searches the raw list body, so the id must not appear anywhere in it.
    QVERIFY(!call("GET", base(u"iglesia"_s) + "/conversations", laura).body.contains(miguels));
    // The refused DELETE removed nothing: the owner still reads it.
    QCOMPARE(call("GET", path, tokenFor(u"member"_s)).status, 200);
}

// The ministry has the assistant disabled, so even the usage endpoint answers 403 with
// OrgFeatures::disabled.
void TestServiceAi::featureOff()
{
    const auto reply = call("GET", base(u"ministerio"_s) + "/usage", tokenFor(u"member"_s));
    QCOMPARE(reply.status, 403);
    QCOMPARE(reply.error(), OrgFeatures::disabled);
}

// Sets the church's limit straight through AiConversations on the same database to current use
// plus 3; begin sends each request without waiting and finish then waits for each reply.
void TestServiceAi::limitUnderParallelQuestions()
{
    // Three questions left, six sent at once: exactly three are answered.
    const QString church = SeedContext::organizationId(u"iglesia"_s);
    AiConversations conversations(db());
    conversations.setMonthlyLimit(church, conversations.used(church, m_service->now()) + 3, m_service->now());
    const QByteArray conversation = newConversation(u"viewer"_s, u"iglesia"_s);
    const QByteArray token = tokenFor(u"viewer"_s);
    const int before = stored();
    QList<QNetworkReply *> replies;
    for (int i = 0; i < 6; ++i) {
        replies.append(m_service->begin({.method = "POST",
            .path = base(u"iglesia"_s) + "/conversations/" + conversation + "/messages",
            .body = json({{u"message"_s, u"Salmos 23:%1"_s.arg(i + 1)}}),
            .bearer = token}));
    }
    QMap<int, int> statuses;
    for (QNetworkReply *reply : replies)
        ++statuses[m_service->finish(reply).status];
    // Exactly three 201s and three 429s; the six new rows are the three answered questions plus
    // their three answers, so refused questions store nothing.
    QCOMPARE(statuses, (QMap<int, int> {{201, 3}, {429, 3}}));
    QCOMPARE(stored(), before + 6);
    QCOMPARE(call("GET", base(u"iglesia"_s) + "/usage", token).data().value(u"remaining"_s).toInt(), 0);
    // Restores the seed's limit of 20 for the slots that follow.
    conversations.setMonthlyLimit(church, 20, m_service->now());
}

void TestServiceAi::model()
{
    FakeModel fake;
    // The log handler is installed after the restart, so start-up messages are not captured; the
    // scope guard restores the previous handler and clears capturedLog on any exit, including an
    // early return from a failed check.
    restartWithModel(fake.endpoint());
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const auto restore = qScopeGuard([&] {
        qInstallMessageHandler(previous);
        capturedLog = nullptr;
    });

    const QString lessonId = lessonOf(u"seminario"_s, u"cartas-de-pablo"_s, 0);
    const QByteArray conversation = newConversation(u"member"_s, u"seminario"_s, {{u"lessonId"_s, lessonId}});
    // Answered by the fake with its default content, which the later checks look for as the
    // earlier assistant turn.
    QCOMPARE(ask(u"member"_s, u"seminario"_s, conversation, u"¿Quién escribió Romanos?"_s).status, 201);

    // The service keeps serving while the model thinks.
    fake.holding = true;
    fake.content = u"La **gracia** es un regalo."_s;
    QNetworkReply *waiting = m_service->begin({.method = "POST",
        .path = base(u"seminario"_s) + "/conversations/" + conversation + "/messages",
        .body = json({{u"message"_s, u"¿Qué es la gracia?"_s}}),
        .bearer = tokenFor(u"member"_s)});
    // Waits, running the event loop, until the fake has received both questions; only then is the
    // second one known to be waiting on the model.
    QTRY_COMPARE_WITH_TIMEOUT(fake.seen().size(), 2, 30000);
    const auto meanwhile = call("GET", base(u"seminario"_s) + "/usage", tokenFor(u"member"_s));
    QCOMPARE(meanwhile.status, 200);
    // 12 seeded plus the first answered question; the held question is not yet counted.
    QCOMPARE(meanwhile.data().value(u"used"_s).toInt(), 13);
    fake.release();
    const auto answered = m_service->finish(waiting);
    QCOMPARE(answered.status, 201);
    QCOMPARE(answered.data().value(u"assistantMessage"_s).toObject().value(u"content"_s).toString(),
        u"La **gracia** es un regalo."_s);

    // What the model got: the model's name, the key, a Spanish instruction with the lesson and the
    // passages, the conversation so far and the question last.
    const FakeModel::Seen &second = fake.seen().at(1);
    // The second request carries the configured key as a Bearer token and the configured model
    // name.
    QCOMPARE(second.authorization, "Bearer " + apiKey.toUtf8());
    QCOMPARE(second.body.value(u"model"_s).toString(), u"modelo-de-prueba"_s);
    const QJsonArray messages = second.body.value(u"messages"_s).toArray();
    QCOMPARE(messages.size(), 4);
    QStringList roles;
    for (const QJsonValue &message : messages)
        roles.append(message.toObject().value(u"role"_s).toString());
    // System instruction first, then the earlier question and answer, then the new question last.
    QCOMPARE(roles, (QStringList {u"system"_s, u"user"_s, u"assistant"_s, u"user"_s}));
    const QString system = messages.at(0).toObject().value(u"content"_s).toString();
    QVERIFY(system.contains(u"Responde siempre en español"_s));
    QVERIFY(system.contains(u"Lección «Presentación del curso»"_s));
    QCOMPARE(messages.at(1).toObject().value(u"content"_s).toString(), u"¿Quién escribió Romanos?"_s);
    QCOMPARE(messages.at(2).toObject().value(u"content"_s).toString(),
        u"Según **Juan 3:16**, Dios amó al mundo."_s);
    QCOMPARE(messages.at(3).toObject().value(u"content"_s).toString(), u"¿Qué es la gracia?"_s);

    // Stored as answered; the key is in no answer and no log line.
    const auto record
        = call("GET", base(u"seminario"_s) + "/conversations/" + conversation, tokenFor(u"member"_s));
    QCOMPARE(record.data().value(u"messages"_s).toArray().size(), 4);
    QCOMPARE(record.data().value(u"messages"_s).toArray().at(3).toObject().value(u"content"_s).toString(),
        u"La **gracia** es un regalo."_s);
    // 13 plus the question just answered.
    QCOMPARE(
        call("GET", base(u"seminario"_s) + "/usage", tokenFor(u"member"_s)).data().value(u"used"_s).toInt(),
        14);
    for (const QByteArray &body : {answered.body, record.body, meanwhile.body})
        QVERIFY(!body.contains(apiKey.toUtf8()));

    // Two questions left and four waiting on the model together: each passed the first check,
    // the one made when its answer is stored lets exactly two through.
    const QString seminary = SeedContext::organizationId(u"seminario"_s);
    // With 14 used, a limit of 16 leaves two; holding must be set again because release() cleared
    // it.
    AiConversations(db()).setMonthlyLimit(seminary, 16, m_service->now());
    fake.holding = true;
    QList<QNetworkReply *> together;
    for (int i = 0; i < 4; ++i) {
        together.append(m_service->begin({.method = "POST",
            .path = base(u"seminario"_s) + "/conversations/" + conversation + "/messages",
            .body = json({{u"message"_s, u"Pregunta %1"_s.arg(i)}}),
            .bearer = tokenFor(u"member"_s)}));
    }
    // Six requests seen: the two earlier ones and these four, so all four got past the check made
    // before calling the model.
    QTRY_COMPARE_WITH_TIMEOUT(fake.seen().size(), 6, 30000);
    const int before = stored();
    fake.release();
    QMap<int, int> statuses;
    for (QNetworkReply *reply : together)
        ++statuses[m_service->finish(reply).status];
    // Only two are stored with their answers (4 rows) and used reaches exactly 16.
    QCOMPARE(statuses, (QMap<int, int> {{201, 2}, {429, 2}}));
    QCOMPARE(stored(), before + 4);
    QCOMPARE(
        call("GET", base(u"seminario"_s) + "/usage", tokenFor(u"member"_s)).data().value(u"used"_s).toInt(),
        16);

    // Checked last so every step above, the held and refused requests too, is covered by the log
    // search.
    for (const QString &line : std::as_const(log))
        QVERIFY2(!line.contains(apiKey), qPrintable(line));
}

// Status 500 with some text, 200 with empty content, and 0 meaning no model listening at all.
void TestServiceAi::modelFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("content");
    QTest::newRow("an error status") << 500 << u"x"_s;
    QTest::newRow("an empty answer") << 200 << QString();
    QTest::newRow("no model there") << 0 << QString();
}

// Each row restarts with its own fake; for status 0 the fake is built but unused and the service
// points at port 9 on loopback instead.
void TestServiceAi::modelFailure()
{
    QFETCH(int, status);
    QFETCH(QString, content);
    FakeModel fake;
    fake.status = status;
    fake.content = content;
    // Status 0: an address where nothing listens.
    restartWithModel(status == 0 ? u"http://127.0.0.1:9/v1"_s : fake.endpoint());
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const auto restore = qScopeGuard([&] {
        qInstallMessageHandler(previous);
        capturedLog = nullptr;
    });

    const QByteArray conversation = newConversation(u"member"_s, u"iglesia"_s);
    const int before = stored();
    const auto reply = ask(u"member"_s, u"iglesia"_s, conversation, u"¿Qué es la fe?"_s);
    // A failed model answers 502 modelFailed; nothing is stored and used stays at the seed's 9, so
    // a failure takes nothing from the allowance.
    QCOMPARE(reply.status, 502);
    QCOMPARE(reply.error(), AiModule::modelFailed);
    QCOMPARE(stored(), before);
    QCOMPARE(
        call("GET", base(u"iglesia"_s) + "/usage", tokenFor(u"member"_s)).data().value(u"used"_s).toInt(), 9);
    // The title is still the default, so a failed first question does not name the conversation.
    QCOMPARE(call("GET", base(u"iglesia"_s) + "/conversations/" + conversation, tokenFor(u"member"_s))
                 .data()
                 .value(u"title"_s)
                 .toString(),
        u"Nueva conversación"_s);
    QVERIFY(!reply.body.contains(apiKey.toUtf8()));
    for (const QString &line : std::as_const(log))
        QVERIFY2(!line.contains(apiKey), qPrintable(line));
}

// QTEST_MAIN supplies main and the application object whose event loop the servers and replies
// use; the .moc include below is needed because this Q_OBJECT class is declared in the .cpp.
QTEST_MAIN(TestServiceAi)
#include "tst_service_ai.moc"
