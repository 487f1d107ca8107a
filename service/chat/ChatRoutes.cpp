/*
 * Registers the same two chat routes as free functions over a Services bundle, doing the
 * membership, feature and participation checks inside each handler rather than through route
 * options. Each handler first refuses through refuseChat, and postMessage then also through
 * refuseConversation, before it reads the JSON body by hand. The install lambdas copy the
 * Services, which hold references, so the referenced stores and hub must outlive the router.
 */
#include "ChatRoutes.h"

#include "ChatEvents.h"
#include "Conversations.h"
#include "core/ApiRouter.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "organizations/OrganizationRecords.h"

#include <QUuid>

namespace {
using Services = ChatRoutes::Services;

// A member of the organization, with the chat switched on; otherwise the answer to send.
std::optional<ApiResponse> refuseChat(const ApiRequest &request, const Services &s)
{
    const QString organizationId = request.param(QStringLiteral("orgId"));
    // Membership is checked before the feature, so a non-member is refused by the access check
    // whatever the organization's features are.
    if (auto refusal = s.access.require(request.user().id, organizationId, OrgRole::Viewer))
        return refusal;
    return OrgFeatures::require(s.organizations.enabledFeatures(organizationId), OrgFeatures::chat);
}

// The conversation of the path, which must belong to the path's organization and have the caller
// as a participant.
std::optional<ApiResponse> refuseConversation(const ApiRequest &request, const Services &s)
{
    const QString conversationId = request.param(QStringLiteral("conversationId"));
    // A missing conversation gives nullopt, which never equals the path's orgId, so it also
    // answers 404. The 404 comes before the 403, so a conversation of another organization looks
    // missing rather than closed.
    if (s.conversations.organizationOf(conversationId) != request.param(QStringLiteral("orgId")))
        return ApiResponse::error(404, ChatRoutes::conversationNotFound);
    if (!s.conversations.isParticipant(conversationId, request.user().id))
        return ApiResponse::error(403, ChatRoutes::notAParticipant);
    return std::nullopt;
}

// GET /api/organizations/{orgId}/conversations
ApiResponse list(ApiRequest &request, const Services &s)
{
    if (auto refusal = refuseChat(request, s))
        return *refusal;
    return ApiResponse::data(
        s.conversations.listFor(request.param(QStringLiteral("orgId")), request.user().id));
}

// POST /api/organizations/{orgId}/conversations/{conversationId}/messages {content, replyToId?}:
// stores the message and announces it to the other participants.
ApiResponse postMessage(ApiRequest &request, const Services &s)
{
    if (auto refusal = refuseChat(request, s))
        return *refusal;
    if (auto refusal = refuseConversation(request, s))
        return *refusal;
    const QString conversationId = request.param(QStringLiteral("conversationId"));
    const QJsonObject body = request.jsonObject();
    const QString content = body.value(QStringLiteral("content")).toString();
    // Content that is not a string reads as empty and is refused with contentRequired. The content
    // is tested after trimming but stored as written.
    if (content.trimmed().isEmpty())
        return ApiResponse::error(400, ChatRoutes::contentRequired);
    // size counts UTF-16 code units, so a character outside the basic plane uses two of the 5000.
    if (content.size() > ChatRoutes::MaxContentLength)
        return ApiResponse::error(400, ChatRoutes::contentTooLong);
    const QJsonValue replyTo = body.value(QStringLiteral("replyToId"));
    QString replyToId;
    // An absent or null replyToId means no reply. Any other value must be a non-empty string
    // naming a message of this conversation. For example, a number such as 42 converts to an empty
    // string and is refused with replyNotFound.
    if (!replyTo.isUndefined() && !replyTo.isNull()) {
        replyToId = replyTo.toString();
        if (replyToId.isEmpty() || !s.conversations.hasMessage(conversationId, replyToId))
            return ApiResponse::error(400, ChatRoutes::replyNotFound);
    }

    const QString senderId = request.user().id;
    const QJsonObject message = s.conversations.addMessage(QUuid::createUuid().toString(QUuid::WithoutBraces),
        conversationId, senderId, content, replyToId, s.clock());
    ChatEvents::publishNewMessage(
        s.hub, s.conversations.participantIds(conversationId), senderId, conversationId, message);
    return ApiResponse::data(message, 201);
}
} // namespace

const QString ChatRoutes::conversationNotFound = QStringLiteral("No encontramos la conversación");
const QString ChatRoutes::notAParticipant = QStringLiteral("No participas en esta conversación");
const QString ChatRoutes::contentRequired = QStringLiteral("El mensaje no puede estar vacío");
const QString ChatRoutes::contentTooLong = QStringLiteral("El mensaje no puede tener más de 5000 caracteres");
const QString ChatRoutes::replyNotFound
    = QStringLiteral("El mensaje al que respondes no existe en esta conversación");

void ChatRoutes::install(ApiRouter &router, const Services &services)
{
    router.get(QStringLiteral("/api/organizations/{orgId}/conversations"),
        [services](ApiRequest &request) { return list(request, services); }, {.authenticated = true});
    router.post(QStringLiteral("/api/organizations/{orgId}/conversations/{conversationId}/messages"),
        [services](ApiRequest &request) { return postMessage(request, services); }, {.authenticated = true});
}
