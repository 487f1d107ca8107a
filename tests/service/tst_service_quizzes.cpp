// Quizzes as students and authors meet them: what each role sees of a quiz (never the correct
// answers below the authoring roles), grading of each kind of question, scores and passing,
// refused submissions, whose attempts the results list, and a passed quiz completing its lesson;
// over quizzes made here in the church and the demo quizzes.
#include "ServiceTestBase.h"

#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "core/ApiResponse.h"
#include "db/Database.h"
#include "seed/SeedContext.h"
#include "seminary/Courses.h"
#include "seminary/Quizzes.h"
#include "seminary/SeminaryModule.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QByteArray quizPath(const QString &organizationId, const QString &quizId)
{
    return "/api/organizations/" + organizationId.toUtf8() + "/quizzes/" + quizId.toUtf8();
}

QString demoLesson(const QString &course, int index)
{
    const QString courseId = SeedContext::id(u"course/seminario/"_s + course);
    return SeedContext::id(u"lesson/%1/%2"_s.arg(courseId).arg(index));
}

QString demoQuiz(const QString &course, int lessonIndex)
{
    return SeedContext::id(u"quiz/"_s + demoLesson(course, lessonIndex));
}

// Every key of a JSON value, at any depth.
void collectKeys(const QJsonValue &value, QStringList *keys)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            keys->append(it.key());
            collectKeys(it.value(), keys);
        }
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectKeys(item, keys);
    }
}

QJsonObject answer(const QString &questionId, const QString &text)
{
    return {{u"questionId"_s, questionId}, {u"answer"_s, text}};
}

QString iso(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// "first last percentage passed" of an attempt, "null ..." when its account is gone.
QString attemptLine(const QJsonValue &attempt)
{
    const QJsonValue user = attempt[u"user"_s];
    const QString who
        = user.isNull() ? u"null"_s : user[u"firstName"_s].toString() + u' ' + user[u"lastName"_s].toString();
    return u"%1 %2 %3"_s.arg(who)
        .arg(attempt[u"percentage"_s].toDouble())
        .arg(attempt[u"passed"_s].toBool() ? u"true"_s : u"false"_s);
}

} // namespace

class TestServiceQuizzes : public ServiceTestBase
{
    Q_OBJECT

private:
    struct Question
    {
        QString type = u"short_answer"_s;
        QString answer = u"si"_s;
        int points = 1;
        QStringList options = {};
        QString explanation = {};
    };

    QString m_church;
    const QString m_course = u"curso-cuestionarios"_s;
    const QString m_draftCourse = u"curso-cuestionarios-borrador"_s;
    int m_made = 0;
    // Made in initTestCase: refused submissions go to the first, the results come from the second.
    QString m_refusalQuiz;
    QString m_resultsQuiz;
    QString m_deletedUser;
    QList<qint64> m_resultTimes;

    void makeCourse(const QString &id, const QString &status)
    {
        Courses store(m_service->core().database());
        store.insertCourse(
            {id, m_church, id, u"Curso "_s + id, {}, {}, status, SeedContext::userId(u"admin"_s)},
            m_service->now());
        store.insertModule({id + u"-modulo"_s, id, 0, u"Módulo"_s, {}}, m_service->now());
    }

    QString makeLesson(const QString &course, const QString &type = u"quiz"_s)
    {
        const QString id = u"leccion-%1"_s.arg(++m_made);
        Courses(m_service->core().database())
            .insertLesson({.id = id,
                              .courseId = course,
                              .moduleId = course + u"-modulo"_s,
                              .sortOrder = m_made,
                              .title = u"Lección "_s + id,
                              .type = type,
                              .videoDuration = type == u"video" ? std::optional(100) : std::nullopt},
                m_service->now());
        return id;
    }

    // A quiz in a new quiz lesson of `course` (the published one by default); its questions are
    // "<quiz id>-q<index>", stored in reverse so that only `sortOrder` puts them in order.
    QString makeQuiz(const QList<Question> &questions, int passingScore = 70,
        const QString &status = u"published"_s, const QString &course = {}, QString *lessonId = nullptr)
    {
        const QString lesson = makeLesson(course.isEmpty() ? m_course : course);
        if (lessonId)
            *lessonId = lesson;
        const QString id = u"cuestionario-%1"_s.arg(++m_made);
        Quizzes store(m_service->core().database());
        store.insert({.id = id,
                         .organizationId = m_church,
                         .lessonId = lesson,
                         .title = u"Cuestionario "_s + id,
                         .status = status,
                         .passingScore = passingScore},
            m_service->now());
        for (qsizetype i = questions.size() - 1; i >= 0; --i) {
            const Question &question = questions.at(i);
            store.insertQuestion({.id = u"%1-q%2"_s.arg(id).arg(i),
                                     .quizId = id,
                                     .type = question.type,
                                     .question = u"Pregunta %1"_s.arg(i + 1),
                                     .options = question.options,
                                     .answer = question.answer,
                                     .explanation = question.explanation,
                                     .points = question.points,
                                     .sortOrder = int(i)},
                m_service->now());
        }
        return id;
    }

