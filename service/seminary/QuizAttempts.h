#pragma once

#include "Quizzes.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class Database;
class LessonProgress;

// Submitted quizzes: each submission is graded when it arrives and kept as an attempt with its
// answers; a passing attempt completes the quiz's lesson for the student.
//
// Grading: a multiple-choice answer is correct when it is the correct option's text exactly, a
// true/false one when it is the stored `true` or `false`, a short answer when it equals the
// expected one once both are compared() (case, accents and blanks aside). maxScore: the points
// of every question of the quiz; totalScore: those of the correct answers; percentage: totalScore /
// maxScore × 100 to two decimals (0 without points); passed: percentage ≥ the passing score.
//
// The graded attempt: `id`, `percentage`, `passed`, `totalScore`, `maxScore` and `answers` in the
// order sent, each `questionId`, `answer`, `isCorrect` and `feedback` (the question's explanation,
// only when it has one).
//
// Results: `quiz` {`id`, `title`}, `stats` {`totalAttempts`, `passedCount`, `averageScore` (the
// mean percentage to two decimals, 0 without attempts)} and `attempts`, newest first, each `id`,
// `user` ({`id`, `firstName`, `lastName`}, or null once the account is gone), `startedAt`,
// `totalScore`, `maxScore`, `percentage`, `passed`.
class QuizAttempts
{
public:
    struct Answer
    {
        QString questionId;
        QString answer;
    };

    // A short answer as it is compared: lower case, without accents (decomposed, combining marks
    // dropped), trimmed, each run of blanks one space.
    static QString compared(const QString &text);
    static bool isCorrect(const Quizzes::Question &question, const QString &answer);
    // totalScore / maxScore × 100 in hundredths, rounded half up; 0 when maxScore is 0.
    static qint64 percentageHundredths(qint64 totalScore, qint64 maxScore);

    QuizAttempts(Database &db, LessonProgress &progress);

    // Grades the answers (of distinct questions of the quiz) against `questions`, the quiz's own,
    // and stores the attempt as `attemptId`, started at `now`; the graded attempt.
    QJsonObject submit(const QString &attemptId, const Quizzes::Quiz &quiz,
        const QList<Quizzes::Question> &questions, const QString &userId, const QList<Answer> &answers,
        qint64 now);
    // The quiz's attempts, or only `userId`'s when it is given, with their figures.
    QJsonObject results(const Quizzes::Quiz &quiz, const std::optional<QString> &userId) const;

private:
    Database &m_db;
    LessonProgress &m_progress;
};
