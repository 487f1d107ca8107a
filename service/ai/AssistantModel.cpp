/*
 * Sends a chat conversation to an OpenAI-compatible endpoint and hands the reply text to a
 * callback once the request finishes. The body is built by requestBody, the request is posted from
 * ask, and the reply is read in a lambda tied to the QNetworkReply. Every failure (a network
 * error, a non-2xx status, or missing or blank content) reaches the callback as an empty optional.
 */
#include "AssistantModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

AssistantModel::AssistantModel(Settings settings)
    : m_settings(std::move(settings))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
}

AssistantModel::~AssistantModel() = default;

QByteArray AssistantModel::requestBody(const Messages &messages) const
{
    QJsonArray list;
    for (const auto &[role, content] : messages)
        list.append(QJsonObject {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}});
    return QJsonDocument(
        QJsonObject {{QStringLiteral("model"), m_settings.model}, {QStringLiteral("messages"), list}})
        .toJson(QJsonDocument::Compact);
}

void AssistantModel::ask(const Messages &messages, Done done)
{
    QUrl url = m_settings.endpoint;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/chat/completions"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!m_settings.apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_settings.apiKey);
    request.setTransferTimeout(m_settings.timeoutMs);
    // The key must not follow a redirect to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->post(request, requestBody(messages));
    // The reply is the connection's context object, so the callback goes with it and never runs on
    // a destroyed reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // deleteLater only takes effect when control returns to the event loop, so the reply can
        // still be read below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            done(std::nullopt);
            return;
        }
        // A missing key or a wrong type at any step yields an undefined value, which the isString
        // check below rejects.
        const QJsonValue content = QJsonDocument::fromJson(reply->readAll())
                                       .object()
                                       .value(QStringLiteral("choices"))
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("message"))
                                       .toObject()
                                       .value(QStringLiteral("content"));
        if (!content.isString() || content.toString().trimmed().isEmpty()) {
            done(std::nullopt);
            return;
        }
        done(content.toString());
    });
}
