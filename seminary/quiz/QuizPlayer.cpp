/*
 * Drives the quiz screen through one attempt. Once the address is complete, load fetches the quiz,
 * builds one numbered card per question and starts the countdown. setAnswer records answers and
 * redraws that one card. submit, or the countdown reaching 0, runs send, which posts the answers
 * and swaps every card for its review card. Each step that changes state ends by calling
 * updateTicker and emitting the signals of the properties it touched. load and send share one
 * LatestAnswer, so only the newest request's answer is applied.
 */
#include "QuizPlayer.h"

#include "ApiClient.h"
#include "ErrorMessages.h"
#include "QuizTicker.h"
#include "SeminaryRules.h"

#include <QJsonObject>

using namespace marevo::seminary;

QuizPlayer::QuizPlayer(QObject *parent)
    : QObject(parent)
    , m_questions(RecordListModel::create<QuestionCardRow>(this))
{
    // A real one-second ticker is the default. updateTicker, called inside setTicker, keeps it
    // stopped here because no quiz is loaded yet.
    setTicker(new IntervalTicker);
}

QuizPlayer::~QuizPlayer() = default;

void QuizPlayer::setTicker(QuizTicker *ticker)
{
    // The previous ticker goes, and its tick connection with it; the first call finds none. The
    // new ticker must not be null, since it is used right away.
    delete m_ticker;
    m_ticker = ticker;
    m_ticker->setParent(this);
    connect(m_ticker, &QuizTicker::tick, this, &QuizPlayer::onTick);
    updateTicker();
}

void QuizPlayer::componentComplete()
{
    // Properties set in QML before this point only stored their values, so a screen created with
    // all of them set starts a single load here.
    m_complete = true;
    reload();
}

void QuizPlayer::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    emit addressChanged();
    reload();
}

void QuizPlayer::setCourseSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit addressChanged(); // the quiz does not depend on it, only the way back
}

void QuizPlayer::setQuizId(const QString &id)
{
    if (id == m_quizId)
        return;
    m_quizId = id;
    emit addressChanged();
    reload();
}

QString QuizPlayer::backLink() const
{
    return courseScreenLink(m_organizationId, m_slug);
}

QString QuizPlayer::quizPath() const
{
    return QStringLiteral("/api/organizations/%1/quizzes/%2").arg(m_organizationId, m_quizId);
}

QString QuizPlayer::title() const
{
    return m_quiz ? m_quiz->title : QString();
}

QString QuizPlayer::description() const
{
    return m_quiz ? m_quiz->description : QString();
}

QString QuizPlayer::passingScore() const
{
    return m_quiz ? scoreNumber(m_quiz->passingScore) : QString();
}

int QuizPlayer::questionCount() const
{
    return m_quiz ? int(m_quiz->questions.size()) : 0;
}

QString QuizPlayer::remainingLine() const
{
    return marevo::seminary::remainingLine(questionCount(), answeredCount());
}

bool QuizPlayer::canSubmit() const
{
    // A manual submit needs at least one answer. The countdown's expiry calls send directly and is
    // not held to this rule, so an expired attempt is sent even with no answers.
    return m_quiz && !m_result && !m_submitting && m_answers.count() > 0;
}

QString QuizPlayer::countdownText() const
{
    return marevo::seminary::countdownText(m_countdown.remaining());
}

bool QuizPlayer::countdownUrgent() const
{
    return marevo::seminary::countdownUrgent(m_countdown.remaining());
}

QString QuizPlayer::percentage() const
{
    return m_result ? scoreNumber(m_result->percentage) : QString();
}

QString QuizPlayer::scoreText() const
{
    return m_result ? scoreNumber(m_result->totalScore) + u'/' + scoreNumber(m_result->maxScore) : QString();
}

QString QuizPlayer::correctText() const
{
    // Counts the answers graded correct against all of the quiz's questions, whatever their
    // points: 3 correct of 5 questions reads "3/5".
    return m_result ? QStringLiteral("%1/%2").arg(correctCount(*m_result)).arg(questionCount()) : QString();
}

void QuizPlayer::reload()
{
    if (m_complete && !m_organizationId.isEmpty() && !m_quizId.isEmpty())
        load();
}

