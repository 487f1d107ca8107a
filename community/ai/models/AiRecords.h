#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// The assistant's records, read once from the service's JSON.

struct AiMessage
{
    QString role; // user, assistant
    QString content;
    QString timestamp; // as the service wrote it
    bool operator==(const AiMessage &) const = default;

    static AiMessage fromJson(const QJsonObject &json);
};

struct AiConversation
{
    QString id;
    QString title;
    QList<AiMessage> messages;

    static AiConversation fromJson(const QJsonObject &json);
    static QList<AiConversation> listFromJson(const QJsonValue &json);
};

struct AiUsage
{
    double used = 0;
    double limit = 0;
    double remaining = 0;

    static AiUsage fromJson(const QJsonObject &json);
};

// One bubble, ready to draw: the content as styled text (escaped, bold spans, line breaks).
struct AiMessageRow
{
    Q_GADGET
    Q_PROPERTY(bool fromUser MEMBER fromUser)
    Q_PROPERTY(QString html MEMBER html)
    Q_PROPERTY(QString plain MEMBER plain)
    Q_PROPERTY(QString time MEMBER time)

public:
    bool fromUser = false;
    QString html;
    QString plain; // for assistive technology
    QString time; // HH:MM, or nothing when the timestamp is unreadable
    bool operator==(const AiMessageRow &) const = default;

    static AiMessageRow from(const AiMessage &message);
};

// One row of a conversation list.
struct AiConversationRow
{
    Q_GADGET
    Q_PROPERTY(QString conversationId MEMBER conversationId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool open MEMBER open)

public:
    QString conversationId;
    QString title;
    bool open = false;
    bool operator==(const AiConversationRow &) const = default;
};
