/*
 * Declares the quiz screen's QML element. Three address properties pick the quiz; every other
 * property is a read-only view of one state made of the loaded Quiz, the AnswerMap, the Countdown
 * and the graded result. Four signals split the notifications: addressChanged for the address,
 * stateChanged for loading, sending and the result, answersChanged for the answer count and the
 * submit button, and clockChanged for the countdown. The question cards live in one
 * RecordListModel, rebuilt whole on load and on grading, and one card at a time on each answer.
 */
#pragma once

#include "Async.h"
#include "QuizRecords.h"
#include "QuizRules.h"
#include "RecordListModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// Only a pointer to the ticker is held here, so the full type is needed only in the source.
class QuizTicker;

// The quiz screen: loads the quiz, collects one answer per question, counts down its time limit,
// submits the answers as one attempt and shows the graded attempt. Grading is the service's.
// Nothing is kept when the screen goes: opening it again starts a fresh attempt.
class QuizPlayer : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString organizationId READ organizationId WRITE setOrganizationId NOTIFY addressChanged)
    Q_PROPERTY(QString courseSlug READ courseSlug WRITE setCourseSlug NOTIFY addressChanged)
    Q_PROPERTY(QString quizId READ quizId WRITE setQuizId NOTIFY addressChanged)
    Q_PROPERTY(QString backLink READ backLink NOTIFY addressChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString description READ description NOTIFY stateChanged)
    Q_PROPERTY(QString passingScore READ passingScore NOTIFY stateChanged)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY stateChanged)
    Q_PROPERTY(int answeredCount READ answeredCount NOTIFY answersChanged)
    Q_PROPERTY(QString remainingLine READ remainingLine NOTIFY answersChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY answersChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
    Q_PROPERTY(QString submitError READ submitError NOTIFY stateChanged)
    Q_PROPERTY(bool hasTimeLimit READ hasTimeLimit NOTIFY stateChanged)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY clockChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY clockChanged)
    Q_PROPERTY(bool countdownUrgent READ countdownUrgent NOTIFY clockChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY stateChanged)
    Q_PROPERTY(QString percentage READ percentage NOTIFY stateChanged)
    Q_PROPERTY(bool passed READ passed NOTIFY stateChanged)
    Q_PROPERTY(QString scoreText READ scoreText NOTIFY stateChanged)
    Q_PROPERTY(QString correctText READ correctText NOTIFY stateChanged)
    Q_PROPERTY(RecordListModel *questions READ questions CONSTANT)

public:
    // Starts with an IntervalTicker, which setTicker can replace.
    explicit QuizPlayer(QObject *parent = nullptr);
    ~QuizPlayer() override;

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString courseSlug() const { return m_slug; }
    void setCourseSlug(const QString &slug);
    QString quizId() const { return m_quizId; }
    void setQuizId(const QString &id);
    QString backLink() const;

    bool loading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    bool loaded() const { return m_quiz.has_value(); }
    QString title() const;
    QString description() const;
    QString passingScore() const;
    int questionCount() const;
    int answeredCount() const { return m_answers.count(); }
    QString remainingLine() const;
    bool canSubmit() const;
    bool submitting() const { return m_submitting; }
    QString submitError() const { return m_submitError; }
    bool hasTimeLimit() const { return m_countdown.running(); }
    int remainingSeconds() const { return m_countdown.remaining(); }
    QString countdownText() const;
    bool countdownUrgent() const;
    bool hasResult() const { return m_result.has_value(); }
    QString percentage() const;
    bool passed() const { return m_result && m_result->passed; }
    QString scoreText() const;
    QString correctText() const;
    RecordListModel *questions() const { return m_questions; }

    // Takes the question id and a choice value ("true" or "false" for true/false questions, the
    // option text for multiple choice) or the typed text. It is ignored for an unknown id, while
    // sending, and once graded.
    Q_INVOKABLE void setAnswer(const QString &questionId, const QString &answer);
    // Sends the answers given so far as one attempt ("Enviar respuestas").
    Q_INVOKABLE void submit();

    // Tests move the countdown by hand. The player takes ownership.
    void setTicker(QuizTicker *ticker);

    // Nothing happens before the QML properties are set; loading waits for componentComplete.
    void classBegin() override { }
    void componentComplete() override;

signals:
    void addressChanged();
    void stateChanged();
    void answersChanged();
    void clockChanged();

private:
    // Loads only after componentComplete and when both an organization and a quiz id are present;
    // the course slug is not needed.
    void reload();
    QCoro::Task<> load();
    QCoro::Task<> send();
    void onTick();
    // The countdown runs while the quiz is shown, unanswered by the service and not being sent.
    void updateTicker();
    QString quizPath() const;

    QString m_organizationId;
    QString m_slug;
    QString m_quizId;
    // Set by componentComplete. Until then the setters only store their values.
    bool m_complete = false;
    bool m_loading = false;
    QString m_loadError;
    // Empty while loading and after a failed load; it is never partly filled.
    std::optional<Quiz> m_quiz;
    marevo::seminary::AnswerMap m_answers;
    marevo::seminary::Countdown m_countdown;
    bool m_submitting = false;
    QString m_submitError;
    // Set once grading succeeds. From then on, answers, submit and the countdown all stop.
    std::optional<QuizAttemptResult> m_result;
    RecordListModel *m_questions;
    // Owned through setParent in setTicker, and not null after the constructor.
    QuizTicker *m_ticker = nullptr;
    // Shared by load and send: starting either one makes the answer of an earlier pending request
    // be dropped.
    marevo::LatestAnswer m_latest;
};
