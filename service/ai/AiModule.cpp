/*
 * Serves an organization's AI assistant routes. It owns the stores and the model client it builds
 * in install, all reading the service's Database. ask validates the question, runs a scripture
 * search on it and the conversation's lesson, then either stores the search answer directly or
 * sends the passages, lesson text, history and question to the model and stores its reply when it
 * arrives. Every exchange goes through store, which lets AiConversations::exchange count it or
 * refuse it.
 */
#include "AiModule.h"

#include "AiConversations.h"
#include "AiSeed.h"
#include "AssistantModel.h"
#include "ScriptureSearch.h"
#include "core/Ownership.h"
#include "core/RequestBody.h"
#include "core/ServiceConfig.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "seed/SeedContext.h"
#include "seminary/Courses.h"

#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QUuid>

const QString AiModule::conversationNotFound = QStringLiteral("No encontramos la conversación");
const QString AiModule::messageRequired = QStringLiteral("Escribe tu pregunta");
const QString AiModule::messageTooLong = QStringLiteral("La pregunta no puede tener más de 4000 caracteres");
const QString AiModule::lessonNotAvailable = QStringLiteral("No encontramos esa lección");
const QString AiModule::limitReached
    = QStringLiteral("Tu organización ya usó todas las consultas del asistente de IA de este mes");
const QString AiModule::modelFailed
    = QStringLiteral("El asistente de IA no está disponible en este momento. Inténtalo de nuevo más tarde.");

namespace {

const QString orgIdParam = QStringLiteral("orgId");
const QString conversationIdParam = QStringLiteral("aiConversationId");

QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// The lesson context a model reads, at most.
constexpr qsizetype maxLessonContext = 8000;

const QString systemInstruction = QStringLiteral(
    "Eres el asistente de IA de una organización cristiana. Responde siempre en español, con claridad, "
    "respeto y brevedad, a preguntas sobre la Biblia, la teología, la alabanza y la vida de la iglesia. "
    "Apóyate en los pasajes bíblicos y en el texto de la lección que se dan a continuación; cuando cites "
    "un pasaje, escribe su referencia en negrita con dos asteriscos a cada lado (**Juan 3:16**) y no "
    "inventes citas. No uses otro formato que la negrita.");

} // namespace

AiModule::AiModule() = default;
AiModule::~AiModule() = default;

void AiModule::install(ApiRouter &router, const ServiceContext &context)
{
    // The context's address is kept; handlers and the model callback read it, so it must outlive
    // the module.
    m_context = &context;
    m_conversations = std::make_unique<AiConversations>(context.db);
    m_search = std::make_unique<ScriptureSearch>(context.db);
    m_courses = std::make_unique<Courses>(context.db);
    // The model client is configured once from the service config; whether it is enabled decides
    // how ask answers.
    m_model = std::make_unique<AssistantModel>(AssistantModel::Settings {QUrl(context.config.aiEndpoint),
        context.config.aiModel, context.config.aiApiKey, context.config.aiTimeoutMs});

    // Any member, a viewer included: asking changes nothing of the organization's own records.
    const RouteOptions members {.access = RouteAccess::member(OrgRole::Viewer, OrgFeatures::aiAssistant)};
    const QString base = QStringLiteral("/api/organizations/{orgId}/ai");
    router.get(base + QStringLiteral("/usage"), handler(&AiModule::usage), members);
    router.get(base + QStringLiteral("/conversations"), handler(&AiModule::list), members);
    router.post(base + QStringLiteral("/conversations"), handler(&AiModule::create), members);
    router.get(base + QStringLiteral("/conversations/{aiConversationId}"), handler(&AiModule::conversation),
        members);
    router.post(base + QStringLiteral("/conversations/{aiConversationId}/messages"), handler(&AiModule::ask),
        members);
    router.del(
        base + QStringLiteral("/conversations/{aiConversationId}"), handler(&AiModule::remove), members);
}

void AiModule::seed(SeedContext &context)
{
    // The world is loaded before the routes are installed: stores of its own.
    AiConversations conversations(context.db());
    // install has not run when seeding, so m_conversations is still null here.
    ScriptureSearch search(context.db());
    AiSeed::run(context, conversations, search);
}

