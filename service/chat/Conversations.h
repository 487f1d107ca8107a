#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Conversations of an organization, their participants, messages and read markers.
//
// A conversation record: `id`, `organizationId`, `type` (`direct`, `group`, `course`,
// `general`), `title` (or null), `participants` ({`id`, `user` {`id`, `firstName`,
// `lastName`}, `role`}), `lastMessage` ({`id`, `type`, `senderName`, `content`, `createdAt`}
// or null), `unreadCount` (for the reader), `createdAt`, `updatedAt` (last activity).
//
// A message record: `id`, `conversationId`, `type` (`text`, or `system` for the service's own
// notices), `content` (null once deleted), `sender` {`id`, `firstName`, `lastName`},
// `createdAt`, `updatedAt`, `isEdited`, `isDeleted`, `isPinned`, and, for a reply, `replyTo`
// {`id`, `sender` {...}, `content`}.
class Conversations
{
public:
    struct Participant
    {
        QString userId;
        // `admin`, `moderator` or `member`.
        QString role;
    };

    explicit Conversations(Database &db);

    // The organization's conversations the user takes part in, latest activity first (then by id).
    QJsonArray listFor(const QString &organizationId, const QString &userId) const;
    // The organization a conversation belongs to; none when there is no such conversation.
    std::optional<QString> organizationOf(const QString &conversationId) const;
    bool isParticipant(const QString &conversationId, const QString &userId) const;
    QStringList participantIds(const QString &conversationId) const;

    // Stores a conversation under the given id (callers make ids; the demo seed makes stable ones).
    void create(const QString &id, const QString &organizationId, const QString &type, const QString &title,
        const QString &createdBy, const QList<Participant> &participants, qint64 now);

    bool hasMessage(const QString &conversationId, const QString &messageId) const;
    // Stores a message (a reply when `replyToId` is not empty; the caller checks it belongs to
    // the conversation) and makes it the conversation's latest activity; returns its record.
    QJsonObject addMessage(const QString &id, const QString &conversationId, const QString &senderId,
        const QString &content, const QString &replyToId, qint64 now);
    // The message record; empty when there is no such message.
    QJsonObject message(const QString &messageId) const;

    // Everything in the conversation so far counts as read by the user.
    void markRead(const QString &conversationId, const QString &userId);

private:
    Database &m_db;
};