    ServiceFixture::Reply submit(const QString &quizId, const QJsonArray &answers, const QByteArray &token)
    {
        return call(
            "POST", quizPath(m_church, quizId) + "/attempts", token, QJsonObject {{u"answers"_s, answers}});
    }

    qint64 attemptCount()
    {
        return m_service->core().database().scalar(u"SELECT COUNT(*) FROM quiz_attempts"_s).toLongLong();
    }

    // A new account, a member of the church; its id.
    QString freshMember()
    {
        UserRecord user;
        user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        user.email = u"alumna-%1@ejemplo.org"_s.arg(++m_made);
        user.firstName = u"Rut"_s;
        user.lastName = u"Salas"_s;
        user.role = u"user"_s;
        m_service->core().context().users.insert(user, "sin-contraseña", m_service->now());
        m_service->core().database().exec(u"INSERT INTO organization_members (organization_id, user_id, role,"
                                          " joined_at) VALUES (?, ?, 'member', ?)"_s,
            {m_church, user.id, m_service->now()});
        return user.id;
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { stopService(); }
    void whatEachRoleSees_data();
    void whatEachRoleSees();
    void quizRecord();
    void grading_data();
    void grading();
    void scores_data();
    void scores();
    void gradedAttempt();
    void refusedSubmissions_data();
    void refusedSubmissions();
    void results_data();
    void results();
    void passingCompletesTheLesson();
    void demoQuizzes();
};

void TestServiceQuizzes::initTestCase()
{
    QVERIFY(startService());
    m_church = SeedContext::organizationId(u"iglesia"_s);
    makeCourse(m_course, u"published"_s);
    makeCourse(m_draftCourse, u"draft"_s);
    m_refusalQuiz = makeQuiz({{}, {}});

    // Three questions of a point each, 50 % to pass: Miguel 2 then 0 right, Sofía 3, and an
    // account deleted after answering 1, a minute apart each.
    m_resultsQuiz = makeQuiz({{}, {}, {}}, 50);
    const auto answers = [this](int right) {
        QJsonArray list;
        for (int i = 0; i < 3; ++i)
            list.append(answer(u"%1-q%2"_s.arg(m_resultsQuiz).arg(i), i < right ? u"si"_s : u"no"_s));
        return list;
    };
    const QByteArray miguel = tokenFor(u"member"_s);
    m_deletedUser = freshMember();
    const QByteArray deleted
        = m_service->core().context().tokens.startSession(m_deletedUser).accessToken.toUtf8();
    for (const auto &[token, right] : QList<QPair<QByteArray, int>> {
             {miguel, 2}, {miguel, 0}, {tokenFor(u"contributor"_s), 3}, {deleted, 1}}) {
        m_resultTimes.append(m_service->now());
        QCOMPARE(submit(m_resultsQuiz, answers(right), token).status, 201);
        m_service->advance(Minute);
    }
    m_service->core().database().exec(u"DELETE FROM users WHERE id = ?"_s, {m_deletedUser});
}

void TestServiceQuizzes::whatEachRoleSees_data()
{
    QTest::addColumn<QString>("caller");
    // The quiz's status, and whether its course is a draft.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("draftCourse");
    // Asked for in the seminary's address instead of the church's.
    QTest::addColumn<bool>("elsewhere");
    // 200 when the caller may see it, else 404; whether the correct answers come with it.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("withAnswers");
    QTest::newRow("viewer, published") << u"viewer"_s << u"published"_s << false << false << 200 << false;
    QTest::newRow("member, published") << u"member"_s << u"published"_s << false << false << 200 << false;
    QTest::newRow("contributor, published")
        << u"contributor"_s << u"published"_s << false << false << 200 << true;
    QTest::newRow("manager, published") << u"manager"_s << u"published"_s << false << false << 200 << true;
    QTest::newRow("admin, published") << u"admin"_s << u"published"_s << false << false << 200 << true;
    QTest::newRow("viewer, draft") << u"viewer"_s << u"draft"_s << false << false << 404 << false;
    QTest::newRow("member, draft") << u"member"_s << u"draft"_s << false << false << 404 << false;
    QTest::newRow("member, archived") << u"member"_s << u"archived"_s << false << false << 404 << false;
    QTest::newRow("contributor, draft") << u"contributor"_s << u"draft"_s << false << false << 200 << true;
    QTest::newRow("contributor, archived")
        << u"contributor"_s << u"archived"_s << false << false << 200 << true;
    QTest::newRow("member, published quiz of a draft course")
        << u"member"_s << u"published"_s << true << false << 404 << false;
    QTest::newRow("contributor, draft course")
        << u"contributor"_s << u"published"_s << true << false << 200 << true;
    // Laura is an admin of both.
    QTest::newRow("admin, another organization's quiz")
        << u"admin"_s << u"published"_s << false << true << 404 << false;
}

void TestServiceQuizzes::whatEachRoleSees()
{
    QFETCH(QString, caller);
    QFETCH(QString, status);
    QFETCH(bool, draftCourse);
    QFETCH(bool, elsewhere);
    QFETCH(int, answer);
    QFETCH(bool, withAnswers);
    const QString quiz
        = makeQuiz({{.type = u"multiple_choice"_s,
                        .answer = u"Roma"_s,
                        .options = {u"Corinto"_s, u"Roma"_s},
                        .explanation = u"Romanos 1:7"_s},
                       {.type = u"true_false"_s, .answer = u"true"_s}, {.explanation = u"Así es"_s}},
            70, status, draftCourse ? m_draftCourse : QString());
    const QString organization = elsewhere ? SeedContext::organizationId(u"seminario"_s) : m_church;
    const QByteArray token = tokenFor(caller);

    const auto reply = call("GET", quizPath(organization, quiz), token);
    QCOMPARE(reply.status, answer);
    const auto results = call("GET", quizPath(organization, quiz) + "/results", token);
    QCOMPARE(results.status, answer);
    // Submitting: the same quizzes, for a member and above.
    const auto attempt = call("POST", quizPath(organization, quiz) + "/attempts", token,
        QJsonObject {{u"answers"_s, QJsonArray {}}});
    QCOMPARE(attempt.status, caller == u"viewer" ? 403 : answer == 200 ? 201 : 404);
    if (answer == 404) {
        QCOMPARE(reply.error(), SeminaryModule::quizNotFound);
        QCOMPARE(results.error(), SeminaryModule::quizNotFound);
        QCOMPARE(attempt.error(), caller == u"viewer" ? ApiErrors::forbidden : SeminaryModule::quizNotFound);
        return;
    }
    QStringList keys;
    collectKeys(QJsonDocument::fromJson(reply.body).object(), &keys);
    QCOMPARE(keys.contains(u"answer"_s), withAnswers);
    QCOMPARE(keys.contains(u"explanation"_s), withAnswers);
    QCOMPARE(reply.data().value(u"questions"_s).toArray().size(), 3);
}

void TestServiceQuizzes::quizRecord()
{
    const QString quiz = makeQuiz(
        {{.type = u"multiple_choice"_s,
             .answer = u"Roma"_s,
             .points = 2,
             .options = {u"Corinto"_s, u"Roma"_s, u"Éfeso"_s},
             .explanation = u"Romanos 1:7"_s},
            {.type = u"true_false"_s, .answer = u"false"_s, .points = 100}, {.answer = u"Pablo"_s}},
        80);
    Database &db = m_service->core().database();
    db.exec(u"UPDATE quizzes SET description = 'Repaso breve', time_limit = 12 WHERE id = ?"_s, {quiz});
    const QJsonObject authored = call("GET", quizPath(m_church, quiz), tokenFor(u"contributor"_s)).data();
    const QJsonObject expected {{u"id"_s, quiz}, {u"title"_s, u"Cuestionario "_s + quiz},
        {u"description"_s, u"Repaso breve"_s}, {u"status"_s, u"published"_s}, {u"passingScore"_s, 80},
        {u"timeLimit"_s, 12},
        {u"questions"_s,
            QJsonArray {QJsonObject {{u"id"_s, quiz + u"-q0"_s}, {u"type"_s, u"multiple_choice"_s},
                            {u"question"_s, u"Pregunta 1"_s},
                            {u"options"_s, QJsonArray {u"Corinto"_s, u"Roma"_s, u"Éfeso"_s}},
                            {u"points"_s, 2}, {u"answer"_s, u"Roma"_s}, {u"explanation"_s, u"Romanos 1:7"_s}},
                QJsonObject {{u"id"_s, quiz + u"-q1"_s}, {u"type"_s, u"true_false"_s},
                    {u"question"_s, u"Pregunta 2"_s}, {u"points"_s, 100}, {u"answer"_s, u"false"_s},
                    {u"explanation"_s, QJsonValue::Null}},
                QJsonObject {{u"id"_s, quiz + u"-q2"_s}, {u"type"_s, u"short_answer"_s},
                    {u"question"_s, u"Pregunta 3"_s}, {u"points"_s, 1}, {u"answer"_s, u"Pablo"_s},
                    {u"explanation"_s, QJsonValue::Null}}}}};
    QCOMPARE(authored, expected);

    // A student's copy is the same without the two keys; no description or time limit is null.
    db.exec(u"UPDATE quizzes SET description = NULL, time_limit = NULL WHERE id = ?"_s, {quiz});
    QJsonObject student = expected;
    student.insert(u"description"_s, QJsonValue::Null);
    student.insert(u"timeLimit"_s, QJsonValue::Null);
    QJsonArray questions;
    for (const QJsonValue &question : expected.value(u"questions"_s).toArray()) {
        QJsonObject bare = question.toObject();
        bare.remove(u"answer"_s);
        bare.remove(u"explanation"_s);
        questions.append(bare);
    }
    student.insert(u"questions"_s, questions);
    QCOMPARE(call("GET", quizPath(m_church, quiz), tokenFor(u"member"_s)).data(), student);
}

void TestServiceQuizzes::grading_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("correct");
    const QString choice = u"multiple_choice"_s;
    QTest::newRow("choice: the option's text") << choice << u"Roma"_s << u"Roma"_s << true;
    QTest::newRow("choice: another option") << choice << u"Roma"_s << u"Corinto"_s << false;
    QTest::newRow("choice: another case") << choice << u"Roma"_s << u"roma"_s << false;
    QTest::newRow("choice: a blank more") << choice << u"Roma"_s << u"Roma "_s << false;
    QTest::newRow("choice: without its accent") << choice << u"Éfeso"_s << u"Efeso"_s << false;
    QTest::newRow("choice: empty") << choice << u"Roma"_s << QString() << false;
    const QString trueFalse = u"true_false"_s;
    QTest::newRow("true: true") << trueFalse << u"true"_s << u"true"_s << true;
    QTest::newRow("false: false") << trueFalse << u"false"_s << u"false"_s << true;
    QTest::newRow("true: false") << trueFalse << u"true"_s << u"false"_s << false;
    QTest::newRow("false: true") << trueFalse << u"false"_s << u"true"_s << false;
    QTest::newRow("true: True") << trueFalse << u"true"_s << u"True"_s << false;
    QTest::newRow("true: the label") << trueFalse << u"true"_s << u"Verdadero"_s << false;
    const QString shortAnswer = u"short_answer"_s;
    QTest::newRow("short: as stored") << shortAnswer << u"Pablo"_s << u"Pablo"_s << true;
    QTest::newRow("short: another case") << shortAnswer << u"Pablo"_s << u"pABLO"_s << true;
    QTest::newRow("short: blanks around") << shortAnswer << u"Pablo"_s << u"  Pablo \n"_s << true;
    QTest::newRow("short: runs of blanks") << shortAnswer << u"San  Pablo"_s << u"san\t pablo"_s << true;
    QTest::newRow("short: accents left out") << shortAnswer << u"Génesis"_s << u"genesis"_s << true;
    QTest::newRow("short: accents added") << shortAnswer << u"Genesis"_s << u"GÉNESIS"_s << true;
    QTest::newRow("short: decomposed accents") << shortAnswer << u"Génesis"_s << u"Ge\u0301nesis"_s << true;
    QTest::newRow("short: ñ as n") << shortAnswer << u"España"_s << u"espana"_s << true;
    QTest::newRow("short: another word") << shortAnswer << u"Pablo"_s << u"Pedro"_s << false;
    QTest::newRow("short: a blank inside") << shortAnswer << u"Pablo"_s << u"Pa blo"_s << false;
    QTest::newRow("short: a letter more") << shortAnswer << u"Pablo"_s << u"Pabloo"_s << false;
    QTest::newRow("short: empty") << shortAnswer << u"Pablo"_s << QString() << false;
}

