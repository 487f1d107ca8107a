#pragma once

#include "core/ServiceModule.h"

#include <memory>

class Conversations;

// The chat under /api/organizations/{orgId}/conversations, for members of an organization whose
// `chat` feature is on; a conversation is open only to its participants. The demo conversations
// are its part of the demo world.
class ChatModule final : public ServiceModule
{
public:
    static const QString conversationNotFound;
    static const QString notAParticipant;
    static const QString contentRequired;
    static const QString contentTooLong;
    static const QString replyNotFound;

    static constexpr int MaxContentLength = 5000;

    ChatModule();
    ~ChatModule() override;

    QString name() const override { return QStringLiteral("chat"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse list(ApiRequest &request);
    ApiResponse postMessage(ApiRequest &request);

    // The conversation of the path must belong to the path's organization and have the caller as a
    // participant; otherwise the answer to send.
    std::optional<ApiResponse> refuseConversation(const ApiRequest &request) const;

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<Conversations> m_conversations;
};
