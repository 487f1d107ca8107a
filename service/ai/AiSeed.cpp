/*
 * Seeds demo assistant conversations for the sample organizations. It builds the scripture index,
 * sets fixed monthly allowances, then replays a fixed list of questions through
 * AiConversations::exchange with answers from ScriptureSearch, so seeded data goes through the
 * same transaction, counting and title rules as live questions. Question times are spread evenly
 * between the start of the current UTC month and now, so all of them count against this month.
 */
#include "AiSeed.h"

#include "AiConversations.h"
#include "ScriptureSearch.h"
#include "db/Database.h"
#include "seed/SeedContext.h"

#include <QDateTime>

namespace {

struct DemoConversation
{
    // Keys passed to SeedContext::organizationId and SeedContext::userId.
    const char *organization;
    const char *user;
    // Index of a lesson of `course` in the organization, or -1 for a general conversation.
    const char *course;
    int lessonIndex;
    QList<const char *> questions;
};

const QList<DemoConversation> &demoConversations()
{
    // 37 questions in all: 9 for the church, 12 for the seminary and 16 for the mission, each
    // under its organization's allowance of 20.
    static const QList<DemoConversation> list {
        // The church: 9 questions.
        {"iglesia", "member", nullptr, -1,
            {"¿Qué dice Juan 3:16 sobre el amor de Dios?", "¿Y qué enseña Romanos 8:28?"}},
        {"iglesia", "admin", nullptr, -1,
            {"Para el grupo de jóvenes: ¿qué pasajes hablan del perdón de los pecados?",
                "¿Qué pasajes hablan de la oración constante?"}},
        {"iglesia", "contributor", nullptr, -1,
            {"¿Qué dice Efesios 5:19 sobre la alabanza?", "Quiero textos sobre el gozo y los cánticos"}},
        {"iglesia", "viewer", nullptr, -1, {"¿Qué significa Mateo 5:9?"}},
        {"iglesia", "manager", nullptr, -1, {"Busco pasajes sobre servir a los demás con humildad"}},
        {"iglesia", "member", nullptr, -1, {"mi pastor, nada me faltará"}},
        // The seminary: 12.
        {"seminario", "admin", nullptr, -1,
            {"Para la clase de hermenéutica, ¿qué dice 2 Timoteo 3:16?",
                "¿Cómo explicar la inspiración de las Escrituras?", "Hebreos 4:12",
                "¿Qué textos hablan de la sabiduría y la inteligencia?"}},
        {"seminario", "contributor", nullptr, -1,
            {"¿Qué es la gracia?", "Efesios 2:8-9", "¿Qué relación hay entre la fe y las obras?",
                "Santiago 2:17"}},
        {"seminario", "member", nullptr, -1,
            {"¿Qué es la justificación por la fe?", "¿Qué dice Gálatas 2:20?"}},
        {"seminario", "member", "cartas-de-pablo", 0,
            {"¿Qué le pasó a Pablo en el camino a Damasco?", "¿Qué enseña Romanos 8:28?"}},
        // The mission: 16.
        {"mision", "manager", nullptr, -1,
            {"¿Qué dice Mateo 28:19?", "Pasajes sobre la misión de anunciar el evangelio", "Hechos 1:8",
                "¿Cómo animar a los voluntarios cansados?"}},
        {"mision", "manager", nullptr, -1,
            {"¿Qué dice la Biblia sobre ayudar a los pobres?", "Proverbios 19:17",
                "Textos sobre la generosidad y el dar con alegría", "2 Corintios 9:7"}},
        {"mision", "contributor", nullptr, -1,
            {"¿Qué dice la Biblia sobre la hospitalidad?", "Romanos 12:13", "Hebreos 13:2",
                "Textos sobre las viudas y los huérfanos"}},
        {"mision", "manager", nullptr, -1,
            {"Santiago 1:27", "¿Qué pasajes hablan del buen samaritano?", "Lucas 10:33-34",
                "Versículos sobre la esperanza en la aflicción"}},
    };
    return list;
}

} // namespace

void AiSeed::run(SeedContext &context, AiConversations &conversations, ScriptureSearch &search)
{
    // The index is built before any search.answer call below.
    search.buildIndex();

    const qint64 now = context.now();
    const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
    const QString seminary = SeedContext::organizationId(QStringLiteral("seminario"));
    const QString mission = SeedContext::organizationId(QStringLiteral("mision"));
    conversations.setMonthlyLimit(church, 20, now);
    conversations.setMonthlyLimit(seminary, 20, now);
    conversations.setMonthlyLimit(mission, 20, now);
    // red-oracion gets an allowance of 0 and no demo conversations.
    conversations.setMonthlyLimit(SeedContext::organizationId(QStringLiteral("red-oracion")), 0, now);

    // Every question falls between the start of the month (UTC) and now, one after another.
    const QDate today = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).date();
    const qint64 monthStart
        = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    int total = 0;
    for (const DemoConversation &demo : demoConversations())
        total += int(demo.questions.size());
    int asked = 0;
    // The k-th question falls at monthStart + span × k / 38 (with total 37), so all 37 are
    // strictly before now and strictly increasing unless the span is shorter than 38 ms. Example:
    // with a 38-day span, question k falls on day k.
    const auto nextMoment = [&] { return monthStart + (now - monthStart) * ++asked / (total + 1); };

    int index = 0;
    for (const DemoConversation &demo : demoConversations()) {
        const QString organizationId = SeedContext::organizationId(QString::fromLatin1(demo.organization));
        // index advances even for entries skipped below, so each entry keeps the same conversation
        // id.
        AiConversations::Conversation conversation {
            SeedContext::id(QStringLiteral("ai-conversation/%1").arg(index++)), organizationId,
            SeedContext::userId(QString::fromLatin1(demo.user)), {}, AiConversations::newTitle};
        std::optional<ScriptureSearch::Lesson> lesson;
        if (demo.course) {
            const QString courseId
                = SeedContext::id(QStringLiteral("course/%1/%2")
                                      .arg(QLatin1String(demo.organization), QLatin1String(demo.course)));
            conversation.lessonId
                = SeedContext::id(QStringLiteral("lesson/%1/%2").arg(courseId).arg(demo.lessonIndex));
            QSqlQuery q = context.db().exec(
                QStringLiteral("SELECT title, content FROM lessons WHERE id = ?"), {conversation.lessonId});
            // Entries whose lesson is absent are skipped. Their questions are still in total, so
            // the remaining ones end earlier than now.
            if (!q.next())
                continue;
            lesson = ScriptureSearch::Lesson {q.value(0).toString(), q.value(1).toString()};
            conversation.title = AiConversations::lessonTitlePrefix + lesson->title;
        }
        // Uses the current count without advancing it: each conversation is created at the moment
        // of the previous question, before its own first one; the first is created at monthStart.
        const qint64 created = monthStart + (now - monthStart) * asked / (total + 1);
        conversations.create(conversation, created);
        for (const char *text : demo.questions) {
            const QString question = QString::fromUtf8(text);
            const qint64 moment = nextMoment();
            // Question and answer share one moment. The result is not checked; the allowances set
            // above leave room for every question.
            conversations.exchange(
                conversation.id, question, moment, search.answer(question, lesson).content, moment);
        }
    }
}
