#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// The quiz records, read once from the service's JSON. A question's correct answer and
// explanation are never read here: the taking screen must not hold them.

struct QuizQuestion
{
    QString id;
    QString type; // multiple_choice, true_false, short_answer
    QString question;
    QStringList options; // the choices of a multiple-choice question
    int points = 1;
    bool operator==(const QuizQuestion &) const = default;
};

struct Quiz
{
    QString id;
    QString title;
    QString description; // empty when none
    QString status;
    double passingScore = 0;
    std::optional<int> timeLimit; // minutes; none when absent, null or not above 0
    QList<QuizQuestion> questions;

    static Quiz fromJson(const QJsonObject &json);
};

struct QuizAnswerResult
{
    QString questionId;
    QString answer;
    bool isCorrect = false;
    QString feedback; // empty when none
};

// The graded attempt that a submission returns.
struct QuizAttemptResult
{
    double percentage = 0;
    bool passed = false;
    double totalScore = 0;
    double maxScore = 0;
    QList<QuizAnswerResult> answers;

    static QuizAttemptResult fromJson(const QJsonObject &json);
    // The graded answer of a question, if it was submitted.
    const QuizAnswerResult *answerFor(const QString &questionId) const;
};

// One row of the results screen, ready to show.
struct QuizAttemptRow
{
    Q_GADGET
    Q_PROPERTY(QString attemptId MEMBER id)
    Q_PROPERTY(QString studentName MEMBER studentName)
    Q_PROPERTY(QString started MEMBER started)
    Q_PROPERTY(QString score MEMBER score)
    Q_PROPERTY(bool passed MEMBER passed)

public:
    QString id;
    QString studentName; // "Nombre Apellido", or "Estudiante" for a deleted account
    QString started; // local date and time
    QString score; // "7/10 (70%)"
    bool passed = false;

    static QuizAttemptRow fromJson(const QJsonObject &json);
    bool operator==(const QuizAttemptRow &) const = default;
};

// A number as the platform prints scores: no trailing zeros ("70", "66.67").
QString scoreNumber(double value);

// One question card of the quiz screen, answering or in review: what to draw, already decided.
struct QuestionCardRow
{
    Q_GADGET
    Q_PROPERTY(QString questionId MEMBER questionId)
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString question MEMBER question)
    Q_PROPERTY(QString pointsText MEMBER pointsText)
    Q_PROPERTY(QString pointsSpoken MEMBER pointsSpoken)
    // {label, value, selected, tone (none, amber, green, red), correctTag} per radio choice
    Q_PROPERTY(QVariantList choices MEMBER choices)
    Q_PROPERTY(QString answer MEMBER answer)
    Q_PROPERTY(bool review MEMBER review)
    Q_PROPERTY(bool hasResult MEMBER hasResult)
    Q_PROPERTY(bool isCorrect MEMBER isCorrect)
    Q_PROPERTY(QString correctLine MEMBER correctLine)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString feedback MEMBER feedback)

public:
    QString questionId;
    int number = 0; // 0: no number shown
    QString type;
    QString question;
    QString pointsText;
    QString pointsSpoken;
    QVariantList choices;
    QString answer;
    bool review = false;
    bool hasResult = false;
    bool isCorrect = false;
    QString correctLine;
    QString explanation;
    QString feedback;
    bool operator==(const QuestionCardRow &) const = default;
};
