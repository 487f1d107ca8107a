/*
 * Stores and reads chat conversations, participants and messages through the shared Database, and
 * shapes the results as the JSON the chat routes return. Writes that touch two tables run inside
 * one transaction. addMessage re-reads its row through message, so callers get the same shape as
 * reads. Unread counts compare each message's seq with each participant's last_read_seq, which
 * markRead moves to the newest seq.
 */
#include "Conversations.h"

#include "db/Database.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

namespace {
// Participant record ids are derived from the conversation and the user, so that a demo world
// gets the same ones every time.
const QUuid participantNamespace(QStringLiteral("{0d6f4c1b-8a2e-4b7f-9e35-51c7a9d2e804}"));

// Converts milliseconds since the epoch to UTC ISO 8601 with milliseconds; for example, 0 becomes
// 1970-01-01T00:00:00.000Z.
QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// An SQL NULL becomes JSON null rather than an empty string, so clients can tell a missing title
// or id from an empty one.
QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// Only the id may come out null. Missing names become empty strings, as happens for a sender whose
// user row is absent from a LEFT JOIN.
QJsonObject person(const QVariant &id, const QVariant &firstName, const QVariant &lastName)
{
    return QJsonObject {{QStringLiteral("id"), textOrNull(id)},
        {QStringLiteral("firstName"), firstName.toString()},
        {QStringLiteral("lastName"), lastName.toString()}};
}
} // namespace

Conversations::Conversations(Database &db)
    : m_db(db)
{
}

QJsonArray Conversations::listFor(const QString &organizationId, const QString &userId) const
{
    // Participants of every listed conversation in one pass.
    QHash<QString, QJsonArray> participants;
    // Selects every participant of every conversation the user belongs to in the organization, to
    // be grouped by conversation id below. The rows are ordered by join time, then by name, then
    // by record id, so the order is stable.
    QSqlQuery people = m_db.exec(
        QStringLiteral(
            "SELECT p.conversation_id, p.id, p.role, u.id, u.first_name, u.last_name"
            " FROM conversation_participants p JOIN users u ON u.id = p.user_id"
            " WHERE p.conversation_id IN (SELECT me.conversation_id"
            "   FROM conversation_participants me JOIN conversations c ON c.id = me.conversation_id"
            "   WHERE me.user_id = ? AND c.organization_id = ?)"
            " ORDER BY p.joined_at, u.first_name, u.last_name, p.id"),
        {userId, organizationId});
    while (people.next()) {
        participants[people.value(0).toString()].append(QJsonObject {
            {QStringLiteral("id"), people.value(1).toString()},
            {QStringLiteral("user"), person(people.value(3), people.value(4), people.value(5))},
            {QStringLiteral("role"), people.value(2).toString()},
        });
    }

    // Unread: newer than the reader's marker, not deleted, and not the reader's own.
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "SELECT c.id, c.type, c.title, c.created_at, c.updated_at,"
            " (SELECT COUNT(*) FROM messages n WHERE n.conversation_id = c.id AND n.seq > p.last_read_seq"
            "   AND n.is_deleted = 0 AND (n.sender_id IS NULL OR n.sender_id <> p.user_id)),"
            " lm.id, lm.type, lm.content, lm.created_at, lu.first_name, lu.last_name"
            " FROM conversation_participants p JOIN conversations c ON c.id = p.conversation_id"
            " LEFT JOIN messages lm ON lm.seq = (SELECT MAX(x.seq) FROM messages x"
            "   WHERE x.conversation_id = c.id AND x.is_deleted = 0)"
            " LEFT JOIN users lu ON lu.id = lm.sender_id"
            " WHERE p.user_id = ? AND c.organization_id = ?"
            " ORDER BY c.updated_at DESC, c.id"),
        {userId, organizationId});
    // The unread count needs its explicit sender_id IS NULL test because NULL <> user_id is not
    // true in SQL, so messages without a sender would otherwise never count. The last message is
    // the highest non-deleted seq, so deleting the newest message shows the one before it.
    QJsonArray list;
    while (q.next()) {
        const QString id = q.value(0).toString();
        QJsonValue lastMessage(QJsonValue::Null);
        // A conversation with no live message gets NULL from the LEFT JOIN and so a JSON null
        // lastMessage.
        if (!q.value(6).isNull()) {
            // The first and last name are joined and trimmed, so a missing last name leaves no
            // trailing space and a missing sender gives an empty string.
            lastMessage = QJsonObject {
                {QStringLiteral("id"), q.value(6).toString()},
                {QStringLiteral("type"), q.value(7).toString()},
                {QStringLiteral("senderName"),
                    QStringLiteral("%1 %2").arg(q.value(10).toString(), q.value(11).toString()).trimmed()},
                {QStringLiteral("content"), q.value(8).toString()},
                {QStringLiteral("createdAt"), isoTime(q.value(9).toLongLong())},
            };
        }
        // participants.value(id) gives an empty array when the first query found nobody for this
        // id.
        list.append(QJsonObject {
            {QStringLiteral("id"), id},
            {QStringLiteral("organizationId"), organizationId},
            {QStringLiteral("type"), q.value(1).toString()},
            {QStringLiteral("title"), textOrNull(q.value(2))},
            {QStringLiteral("participants"), participants.value(id)},
            {QStringLiteral("lastMessage"), lastMessage},
            {QStringLiteral("unreadCount"), q.value(5).toInt()},
            {QStringLiteral("createdAt"), isoTime(q.value(3).toLongLong())},
            {QStringLiteral("updatedAt"), isoTime(q.value(4).toLongLong())},
        });
    }
    return list;
}

