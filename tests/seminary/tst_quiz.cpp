// The quiz screen's rules (answers in order of first answer, the countdown, the lines and pills,
// choice colours, review cards), then the player and the results screen against a scripted
// service with a second hand moved by the test.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "QuizPlayer.h"
#include "QuizResultsController.h"
#include "QuizRules.h"
#include "QuizTicker.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace marevo::seminary;

namespace {

// Same sign-in body as in the lesson tests; the login only has to succeed.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";

// Moved by hand; remembers whether the player wants it running.
class ManualTicker : public QuizTicker
{
public:
    // Only records the flag; nothing fires by itself, so tests read running() to see whether the
    // player wants the clock going.
    void setRunning(bool running) override { m_running = running; }
    bool running() const override { return m_running; }
    // Emits tick whether or not the ticker is running, which mimics a tick already on its way
    // after the player stopped the clock.
    void fire(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            emit tick();
    }

private:
    // Starts stopped, so a quiz without a limit leaves it false.
    bool m_running = false;
};

// Three questions worth 2, 1 and 1 points (max 4): a multiple choice whose second option starts
// with a blank, a true/false without options, and a short answer. timeLimit is passed through
// unchanged: null means no limit, and a number is minutes, so 1 shows "01:00".
QByteArray quizBody(const QJsonValue &timeLimit)
{
    const QJsonArray questions {
        QJsonObject {{"id", "q1"}, {"type", "multiple_choice"}, {"question", "¿Dónde?"},
            {"options", QJsonArray {"Roma", " Corinto", "Éfeso"}}, {"points", 2}},
        QJsonObject {{"id", "q2"}, {"type", "true_false"}, {"question", "¿Es cierto?"}, {"points", 1}},
        QJsonObject {{"id", "q3"}, {"type", "short_answer"}, {"question", "¿Quién?"}, {"points", 1}},
    };
    return QJsonDocument(QJsonObject {{"data",
                             QJsonObject {{"id", "z1"}, {"title", "Repaso"}, {"description", "Lee antes"},
                                 {"status", "published"}, {"passingScore", 70}, {"timeLimit", timeLimit},
                                 {"questions", questions}}}})
        .toJson(QJsonDocument::Compact);
}

// A minimal question with id "q" and the given type, options and points, for the card-building
// tests.
QuizQuestion question(const QString &type, const QStringList &options = {}, int points = 1)
{
    return {QStringLiteral("q"), type, QStringLiteral("¿?"), options, points};
}

// Reads the "answers" array from a recorded request's JSON body; a body that fails to parse yields
// an empty array.
QJsonArray sentAnswers(const FakeService::Request &request)
{
    return QJsonDocument::fromJson(request.body).object().value("answers").toArray();
}

} // namespace

// Rule tests call pure functions. Player tests script the quiz routes, open a Screen and end with
// m_service.clear(). The results test drives QuizResultsController the same way.
class TestQuiz : public QObject
{
    Q_OBJECT

    FakeService m_service;
    const QString m_quizPath = QStringLiteral("/api/organizations/o1/quizzes/z1");
    const QString m_attemptsPath = QStringLiteral("/api/organizations/o1/quizzes/z1/attempts");

    struct Screen
    {
        // The player is owned here; the ticker pointer is kept after open() hands it to the
        // player, so tests can fire ticks and read running().
        std::unique_ptr<QuizPlayer> player = std::make_unique<QuizPlayer>();
        ManualTicker *ticker = new ManualTicker;
    };
    // A player on quiz z1 of o1, loaded.
    Screen open()
    {
        // Order matters: the ticker is set first, properties come between classBegin and
        // componentComplete, and componentComplete starts the load.
        Screen screen;
        screen.player->setTicker(screen.ticker);
        screen.player->classBegin();
        screen.player->setOrganizationId("o1");
        screen.player->setCourseSlug("romanos");
        screen.player->setQuizId("z1");
        screen.player->componentComplete();
        // QTRY macros return from the enclosing function on failure, which a function returning
        // Screen cannot do, so the wait is wrapped in a lambda returning void.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen.player->loading(), 20000); }();
        return screen;
    }

private slots:
    // ---- rules