void TestServiceQuizzes::grading()
{
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QFETCH(QString, given);
    QFETCH(bool, correct);
    const QString quiz = makeQuiz({{.type = type,
        .answer = expected,
        .points = 3,
        .options = type == u"multiple_choice" ? QStringList {u"Corinto"_s, expected} : QStringList {}}});
    const auto reply = submit(quiz, {answer(quiz + u"-q0"_s, given)}, tokenFor(u"member"_s));
    QCOMPARE(reply.status, 201);
    const QJsonObject graded = reply.data();
    QCOMPARE(graded[u"answers"_s][0][u"isCorrect"_s].toBool(), correct);
    // The answer is kept as sent.
    QCOMPARE(graded[u"answers"_s][0][u"answer"_s].toString(), given);
    QCOMPARE(graded[u"totalScore"_s].toInt(), correct ? 3 : 0);
}

void TestServiceQuizzes::scores_data()
{
    QTest::addColumn<QList<int>>("points");
    // One mark per question: '+' answered right, '-' wrong, '.' left unanswered.
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("passingScore");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("max");
    QTest::addColumn<double>("percentage");
    QTest::addColumn<bool>("passed");
    QTest::newRow("2 of 3, two decimals") << QList {1, 1, 1} << u"++-"_s << 70 << 2 << 3 << 66.67 << false;
    QTest::newRow("66.67 passes 66") << QList {1, 1, 1} << u"++-"_s << 66 << 2 << 3 << 66.67 << true;
    QTest::newRow("66.67 misses 67") << QList {1, 1, 1} << u"++-"_s << 67 << 2 << 3 << 66.67 << false;
    QTest::newRow("exactly the passing score")
        << QList {1, 1, 1, 1} << u"+++-"_s << 75 << 3 << 4 << 75.0 << true;
    QTest::newRow("1 of 32 rounds half up") << QList {1, 31} << u"+-"_s << 3 << 1 << 32 << 3.13 << true;
    QTest::newRow("5 of 6 rounds down") << QList {5, 1} << u"+-"_s << 84 << 5 << 6 << 83.33 << false;
    QTest::newRow("points weigh, unanswered count")
        << QList {2, 1, 3} << u"+.-"_s << 30 << 2 << 6 << 33.33 << true;
    QTest::newRow("all right, 100 to pass") << QList {1, 2} << u"++"_s << 100 << 3 << 3 << 100.0 << true;
    QTest::newRow("nothing answered") << QList {1, 1} << u".."_s << 70 << 0 << 2 << 0.0 << false;
    QTest::newRow("no questions") << QList<int> {} << QString() << 70 << 0 << 0 << 0.0 << false;
}