std::optional<QString> Conversations::organizationOf(const QString &conversationId) const
{
    // An invalid QVariant from scalar is read as no such conversation. Callers compare the result
    // with the path's orgId, so nullopt never matches.
    const QVariant organizationId = m_db.scalar(
        QStringLiteral("SELECT organization_id FROM conversations WHERE id = ?"), {conversationId});
    if (!organizationId.isValid())
        return std::nullopt;
    return organizationId.toString();
}

bool Conversations::isParticipant(const QString &conversationId, const QString &userId) const
{
    // A matching row yields a valid value, and no row yields an invalid one.
    return m_db
        .scalar(QStringLiteral(
                    "SELECT 1 FROM conversation_participants WHERE conversation_id = ? AND user_id = ?"),
            {conversationId, userId})
        .isValid();
}

QStringList Conversations::participantIds(const QString &conversationId) const
{
    QStringList ids;
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT user_id FROM conversation_participants WHERE conversation_id = ?"),
            {conversationId});
    while (q.next())
        ids.append(q.value(0).toString());
    return ids;
}

void Conversations::create(const QString &id, const QString &organizationId, const QString &type,
    const QString &title, const QString &createdBy, const QList<Participant> &participants, qint64 now)
{
    // An empty title or createdBy is stored as NULL, and updated_at starts out equal to
    // created_at.
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("INSERT INTO conversations (id, organization_id, type, title, created_by,"
                                 " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, organizationId, type, title.isEmpty() ? QVariant() : QVariant(title),
                createdBy.isEmpty() ? QVariant() : QVariant(createdBy), now, now});
        for (const Participant &participant : participants) {
            // The id is the UUIDv5 of "<conversation id>/<user id>" in participantNamespace, so
            // seeding the same pair again produces the same participant id.
            const QString participantId
                = QUuid::createUuidV5(participantNamespace, id + u'/' + participant.userId)
                      .toString(QUuid::WithoutBraces);
            m_db.exec(
                QStringLiteral("INSERT INTO conversation_participants (id, conversation_id, user_id, role,"
                               " joined_at) VALUES (?, ?, ?, ?, ?)"),
                {participantId, id, participant.userId, participant.role, now});
        }
    });
}

bool Conversations::hasMessage(const QString &conversationId, const QString &messageId) const
{
    // Filtering on conversation_id as well makes an id from another conversation count as absent.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM messages WHERE id = ? AND conversation_id = ?"),
            {messageId, conversationId})
        .isValid();
}