std::optional<ApiResponse> AiModule::refuseConversation(const ApiRequest &request) const
{
    // Another user's conversation, or one of another organization, answers as a missing one.
    const auto found = m_conversations->find(request.param(conversationIdParam));
    // Both checks refer to the same lookup; a missing conversation fails both.
    return Ownership::require(found && found->organizationId == request.param(orgIdParam),
        found && found->userId == request.user().id, conversationNotFound);
}

// GET /api/organizations/{orgId}/ai/usage
ApiResponse AiModule::usage(ApiRequest &request)
{
    // The service clock decides which month's usage is reported.
    return ApiResponse::data(m_conversations->usage(request.param(orgIdParam), m_context->clock()));
}

// GET /api/organizations/{orgId}/ai/conversations: the caller's own, latest activity first.
ApiResponse AiModule::list(ApiRequest &request)
{
    return ApiResponse::data(m_conversations->list(request.param(orgIdParam), request.user().id));
}

// POST /api/organizations/{orgId}/ai/conversations {lessonId?}: a new conversation, tied to the
// lesson (and titled after it) when one is given.
ApiResponse AiModule::create(ApiRequest &request)
{
    RequestBody body(request);
    // nullable() gives an empty string when lessonId is absent, so no lesson is looked up then.
    const QString lessonId = body.id(QStringLiteral("lessonId"), lessonNotAvailable).nullable();
    const QString organizationId = request.param(orgIdParam);
    std::optional<Courses::Lesson> lesson;
    // The lesson lookup is skipped if the body already failed validation, so an invalid lessonId
    // costs no query.
    if (!lessonId.isEmpty() && !body.hasError()) {
        const auto role = m_context->organizations.roleOf(request.user().id, organizationId);
        // The lookup gets the caller's id and whether their role is at least Contributor; a
        // non-member has no role, and the flag is false.
        lesson = m_courses->lesson(organizationId, lessonId,
            {request.user().id, role && OrgRoles::atLeast(*role, OrgRole::Contributor)});
        // A lesson the lookup does not return is reported the same way as an invalid lessonId.
        if (!lesson)
            body.fail(lessonNotAvailable);
    }
    if (auto refusal = body.refusal())
        return *refusal;

    // A lesson conversation is titled with lessonTitlePrefix plus the lesson title, so the first
    // question never renames it.
    const AiConversations::Conversation conversation {QUuid::createUuid().toString(QUuid::WithoutBraces),
        organizationId, request.user().id, lesson ? lesson->id : QString(),
        lesson ? AiConversations::lessonTitlePrefix + lesson->title : AiConversations::newTitle};
    m_conversations->create(conversation, m_context->clock());
    // 201 with the full record, messages empty.
    return ApiResponse::data(m_conversations->record(conversation.id), 201);
}

// GET /api/organizations/{orgId}/ai/conversations/{aiConversationId}
ApiResponse AiModule::conversation(ApiRequest &request)
{
    if (auto refusal = refuseConversation(request))
        return *refusal;
    return ApiResponse::data(m_conversations->record(request.param(conversationIdParam)));
}

// DELETE /api/organizations/{orgId}/ai/conversations/{aiConversationId}: the conversation and its
// messages; the questions stay counted.
ApiResponse AiModule::remove(ApiRequest &request)
{
    if (auto refusal = refuseConversation(request))
        return *refusal;
    m_conversations->remove(request.param(conversationIdParam));
    return ApiResponse::noContent();
}

ApiResponse AiModule::store(
    const QString &conversationId, const QString &question, qint64 askedAt, const QString &answer)
{
    // The answer's timestamp never precedes the question's, even if the clock reads earlier than
    // askedAt.
    const qint64 answeredAt = std::max(askedAt, m_context->clock());
    // The transaction decides; a conversation deleted or an allowance spent while the model was
    // answering is caught here.
    switch (m_conversations->exchange(conversationId, question, askedAt, answer, answeredAt)) {
    case AiConversations::Exchange::LimitReached:
        return ApiResponse::error(429, limitReached);
    case AiConversations::Exchange::Gone:
        return ApiResponse::error(404, conversationNotFound);
    case AiConversations::Exchange::Stored:
        break;
    }
    // The full record is sent back, with the new answer and its timestamp also given separately.
    return ApiResponse::data(
        QJsonObject {{QStringLiteral("conversation"), m_conversations->record(conversationId)},
            {QStringLiteral("assistantMessage"),
                QJsonObject {{QStringLiteral("content"), answer},
                    {QStringLiteral("timestamp"), isoTime(answeredAt)}}}},
        201);
}