QCoro::Task<> QuizPlayer::load()
{
    // Taking the ticket first makes any earlier pending load or send drop its answer. Everything
    // is reset before the request, so a reload never shows the previous quiz, answers, countdown
    // or result.
    const auto ticket = m_latest.next();
    m_loading = true;
    m_loadError.clear();
    m_quiz.reset();
    m_answers = {};
    // There is no limit until the quiz arrives, so hasTimeLimit reads false while loading.
    m_countdown.start(std::nullopt);
    m_submitting = false;
    m_submitError.clear();
    m_result.reset();
    m_questions->setRecords(QList<QuestionCardRow>());
    updateTicker();
    emit stateChanged();
    emit answersChanged();
    emit clockChanged();

    std::optional<Quiz> quiz;
    QString error;
    try {
        quiz = Quiz::fromJson((co_await ApiClient::instance()->get(quizPath())).toObject());
    } catch (...) {
        error = marevo::client::errorText(
            std::current_exception(), QStringLiteral("Error al cargar el cuestionario"));
    }
    // This is checked after the await: the members may be written only if this is still the newest
    // request.
    if (!ticket)
        co_return; // another quiz was opened, or the screen is gone

    m_loading = false;
    m_loadError = error;
    m_quiz = quiz;
    // Cards are numbered from 1 in quiz order. setAnswer relies on each card's row matching its
    // question's index.
    if (m_quiz) {
        QList<QuestionCardRow> cards;
        int number = 0;
        for (const QuizQuestion &question : m_quiz->questions)
            cards.append(questionCard(question, ++number, {}));
        m_questions->setRecords(cards);
        // The clock starts only once the quiz can be shown; a 45-minute limit gives 2 700 seconds.
        m_countdown.start(m_quiz->timeLimit);
    }
    updateTicker();
    emit stateChanged();
    emit answersChanged();
    emit clockChanged();
}

void QuizPlayer::setAnswer(const QString &questionId, const QString &answer)
{
    // Answers change only while they can still be sent: not under way, not after grading.
    if (!m_quiz || m_result || m_submitting)
        return;
    // Finds the question's index so that the card in the same row is rebuilt. An id that is not in
    // the quiz changes nothing.
    for (int i = 0; i < m_quiz->questions.size(); ++i) {
        const QuizQuestion &question = m_quiz->questions.at(i);
        if (question.id != questionId)
            continue;
        m_answers.set(questionId, answer);
        // The card is rebuilt with only the answer set, so the new selection shows in amber. The
        // number i + 1 matches the numbering in load.
        m_questions->setRecord(i, questionCard(question, i + 1, {.answer = answer}));
        emit answersChanged();
        return;
    }
}

void QuizPlayer::submit()
{
    if (canSubmit())
        send();
}

void QuizPlayer::onTick()
{
    if (!m_quiz || m_result || m_submitting)
        return;
    // With 1 second left, tick sets 0 and returns true. send then stops the ticker, because
    // m_submitting is set.
    const bool expired = m_countdown.tick();
    emit clockChanged();
    if (expired)
        send(); // once: the countdown reaches 0 only once, and a failure does not send again
    else
        updateTicker();
}

void QuizPlayer::updateTicker()
{
    m_ticker->setRunning(
        m_quiz && !m_result && !m_submitting && m_countdown.running() && m_countdown.remaining() > 0);
}

QCoro::Task<> QuizPlayer::send()
{
    // This takes a new ticket, so a load started while sending makes this answer be dropped.
    const auto ticket = m_latest.next();
    // Setting this before the request blocks setAnswer, canSubmit and onTick until the answer
    // arrives.
    m_submitting = true;
    m_submitError.clear();
    updateTicker();
    emit stateChanged();
    emit answersChanged();

    // Built before the request: the compiler mishandles literals inside the awaited expression.
    const QString path = quizPath() + QStringLiteral("/attempts");
    // The answers go in the order they were first given, as AnswerMap keeps them.
    const QJsonObject body {{QStringLiteral("answers"), m_answers.toJson()}};
    const QString fallback = QStringLiteral("Error al enviar las respuestas");
    std::optional<QuizAttemptResult> result;
    QString error;
    try {
        const QJsonValue answer = co_await ApiClient::instance()->post(path, body);
        result = QuizAttemptResult::fromJson(answer.toObject());
    } catch (...) {
        error = marevo::client::errorText(std::current_exception(), fallback);
    }
    if (!ticket)
        co_return;

    m_submitting = false;
    m_submitError = error;
    // On failure the quiz and the answers stay, so the user can submit again. The ticker resumes
    // only if time remains, which updateTicker checks; after an expiry it stays stopped at 0.
    if (result) {
        m_result = result;
        // Every card becomes a review card, and m_result being set makes the screen final.
        m_questions->setRecords(reviewCards(*m_quiz, *m_result));
    }
    updateTicker();
    emit stateChanged();
    emit answersChanged();
}
