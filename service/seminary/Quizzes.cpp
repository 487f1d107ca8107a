/*
 * Reads and writes quizzes and their questions in the quizzes and quiz_questions tables through
 * the shared Database. Rows become either JSON summaries or Quiz and Question values. list builds
 * its summaries straight from the query rows. find and questions load values that the static
 * record then turns into the full quiz JSON, leaving answers and explanations out unless
 * authoring. insert and insertQuestion write rows, storing an empty description, creator or
 * explanation as NULL and a question's options as compact JSON text, which questions parses back
 * into a list.
 */
#include "Quizzes.h"

#include "db/Database.h"

#include <QJsonDocument>
#include <QSqlQuery>

namespace {
// A NULL column becomes JSON null and anything else its text, so a description stored as NULL
// reaches the summary as null rather than as an empty string.
QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// An empty text becomes a null QVariant of string type, so the column is written as NULL. find
// reads it back through toString as an empty string, and record maps that empty string to null
// again, so the JSON is the same either way.
QVariant nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Compared with Question::type in record to decide whether a question carries the options key.
const QString multipleChoice = QStringLiteral("multiple_choice");
} // namespace

Quizzes::Quizzes(Database &db)
    : m_db(db)
{
}

QJsonArray Quizzes::list(const QString &lessonId, bool authoring) const
{
    // The second placeholder is bound to 1 for authors, which makes the status test true for every
    // row; for anyone else it is 0, so only rows whose status is 'published' come back. The id
    // tiebreak keeps the order fixed when two quizzes share a created_at.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id, title, description, status, passing_score, time_limit FROM quizzes"
                       " WHERE lesson_id = ? AND (? = 1 OR status = 'published') ORDER BY created_at, id"),
        {lessonId, authoring ? 1 : 0});
    QJsonArray list;
    while (q.next()) {
        // A NULL time_limit is sent as JSON null, not as 0, so a quiz without a limit stays
        // distinguishable from one with a limit of zero minutes.
        list.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("lessonId"), lessonId},
            {QStringLiteral("title"), q.value(1).toString()},
            {QStringLiteral("description"), textOrNull(q.value(2))},
            {QStringLiteral("status"), q.value(3).toString()},
            {QStringLiteral("passingScore"), q.value(4).toInt()},
            {QStringLiteral("timeLimit"),
                q.value(5).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(q.value(5).toInt())},
        });
    }
    return list;
}

std::optional<Quizzes::Quiz> Quizzes::find(const QString &quizId) const
{
    // The quiz is looked up by id alone, without its organization; callers such as visibleQuiz
    // compare organizationId themselves.
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT organization_id, lesson_id, title, description, status,"
                                   " passing_score, time_limit, created_by FROM quizzes WHERE id = ?"),
            {quizId});
    if (!q.next())
        return std::nullopt;
    // timeLimit starts empty and is set just below only when time_limit is not NULL, so a quiz
    // without a limit stays nullopt instead of becoming 0.
    Quiz quiz {.id = quizId,
        .organizationId = q.value(0).toString(),
        .lessonId = q.value(1).toString(),
        .title = q.value(2).toString(),
        .description = q.value(3).toString(),
        .status = q.value(4).toString(),
        .passingScore = q.value(5).toInt(),
        .timeLimit = std::nullopt,
        .createdBy = q.value(7).toString()};
    if (!q.value(6).isNull())
        quiz.timeLimit = q.value(6).toInt();
    return quiz;
}

QList<Quizzes::Question> Quizzes::questions(const QString &quizId) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, type, question, options, answer, explanation, points,"
                                           " sort_order FROM quiz_questions WHERE quiz_id = ?"
                                           " ORDER BY sort_order, id"),
        {quizId});
    QList<Question> list;
    while (q.next()) {
        QStringList options;
        // options holds a JSON array as text, for example ["Corinto","Roma"], which gives two
        // options. A NULL, invalid or non-array value parses to an empty array and so to an empty
        // list.
        for (const QJsonValue &option : QJsonDocument::fromJson(q.value(3).toByteArray()).array())
            options.append(option.toString());
        list.append({.id = q.value(0).toString(),
            .quizId = quizId,
            .type = q.value(1).toString(),
            .question = q.value(2).toString(),
            .options = options,
            .answer = q.value(4).toString(),
            .explanation = q.value(5).toString(),
            .points = q.value(6).toInt(),
            .sortOrder = q.value(7).toInt()});
    }
    return list;
}

QJsonObject Quizzes::record(const Quiz &quiz, const QList<Question> &questions, bool authoring)
{
    QJsonArray list;
    for (const Question &question : questions) {
        QJsonObject item {
            {QStringLiteral("id"), question.id},
            {QStringLiteral("type"), question.type},
            {QStringLiteral("question"), question.question},
            {QStringLiteral("points"), question.points},
        };
        // Only multiple-choice questions carry options; a true_false or short_answer question
        // omits the key even if its options list has entries.
        if (question.type == multipleChoice)
            item.insert(QStringLiteral("options"), QJsonArray::fromStringList(question.options));
        // Students get neither key: the correct answer is the service's to judge.
        if (authoring) {
            item.insert(QStringLiteral("answer"), question.answer);
            // An empty explanation, which insertQuestion stores as NULL and questions reads back
            // as an empty string, is sent as null.
            item.insert(QStringLiteral("explanation"),
                question.explanation.isEmpty() ? QJsonValue(QJsonValue::Null)
                                               : QJsonValue(question.explanation));
        }
        list.append(item);
    }
    return QJsonObject {
        {QStringLiteral("id"), quiz.id},
        {QStringLiteral("title"), quiz.title},
        {QStringLiteral("description"),
            quiz.description.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(quiz.description)},
        {QStringLiteral("status"), quiz.status},
        {QStringLiteral("passingScore"), quiz.passingScore},
        {QStringLiteral("timeLimit"),
            quiz.timeLimit ? QJsonValue(*quiz.timeLimit) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("questions"), list},
    };
}

void Quizzes::insert(const Quiz &quiz, qint64 now)
{
    // A missing time limit is bound as a null Int so the column holds NULL, which find turns back
    // into nullopt.
    m_db.exec(
        QStringLiteral("INSERT INTO quizzes (id, organization_id, lesson_id, title, description, status,"
                       " passing_score, time_limit, created_by, created_at, updated_at)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {quiz.id, quiz.organizationId, quiz.lessonId, quiz.title, nullWhenEmpty(quiz.description),
            quiz.status, quiz.passingScore,
            quiz.timeLimit ? QVariant(*quiz.timeLimit) : QVariant(QMetaType(QMetaType::Int)),
            nullWhenEmpty(quiz.createdBy), now, now});
}

void Quizzes::insertQuestion(const Question &question, qint64 now)
{
    // The list is written as compact JSON, for example ["Una","Dos"], and an empty list as [], so
    // questions reads back the same list.
    const QByteArray options
        = QJsonDocument(QJsonArray::fromStringList(question.options)).toJson(QJsonDocument::Compact);
    m_db.exec(QStringLiteral("INSERT INTO quiz_questions (id, quiz_id, type, question, options, answer,"
                             " explanation, points, sort_order, created_at, updated_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {question.id, question.quizId, question.type, question.question, QString::fromUtf8(options),
            question.answer, nullWhenEmpty(question.explanation), question.points, question.sortOrder, now,
            now});
}
