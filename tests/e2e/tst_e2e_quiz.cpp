// A quiz against the real local service and its demo world: the student opens the quiz from its
// lesson, answers every question (one choice by keyboard, the short answer typed), submits and
// reads the graded review; the contributor opens the results address and finds that attempt by
// the student's name, first.
#include "AuthContext.h"
#include "E2ETest.h"
#include "LessonController.h"
#include "QuizPlayer.h"
#include "QuizResultsController.h"

#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::showing;
using marevo::test::waitFor;

const QString kCourse
    = QStringLiteral("/organizations/74821ed6-6a2c-509a-8953-e6326782316a/seminary/cartas-de-pablo");
const QString kQuizLesson = kCourse + QStringLiteral("/lessons/9f8c2048-3264-59dc-bc0f-ade6a30cbf11");

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;

QQuickItem *inside(QQuickItem *root, const QString &name)
{
    return root ? qobject_cast<QQuickItem *>(marevo::test::findNamed(root, name)) : nullptr;
}

// Answers one question through its card as a user would.
bool answer(QuizPlayer *player, int row, bool keyboard)
{
    const QuestionCardRow question = player->questions()->at<QuestionCardRow>(row);
    QQuickItem *card = find(QStringLiteral("question_") + question.questionId);
    if (!card)
        return false;
    QQuickWindow *window = marevo::test::mainWindow();
    if (question.type == u"short_answer") {
        QQuickItem *field = inside(card, QStringLiteral("shortAnswer"));
        if (!field)
            return false;
        field->forceActiveFocus();
        for (const char key : QByteArray(" pablo "))
            QTest::keyClick(window, key);
        return true;
    }
    if (keyboard) {
        // Focus on the first choice; each arrow moves to the next one and chooses it (a wrong
        // answer here, so the review shows both verdicts).
        QQuickItem *first = inside(card, QStringLiteral("choice_0"));
        if (!first)
            return false;
        first->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        return player->questions()->at<QuestionCardRow>(row).answer
            == question.choices.at(2).toMap().value("value");
    }
    // True for true/false ("Verdadero"), the second option otherwise.
    return click(inside(
        card, question.type == u"true_false" ? QStringLiteral("choice_0") : QStringLiteral("choice_1")));
}

int runPhase(const QString &phase, const QString &)
{
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/login")))
        return failed;
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    if (!marevo::test::signInAs(phase == u"student" ? QStringLiteral("member@marevo.test")
                                                    : QStringLiteral("contributor@marevo.test")))
        return 20;

    if (phase == u"contributor") {
        // The results screen has no way in but its address: the quiz's, from its lesson.
        marevo::test::navigate(kQuizLesson);
        if (!waitFor([] {
                auto *lesson = controller<LessonController>("lessonViewerPage", "lessonController");
                return lesson && !lesson->loading() && !lesson->quizLink().isEmpty();
            }))
            return 29;
        marevo::test::navigate(
            controller<LessonController>("lessonViewerPage", "lessonController")->quizLink()
            + QStringLiteral("/results"));
        if (!waitFor([] {
                auto *results = controller<QuizResultsController>("quizResultsPage", "quizResults");
                return results && !results->loading();
            }))
            return 30;
        auto *results = controller<QuizResultsController>("quizResultsPage", "quizResults");
        if (results->failed() || results->empty() || results->attempts()->count() < 2)
            return 31;
        // Newest first: the attempt just made (the demo's newest is another student's), by name.
        if (!results->attempts()->at<QuizAttemptRow>(0).studentName.startsWith(u"Miguel")
            || results->attempts()->at<QuizAttemptRow>(1).studentName.startsWith(u"Miguel"))
            return 32;
        if (!showing(QStringLiteral("attempt_0")))
            return 33;
        marevo::test::saveShot(QStringLiteral("quiz-results.png"));
        marevo::test::finishClient();
        return 0;
    }
    if (phase != u"student")
        return 2;

    marevo::test::navigate(kQuizLesson);
    if (!waitFor([] { return showing(QStringLiteral("takeQuiz")); }))
        return 40;
    click(find(QStringLiteral("takeQuiz")));
    if (!waitFor([] {
            auto *player = controller<QuizPlayer>("quizTakePage", "quizPlayer");
            return player && player->loaded();
        }))
        return 41;
    auto *player = controller<QuizPlayer>("quizTakePage", "quizPlayer");
    if (!player->hasTimeLimit() || player->countdownUrgent() || player->questionCount() < 3
        || !showing(QStringLiteral("countdown")))
        return 42;
    if (player->canSubmit()
        || player->remainingLine()
            != QStringLiteral("Faltan %1 preguntas por responder").arg(player->questionCount()))
        return 43;
    bool keyboardUsed = false;
    for (int row = 0; row < player->questionCount(); ++row) {
        const QString type = player->questions()->at<QuestionCardRow>(row).type;
        const bool keyboard = !keyboardUsed && type == u"multiple_choice";
        keyboardUsed = keyboardUsed || keyboard;
        if (!answer(player, row, keyboard))
            return 44;
        if (!waitFor([&] { return player->answeredCount() == row + 1; }))
            return 45;
    }
    if (player->remainingLine() != u"Todas las preguntas respondidas")
        return 46;
    marevo::test::saveShot(QStringLiteral("quiz-answering.png"));
    if (!click(find(QStringLiteral("submitAnswers"))))
        return 47;
    if (!waitFor([&] { return player->hasResult() && showing(QStringLiteral("resultCard")); }))
        return 48;
    if (!player->submitError().isEmpty() || player->percentage().isEmpty()
        || find(QStringLiteral("verdictBadge"))->property("text").toString()
            != (player->passed() ? u"Aprobado" : u"No aprobado"))
        return 49;
    // Every card in review carries its verdict; the choice made by keyboard was wrong.
    int wrong = 0;
    for (int row = 0; row < player->questionCount(); ++row) {
        const QuestionCardRow card = player->questions()->at<QuestionCardRow>(row);
        if (!card.review || !card.hasResult || !showing(QStringLiteral("review_") + card.questionId))
            return 50;
        wrong += card.isCorrect ? 0 : 1;
    }
    if (wrong == 0
        || player->correctText()
            != QStringLiteral("%1/%2").arg(player->questionCount() - wrong).arg(player->questionCount()))
        return 52;
    marevo::test::saveShot(QStringLiteral("quiz-result.png"));
    // The next run signs in as someone else.
    AuthContext::instance()->signOutInBackground();
    if (!waitFor([] { return !AuthContext::instance()->isAuthenticated(); }))
        return 51;
    marevo::test::finishClient();
    return 0;
}

} // namespace

class TestE2EQuiz : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void studentThenContributor()
    {
        QCOMPARE(phase({"student"}), 0);
        QCOMPARE(phase({"contributor"}), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EQuiz>(argc, argv, runPhase);
}
#include "tst_e2e_quiz.moc"
