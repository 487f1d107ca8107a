/*
 * Grades a quiz submission against the quiz's questions, stores it as an attempt with one row per
 * graded answer, and reads attempts back with totals. submit() scores everything in memory first,
 * then writes the attempt, its answers and, for a pass, the lesson's completion inside one
 * m_db.transaction call. Percentages are computed as whole hundredths and stored as their decimal
 * value, which results() turns back into hundredths before averaging.
 */
#include "QuizAttempts.h"

#include "LessonProgress.h"
#include "db/Database.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSqlQuery>

namespace {
// Hundredths to the decimal figure stored and returned: 6667 gives 66.67.
double percent(qint64 hundredths)
{
    return double(hundredths) / 100.0;
}

QJsonObject attemptRecord(const QSqlQuery &q)
{
    // id, user id, first name, last name, started_at, total, max, percentage, passed
    const QJsonValue user = q.value(1).isNull()
        ? QJsonValue(QJsonValue::Null)
        : QJsonValue(QJsonObject {{QStringLiteral("id"), q.value(1).toString()},
            {QStringLiteral("firstName"), q.value(2).toString()},
            {QStringLiteral("lastName"), q.value(3).toString()}});
    return QJsonObject {
        {QStringLiteral("id"), q.value(0).toString()},
        {QStringLiteral("user"), user},
        {QStringLiteral("startedAt"),
            QDateTime::fromMSecsSinceEpoch(q.value(4).toLongLong(), Qt::UTC).toString(Qt::ISODateWithMs)},
        {QStringLiteral("totalScore"), q.value(5).toInt()},
        {QStringLiteral("maxScore"), q.value(6).toInt()},
        {QStringLiteral("percentage"), q.value(7).toDouble()},
        {QStringLiteral("passed"), q.value(8).toInt() != 0},
    };
}
} // namespace

QString QuizAttempts::compared(const QString &text)
{
    // Lower case first, then NFD splits accented letters into base and mark so the marks can be
    // dropped: "  Jesús   CRISTO " becomes "jesus cristo".
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            bare.append(c);
    }
    return bare.simplified();
}

bool QuizAttempts::isCorrect(const Quizzes::Question &question, const QString &answer)
{
    if (question.type == u"short_answer")
        return compared(answer) == compared(question.answer);
    // A choice (an option's text, or `true`/`false`) is the one stored, character for character.
    return answer == question.answer;
}

qint64 QuizAttempts::percentageHundredths(qint64 totalScore, qint64 maxScore)
{
    // No points gives 0 instead of dividing by zero. Adding maxScore before dividing by 2·maxScore
    // rounds half up: 1 of 8 points gives (20000 + 8) / 16 = 1250, i.e. 12.50.
    if (maxScore <= 0)
        return 0;
    // Whole numbers throughout, so 2/3 is 66.67 and 1/32 is 3.13 on every machine.
    return (totalScore * 10000 * 2 + maxScore) / (2 * maxScore);
}

QuizAttempts::QuizAttempts(Database &db, LessonProgress &progress)
    : m_db(db)
    , m_progress(progress)
{
}