void TestServiceQuizzes::scores()
{
    QFETCH(QList<int>, points);
    QFETCH(QString, marks);
    QFETCH(int, passingScore);
    QList<Question> questions;
    for (int p : points)
        questions.append(Question {.points = p});
    const QString quiz = makeQuiz(questions, passingScore);
    QJsonArray answers;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        if (marks.at(i) != u'.')
            answers.append(answer(u"%1-q%2"_s.arg(quiz).arg(i), marks.at(i) == u'+' ? u"si"_s : u"no"_s));
    }
    const auto reply = submit(quiz, answers, tokenFor(u"member"_s));
    QCOMPARE(reply.status, 201);
    const QJsonObject graded = reply.data();
    QTEST(graded[u"totalScore"_s].toInt(), "total");
    QTEST(graded[u"maxScore"_s].toInt(), "max");
    QTEST(graded[u"percentage"_s].toDouble(), "percentage");
    QTEST(graded[u"passed"_s].toBool(), "passed");
    // The results keep the same figures.
    const QJsonObject listed = call("GET", quizPath(m_church, quiz) + "/results", tokenFor(u"member"_s))
                                   .data()[u"attempts"_s][0]
                                   .toObject();
    for (const QString &key : {u"totalScore"_s, u"maxScore"_s, u"percentage"_s, u"passed"_s})
        QCOMPARE(listed.value(key), graded.value(key));
}

