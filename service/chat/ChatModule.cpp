/*
 * Serves the chat routes through the module interface. install builds the Conversations store and
 * registers the list and post-message routes, both gated by route options that ask for a Viewer
 * membership and the chat feature. postMessage checks the conversation, validates the body, stores
 * the message and then broadcasts it through ChatEvents. seed delegates to ChatSeed.
 */
#include "ChatModule.h"

#include "ChatEvents.h"
#include "ChatSeed.h"
#include "Conversations.h"
#include "core/Ownership.h"
#include "core/RequestBody.h"
#include "organizations/OrgFeatures.h"

#include <QUuid>

const QString ChatModule::conversationNotFound = QStringLiteral("No encontramos la conversación");
const QString ChatModule::notAParticipant = QStringLiteral("No participas en esta conversación");
const QString ChatModule::contentRequired = QStringLiteral("El mensaje no puede estar vacío");
// The limit written in this text has to stay equal to MaxContentLength.
const QString ChatModule::contentTooLong = QStringLiteral("El mensaje no puede tener más de 5000 caracteres");
const QString ChatModule::replyNotFound
    = QStringLiteral("El mensaje al que respondes no existe en esta conversación");

ChatModule::ChatModule() = default;
ChatModule::~ChatModule() = default;

void ChatModule::install(ApiRouter &router, const ServiceContext &context)
{
    // install must run before any handler, because the handlers read m_context and
    // m_conversations, which are null until they are set here.
    m_context = &context;
    m_conversations = std::make_unique<Conversations>(context.db);
    const RouteOptions members {.access = RouteAccess::member(OrgRole::Viewer, OrgFeatures::chat)};
    router.get(
        QStringLiteral("/api/organizations/{orgId}/conversations"), handler(&ChatModule::list), members);
    router.post(QStringLiteral("/api/organizations/{orgId}/conversations/{conversationId}/messages"),
        handler(&ChatModule::postMessage), members);
}

void ChatModule::seed(SeedContext &context)
{
    ChatSeed::run(context);
}

std::optional<ApiResponse> ChatModule::refuseConversation(const ApiRequest &request) const
{
    const QString conversationId = request.param(QStringLiteral("conversationId"));
    // One of another organization answers as a missing one.
    return Ownership::require(
        m_conversations->organizationOf(conversationId) == request.param(QStringLiteral("orgId")),
        m_conversations->isParticipant(conversationId, request.user().id), conversationNotFound,
        notAParticipant);
}

// GET /api/organizations/{orgId}/conversations
ApiResponse ChatModule::list(ApiRequest &request)
{
    return ApiResponse::data(
        m_conversations->listFor(request.param(QStringLiteral("orgId")), request.user().id));
}

// POST /api/organizations/{orgId}/conversations/{conversationId}/messages {content, replyToId?}:
// stores the message and announces it to the other participants.
ApiResponse ChatModule::postMessage(ApiRequest &request)
{
    // The conversation check runs before the body is read, so a caller outside the conversation
    // gets no validation details.
    if (auto refusal = refuseConversation(request))
        return *refusal;
    const QString conversationId = request.param(QStringLiteral("conversationId"));
    RequestBody body(request);
    // Blank means empty, but the message keeps its spaces as written.
    const QString content
        = body.text(QStringLiteral("content"))
              .required(contentRequired)
              .matches([](const QString &text) { return !text.trimmed().isEmpty(); }, contentRequired)
              .max(MaxContentLength, contentTooLong);
    const QString replyToId = body.id(QStringLiteral("replyToId"), replyNotFound).nullable();
    // The reply lookup runs only when the body is otherwise valid. hasMessage also filters by
    // conversation, so a message id from another conversation fails the same way as a missing one.
    if (!replyToId.isEmpty() && !body.hasError() && !m_conversations->hasMessage(conversationId, replyToId))
        body.fail(replyNotFound);
    if (auto refusal = body.refusal())
        return *refusal;

    const QString senderId = request.user().id;
    // The message id is a fresh random UUID without braces. The stored record that addMessage
    // returns is both broadcast and sent back with status 201.
    const QJsonObject message
        = m_conversations->addMessage(QUuid::createUuid().toString(QUuid::WithoutBraces), conversationId,
            senderId, content, replyToId, m_context->clock());
    ChatEvents::publishNewMessage(
        m_context->hub, m_conversations->participantIds(conversationId), senderId, conversationId, message);
    return ApiResponse::data(message, 201);
}
