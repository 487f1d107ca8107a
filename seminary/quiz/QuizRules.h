#pragma once

#include "QuizRecords.h"

#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <optional>

// The quiz screen's rules that do not depend on a screen: the answers, the countdown, the lines
// and pills it shows and the review cards.
namespace marevo::seminary {

// One answer per question, remembering the order in which questions were first answered: the
// attempt lists them in that order. A short answer typed and then erased still counts.
class AnswerMap
{
public:
    void set(const QString &questionId, const QString &answer);
    bool has(const QString &questionId) const { return m_answers.contains(questionId); }
    QString value(const QString &questionId) const { return m_answers.value(questionId); }
    int count() const { return int(m_order.size()); }
    // [{questionId, answer}] in the order of first answer.
    QJsonArray toJson() const;

private:
    QStringList m_order;
    QHash<QString, QString> m_answers;
};

// The remaining time of a timed quiz, in whole seconds. It only counts; the screen decides when
// it is active and feeds it one tick per second.
class Countdown
{
public:
    // Starts at limit × 60 seconds; no limit, no countdown.
    void start(std::optional<int> limitMinutes);
    bool running() const { return m_remaining.has_value(); }
    int remaining() const { return m_remaining.value_or(0); }
    // One second less; at 1 or less it becomes 0 and stays there. True only on the tick that
    // reaches 0, so the expiry acts once.
    bool tick();

private:
    std::optional<int> m_remaining;
};

// MM:SS, each part two digits at least: 5 400 s reads "90:00", 6 000 s "100:00".
QString countdownText(int seconds);
// Red from 60 seconds left.
bool countdownUrgent(int seconds);
// "Todas las preguntas respondidas" or "Faltan {n} preguntas por responder".
QString remainingLine(int questions, int answered);
// "1 pt", "2 pts"; spoken "1 punto", "2 puntos".
QString pointsText(int points);
QString pointsSpoken(int points);
// The answers marked correct.
int correctCount(const QuizAttemptResult &result);

// How a radio choice is drawn.
enum class ChoiceTone { None, Amber, Green, Red };
QString toneName(ChoiceTone tone);
// While answering, the selected choice is amber. In review, the choice equal to the correct
// answer (when one is given) is green and tagged; the selected choice of a wrong answer is red.
ChoiceTone choiceTone(const QString &value, const std::optional<QString> &selected, bool review,
    bool isCorrect, const std::optional<QString> &correctAnswer);

// What a card shows beyond its question: the answer (if any), and in review the result.
struct CardState
{
    std::optional<QString> answer;
    bool review = false;
    bool hasResult = false;
    bool isCorrect = false;
    std::optional<QString> correctAnswer;
    QString explanation;
    QString feedback;
};
QuestionCardRow questionCard(const QuizQuestion &question, int number, const CardState &state);

// The cards of the result view: every question in quiz order with the answer the result gives
// for it; a question the attempt did not answer has no selection and no result box.
QList<QuestionCardRow> reviewCards(const Quiz &quiz, const QuizAttemptResult &result);

} // namespace marevo::seminary