void TestServiceQuizzes::gradedAttempt()
{
    const QString quiz = makeQuiz(
        {{.explanation = u"Primera"_s}, {}, {.answer = u"Pablo"_s, .explanation = u"Gálatas 1:1"_s}});
    // Sent as the client sends them: in the order first answered (third, then first); the
    // second question left out.
    const auto reply = submit(
        quiz, {answer(quiz + u"-q2"_s, u"Pedro"_s), answer(quiz + u"-q0"_s, u"si"_s)}, tokenFor(u"member"_s));
    QCOMPARE(reply.status, 201);
    QJsonObject graded = reply.data();
    const QString id = graded.take(u"id"_s).toString();
    QVERIFY(!id.isEmpty());
    QCOMPARE(graded,
        (QJsonObject {{u"percentage"_s, 33.33}, {u"passed"_s, false}, {u"totalScore"_s, 1},
            {u"maxScore"_s, 3},
            {u"answers"_s,
                QJsonArray {QJsonObject {{u"questionId"_s, quiz + u"-q2"_s}, {u"answer"_s, u"Pedro"_s},
                                {u"isCorrect"_s, false}, {u"feedback"_s, u"Gálatas 1:1"_s}},
                    QJsonObject {{u"questionId"_s, quiz + u"-q0"_s}, {u"answer"_s, u"si"_s},
                        {u"isCorrect"_s, true}, {u"feedback"_s, u"Primera"_s}}}}}));
    // Kept as a new attempt each time, started now by the service's clock.
    m_service->advance(Minute);
    const auto again = submit(quiz, {}, tokenFor(u"member"_s));
    QCOMPARE(again.status, 201);
    QVERIFY(again.data()[u"id"_s].toString() != id);
    const QJsonArray attempts = call("GET", quizPath(m_church, quiz) + "/results", tokenFor(u"member"_s))
                                    .data()[u"attempts"_s]
                                    .toArray();
    QCOMPARE(attempts.size(), 2);
    QCOMPARE(attempts[1][u"id"_s].toString(), id);
    QCOMPARE(attempts[1][u"startedAt"_s].toString(), iso(m_service->now() - Minute));
    QCOMPARE(attempts[0][u"startedAt"_s].toString(), iso(m_service->now()));
    QVERIFY(attempts[0][u"startedAt"_s].toString().endsWith(u'Z'));
    // The answers are stored graded, in the order sent.
    QSqlQuery stored = m_service->core().database().exec(
        u"SELECT question_id, answer, is_correct, feedback FROM quiz_attempt_answers WHERE attempt_id = ?"
        " ORDER BY position"_s,
        {id});
    QStringList rows;
    while (stored.next())
        rows.append(
            u"%1 %2 %3 %4"_s.arg(stored.value(0).toString().section(u'-', -1), stored.value(1).toString())
                .arg(stored.value(2).toInt())
                .arg(stored.value(3).toString()));
    QCOMPARE(rows, (QStringList {u"q2 Pedro 0 Gálatas 1:1"_s, u"q0 si 1 Primera"_s}));
}

