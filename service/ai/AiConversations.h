#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

class Database;

// The assistant's conversations and messages, each organization's monthly allowance and what it
// has used of it.
//
// Conversation record: `id`, `title`, `messages` in order, each `role` (`user`, `assistant`),
// `content` and `timestamp` (ISO 8601, UTC).
class AiConversations
{
public:
    // The allowance of an organization without one of its own.
    static constexpr int defaultMonthlyLimit = 100;
    // Titles cut from the first question keep at most this many characters.
    static constexpr qsizetype titleLength = 60;
    static const QString newTitle;
    static const QString lessonTitlePrefix;

    struct Conversation
    {
        QString id;
        QString organizationId;
        QString userId;
        QString lessonId;
        QString title;
    };

    enum class Exchange { Stored, LimitReached, Gone };

    explicit AiConversations(Database &db);

    // "2025-05": the calendar month (UTC) a moment falls in.
    static QString monthOf(qint64 ms);
    // The first question's first 60 characters, cut at a word boundary (a single longer word is
    // cut), blanks collapsed.
    static QString titleFrom(const QString &question);

    int monthlyLimit(const QString &organizationId) const;
    void setMonthlyLimit(const QString &organizationId, int limit, qint64 now);
    int used(const QString &organizationId, qint64 now) const;
    // {used, limit, remaining}
    QJsonObject usage(const QString &organizationId, qint64 now) const;

    // The caller's conversations in the organization, latest activity first: {id, title}.
    QJsonArray list(const QString &organizationId, const QString &userId) const;
    std::optional<Conversation> find(const QString &id) const;
    QJsonObject record(const QString &id) const;
    // The stored messages as {role, content}, in order (a model's context).
    QList<QPair<QString, QString>> history(const QString &id) const;

    void create(const Conversation &conversation, qint64 now);
    void remove(const QString &id);

    // In one transaction: refuses when the organization has nothing left this month; otherwise
    // counts the question and stores it with its answer (the title from the first question of a
    // conversation not tied to a lesson).
    Exchange exchange(const QString &conversationId, const QString &question, qint64 askedAt,
        const QString &answer, qint64 answeredAt);

private:
    Database &m_db;
};
