/*
 * Keeps the assistant's conversations, their messages and each organization's monthly question
 * count in the database, all through one Database reference. The read methods build the JSON the
 * routes send. exchange is the single write path for a question and its answer: the allowance
 * check, the count and both message rows go through one transaction. Months are UTC calendar
 * months, so an allowance starts over when the UTC month changes, whatever the server's time zone.
 */
#include "AiConversations.h"

#include "db/Database.h"

#include <QDateTime>
#include <QUuid>

const QString AiConversations::newTitle = QStringLiteral("Nueva conversación");
const QString AiConversations::lessonTitlePrefix = QStringLiteral("Lección: ");

namespace {
// Milliseconds since the epoch to an ISO 8601 UTC string that keeps the milliseconds.
QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}
} // namespace

AiConversations::AiConversations(Database &db)
    : m_db(db)
{
}

QString AiConversations::monthOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM"));
}

// Example: a 70-character question whose character at index 60 is a space is cut to 60 characters.
// Otherwise the last space at or before index 59 ends the title, so a space at index 55 gives 55
// characters. With no space there, the cut falls at 60 characters.
QString AiConversations::titleFrom(const QString &question)
{
    const QString text = question.simplified();
    // simplified() trims and collapses runs of blanks first, so the length compared is the length
    // shown.
    if (text.size() <= titleLength)
        return text;
    // A space right after the 60th character ends a word there too.
    qsizetype cut = text.at(titleLength) == u' ' ? titleLength : text.lastIndexOf(u' ', titleLength - 1);
    // -1 means no space before the limit; 0 cannot come from simplified text, since it never
    // starts with a space.
    if (cut <= 0) {
        cut = titleLength;
        // Never half a character outside the basic plane.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return text.left(cut);
}

int AiConversations::monthlyLimit(const QString &organizationId) const
{
    const QVariant limit
        = m_db.scalar(QStringLiteral("SELECT monthly_limit FROM ai_allowances WHERE organization_id = ?"),
            {organizationId});
    // An organization without an ai_allowances row gets defaultMonthlyLimit.
    return limit.isValid() ? limit.toInt() : defaultMonthlyLimit;
}

void AiConversations::setMonthlyLimit(const QString &organizationId, int limit, qint64 now)
{
    // Upsert: a second call for the same organization replaces the limit and its timestamp, never
    // adding a row.
    m_db.exec(QStringLiteral("INSERT INTO ai_allowances (organization_id, monthly_limit, updated_at)"
                             " VALUES (?, ?, ?) ON CONFLICT (organization_id) DO UPDATE"
                             " SET monthly_limit = excluded.monthly_limit, updated_at = excluded.updated_at"),
        {organizationId, limit, now});
}

int AiConversations::used(const QString &organizationId, qint64 now) const
{
    // The conflict key allows one row per organization and month; COALESCE turns "no row yet this
    // month" into 0.
    return m_db
        .scalar(QStringLiteral("SELECT COALESCE(MAX(used), 0) FROM ai_usage WHERE organization_id = ?"
                               " AND month = ?"),
            {organizationId, monthOf(now)})
        .toInt();
}

QJsonObject AiConversations::usage(const QString &organizationId, qint64 now) const
{
    const int limit = monthlyLimit(organizationId);
    const int spent = used(organizationId, now);
    // remaining never goes below zero: with 25 used and the limit lowered to 20, it is 0, not -5.
    return {{QStringLiteral("used"), spent}, {QStringLiteral("limit"), limit},
        {QStringLiteral("remaining"), std::max(0, limit - spent)}};
}

QJsonArray AiConversations::list(const QString &organizationId, const QString &userId) const
{
    QJsonArray list;
    // id is the last tie-breaker, so conversations with equal timestamps keep a stable order.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, title FROM ai_conversations"
                                           " WHERE organization_id = ? AND user_id = ?"
                                           " ORDER BY updated_at DESC, created_at DESC, id"),
        {organizationId, userId});
    while (q.next())
        list.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()}, {QStringLiteral("title"), q.value(1).toString()}});
    return list;
}

std::optional<AiConversations::Conversation> AiConversations::find(const QString &id) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, organization_id, user_id, lesson_id, title"
                                           " FROM ai_conversations WHERE id = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    return Conversation {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
        q.value(3).toString(), q.value(4).toString()};
}