void TestServiceQuizzes::refusedSubmissions_data()
{
    QTest::addColumn<QString>("caller");
    // Which quiz: "own" (two short questions, q0 and q1), "draft", or "elsewhere" (the church's own
    // quiz in the seminary's address).
    QTest::addColumn<QString>("quiz");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    const QString q0 = m_refusalQuiz + u"-q0"_s;
    const QString q1 = m_refusalQuiz + u"-q1"_s;
    const auto body = [](const QJsonValue &answers) { return json({{u"answers"_s, answers}}); };
    const QString notAList = SeminaryModule::answersInvalid;
    const auto row = [&](const char *name, const QByteArray &sent, const QString &error) {
        QTest::newRow(name) << u"member"_s << u"own"_s << sent << 422 << error;
    };
    row("no answers", "{}", notAList);
    row("answers an object", body(QJsonObject {{q0, u"si"_s}}), notAList);
    row("answers a text", body(u"si"_s), notAList);
    row("answers null", body(QJsonValue::Null), notAList);
    row("a list for the body", "[]", notAList);
    row("an answer that is a text", body(QJsonArray {u"si"_s}), notAList);
    row("an answer that is a list", body(QJsonArray {QJsonArray {q0, u"si"_s}}), notAList);
    row("an answer after a good one that is null", body(QJsonArray {answer(q0, u"si"_s), QJsonValue::Null}),
        notAList);
    row("no question id", body(QJsonArray {QJsonObject {{u"answer"_s, u"si"_s}}}),
        SeminaryModule::answerQuestionInvalid);
    row("a number for the question id",
        body(QJsonArray {QJsonObject {{u"questionId"_s, 1}, {u"answer"_s, u"si"_s}}}),
        SeminaryModule::answerQuestionInvalid);
    row("an empty question id", body(QJsonArray {answer(QString(), u"si"_s)}),
        SeminaryModule::answerQuestionInvalid);
    row("no answer", body(QJsonArray {QJsonObject {{u"questionId"_s, q0}}}),
        SeminaryModule::answerTextInvalid);
    row("a number for the answer", body(QJsonArray {QJsonObject {{u"questionId"_s, q0}, {u"answer"_s, 1}}}),
        SeminaryModule::answerTextInvalid);
    row("a boolean for the answer",
        body(QJsonArray {QJsonObject {{u"questionId"_s, q0}, {u"answer"_s, true}}}),
        SeminaryModule::answerTextInvalid);
    row("a null answer",
        body(QJsonArray {QJsonObject {{u"questionId"_s, q0}, {u"answer"_s, QJsonValue::Null}}}),
        SeminaryModule::answerTextInvalid);
    row("an unknown question", body(QJsonArray {answer(u"ninguna"_s, u"si"_s)}),
        SeminaryModule::answerNotInQuiz);
    row("a question of another quiz", body(QJsonArray {answer(m_resultsQuiz + u"-q0"_s, u"si"_s)}),
        SeminaryModule::answerNotInQuiz);
    row("the same question twice",
        body(QJsonArray {answer(q0, u"si"_s), answer(q1, u"no"_s), answer(q0, u"no"_s)}),
        SeminaryModule::answerRepeated);
    row("2001 characters", body(QJsonArray {answer(q1, QString(2001, u'a'))}), SeminaryModule::answerTooLong);
    QTest::newRow("2000 characters") << u"member"_s << u"own"_s
                                     << body(QJsonArray {answer(q1, QString(2000, u'a'))}) << 201
                                     << QString();
    QTest::newRow("no answer at all") << u"member"_s << u"own"_s << body(QJsonArray {}) << 201 << QString();
    QTest::newRow("an empty answer") << u"member"_s << u"own"_s << body(QJsonArray {answer(q0, QString())})
                                     << 201 << QString();
    QTest::newRow("a viewer") << u"viewer"_s << u"own"_s << body(QJsonArray {}) << 403
                              << ApiErrors::forbidden;
    QTest::newRow("a draft quiz") << u"member"_s << u"draft"_s << body(QJsonArray {}) << 404
                                  << SeminaryModule::quizNotFound;
    QTest::newRow("another organization's quiz")
        << u"admin"_s << u"elsewhere"_s << body(QJsonArray {}) << 404 << SeminaryModule::quizNotFound;
}

