#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The quizzes of lessons and their questions. A summary: `id`, `lessonId`, `title`, `description`
// (or null), `status` (`draft`, `published`, `archived`), `passingScore` (percentage) and
// `timeLimit` (minutes, or null). Students see the published ones; the authoring roles all of them.
//
// The quiz record: `id`, `title`, `description` (or null), `status`, `passingScore`, `timeLimit`
// and `questions` in display order, each `id`, `type` (`multiple_choice`, `true_false`,
// `short_answer`), `question`, `options` (a multiple-choice question's only), `points`, and for
// the authoring roles `answer` and `explanation` (or null): a student's copy carries neither key.
class Quizzes
{
public:
    struct Quiz
    {
        QString id;
        QString organizationId;
        QString lessonId;
        QString title;
        QString description;
        QString status;
        int passingScore = 70;
        std::optional<int> timeLimit;
        QString createdBy;
    };

    struct Question
    {
        QString id;
        QString quizId;
        QString type;
        QString question;
        // The choices of a multiple-choice question.
        QStringList options;
        QString answer;
        QString explanation;
        int points = 1;
        int sortOrder = 0;
    };

    explicit Quizzes(Database &db);

    // The lesson's quizzes, in the order they were made (then by id).
    QJsonArray list(const QString &lessonId, bool authoring) const;
    // The quiz of that id, whoever may see it; none when there is none.
    std::optional<Quiz> find(const QString &quizId) const;
    // Its questions in display order (`sortOrder`, then id).
    QList<Question> questions(const QString &quizId) const;
    // The quiz record; `authoring` keeps the correct answers and explanations in it.
    static QJsonObject record(const Quiz &quiz, const QList<Question> &questions, bool authoring);

    void insert(const Quiz &quiz, qint64 now);
    void insertQuestion(const Question &question, qint64 now);

private:
    Database &m_db;
};