QJsonObject AiConversations::record(const QString &id) const
{
    const auto conversation = find(id);
    // An unknown id yields an empty object.
    if (!conversation)
        return {};
    QJsonArray messages;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT role, content, created_at FROM ai_messages"
                                           " WHERE conversation_id = ? ORDER BY position"),
        {id});
    while (q.next()) {
        messages.append(QJsonObject {{QStringLiteral("role"), q.value(0).toString()},
            {QStringLiteral("content"), q.value(1).toString()},
            {QStringLiteral("timestamp"), isoTime(q.value(2).toLongLong())}});
    }
    return {{QStringLiteral("id"), conversation->id}, {QStringLiteral("title"), conversation->title},
        {QStringLiteral("messages"), messages}};
}

QList<QPair<QString, QString>> AiConversations::history(const QString &id) const
{
    QList<QPair<QString, QString>> messages;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT role, content FROM ai_messages WHERE conversation_id = ? ORDER BY position"),
        {id});
    while (q.next())
        messages.append({q.value(0).toString(), q.value(1).toString()});
    return messages;
}

void AiConversations::create(const Conversation &conversation, qint64 now)
{
    // An empty lessonId is stored as NULL, not as an empty string.
    m_db.exec(QStringLiteral("INSERT INTO ai_conversations (id, organization_id, user_id, lesson_id, title,"
                             " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {conversation.id, conversation.organizationId, conversation.userId,
            conversation.lessonId.isEmpty() ? QVariant() : QVariant(conversation.lessonId),
            conversation.title, now, now});
}

void AiConversations::remove(const QString &id)
{
    // Only the conversation row is deleted here; ai_usage is untouched, so its questions stay
    // counted for the month.
    m_db.exec(QStringLiteral("DELETE FROM ai_conversations WHERE id = ?"), {id});
}

AiConversations::Exchange AiConversations::exchange(const QString &conversationId, const QString &question,
    qint64 askedAt, const QString &answer, qint64 answeredAt)
{
    return m_db.transaction([&] {
        const auto conversation = find(conversationId);
        // The conversation may have been deleted while the answer was being prepared.
        if (!conversation)
            return Exchange::Gone;
        // Counted only while something is left, in the same transaction as the check, so
        // questions arriving together never pass the limit.
        const QString organizationId = conversation->organizationId;
        // The allowance is checked against the month of the question, not of the answer.
        if (used(organizationId, askedAt) >= monthlyLimit(organizationId))
            return Exchange::LimitReached;
        // First question of the month inserts used = 1; later ones add 1 to the existing row.
        m_db.exec(
            QStringLiteral("INSERT INTO ai_usage (organization_id, month, used) VALUES (?, ?, 1)"
                           " ON CONFLICT (organization_id, month) DO UPDATE SET used = ai_usage.used + 1"),
            {organizationId, monthOf(askedAt)});
        // Each exchange takes two consecutive positions: the first gets 0 and 1, the second 2 and
        // 3.
        const int position
            = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(position) + 1, 0) FROM ai_messages"
                                         " WHERE conversation_id = ?"),
                      {conversationId})
                  .toInt();
        const QString insert = QStringLiteral("INSERT INTO ai_messages (id, conversation_id, position, role,"
                                              " content, created_at) VALUES (?, ?, ?, ?, ?, ?)");
        m_db.exec(insert,
            {QUuid::createUuid().toString(QUuid::WithoutBraces), conversationId, position,
                QStringLiteral("user"), question, askedAt});
        m_db.exec(insert,
            {QUuid::createUuid().toString(QUuid::WithoutBraces), conversationId, position + 1,
                QStringLiteral("assistant"), answer, answeredAt});
        // A lesson's conversation keeps the lesson's title.
        const bool firstQuestion = position == 0 && conversation->title == newTitle;
        // Bumping updated_at moves the conversation to the top of list().
        m_db.exec(QStringLiteral("UPDATE ai_conversations SET title = ?, updated_at = ? WHERE id = ?"),
            {firstQuestion ? titleFrom(question) : conversation->title, answeredAt, conversationId});
        return Exchange::Stored;
    });
}
