#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// An optional language model behind an OpenAI-compatible address: POST {endpoint}/chat/completions
// with `model` and `messages`, the answer in choices[0].message.content. The key, when there is
// one, goes only into the Authorization header.
class AssistantModel
{
public:
    struct Settings
    {
        // None: the assistant answers from the Bible text alone.
        QUrl endpoint;
        QString model;
        QByteArray apiKey;
        int timeoutMs = 60 * 1000;
    };
    // (role, content) pairs: "system", "user", "assistant".
    using Messages = QList<QPair<QString, QString>>;
    // The answer, or none when the model failed (no answer, an error status, a timeout).
    using Done = std::function<void(std::optional<QString>)>;

    explicit AssistantModel(Settings settings);
    ~AssistantModel();

    bool enabled() const { return m_settings.endpoint.isValid() && !m_settings.endpoint.isEmpty(); }
    QByteArray requestBody(const Messages &messages) const;
    // Sends the messages without waiting; `done` runs later on this thread's event loop.
    void ask(const Messages &messages, Done done);

private:
    Settings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
