#pragma once

#include "core/Clock.h"

#include <QString>

class ApiRouter;
class Conversations;
class OrganizationAccess;
class OrganizationRecords;
class WebSocketHub;

// The chat under /api/organizations/{orgId}/conversations, for members of an organization whose
// `chat` feature is on; a conversation is open only to its participants.
class ChatRoutes
{
public:
    struct Services
    {
        OrganizationRecords &organizations;
        OrganizationAccess &access;
        Conversations &conversations;
        WebSocketHub &hub;
        Clock clock;
    };

    static const QString conversationNotFound;
    static const QString notAParticipant;
    static const QString contentRequired;
    static const QString contentTooLong;
    static const QString replyNotFound;

    static constexpr int MaxContentLength = 5000;

    static void install(ApiRouter &router, const Services &services);
};
