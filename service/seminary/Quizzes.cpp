#include "Quizzes.h"

#include "db/Database.h"

#include <QJsonObject>
#include <QSqlQuery>

Quizzes::Quizzes(Database &db)
    : m_db(db)
{
}

QJsonArray Quizzes::list(const QString &lessonId, bool authoring) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id, title, description, status, passing_score, time_limit FROM quizzes"
                       " WHERE lesson_id = ? AND (? = 1 OR status = 'published') ORDER BY created_at, id"),
        {lessonId, authoring ? 1 : 0});
    QJsonArray list;
    while (q.next()) {
        list.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("lessonId"), lessonId},
            {QStringLiteral("title"), q.value(1).toString()},
            {QStringLiteral("description"),
                q.value(2).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(q.value(2).toString())},
            {QStringLiteral("status"), q.value(3).toString()},
            {QStringLiteral("passingScore"), q.value(4).toInt()},
            {QStringLiteral("timeLimit"),
                q.value(5).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(q.value(5).toInt())},
        });
    }
    return list;
}

void Quizzes::insert(const Quiz &quiz, qint64 now)
{
    const auto orNull = [](const QString &text) {
        return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
    };
    m_db.exec(
        QStringLiteral("INSERT INTO quizzes (id, organization_id, lesson_id, title, description, status,"
                       " passing_score, time_limit, created_by, created_at, updated_at)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {quiz.id, quiz.organizationId, quiz.lessonId, quiz.title, orNull(quiz.description), quiz.status,
            quiz.passingScore,
            quiz.timeLimit ? QVariant(*quiz.timeLimit) : QVariant(QMetaType(QMetaType::Int)),
            orNull(quiz.createdBy), now, now});
}