void TestServiceQuizzes::refusedSubmissions()
{
    QFETCH(QString, caller);
    QFETCH(QString, quiz);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    QString id = m_refusalQuiz;
    QString organization = m_church;
    if (quiz == u"draft")
        id = makeQuiz({{}}, 70, u"draft"_s);
    else if (quiz == u"elsewhere")
        organization = SeedContext::organizationId(u"seminario"_s);
    const qint64 before = attemptCount();
    const auto reply = call("POST", quizPath(organization, id) + "/attempts", tokenFor(caller), body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    QCOMPARE(attemptCount(), before + (status == 201 ? 1 : 0));
}

void TestServiceQuizzes::results_data()
{
    QTest::addColumn<QString>("caller");
    // Newest first.
    QTest::addColumn<QStringList>("attempts");
    // totalAttempts, passedCount, averageScore.
    QTest::addColumn<QString>("stats");
    const QStringList everyone {u"null 33.33 false"_s, u"Sofía Herrera 100 true"_s,
        u"Miguel Torres 0 false"_s, u"Miguel Torres 66.67 true"_s};
    QTest::newRow("a viewer has none") << u"viewer"_s << QStringList {} << u"0 0 0"_s;
    // (66.67 + 0) / 2 = 33.335: two decimals.
    QTest::newRow("a member, their own")
        << u"member"_s << QStringList {u"Miguel Torres 0 false"_s, u"Miguel Torres 66.67 true"_s}
        << u"2 1 33.34"_s;
    QTest::newRow("a contributor, everyone's") << u"contributor"_s << everyone << u"4 2 50"_s;
    QTest::newRow("an admin, everyone's") << u"admin"_s << everyone << u"4 2 50"_s;
}

void TestServiceQuizzes::results()
{
    QFETCH(QString, caller);
    QFETCH(QStringList, attempts);
    QFETCH(QString, stats);
    const auto reply = call("GET", quizPath(m_church, m_resultsQuiz) + "/results", tokenFor(caller));
    QCOMPARE(reply.status, 200);
    const QJsonObject data = reply.data();
    QCOMPARE(data.keys(), (QStringList {u"attempts"_s, u"quiz"_s, u"stats"_s}));
    QCOMPARE(data[u"quiz"_s].toObject(),
        (QJsonObject {{u"id"_s, m_resultsQuiz}, {u"title"_s, u"Cuestionario "_s + m_resultsQuiz}}));
    const QJsonObject figures = data[u"stats"_s].toObject();
    QCOMPARE(figures.keys(), (QStringList {u"averageScore"_s, u"passedCount"_s, u"totalAttempts"_s}));
    QCOMPARE(u"%1 %2 %3"_s.arg(figures[u"totalAttempts"_s].toInt())
                 .arg(figures[u"passedCount"_s].toInt())
                 .arg(figures[u"averageScore"_s].toDouble()),
        stats);
    QStringList lines;
    const QJsonArray listed = data[u"attempts"_s].toArray();
    for (const QJsonValue &attempt : listed)
        lines.append(attemptLine(attempt));
    QCOMPARE(lines, attempts);
    if (listed.isEmpty())
        return;
    // The oldest is Miguel's first, with his record and the moment it was sent.
    const QJsonObject first = listed.last().toObject();
    QCOMPARE(first.keys(),
        (QStringList {u"id"_s, u"maxScore"_s, u"passed"_s, u"percentage"_s, u"startedAt"_s, u"totalScore"_s,
            u"user"_s}));
    QCOMPARE(first[u"user"_s].toObject(),
        (QJsonObject {{u"id"_s, SeedContext::userId(u"member"_s)}, {u"firstName"_s, u"Miguel"_s},
            {u"lastName"_s, u"Torres"_s}}));
    QCOMPARE(first[u"startedAt"_s].toString(), iso(m_resultTimes.first()));
    QCOMPARE(first[u"totalScore"_s].toInt(), 2);
    QCOMPARE(first[u"maxScore"_s].toInt(), 3);
}

void TestServiceQuizzes::passingCompletesTheLesson()
{
    // A course of its own: a video lesson and the quiz's lesson, both counting.
    const QString course = u"curso-progreso-cuestionario"_s;
    makeCourse(course, u"published"_s);
    makeLesson(course, u"video"_s);
    QString lesson;
    const QString quiz = makeQuiz({{}, {}}, 50, u"published"_s, course, &lesson);
    const QByteArray miguel = tokenFor(u"member"_s);
    const auto progress = [&] {
        const auto list = call("GET", "/api/organizations/" + m_church.toUtf8() + "/courses", miguel);
        for (const QJsonValue &summary : list.json().value(u"data"_s).toArray()) {
            if (summary[u"id"_s] == course)
                return u"%1/%2 %3"_s.arg(summary[u"progress"_s][u"completedLessons"_s].toInt())
                    .arg(summary[u"progress"_s][u"totalLessons"_s].toInt())
                    .arg(summary[u"progress"_s][u"percentage"_s].toDouble());
        }
        return QString();
    };
    const auto record = [&] {
        return call("GET",
            "/api/organizations/" + m_church.toUtf8() + "/lessons/" + lesson.toUtf8() + "/progress", miguel)
            .data();
    };
    const QString q0 = quiz + u"-q0"_s;
    QCOMPARE(progress(), u"0/2 0"_s);
    // Failing (0 of 2) leaves it as it was.
    QCOMPARE(submit(quiz, {answer(q0, u"no"_s)}, miguel).data()[u"passed"_s].toBool(), false);
    QCOMPARE(progress(), u"0/2 0"_s);
    QCOMPARE(record()[u"status"_s].toString(), u"not_started"_s);
    // Someone else passing changes nothing of Miguel's.
    QCOMPARE(
        submit(quiz, {answer(q0, u"si"_s)}, tokenFor(u"contributor"_s)).data()[u"passed"_s].toBool(), true);
    QCOMPARE(progress(), u"0/2 0"_s);
    // Passing (1 of 2 is 50 %) completes the lesson, at that moment.
    m_service->advance(Minute);
    const qint64 passedAt = m_service->now();
    QCOMPARE(submit(quiz, {answer(q0, u"si"_s)}, miguel).data()[u"passed"_s].toBool(), true);
    QCOMPARE(progress(), u"1/2 50"_s);
    QCOMPARE(record()[u"status"_s].toString(), u"completed"_s);
    QCOMPARE(record()[u"completedAt"_s].toString(), iso(passedAt));
    // Failing or passing later keeps it completed when it first was.
    m_service->advance(Minute);
    submit(quiz, {}, miguel);
    submit(quiz, {answer(q0, u"si"_s)}, miguel);
    QCOMPARE(progress(), u"1/2 50"_s);
    QCOMPARE(record()[u"completedAt"_s].toString(), iso(passedAt));
}

void TestServiceQuizzes::demoQuizzes()
{
    const QString seminary = SeedContext::organizationId(u"seminario"_s);
    const QString cartas = demoQuiz(u"cartas-de-pablo"_s, 6);
    // The lesson's quiz the course screen finds.
    QCOMPARE(cartas, SeedContext::id(u"quiz/9f8c2048-3264-59dc-bc0f-ade6a30cbf11"_s));
    const auto shape = [](const QJsonObject &quiz) {
        QStringList questions;
        for (const QJsonValue &question : quiz[u"questions"_s].toArray())
            questions.append(u"%1 %2 %3"_s.arg(question[u"type"_s].toString())
                                 .arg(question[u"points"_s].toInt())
                                 .arg(question[u"answer"_s].toString()));
        return u"%1 %2 %3 | %4"_s.arg(quiz[u"title"_s].toString())
            .arg(quiz[u"passingScore"_s].toInt())
            .arg(quiz[u"timeLimit"_s].isNull() ? u"-"_s : QString::number(quiz[u"timeLimit"_s].toInt()))
            .arg(questions.join(u", "_s));
    };
    const QByteArray sofia = tokenFor(u"contributor"_s);
    QCOMPARE(shape(call("GET", quizPath(seminary, cartas), sofia).data()),
        u"Evaluación del módulo 2 70 5 | multiple_choice 1 Roma, true_false 1 true, short_answer 2 Pablo, "
        "multiple_choice 2 Por la fe, true_false 1 false"_s);
    QCOMPARE(shape(call("GET", quizPath(seminary, demoQuiz(u"teologia-basica"_s, 2)), sofia).data()),
        u"Repaso 70 - | true_false 1 true, multiple_choice 1 Tres, short_answer 2 Génesis"_s);
    // Miguel sees the quiz without its answers.
    const QJsonObject forMiguel = call("GET", quizPath(seminary, cartas), tokenFor(u"member"_s)).data();
    QCOMPARE(forMiguel[u"questions"_s][0][u"options"_s].toArray(),
        (QJsonArray {u"Corinto"_s, u"Roma"_s, u"Éfeso"_s, u"Antioquía"_s}));
    QVERIFY(!forMiguel[u"questions"_s][0].toObject().contains(u"answer"_s));

    // Miguel failed and then passed; Sofía passed at once.
    const auto lines = [&](const QByteArray &token) {
        const QJsonObject data = call("GET", quizPath(seminary, cartas) + "/results", token).data();
        QStringList list;
        for (const QJsonValue &attempt : data[u"attempts"_s].toArray())
            list.append(attemptLine(attempt));
        list.append(u"%1 %2 %3"_s.arg(data[u"stats"_s][u"totalAttempts"_s].toInt())
                        .arg(data[u"stats"_s][u"passedCount"_s].toInt())
                        .arg(data[u"stats"_s][u"averageScore"_s].toDouble()));
        return list;
    };
    QCOMPARE(lines(tokenFor(u"member"_s)),
        (QStringList {u"Miguel Torres 85.71 true"_s, u"Miguel Torres 42.86 false"_s, u"2 1 64.29"_s}));
    QCOMPARE(lines(sofia),
        (QStringList {u"Sofía Herrera 100 true"_s, u"Miguel Torres 85.71 true"_s,
            u"Miguel Torres 42.86 false"_s, u"3 2 76.19"_s}));
    // Sofía's pass is her one completed lesson of the course.
    const auto list
        = call("GET", "/api/organizations/" + seminary.toUtf8() + "/courses?enrolled=true", sofia);
    QString cartasProgress;
    for (const QJsonValue &summary : list.json().value(u"data"_s).toArray()) {
        if (summary[u"slug"_s] == u"cartas-de-pablo"_s)
            cartasProgress = u"%1/%2"_s.arg(summary[u"progress"_s][u"completedLessons"_s].toInt())
                                 .arg(summary[u"progress"_s][u"totalLessons"_s].toInt());
    }
    QCOMPARE(cartasProgress, u"1/7"_s);
}

QTEST_GUILESS_MAIN(TestServiceQuizzes)
#include "tst_service_quizzes.moc"