QJsonObject Conversations::addMessage(const QString &id, const QString &conversationId,
    const QString &senderId, const QString &content, const QString &replyToId, qint64 now)
{
    m_db.transaction([&] {
        // The type is always 'text' here, and an empty replyToId is stored as NULL.
        m_db.exec(
            QStringLiteral("INSERT INTO messages (id, conversation_id, sender_id, type, content,"
                           " reply_to_id, created_at, updated_at) VALUES (?, ?, ?, 'text', ?, ?, ?, ?)"),
            {id, conversationId, senderId, content, replyToId.isEmpty() ? QVariant() : QVariant(replyToId),
                now, now});
        // MAX keeps updated_at from moving back when a message carries an older timestamp. For
        // example, now = 1 000 against an updated_at of 2 000 leaves 2 000.
        m_db.exec(QStringLiteral("UPDATE conversations SET updated_at = MAX(updated_at, ?) WHERE id = ?"),
            {now, conversationId});
    });
    // Re-reading the row returns the record with sender names and the reply preview filled in by
    // the joins.
    return message(id);
}

QJsonObject Conversations::message(const QString &messageId) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT m.id, m.conversation_id, m.type, m.content, m.sender_id, u.first_name,"
                       " u.last_name, m.created_at, m.updated_at, m.is_edited, m.is_deleted, m.is_pinned,"
                       " r.id, r.content, r.is_deleted, r.sender_id, ru.first_name, ru.last_name"
                       " FROM messages m LEFT JOIN users u ON u.id = m.sender_id"
                       " LEFT JOIN messages r ON r.id = m.reply_to_id"
                       " LEFT JOIN users ru ON ru.id = r.sender_id"
                       " WHERE m.id = ?"),
        {messageId});
    // An unknown id gives an empty object.
    if (!q.next())
        return {};
    // A deleted message keeps its metadata, but its content comes back as null.
    const bool deleted = q.value(10).toBool();
    QJsonObject record {
        {QStringLiteral("id"), q.value(0).toString()},
        {QStringLiteral("conversationId"), q.value(1).toString()},
        {QStringLiteral("type"), q.value(2).toString()},
        {QStringLiteral("content"), deleted ? QJsonValue(QJsonValue::Null) : textOrNull(q.value(3))},
        {QStringLiteral("sender"), person(q.value(4), q.value(5), q.value(6))},
        {QStringLiteral("createdAt"), isoTime(q.value(7).toLongLong())},
        {QStringLiteral("updatedAt"), isoTime(q.value(8).toLongLong())},
        {QStringLiteral("isEdited"), q.value(9).toBool()},
        {QStringLiteral("isDeleted"), deleted},
        {QStringLiteral("isPinned"), q.value(11).toBool()},
    };
    // replyTo appears only when the joined reply row exists, and its content is null when that
    // reply is deleted.
    if (!q.value(12).isNull()) {
        record.insert(QStringLiteral("replyTo"),
            QJsonObject {
                {QStringLiteral("id"), q.value(12).toString()},
                {QStringLiteral("sender"), person(q.value(15), q.value(16), q.value(17))},
                {QStringLiteral("content"),
                    q.value(14).toBool() ? QJsonValue(QJsonValue::Null) : textOrNull(q.value(13))},
            });
    }
    return record;
}

void Conversations::markRead(const QString &conversationId, const QString &userId)
{
    // Sets the marker to the newest seq in the conversation, or to 0 when it has no messages, so
    // every message stored so far stops counting as unread. The conversation id is bound twice:
    // once for the subquery and once for the WHERE.
    m_db.exec(QStringLiteral("UPDATE conversation_participants SET last_read_seq ="
                             " (SELECT COALESCE(MAX(seq), 0) FROM messages WHERE conversation_id = ?)"
                             " WHERE conversation_id = ? AND user_id = ?"),
        {conversationId, conversationId, userId});
}