    void answerOrder_data()
    {
        // Steps are "question=answer"; the value is everything after the first '='.
        QTest::addColumn<QStringList>("script"); // "question=answer"
        QTest::addColumn<QString>("sent"); // "question=answer" joined by ", "
        // A repeated question keeps the place of its first answer but sends the latest value.
        QTest::newRow("3, 1, 3 sends 3, 1") << QStringList {"3=a", "1=b", "3=c"} << "3=c, 1=b";
        // Clearing an answer to empty still leaves it counted and sent.
        QTest::newRow("typed then erased still counts") << QStringList {"2=Pablo", "2="} << "2=";
        QTest::newRow("nothing") << QStringList {} << "";
    }
    void answerOrder()
    {
        QFETCH(QStringList, script);
        AnswerMap answers;
        for (const QString &step : script)
            answers.set(step.section(u'=', 0, 0), step.section(u'=', 1));
        QStringList sent;
        for (const QJsonValue &item : answers.toJson())
            sent << item["questionId"].toString() + u'=' + item["answer"].toString();
        QTEST(sent.join(QStringLiteral(", ")), "sent");
        // count() must equal the number of items sent.
        QCOMPARE(answers.count(), int(sent.size()));
    }

    void lines_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("line");
        // The count is questions minus answered, always with the plural wording; when every
        // question is answered the line switches.
        QTest::newRow("3, 1 answered") << 3 << 1 << "Faltan 2 preguntas por responder";
        QTest::newRow("one left, still plural") << 3 << 2 << "Faltan 1 preguntas por responder";
        QTest::newRow("all") << 3 << 3 << "Todas las preguntas respondidas";
    }
    void lines()
    {
        QFETCH(int, questions);
        QFETCH(int, answered);
        QTEST(remainingLine(questions, answered), "line");
    }

    void clockText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urgent");
        // Urgent means 60 seconds or less, 0 included; minutes are not capped at two digits.
        QTest::newRow("0") << 0 << "00:00" << true;
        QTest::newRow("59") << 59 << "00:59" << true;
        QTest::newRow("60") << 60 << "01:00" << true;
        QTest::newRow("61") << 61 << "01:01" << false;
        QTest::newRow("90 minutes") << 5400 << "90:00" << false;
        QTest::newRow("100 minutes") << 6000 << "100:00" << false;
    }
    void clockText()
    {
        QFETCH(int, seconds);
        QTEST(countdownText(seconds), "text");
        QTEST(countdownUrgent(seconds), "urgent");
    }

    void countdownTicks()
    {
        // start(nullopt) leaves the countdown stopped, and tick returns false.
        Countdown countdown;
        countdown.start(std::nullopt);
        QVERIFY(!countdown.running());
        QVERIFY(!countdown.tick());
        // start takes minutes, so 1 gives 60 seconds; each tick takes one off and returns true
        // only on the tick that reaches 0.
        countdown.start(1);
        QCOMPARE(countdown.remaining(), 60);
        for (int i = 0; i < 59; ++i)
            QVERIFY(!countdown.tick());
        QCOMPARE(countdown.remaining(), 1);
        QVERIFY(countdown.tick()); // reaching 0 is reported once
        QCOMPARE(countdown.remaining(), 0);
        QVERIFY(!countdown.tick());
        QCOMPARE(countdown.remaining(), 0);
    }

    void pointsPill_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("spoken");
        // Only 1 takes the singular in both the shown and the spoken form.
        QTest::newRow("1") << 1 << "1 pt"
                           << "1 punto";
        QTest::newRow("2") << 2 << "2 pts"
                           << "2 puntos";
        QTest::newRow("100") << 100 << "100 pts"
                             << "100 puntos";
    }
    void pointsPill()
    {
        QFETCH(int, points);
        QTEST(pointsText(points), "shown");
        QTEST(pointsSpoken(points), "spoken");
    }

    void scores_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // scoreNumber keeps up to two decimals and drops a zero fraction.
        QTest::newRow("whole") << 70.0 << "70";
        QTest::newRow("two decimals") << 66.67 << "66.67";
        QTest::newRow("one decimal") << 20.5 << "20.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("hundred") << 100.0 << "100";
    }
    void scores()
    {
        QFETCH(double, value);
        QTEST(scoreNumber(value), "text");
    }

    void choiceColours_data()
    {
        QTest::addColumn<QString>("selected"); // "-" for none
        QTest::addColumn<bool>("review");
        QTest::addColumn<bool>("isCorrect");
        QTest::addColumn<QString>("correct"); // "-" for none given
        QTest::addColumn<QString>("tones"); // of choices A, B, C
        // While answering, the selected choice is amber. In review, a wrong selection is red and
        // the given correct answer green. A right selection with no correct answer given stays
        // uncoloured.
        QTest::newRow("answering, nothing chosen") << "-" << false << false << "-"
                                                   << "none none none";
        QTest::newRow("answering, B chosen") << "B" << false << false << "-"
                                             << "none amber none";
        QTest::newRow("review, right, correct given") << "B" << true << true << "B"
                                                      << "none green none";
        QTest::newRow("review, wrong, correct given") << "A" << true << false << "B"
                                                      << "red green none";
        QTest::newRow("review, wrong, no correct given") << "A" << true << false << "-"
                                                         << "red none none";
        QTest::newRow("review, right, no correct given") << "A" << true << true << "-"
                                                         << "none none none";
    }
    void choiceColours()
    {
        QFETCH(QString, selected);
        QFETCH(bool, review);
        QFETCH(bool, isCorrect);
        QFETCH(QString, correct);
        // Turns the "-" placeholder into nullopt.
        const auto orNone = [](const QString &v) { return v == u"-" ? std::nullopt : std::optional(v); };
        // hasResult simply follows review in every row.
        CardState state {.answer = orNone(selected),
            .review = review,
            .hasResult = review,
            .isCorrect = isCorrect,
            .correctAnswer = orNone(correct)};
        // A three-choice question, A, B and C, at index 1, built with the state from this row.
        const QuestionCardRow card = questionCard(question("multiple_choice", {"A", "B", "C"}), 1, state);
        QStringList tones;
        for (const QVariant &choice : card.choices) {
            tones << choice.toMap().value("tone").toString();
            // correctTag must be set exactly on the choices coloured green in review.
            QCOMPARE(choice.toMap().value("correctTag").toBool(), review && tones.last() == u"green");
        }
        QTEST(tones.join(u' '), "tones");
    }

    void shortAnswerCorrectLine_data()
    {
        QTest::addColumn<bool>("isCorrect");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QString>("line");
        // The correct-answer line appears only for a wrong answer with a correct answer given,
        // after the "Respuesta correcta: " prefix.
        QTest::newRow("wrong, correct given") << false << "Pablo"
                                              << "Respuesta correcta: Pablo";
        QTest::newRow("wrong, none given") << false << "-"
                                           << "";
        QTest::newRow("right") << true << "Pablo"
                               << "";
    }
    void shortAnswerCorrectLine()
    {
        QFETCH(bool, isCorrect);
        QFETCH(QString, correct);
        CardState state {.answer = QStringLiteral("Pedro"),
            .review = true,
            .hasResult = true,
            .isCorrect = isCorrect,
            .correctAnswer = correct == u"-" ? std::nullopt : std::optional(correct)};
        QTEST(questionCard(question("short_answer"), 3, state).correctLine, "line");
    }

    void trueFalseChoices()
    {
        // True/false cards build their own two choices without options: Verdadero/"true" and
        // Falso/"false". The selected "false" is amber, and 2 points show "2 pts".
        const QuestionCardRow card
            = questionCard(question("true_false", {}, 2), 0, {.answer = QStringLiteral("false")});
        QCOMPARE(card.choices.size(), 2);
        QCOMPARE(card.choices.at(0).toMap().value("label").toString(), "Verdadero");
        QCOMPARE(card.choices.at(0).toMap().value("value").toString(), "true");
        QCOMPARE(card.choices.at(1).toMap().value("label").toString(), "Falso");
        QCOMPARE(card.choices.at(1).toMap().value("tone").toString(), "amber");
        QCOMPARE(card.pointsText, "2 pts");
    }

    void reviewInQuizOrder()
    {
        Quiz quiz;
        // Three questions in quiz order a, b, c.
        quiz.questions = {{"a", "multiple_choice", "A", {"x", "y"}, 1}, {"b", "true_false", "B", {}, 1},
            {"c", "short_answer", "C", {}, 2}};
        QuizAttemptResult result;
        // Results for c and a only, in that order; b was not answered.
        result.answers = {{"c", "pablo", true, "Bien"}, {"a", "y", false, QString()}};
        // Cards follow quiz order, not the result's order, and are numbered from 1.
        const QList<QuestionCardRow> cards = reviewCards(quiz, result);
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards.at(0).questionId, "a");
        QCOMPARE(cards.at(0).number, 1);
        QVERIFY(cards.at(0).hasResult && !cards.at(0).isCorrect);
        // a's chosen "y", option index 1, is wrong and so red.
        QCOMPARE(cards.at(0).choices.at(1).toMap().value("tone").toString(), "red");
        // Unanswered: no result box and nothing selected.
        QVERIFY(!cards.at(1).hasResult);
        for (const QVariant &choice : cards.at(1).choices)
            QVERIFY(!choice.toMap().value("selected").toBool());
        QVERIFY(cards.at(2).hasResult && cards.at(2).isCorrect);
        QCOMPARE(cards.at(2).feedback, "Bien");
        QCOMPARE(cards.at(2).answer, "pablo");
        // Only isCorrect results count: c gives 1.
        QCOMPARE(correctCount(result), 1);
    }

    // ---- the player against the service

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Only sign-in routes are scripted here; each player test scripts its own quiz routes.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations",
            {FakeService::json(
                200, "{\"data\":[{\"id\":\"o1\",\"name\":\"Seminario\",\"role\":\"member\"}]}")});
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
    }

    void answeringAndSending()
    {
        m_service.on("GET", m_quizPath, {FakeService::json(200, quizBody(QJsonValue::Null))});
        // The attempt answer is delayed by 300 so the submitting state can be observed.
        m_service.on("POST", m_attemptsPath,
            {FakeService::json(201,
                "{\"data\":{\"percentage\":70,\"passed\":false,\"totalScore\":3,\"maxScore\":4,\"answers\":["
                "{\"questionId\":\"q3\",\"answer\":\"Pablo\",\"isCorrect\":true,\"feedback\":\"Gálatas "
                "1:1\"},"
                "{\"questionId\":\"q1\",\"answer\":\" Corinto\",\"isCorrect\":true}]}}",
                300)});
        Screen screen = open();
        QuizPlayer &player = *screen.player;
        // QAbstractItemModelTester checks the questions model's signals and internal consistency
        // across every change in this test.
        QAbstractItemModelTester tester(player.questions());
        QVERIFY(player.loadError().isEmpty());
        QCOMPARE(player.title(), "Repaso");
        QCOMPARE(player.questionCount(), 3);
        QCOMPARE(player.passingScore(), "70");
        // No limit: no countdown, and the second hand stays still.
        QVERIFY(!player.hasTimeLimit());
        // With no limit the player never starts the ticker.
        QVERIFY(!screen.ticker->running());
        QCOMPARE(player.remainingLine(), "Faltan 3 preguntas por responder");
        QVERIFY(!player.canSubmit());
        // submit with no answers sends nothing, and 600 ticks don't send either.
        player.submit();
        screen.ticker->fire(600);
        QVERIFY(m_service.requestsTo(m_attemptsPath).isEmpty());

        // q3 first, then q1, then q3 replaced, and an unknown id ignored: 2 answered, sent in the
        // order q3, q1.
        player.setAnswer("q3", "Pedro");
        player.setAnswer("q1", " Corinto"); // the option text as shown, blank included
        player.setAnswer("q3", "Pablo");
        player.setAnswer("nope", "x"); // not a question of this quiz
        QCOMPARE(player.answeredCount(), 2);
        QCOMPARE(player.remainingLine(), "Faltan 1 preguntas por responder");
        // q1's card, index 0: option 1, " Corinto", is amber because the answer matches the option
        // text exactly.
        const QuestionCardRow first = player.questions()->at<QuestionCardRow>(0);
        QCOMPARE(first.choices.at(1).toMap().value("tone").toString(), "amber");
        QVERIFY(player.canSubmit());

        // While submitting, both setAnswer and a second submit are ignored, so one request carries
        // only the two answers.
        player.submit();
        QVERIFY(player.submitting());
        QVERIFY(!player.canSubmit());
        player.setAnswer("q2", "true"); // ignored while the answers are on their way
        player.submit();
        QTRY_VERIFY_WITH_TIMEOUT(player.hasResult(), 20000);
        QCOMPARE(m_service.requestsTo(m_attemptsPath).size(), 1);
        QCOMPARE(sentAnswers(m_service.requestsTo(m_attemptsPath).last()),
            (QJsonArray {QJsonObject {{"questionId", "q3"}, {"answer", "Pablo"}},
                QJsonObject {{"questionId", "q1"}, {"answer", " Corinto"}}}));

        // The badge follows `passed`, not the percentage.
        QCOMPARE(player.percentage(), "70");
        // passed is false although the percentage, 70, equals the passing score.
        QVERIFY(!player.passed());
        // scoreText is totalScore/maxScore; correctText is correct results over questions: 2 of 3.
        QCOMPARE(player.scoreText(), "3/4");
        QCOMPARE(player.correctText(), "2/3");
        QCOMPARE(player.questions()->count(), 3);
        // q2 was never answered, so its review card has no result and an empty answer.
        const QuestionCardRow unanswered = player.questions()->at<QuestionCardRow>(1);
        QVERIFY(unanswered.review && !unanswered.hasResult && unanswered.answer.isEmpty());
        QCOMPARE(player.questions()->at<QuestionCardRow>(2).feedback, "Gálatas 1:1");
        QVERIFY(!player.canSubmit());
        m_service.clear();
    }

    void countdownSubmitsOnce()
    {
        // A one-minute limit with an attempt route that fails.
        m_service.on("GET", m_quizPath, {FakeService::json(200, quizBody(1))});
        m_service.on("POST", m_attemptsPath, {FakeService::json(500, "{\"error\":\"Servicio caído\"}")});
        Screen screen = open();
        QuizPlayer &player = *screen.player;
        QVERIFY(player.hasTimeLimit());
        QCOMPARE(player.countdownText(), "01:00");
        // 60 seconds already counts as urgent.
        QVERIFY(player.countdownUrgent());
        QVERIFY(screen.ticker->running());
        // 59 ticks leave 1 second, and nothing has been sent yet.
        screen.ticker->fire(59);
        QCOMPARE(player.countdownText(), "00:01");
        QVERIFY(m_service.requestsTo(m_attemptsPath).isEmpty());
        screen.ticker->fire();
        // At 00:00 the answers so far (none) go at once, and the clock stops while they travel.
        QCOMPARE(player.countdownText(), "00:00");
        QVERIFY(player.submitting());
        QVERIFY(!screen.ticker->running());
        // The service's own error text is shown.
        QTRY_COMPARE_WITH_TIMEOUT(player.submitError(), "Servicio caído", 20000);
        QVERIFY(!player.submitting());
        QCOMPARE(m_service.requestsTo(m_attemptsPath).size(), 1);
        // No answers were given, so the automatic submission sends an empty array.
        QCOMPARE(sentAnswers(m_service.requestsTo(m_attemptsPath).first()), QJsonArray());
        // A failed automatic submission is not repeated by itself; the time stays at 0.
        screen.ticker->fire(5);
        QVERIFY(!player.submitting());
        QCOMPARE(m_service.requestsTo(m_attemptsPath).size(), 1);
        QCOMPARE(player.countdownText(), "00:00");
        // The user can still send.
        player.setAnswer("q2", "false");
        player.submit();
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(m_attemptsPath).size(), 2, 20000);
        m_service.clear();
    }

    void pausedWhileSending()
    {
        // A 90-minute limit (5400 seconds); the failing attempt answer is delayed by 300 so ticks
        // can arrive while it is sending.
        m_service.on("GET", m_quizPath, {FakeService::json(200, quizBody(90))});
        m_service.on("POST", m_attemptsPath, {FakeService::json(500, "{}", 300)});
        Screen screen = open();
        QuizPlayer &player = *screen.player;
        QCOMPARE(player.countdownText(), "90:00");
        QVERIFY(!player.countdownUrgent());
        // 10 ticks bring 5400 down to 5390.
        screen.ticker->fire(10);
        QCOMPARE(player.remainingSeconds(), 5390);
        player.setAnswer("q2", "true");
        player.submit();
        // submit stops the ticker while the answers travel.
        QVERIFY(!screen.ticker->running());
        screen.ticker->fire(3); // a tick already on its way changes nothing
        QCOMPARE(player.remainingSeconds(), 5390);
        QTRY_VERIFY_WITH_TIMEOUT(!player.submitting(), 20000);
        // The body {} has no error text, so the generic message is shown.
        QCOMPARE(player.submitError(), "Error al enviar las respuestas");
        // After the failure the clock resumes from where it stopped and the answers are kept.
        QVERIFY(screen.ticker->running());
        QVERIFY(!player.hasResult());
        QCOMPARE(player.answeredCount(), 1); // the answers stay
        screen.ticker->fire();
        QCOMPARE(player.remainingSeconds(), 5389);
        m_service.clear();
    }

    void loadFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // The service's error text is used when present, otherwise a generic message.
        QTest::newRow("service text") << 404 << QByteArray("{\"error\":\"Cuestionario no encontrado\"}")
                                      << "Cuestionario no encontrado";
        QTest::newRow("bare failure") << 500 << QByteArray("{}") << "Error al cargar el cuestionario";
    }
    void loadFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_service.on("GET", m_quizPath, {FakeService::json(status, body)});
        Screen screen = open();
        QTEST(screen.player->loadError(), "error");
        // After a failed load the quiz is not loaded, the clock never starts and the model stays
        // empty.
        QVERIFY(!screen.player->loaded());
        QVERIFY(!screen.ticker->running());
        QCOMPARE(screen.player->questions()->count(), 0);
        m_service.clear();
    }

    // ---- results

    void results()
    {
        // Fixes the local time zone so formatted start times are the same on every machine.
        qputenv("TZ", "America/Mexico_City");
        // Two attempts with the same score; the first has a null user and passed true, the second
        // a named user and passed false.
        m_service.on("GET", "/api/organizations/o1/quizzes/z1/results",
            {FakeService::json(200,
                "{\"data\":{\"quiz\":{\"id\":\"z1\",\"title\":\"Repaso\"},\"stats\":{\"totalAttempts\":2,"
                "\"passedCount\":1,\"averageScore\":62.5},\"attempts\":["
                "{\"id\":\"t2\",\"user\":null,\"startedAt\":\"2026-12-16T20:05:09Z\",\"totalScore\":5,"
                "\"maxScore\":8,\"percentage\":62.5,\"passed\":true},"
                "{\"id\":\"t1\",\"user\":{\"firstName\":\"Miguel\",\"lastName\":\"Torres\"},"
                "\"startedAt\":\"2026-12-15T15:00:00Z\",\"totalScore\":5,\"maxScore\":8,\"percentage\":62.5,"
                "\"passed\":false}]}}")});
        QuizResultsController screen;
        screen.classBegin();
        screen.setOrganizationId("o1");
        screen.setCourseSlug("romanos");
        screen.setQuizId("z1");
        screen.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 20000);
        QVERIFY(!screen.failed() && !screen.empty());
        QCOMPARE(screen.title(), "Repaso");
        QCOMPARE(screen.totalAttempts(), "2");
        QCOMPARE(screen.passedCount(), "1");
        QCOMPARE(screen.averageScore(), "62.5");
        QCOMPARE(screen.backLink(), "/organizations/o1/seminary/romanos");
        QCOMPARE(screen.attempts()->count(), 2);
        // In the service's order; the badge follows `passed`.
        const auto first = screen.attempts()->at<QuizAttemptRow>(0);
        // A null user shows the fallback name "Estudiante".
        QCOMPARE(first.studentName, "Estudiante");
        // Start times are shown in local time as day/month/year with a 12-hour clock and "p.m.".
        QCOMPARE(first.started, "16/12/2026, 2:05:09 p.m.");
        // Score as total/max followed by the percentage.
        QCOMPARE(first.score, "5/8 (62.5%)");
        // The badge follows passed, not the score: 62.5 passes here and fails in the second row.
        QVERIFY(first.passed);
        const auto second = screen.attempts()->at<QuizAttemptRow>(1);
        QCOMPARE(second.studentName, "Miguel Torres");
        QVERIFY(!second.passed);

        // A null data answer puts the screen in its empty state with no rows.
        m_service.on(
            "GET", "/api/organizations/o1/quizzes/z1/results", {FakeService::json(200, "{\"data\":null}")});
        // Clearing the id and setting it again starts a new load against the re-scripted route.
        screen.setQuizId("");
        screen.setQuizId("z1");
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 20000);
        QVERIFY(screen.empty());
        QCOMPARE(screen.attempts()->count(), 0);

        // A 500 answer marks the screen failed.
        m_service.on("GET", "/api/organizations/o1/quizzes/z1/results", {FakeService::json(500, "{}")});
        screen.setQuizId("");
        screen.setQuizId("z1");
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 20000);
        QVERIFY(screen.failed());
        m_service.clear();
    }
};

// QTEST_MAIN creates the application object and runs the test slots with the event loop the player
// and service need.
QTEST_MAIN(TestQuiz)
#include "tst_quiz.moc"
