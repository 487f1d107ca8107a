#pragma once

#include "core/ServiceModule.h"

#include <memory>

class AiConversations;
class AssistantModel;
class Courses;
class ScriptureSearch;

// The organization's AI assistant: a user's own conversations, one question at a time answered
// from the Spanish Bible text (ScriptureSearch) or, when one is configured, by an
// OpenAI-compatible model given those passages as context; and the organization's monthly
// allowance of questions. Every route needs membership (any role) and the `aiAssistant` module.
class AiModule final : public ServiceModule
{
public:
    static const QString conversationNotFound;
    static const QString messageRequired;
    static const QString messageTooLong;
    static const QString lessonNotAvailable;
    static const QString limitReached;
    static const QString modelFailed;
    static constexpr qsizetype maxMessageLength = 4000;

    AiModule();
    ~AiModule() override;

    QString name() const override { return QStringLiteral("ai"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse usage(ApiRequest &request);
    ApiResponse list(ApiRequest &request);
    ApiResponse create(ApiRequest &request);
    ApiResponse conversation(ApiRequest &request);
    ApiResponse ask(ApiRequest &request);
    ApiResponse remove(ApiRequest &request);

    std::optional<ApiResponse> refuseConversation(const ApiRequest &request) const;
    // Counts and stores the exchange, or the answer that refuses it.
    ApiResponse store(
        const QString &conversationId, const QString &question, qint64 askedAt, const QString &answer);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<AiConversations> m_conversations;
    std::unique_ptr<ScriptureSearch> m_search;
    std::unique_ptr<Courses> m_courses;
    std::unique_ptr<AssistantModel> m_model;
};
