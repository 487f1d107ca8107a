/*
 * Turns the service's JSON into the assistant records and one message into a drawable row. Missing
 * fields read as empty strings or 0 through the QJsonValue defaults.
 */
#include "AiRecords.h"

#include "AiRules.h"

#include <QJsonArray>

AiMessage AiMessage::fromJson(const QJsonObject &json)
{
    return {json.value(u"role").toString(), json.value(u"content").toString(),
        json.value(u"timestamp").toString()};
}

AiConversation AiConversation::fromJson(const QJsonObject &json)
{
    AiConversation conversation;
    conversation.id = json.value(u"id").toString();
    conversation.title = json.value(u"title").toString();
    // A missing or non-array "messages" gives a conversation with no messages; non-object items
    // become empty messages.
    for (const QJsonValue &message : json.value(u"messages").toArray())
        conversation.messages.append(AiMessage::fromJson(message.toObject()));
    return conversation;
}

QList<AiConversation> AiConversation::listFromJson(const QJsonValue &json)
{
    QList<AiConversation> list;
    // Anything that is not an array gives an empty list.
    for (const QJsonValue &item : json.toArray())
        list.append(fromJson(item.toObject()));
    return list;
}

AiUsage AiUsage::fromJson(const QJsonObject &json)
{
    return {
        json.value(u"used").toDouble(), json.value(u"limit").toDouble(), json.value(u"remaining").toDouble()};
}

AiMessageRow AiMessageRow::from(const AiMessage &message)
{
    // Only the exact role "user" counts as the user's; the HTML and time text come from the
    // AiRules helpers.
    return {message.role == u"user", marevo::community::messageHtml(message.content), message.content,
        marevo::community::messageTime(message.timestamp)};
}