// POST /api/organizations/{orgId}/ai/conversations/{aiConversationId}/messages {message}: the
// question and its answer, counted against the organization's allowance.
ApiResponse AiModule::ask(ApiRequest &request)
{
    if (auto refusal = refuseConversation(request))
        return *refusal;
    RequestBody body(request);
    const QString question
        = body.text(QStringLiteral("message"))
              .required(messageRequired)
              .matches([](const QString &text) { return !text.trimmed().isEmpty(); }, messageRequired)
              .max(maxMessageLength, messageTooLong);
    if (auto refusal = body.refusal())
        return *refusal;

    const QString conversationId = request.param(conversationIdParam);
    const QString organizationId = request.param(orgIdParam);
    const qint64 askedAt = m_context->clock();
    // An early check, before any search or model call; exchange checks again inside its
    // transaction.
    if (m_conversations->usage(organizationId, askedAt).value(QStringLiteral("remaining")).toInt() <= 0)
        return ApiResponse::error(429, limitReached);

    const auto conversation = m_conversations->find(conversationId);
    std::optional<ScriptureSearch::Lesson> lesson;
    // refuseConversation has already confirmed the conversation exists, so find returns a value
    // here.
    if (!conversation->lessonId.isEmpty()) {
        // The lesson is read straight from the lessons table, with no check on the caller's role.
        QSqlQuery q = m_context->db.exec(
            QStringLiteral("SELECT title, content FROM lessons WHERE id = ?"), {conversation->lessonId});
        if (q.next())
            lesson = ScriptureSearch::Lesson {q.value(0).toString(), q.value(1).toString()};
    }
    const ScriptureSearch::Answer found = m_search->answer(question, lesson);
    // Without a configured model, the search answer is stored as the assistant's reply.
    if (!m_model->enabled())
        return store(conversationId, question, askedAt, found.content);

    // The passages and the lesson as context, then the conversation so far and the question.
    QString context = systemInstruction;
    // Each passage is written as its reference in bold followed by its text, matching the format
    // the instruction asks for.
    if (!found.quotes.isEmpty()) {
        context += QStringLiteral("\n\nPasajes de la Biblia (Reina-Valera 1909):");
        for (const ScriptureSearch::Quote &quote : found.quotes)
            context += QStringLiteral("\n**%1** — %2").arg(quote.reference, quote.text);
    }
    if (lesson) {
        // The lesson HTML is reduced to its paragraphs, joined by newlines and cut to
        // maxLessonContext characters.
        context += QStringLiteral("\n\nLección «%1»:\n%2")
                       .arg(lesson->title,
                           ScriptureSearch::paragraphs(lesson->html).join(u'\n').left(maxLessonContext));
    }
    AssistantModel::Messages messages {{QStringLiteral("system"), context}};
    // The history holds earlier exchanges only; the question itself is not stored until store
    // runs, so it is appended once, last.
    messages += m_conversations->history(conversationId);
    messages.append({QStringLiteral("user"), question});

    // The answer waits on the model without holding up other requests: the reply arrives on the
    // service's event loop and the exchange is stored (or refused) then.
    auto promise = std::make_shared<QPromise<ApiResponse>>();
    promise->start();
    QFuture<ApiResponse> future = promise->future();
    // The callback captures this, so the module must outlive any pending model reply.
    m_model->ask(messages, [this, promise, conversationId, question, askedAt](std::optional<QString> answer) {
        try {
            // A missing answer means the model call failed; it is reported as 502 and nothing is
            // counted.
            promise->addResult(answer ? store(conversationId, question, askedAt, *answer)
                                      : ApiResponse::error(502, modelFailed));
        } catch (...) {
            // Any exception still yields a result, so the future always completes.
            promise->addResult(ApiResponse::error(500, ApiErrors::internal));
        }
        promise->finish();
    });
    return ApiResponse::later(future);
}
