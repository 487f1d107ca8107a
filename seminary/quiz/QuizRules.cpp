/*
 * Implements the quiz screen's pure rules: answer bookkeeping, the countdown's seconds, the
 * Spanish lines and pills, and the building of question cards. questionCard turns a question and a
 * CardState into a finished QuestionCardRow, calling choiceTone and toneName for each radio
 * choice. reviewCards calls it once per question with the graded answers of an attempt. Nothing
 * here holds any screen state.
 */
#include "QuizRules.h"

#include <QJsonObject>
#include <QVariantMap>

namespace marevo::seminary {

void AnswerMap::set(const QString &questionId, const QString &answer)
{
    // Only a first answer takes a place in the order: answering q2, then q1, then q2 again leaves
    // [q2, q1] with q2's newest text.
    if (!m_answers.contains(questionId))
        m_order.append(questionId);
    m_answers.insert(questionId, answer);
}

QJsonArray AnswerMap::toJson() const
{
    QJsonArray list;
    for (const QString &id : m_order)
        list.append(QJsonObject {
            {QStringLiteral("questionId"), id}, {QStringLiteral("answer"), m_answers.value(id)}});
    return list;
}

void Countdown::start(std::optional<int> limitMinutes)
{
    m_remaining.reset();
    // A 30-minute limit gives 1 800 seconds; an empty optional leaves the countdown stopped.
    if (limitMinutes)
        m_remaining = *limitMinutes * 60;
}

bool Countdown::tick()
{
    // With no countdown, or with one already at 0, nothing changes and false is returned, so the
    // expiry is reported only once.
    if (!m_remaining || *m_remaining == 0)
        return false;
    // Counting from 2: the first tick gives 1 and false, the next gives 0 and true, and every
    // later tick gives false.
    m_remaining = *m_remaining <= 1 ? 0 : *m_remaining - 1;
    return *m_remaining == 0;
}

QString countdownText(int seconds)
{
    // Negative input reads as "00:00"; 125 seconds reads "02:05".
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool countdownUrgent(int seconds)
{
    // 60 seconds left is already urgent, and so is 0.
    return seconds <= 60;
}

QString remainingLine(int questions, int answered)
{
    // 10 questions with 7 answered leaves 3; more answers than questions still reads as all
    // answered.
    const int left = questions - answered;
    if (left <= 0)
        return QStringLiteral("Todas las preguntas respondidas");
    return QStringLiteral("Faltan %1 preguntas por responder").arg(left);
}

QString pointsText(int points)
{
    return QStringLiteral("%1 %2").arg(points).arg(
        points == 1 ? QStringLiteral("pt") : QStringLiteral("pts"));
}

QString pointsSpoken(int points)
{
    return QStringLiteral("%1 %2").arg(points).arg(
        points == 1 ? QStringLiteral("punto") : QStringLiteral("puntos"));
}

int correctCount(const QuizAttemptResult &result)
{
    return int(std::count_if(result.answers.cbegin(), result.answers.cend(),
        [](const QuizAnswerResult &answer) { return answer.isCorrect; }));
}

QString toneName(ChoiceTone tone)
{
    switch (tone) {
    case ChoiceTone::Amber:
        return QStringLiteral("amber");
    case ChoiceTone::Green:
        return QStringLiteral("green");
    case ChoiceTone::Red:
        return QStringLiteral("red");
    case ChoiceTone::None:
        break;
    }
    // Reached for None, and for any value the switch does not name.
    return QStringLiteral("none");
}

ChoiceTone choiceTone(const QString &value, const std::optional<QString> &selected, bool review,
    bool isCorrect, const std::optional<QString> &correctAnswer)
{
    const bool chosen = selected && *selected == value;
    if (!review)
        return chosen ? ChoiceTone::Amber : ChoiceTone::None;
    // This is checked before the red case, so a chosen choice that equals the correct answer is
    // green, not red.
    if (correctAnswer && *correctAnswer == value)
        return ChoiceTone::Green;
    if (chosen && !isCorrect)
        return ChoiceTone::Red;
    return ChoiceTone::None;
}

QuestionCardRow questionCard(const QuizQuestion &question, int number, const CardState &state)
{
    QuestionCardRow row;
    row.questionId = question.id;
    row.number = number;
    row.type = question.type;
    row.question = question.question;
    row.pointsText = pointsText(question.points);
    row.pointsSpoken = pointsSpoken(question.points);
    // No answer shows as an empty string.
    row.answer = state.answer.value_or(QString());
    row.review = state.review;
    // The box and its verdict belong to a reviewed question that has a graded answer.
    row.hasResult = state.review && state.hasResult;
    // Without a result a card is never marked correct, whatever state.isCorrect says.
    row.isCorrect = row.hasResult && state.isCorrect;
    if (row.hasResult) {
        row.explanation = state.explanation;
        row.feedback = state.feedback;
    }

    QList<std::pair<QString, QString>> choices; // label, value
    // In multiple choice each option is both the label and the value. A short answer gets no
    // choices and shows answer instead.
    if (question.type == u"multiple_choice") {
        for (const QString &option : question.options)
            choices.append({option, option});
    } else if (question.type == u"true_false") {
        choices = {{QStringLiteral("Verdadero"), QStringLiteral("true")},
            {QStringLiteral("Falso"), QStringLiteral("false")}};
    }
    for (const auto &[label, value] : choices) {
        const ChoiceTone tone
            = choiceTone(value, state.answer, state.review, row.isCorrect, state.correctAnswer);
        row.choices.append(QVariantMap {{QStringLiteral("label"), label}, {QStringLiteral("value"), value},
            {QStringLiteral("selected"), state.answer && *state.answer == value},
            {QStringLiteral("tone"), toneName(tone)},
            {QStringLiteral("correctTag"), state.review && tone == ChoiceTone::Green}});
    }
    // Only a graded, wrong short answer with a known correct answer gets this line.
    if (question.type == u"short_answer" && row.hasResult && !row.isCorrect && state.correctAnswer)
        row.correctLine = QStringLiteral("Respuesta correcta: ") + *state.correctAnswer;
    return row;
}

QList<QuestionCardRow> reviewCards(const Quiz &quiz, const QuizAttemptResult &result)
{
    QList<QuestionCardRow> cards;
    int number = 0;
    for (const QuizQuestion &question : quiz.questions) {
        // reviewCards supplies no correct answer and no explanation, so its cards have no green
        // choice, no correctLine and an empty explanation; a graded wrong selection turns red.
        CardState state {.review = true};
        // answerFor gives null for a question the attempt did not answer, which leaves that card
        // without a selection or a result.
        if (const QuizAnswerResult *graded = result.answerFor(question.id)) {
            state.answer = graded->answer;
            state.hasResult = true;
            state.isCorrect = graded->isCorrect;
            state.feedback = graded->feedback;
        }
        cards.append(questionCard(question, ++number, state));
    }
    return cards;
}

} // namespace marevo::seminary
