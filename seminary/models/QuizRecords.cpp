/*
 * Parses a quiz definition, a graded attempt and the rows of an attempt list from service JSON,
 * filling defaults for missing fields. scoreNumber gives the compact number text that each attempt
 * row's score line uses. The student name falls back to a generic word when no name is given.
 */
#include "QuizRecords.h"

#include "CourseRecords.h"
#include "Formats.h"

#include <QJsonArray>
#include <cmath>

Quiz Quiz::fromJson(const QJsonObject &json)
{
    Quiz quiz;
    quiz.id = json.value(u"id").toString();
    quiz.title = json.value(u"title").toString();
    quiz.description = json.value(u"description").toString();
    quiz.status = json.value(u"status").toString();
    // A missing passing score reads as 0.
    quiz.passingScore = json.value(u"passingScore").toDouble();
    // A limit of 0 would end the quiz before it starts; it reads as none, as an absent one does.
    const QJsonValue limit = json.value(u"timeLimit");
    // A fractional limit is truncated: 90.7 becomes 90. A limit of 0.5 fails the check, so the
    // quiz has no limit.
    if (limit.isDouble() && limit.toDouble() >= 1)
        quiz.timeLimit = int(limit.toDouble());
    for (const QJsonValue &item : json.value(u"questions").toArray()) {
        const QJsonObject object = item.toObject();
        QuizQuestion question;
        question.id = object.value(u"id").toString();
        question.type = object.value(u"type").toString();
        question.question = object.value(u"question").toString();
        // Non-string options become empty strings but keep their place in the list.
        for (const QJsonValue &option : object.value(u"options").toArray())
            question.options.append(option.toString());
        // A question without points counts as 1.
        question.points = object.value(u"points").toInt(1);
        quiz.questions.append(question);
    }
    return quiz;
}

QuizAttemptResult QuizAttemptResult::fromJson(const QJsonObject &json)
{
    QuizAttemptResult result;
    result.percentage = json.value(u"percentage").toDouble();
    result.passed = json.value(u"passed").toBool();
    result.totalScore = json.value(u"totalScore").toDouble();
    result.maxScore = json.value(u"maxScore").toDouble();
    for (const QJsonValue &item : json.value(u"answers").toArray()) {
        const QJsonObject object = item.toObject();
        result.answers.append({object.value(u"questionId").toString(), object.value(u"answer").toString(),
            object.value(u"isCorrect").toBool(), object.value(u"feedback").toString()});
    }
    return result;
}

// This returns the first answer for the id. The pointer refers into answers and is valid only
// while that list is unchanged and the result is alive.
const QuizAnswerResult *QuizAttemptResult::answerFor(const QString &questionId) const
{
    for (const QuizAnswerResult &answer : answers) {
        if (answer.questionId == questionId)
            return &answer;
    }
    return nullptr;
}

// Two decimals with trailing zeros and the point dropped: 7.50 gives "7.5", 8.00 gives "8" and
// 66.666 gives "66.67". NaN or infinity gives "0".
QString scoreNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative such as -0.001 formats as "-0.00" and trims to "-0", which is shown as "0".
    return text == u"-0" ? QStringLiteral("0") : text;
}

QuizAttemptRow QuizAttemptRow::fromJson(const QJsonObject &json)
{
    QuizAttemptRow row;
    row.id = json.value(u"id").toString();
    const QJsonValue user = json.value(u"user");
    if (user.isObject()) {
        const QJsonObject person = user.toObject();
        row.studentName
            = CourseInstructor {person.value(u"firstName").toString(), person.value(u"lastName").toString()}
                  .fullName();
    }
    // This covers a missing user object as well as a user with both names empty.
    if (row.studentName.isEmpty())
        row.studentName = QStringLiteral("Estudiante");
    const QDateTime started = Formats::parse(json.value(u"startedAt").toString());
    // An unparseable or missing start time leaves the column empty.
    row.started = started.isValid() ? Formats::dateTime(started) : QString();
    // A total of 7.5, a maximum of 10 and a percentage of 75 give "7.5/10 (75%)".
    row.score = QStringLiteral("%1/%2 (%3%)")
                    .arg(scoreNumber(json.value(u"totalScore").toDouble()),
                        scoreNumber(json.value(u"maxScore").toDouble()),
                        scoreNumber(json.value(u"percentage").toDouble()));
    row.passed = json.value(u"passed").toBool();
    return row;
}