QJsonObject QuizAttempts::submit(const QString &attemptId, const Quizzes::Quiz &quiz,
    const QList<Quizzes::Question> &questions, const QString &userId, const QList<Answer> &answers,
    qint64 now)
{
    // Pointers into `questions`, valid only during this call; maxScore sums every question's
    // points, answered or not.
    QHash<QString, const Quizzes::Question *> byId;
    qint64 maxScore = 0;
    for (const Quizzes::Question &question : questions) {
        byId.insert(question.id, &question);
        maxScore += question.points;
    }
    struct Graded
    {
        const Answer *answer;
        const Quizzes::Question *question;
        bool correct;
    };
    QList<Graded> graded;
    qint64 totalScore = 0;
    for (const Answer &answer : answers) {
        // An id not among `questions` gives a null pointer and the answer is left out of the score
        // and of the stored rows.
        const Quizzes::Question *question = byId.value(answer.questionId);
        if (!question)
            continue; // the caller checked the ids; nothing of another quiz is graded
        const bool correct = isCorrect(*question, answer.answer);
        if (correct)
            totalScore += question->points;
        graded.append({&answer, question, correct});
    }
    const qint64 hundredths = percentageHundredths(totalScore, maxScore);
    // passingScore is a whole percentage compared in hundredths: with 70, 6999 fails and 7000
    // passes.
    const bool passed = hundredths >= qint64(quiz.passingScore) * 100;

    QJsonArray list;
    // Grading is done before this call, so only the writes and the lesson completion run inside
    // it.
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("INSERT INTO quiz_attempts (id, quiz_id, user_id, started_at, total_score,"
                                 " max_score, percentage, passed) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {attemptId, quiz.id, userId, now, totalScore, maxScore, percent(hundredths), passed ? 1 : 0});
        // Positions follow the order sent, counted over graded answers only, so skipped ids leave
        // no gaps.
        int position = 0;
        for (const Graded &item : graded) {
            const QString &feedback = item.question->explanation;
            // An empty explanation is stored as a null string and the returned entry then has no
            // `feedback` key.
            m_db.exec(QStringLiteral("INSERT INTO quiz_attempt_answers (attempt_id, question_id, position,"
                                     " answer, is_correct, feedback) VALUES (?, ?, ?, ?, ?, ?)"),
                {attemptId, item.question->id, position++, item.answer->answer, item.correct ? 1 : 0,
                    feedback.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(feedback)});
            QJsonObject entry {
                {QStringLiteral("questionId"), item.question->id},
                {QStringLiteral("answer"), item.answer->answer},
                {QStringLiteral("isCorrect"), item.correct},
            };
            if (!feedback.isEmpty())
                entry.insert(QStringLiteral("feedback"), feedback);
            list.append(entry);
        }
        // Only a passing attempt touches progress; a failing one leaves it as it is.
        if (passed)
            m_progress.complete(quiz.lessonId, userId, now);
    });
    return QJsonObject {
        {QStringLiteral("id"), attemptId},
        {QStringLiteral("percentage"), percent(hundredths)},
        {QStringLiteral("passed"), passed},
        {QStringLiteral("totalScore"), totalScore},
        {QStringLiteral("maxScore"), maxScore},
        {QStringLiteral("answers"), list},
    };
}

QJsonObject QuizAttempts::results(const Quizzes::Quiz &quiz, const std::optional<QString> &userId) const
{
    QString sql = QStringLiteral("SELECT a.id, u.id, u.first_name, u.last_name, a.started_at, a.total_score,"
                                 " a.max_score, a.percentage, a.passed FROM quiz_attempts a"
                                 " LEFT JOIN users u ON u.id = a.user_id WHERE a.quiz_id = ?");
    QVariantList values {quiz.id};
    // Without userId every attempt of the quiz is listed; with it, only that user's.
    if (userId) {
        sql += QStringLiteral(" AND a.user_id = ?");
        values.append(*userId);
    }
    // a.id orders attempts started in the same millisecond, so the listing is stable.
    sql += QStringLiteral(" ORDER BY a.started_at DESC, a.id DESC");
    QSqlQuery q = m_db.exec(sql, values);
    QJsonArray attempts;
    qint64 passedCount = 0;
    qint64 hundredthsSum = 0;
    while (q.next()) {
        const QJsonObject attempt = attemptRecord(q);
        passedCount += attempt.value(QStringLiteral("passed")).toBool() ? 1 : 0;
        // The stored percentage goes back to hundredths so the average is taken on whole numbers.
        hundredthsSum += qRound64(q.value(7).toDouble() * 100);
        attempts.append(attempt);
    }
    const qint64 count = attempts.size();
    // The average rounds half up like percentageHundredths: 50.00 and 33.33 sum to 8333
    // hundredths, and (16666 + 2) / 4 = 4167, i.e. 41.67.
    return QJsonObject {
        {QStringLiteral("quiz"),
            QJsonObject {{QStringLiteral("id"), quiz.id}, {QStringLiteral("title"), quiz.title}}},
        {QStringLiteral("stats"),
            QJsonObject {{QStringLiteral("totalAttempts"), count},
                {QStringLiteral("passedCount"), passedCount},
                {QStringLiteral("averageScore"),
                    count == 0 ? 0.0 : percent((hundredthsSum * 2 + count) / (2 * count))}}},
        {QStringLiteral("attempts"), attempts},
    };
}
