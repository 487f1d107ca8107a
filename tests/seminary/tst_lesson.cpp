// The lesson viewer's rules: watched intervals over scripts of player events, the coverage bar,
// the kinds of video address; then the lesson screen's load sequence against a scripted service.
#include "ApiClient.h"
#include "AppModules.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "LessonController.h"
#include "OrganizationContext.h"
#include "VideoProgress.h"
#include "WatchedIntervals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace marevo::seminary;

namespace {

// Renders intervals as "[start,end]" tokens joined by single spaces, the notation the data tables
// use, so a failed QCOMPARE prints a readable list; an empty list gives an empty string.
QString text(const QList<WatchedInterval> &intervals)
{
    QStringList parts;
    for (const WatchedInterval &interval : intervals)
        parts << QStringLiteral("[%1,%2]").arg(interval.start).arg(interval.end);
    return parts.join(u' ');
}

// Turns the table notation back into intervals: each space-separated token loses its first and
// last characters (the brackets) and the rest is split on the comma, so "[3,8]" becomes {3, 8}.
// SkipEmptyParts makes an empty string give an empty list. Every token must hold two numbers.
QList<WatchedInterval> parse(const QString &list)
{
    QList<WatchedInterval> intervals;
    for (const QString &part : list.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList numbers = part.mid(1, part.size() - 2).split(u',');
        intervals.append({numbers.at(0).toInt(), numbers.at(1).toInt()});
    }
    return intervals;
}

// Body the fake service returns for the login route, with the tokens and a user, so the single
// sign-in in initTestCase succeeds.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";

// Course c1, slug "romanos", with one module of three lessons that loadSequence selects by id. l1
// is a video with a 60-second duration and no address, so its address must be fetched. l2 is a
// quiz whose HTML carries an event attribute, a script element and a verse reference inside
// emphasis, for the sanitising checks. l3 is a video whose address is a YouTube short link, so no
// address request is expected.
QByteArray courseDetail()
{
    const QJsonArray lessons {QJsonObject {{"id", "l1"}, {"title", "Video"}, {"type", "video"},
                                  {"videoProvider", "spaces"}, {"videoDuration", 60}},
        QJsonObject {{"id", "l2"}, {"title", "Quiz"}, {"type", "quiz"},
            {"content", "<p onclick=\"x()\">Lee <em>Juan 3:16</em><script>alert(1)</script></p>"}},
        QJsonObject {{"id", "l3"}, {"title", "YouTube"}, {"type", "video"}, {"videoProvider", "spaces"},
            {"videoUrl", "https://youtu.be/dQw4w9WgXcQ"}}};
    // Compact JSON inside the same "data" envelope that the other scripted answers use.
    return QJsonDocument(
        QJsonObject {{"data",
            QJsonObject {{"id", "c1"}, {"slug", "romanos"}, {"title", "Romanos"},
                {"modules", QJsonArray {QJsonObject {{"id", "m1"}, {"lessons", lessons}}}}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

// Pure functions and the recorder are tested first, with injected clocks and senders.
// LessonController is then driven through m_service, which initTestCase scripts and signs into
// once before any loadSequence row runs.
class TestLesson : public QObject
{
    Q_OBJECT

    FakeService m_service;

private slots:
    // ---- watched intervals

    void recorder_data()
    {
        // Each step is a verb and a position in seconds. "clock" sets the injected millisecond
        // clock instead. "tick" takes a third word, "playing" or anything else for paused. An
        // optional first step "initial ..." seeds the intervals.
        QTest::addColumn<QStringList>("script"); // "event position" or "clock ms"
        QTest::addColumn<QString>("recorded");
        // reports counts every ProgressReport the sender received; lastReport is the final
        // report's currentTime followed by its intervals.
        QTest::addColumn<int>("reports");
        QTest::addColumn<QString>("lastReport"); // "time | intervals"

        // Recorded positions are floored to whole seconds: play at 3.7 and pause at 9.2 give
        // [3,9], while the report keeps the raw 9.2 as currentTime.
        QTest::newRow("fractions floor")
            << QStringList {"play 3.7", "pause 9.2"} << "[3,9]" << 1 << "9.2 | [3,9]";
        QTest::newRow("pause within the same second")
            << QStringList {"play 5.2", "pause 5.7"} << "[5,5]" << 1 << "5.7 | [5,5]";
        QTest::newRow("no movement: nothing recorded, still reported")
            << QStringList {"play 4", "pause 4"} << "" << 1 << "4 | ";
        // A seek while playing restarts the open segment at the new position without recording the
        // old one, so the 0–60 span is lost.
        QTest::newRow("seek before any report loses what was watched")
            << QStringList {"play 0", "seek 60", "pause 70"} << "[60,70]" << 1 << "70 | [60,70]";
        // ended after a pause sends a second report even though it adds no interval.
        QTest::newRow("natural end: two reports, the second with nothing new")
            << QStringList {"play 50", "pause 60", "end 60"} << "[50,60]" << 2 << "60 | [50,60]";
        // The pause at clock 10000 reports; the tick at 15000 is only 5000 ms later, so it neither
        // reports nor closes a segment.
        QTest::newRow("tick within 10 s of the last report does nothing")
            << QStringList {"clock 10000", "play 0", "pause 2", "play 2", "clock 15000", "tick 5 playing"}
            << "[0,2]" << 1 << "2 | [0,2]";
        // With no earlier report, the first playing tick flushes at once: [0,3] and one report.
        QTest::newRow("first tick while playing reports at once")
            << QStringList {"clock 10000", "play 0", "tick 3 playing"} << "[0,3]" << 1 << "3 | [0,3]";
        // Trace: the tick at 10.5 (clock 10000, first report) closes [0,10] and reopens at 10. At
        // clock 20000, 10 s have passed, so the tick at 20.2 closes [10,20]. The pause at 25
        // closes [20,25]. Three reports in all.
        QTest::newRow("tick after 10 s flushes and keeps the segment open") << QStringList {"clock 10000",
            "play 0", "tick 10.5 playing", "clock 20000", "tick 20.2 playing",
            "pause 25"} << "[0,10] [10,20] [20,25]" << 3 << "25 | [0,10] [10,20] [20,25]";
        // A paused tick sends nothing, even though no report has ever been made.
        QTest::newRow("tick while paused does nothing")
            << QStringList {"clock 50000", "tick 3 paused"} << "" << 0 << "";
        // After the first leave the recorder ignores everything: the second leave and the pause
        // add neither a report nor an interval.
        QTest::newRow("leave closes the segment and reports once") << QStringList {"play 10", "leave 14.9",
            "leave 20", "pause 30"} << "[10,14]" << 1 << "14.9 | [10,14]";
        // leave reports the current position even when no segment is open and nothing has been
        // recorded.
        QTest::newRow("leave with nothing playing still reports the position")
            << QStringList {"seek 125", "leave 125"} << "" << 1 << "125 | ";
        // The recorder keeps seeded intervals as they are, overlaps included; merging happens only
        // in mergeIntervals.
        QTest::newRow("initial intervals are kept and reported unmerged")
            << QStringList {"initial [0,5] [3,8]", "play 8", "pause 9"} << "[0,5] [3,8] [8,9]" << 1
            << "9 | [0,5] [3,8] [8,9]";
    }
    // Runs one script against a WatchedIntervalRecorder whose clock reads the local now and whose
    // sender appends to sent. It then checks recorded(), the number of reports and the last
    // report.
    void recorder()
    {
        QFETCH(QStringList, script);
        QFETCH(QString, recorded);
        QFETCH(int, reports);
        QFETCH(QString, lastReport);
        qint64 now = 0;
        QList<ProgressReport> sent;
        QList<WatchedInterval> initial;
        // The "initial" step is taken off the script before the loop, so only event steps remain;
        // mid(8) skips the "initial " prefix.
        if (!script.isEmpty() && script.first().startsWith("initial "))
            initial = parse(script.takeFirst().mid(8));
        WatchedIntervalRecorder recorder(
            initial, [&] { return now; }, [&](const ProgressReport &r) { sent << r; });
        for (const QString &step : script) {
            const QStringList words = step.split(u' ');
            // value(1) gives an empty string, and so 0, for a step without a second word.
            const double at = words.value(1).toDouble();
            if (words[0] == "clock")
                now = qint64(at);
            else if (words[0] == "play")
                recorder.play(at);
            else if (words[0] == "seek")
                recorder.seeked(at);
            else if (words[0] == "pause")
                recorder.pause(at);
            else if (words[0] == "end")
                recorder.ended(at);
            else if (words[0] == "tick")
                recorder.tick(at, words.value(2) == "playing");
            else if (words[0] == "leave")
                recorder.leave(at);
        }
        QCOMPARE(text(recorder.recorded()), recorded);
        QCOMPARE(sent.size(), reports);
        // Guarded because rows with no reports have no last report to compare.
        if (!sent.isEmpty())
            QCOMPARE(QString::number(sent.last().currentTime) + " | " + text(sent.last().watchedIntervals),
                lastReport);
    }

    // displayed() trails the open segment. After play at 2 it still shows only the seed; the first
    // tick at clock 20000 flushes and [2,12] appears. Reports are discarded.
    void displayedFollowsReports()
    {
        qint64 now = 0;
        WatchedIntervalRecorder recorder(
            {{0, 2}}, [&] { return now; }, [](const ProgressReport &) {});
        recorder.play(2);
        now = 20000;
        QCOMPARE(text(recorder.displayed()), QStringLiteral("[0,2]"));
        recorder.tick(12, true);
        QCOMPARE(text(recorder.displayed()), QStringLiteral("[0,2] [2,12]"));
    }

    void bar_data()
    {
        // intervals is parsed once and fed both to mergeIntervals and to coverageBar.
        QTest::addColumn<QString>("intervals");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("merged");
        // Each drawn segment's left edge and width as fractions of the duration, flattened into
        // pairs.
        QTest::addColumn<QList<double>>("segments"); // left, width pairs
        // Trace: sorted, [0,5] [5,12] [10,20] merge into [0,20]; over 40 s that is left 0 and
        // width 0.5.
        QTest::newRow("overlapping out of order")
            << "[10,20] [0,5] [5,12]" << 40.0 << "[0,20]" << QList<double> {0, 0.5};
        // Intervals that meet at 5 merge into one.
        QTest::newRow("touching merge") << "[0,5] [5,9]" << 10.0 << "[0,9]" << QList<double> {0, 0.9};
        QTest::newRow("gap stays") << "[0,2] [4,6]" << 10.0 << "[0,2] [4,6]"
                                   << QList<double> {0, 0.2, 0.4, 0.2};
        // [8,15] over 10 s is drawn only to 10, so left 0.8 and width 0.2; [20,30] lies wholly
        // past the end and draws nothing. The merged list itself is not clipped.
        QTest::newRow("clipped at the end")
            << "[8,15] [20,30]" << 10.0 << "[8,15] [20,30]" << QList<double> {0.8, 0.2};
        // A zero duration draws no segments, while merging still works.
        QTest::newRow("no duration: no bar") << "[0,5]" << 0.0 << "[0,5]" << QList<double> {};
        QTest::newRow("empty") << "" << 10.0 << "" << QList<double> {};
    }
    // Widths are compared with a 1e-9 tolerance because fractions such as 0.9 are inexact in
    // binary; the message prints the drawn value that failed.
    void bar()
    {
        QFETCH(QString, intervals);
        QFETCH(double, duration);
        QFETCH(QList<double>, segments);
        const QList<WatchedInterval> list = parse(intervals);
        QTEST(text(mergeIntervals(list)), "merged");
        QList<double> drawn;
        for (const BarSegment &segment : coverageBar(list, duration))
            drawn << segment.left << segment.width;
        QCOMPARE(drawn.size(), segments.size());
        for (int i = 0; i < drawn.size(); ++i)
            QVERIFY2(qAbs(drawn[i] - segments[i]) < 1e-9, qPrintable(QString::number(drawn[i])));
    }

    void addresses_data()
    {
        // hls expects true only when the path, case-sensitively, ends in ".m3u8", whatever the
        // query holds; youtube expects the id or an empty string.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("hls");
        QTest::addColumn<QString>("youtube");
        QTest::newRow("playlist with a query") << "https://cdn/x/index.m3u8?token=1" << true << "";
        QTest::newRow("upper-case playlist is a file") << "https://cdn/x/INDEX.M3U8" << false << "";
        QTest::newRow("m3u8 only in the query") << "https://cdn/video.mp4?f=a.m3u8" << false << "";
        // Watch links take the id from the v parameter and ignore the other parameters.
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=3" << false << "dQw4w9WgXcQ";
        QTest::newRow("short link") << "https://youtu.be/dQw4w9WgXcQ?si=x" << false << "dQw4w9WgXcQ";
        QTest::newRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ" << false << "dQw4w9WgXcQ";
        // An id shorter than a full one is rejected.
        QTest::newRow("id too short") << "https://youtu.be/abc" << false << "";
        QTest::newRow("other host") << "https://example.com/watch?v=dQw4w9WgXcQ" << false << "";
        // The host must be YouTube itself: the right path on another host is rejected, and so is a
        // host that only ends with the same letters.
        QTest::newRow("look-alike host") << "https://notyoutube.com/watch?v=dQw4w9WgXcQ" << false << "";
    }
    void addresses()
    {
        QFETCH(QString, address);
        QTEST(isHlsAddress(address), "hls");
        QTEST(youtubeId(address), "youtube");
    }

    // ---- the lesson screen against the service

    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, so anything stored during sign-in
        // stays out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // Sign-in, organisation list and course routes shared by every loadSequence row; each row
        // scripts its own lesson routes.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations",
            {FakeService::json(
                200, "{\"data\":[{\"id\":\"o1\",\"name\":\"Seminario\",\"role\":\"member\"}]}")});
        m_service.on("GET", "/api/organizations/o1/courses",
            {FakeService::json(
                200, "{\"data\":[{\"id\":\"c1\",\"slug\":\"romanos\",\"title\":\"Romanos\"}]}")});
        m_service.on("GET", "/api/organizations/o1/courses/c1", {FakeService::json(200, courseDetail())});
        // Points the shared ApiClient at the fake service, with "k" as the second configure
        // argument.
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // Signs in once and blocks until it finishes, so later requests go out signed in.
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
    }

    void loadSequence_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<int>("progressStatus");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("quizLink");
        // asked holds the paths requested after the screen starts, in order, with the course list
        // and course detail filtered out; error is the message the screen shows.
        QTest::addColumn<QStringList>("asked"); // paths asked for after the course
        QTest::newRow("video, progress and its address")
            << "romanos"
            << "l1" << 200 << "" << true << ""
            << QStringList {"/api/organizations/o1/lessons/l1/progress",
                   "/api/organizations/o1/courses/c1/lessons/l1/video-url"};
        // A 500 on progress still loads the lesson and asks for its address; only the resume
        // position falls back to 0, and completed stays false.
        QTest::newRow("failed progress: from the start")
            << "romanos"
            << "l1" << 500 << "" << false << ""
            << QStringList {"/api/organizations/o1/lessons/l1/progress",
                   "/api/organizations/o1/courses/c1/lessons/l1/video-url"};
        // A quiz lesson asks the quizzes list, with its lesson id as the query, and builds the
        // link from the course slug and the quiz id returned.
        QTest::newRow("quiz lesson asks for its quiz")
            << "romanos"
            << "l2" << 200 << "" << true << "/organizations/o1/seminary/romanos/quizzes/q9"
            << QStringList {"/api/organizations/o1/lessons/l2/progress", "/api/organizations/o1/quizzes"};
        QTest::newRow("YouTube: no address asked for")
            << "romanos"
            << "l3" << 200 << "" << true << "" << QStringList {"/api/organizations/o1/lessons/l3/progress"};
        // An unknown lesson id stops after the course: no progress or other lesson request is
        // made.
        QTest::newRow("unknown lesson")
            << "romanos"
            << "zz" << 200 << "Leccion no encontrada" << false << "" << QStringList {};
        // Slugs are matched case-sensitively, so "Romanos" finds no course and nothing beyond the
        // course routes is asked.
        QTest::newRow("unknown course")
            << "Romanos"
            << "l1" << 200 << "Curso no encontrado" << false << "" << QStringList {};
    }
    void loadSequence()
    {
        QFETCH(QString, lesson);
        QFETCH(int, progressStatus);
        QFETCH(QStringList, asked);
        // The progress route is re-scripted for each row: a 200 gives lastPosition 125, interval
        // [0,5] and status completed; anything else gives a 500.
        m_service.on("GET", "/api/organizations/o1/lessons/" + lesson + "/progress",
            {progressStatus == 200 ? FakeService::json(200,
                 "{\"data\":{\"lastPosition\":125,\"watchedIntervals\":[[0,5]],"
                 "\"watchedSeconds\":5,\"status\":\"completed\"}}")
                                   : FakeService::json(500, "{\"error\":\"x\"}")});
        // The quiz and address routes are scripted on every row, but only the lessons that need
        // them request them.
        m_service.on(
            "GET", "/api/organizations/o1/quizzes", {FakeService::json(200, "{\"data\":[{\"id\":\"q9\"}]}")});
        m_service.on("GET", "/api/organizations/o1/courses/c1/lessons/l1/video-url",
            {FakeService::json(200, "{\"data\":{\"url\":\"/media/s/t0k/index.m3u8\"}}")});
        // Counting the requests made so far lets the check ignore those from initTestCase and
        // earlier rows.
        const qsizetype before = m_service.requests().size();
        LessonController screen;
        screen.setOrganizationId("o1");
        QFETCH(QString, slug);
        screen.setCourseSlug(slug);
        screen.setLessonId(lesson);
        // Loading starts in componentComplete, after every property is set, and loading() is
        // already true on return.
        screen.componentComplete();
        QVERIFY(screen.loading());
        QTRY_VERIFY(!screen.loading());
        QTEST(screen.errorText(), "error");
        QTEST(screen.completed(), "completed");
        QTEST(screen.quizLink(), "quizLink");
        // The address arrives after loading ends, hence QTRY; its relative path is resolved
        // against the service's base URL.
        if (lesson == "l1" && screen.errorText().isEmpty()) {
            QTRY_COMPARE(screen.videoSource(), m_service.baseUrl() + "/media/s/t0k/index.m3u8");
            // initialPosition comes from lastPosition when progress loads and is 0 otherwise;
            // duration comes from the course's videoDuration.
            QCOMPARE(screen.initialPosition(), progressStatus == 200 ? 125.0 : 0.0);
            QCOMPARE(screen.duration(), 60.0);
        }
        if (lesson == "l3")
            QCOMPARE(screen.youtubeId(), QStringLiteral("dQw4w9WgXcQ"));
        QStringList paths;
        for (qsizetype i = before; i < m_service.requests().size(); ++i) {
            const QString path = m_service.requests().at(i).path;
            // The course list and course detail are fetched for every row, so they are dropped and
            // only the lesson's own requests are compared, in order.
            if (!path.endsWith("/courses") && !path.endsWith("/courses/c1"))
                paths << path;
        }
        QCOMPARE(paths, asked);
        if (lesson == "l2") {
            // The body comes out safe, its reference linked inside the emphasis.
            QVERIFY(
                screen.contentHtml().contains("<em><a href=\"/bible/juan/3?verse=16\">Juan 3:16</a></em>"));
            QVERIFY(!screen.contentHtml().contains("script"));
            QVERIFY(!screen.contentHtml().contains("onclick"));
        }
        // The quizzes request carries the lesson id as its query string.
        if (lesson == "l2")
            QCOMPARE(m_service.requestsTo("/api/organizations/o1/quizzes").last().query,
                QStringLiteral("lessonId=l2"));
    }

    void lateAnswerForAnotherLessonDropped()
    {
        // l1's progress answer is delayed by 600 (the third json argument), so the screen can
        // switch to l3 while that answer is still outstanding.
        m_service.on("GET", "/api/organizations/o1/lessons/l1/progress",
            {FakeService::json(200, "{\"data\":{\"lastPosition\":30,\"status\":\"completed\"}}", 600)});
        m_service.on("GET", "/api/organizations/o1/lessons/l3/progress",
            {FakeService::json(200, "{\"data\":{\"lastPosition\":0,\"status\":\"in_progress\"}}")});
        const qsizetype asked = m_service.requestsTo("/api/organizations/o1/lessons/l1/progress").size();
        LessonController screen;
        screen.setOrganizationId("o1");
        screen.setCourseSlug("romanos");
        screen.setLessonId("l1");
        // Spies on answerSent to learn when the fake service has actually sent the delayed l1
        // answer.
        QSignalSpy sent(&m_service, &FakeService::answerSent);
        screen.componentComplete();
        // Waits until the l1 progress request has reached the service, so the switch to l3 happens
        // while it is in flight.
        QTRY_COMPARE(m_service.requestsTo("/api/organizations/o1/lessons/l1/progress").size(), asked + 1);
        screen.setLessonId("l3");
        QTRY_VERIFY(!screen.loading());
        QCOMPARE(screen.title(), QStringLiteral("YouTube"));
        // Waits up to 10 s for the delayed l1 answer to be sent.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(sent.cbegin(), sent.cend(),
                [](const QList<QVariant> &a) { return a.at(0).toString().endsWith("l1/progress"); }),
            10000);
        // An awaited probe through the same client gives the event loop a chance to deliver the
        // late l1 reply before the final checks.
        m_service.on("GET", "/probe", {FakeService::json(200, "{\"data\":1}")});
        marevo::test::await(ApiClient::instance()->get("/probe"));
        QCOMPARE(screen.title(), QStringLiteral("YouTube"));
        // l1's answer would make the screen completed; l3's progress says in_progress, and l3 has
        // no address to fetch.
        QVERIFY(!screen.completed());
        QCOMPARE(screen.videoSource(), QString());
    }

    void reportsOnLeave()
    {
        QList<ProgressReport> reports;
        // VideoProgress sends through a static sender; replacing it captures reports and checks
        // that they name the right organisation and lesson.
        VideoProgress::setSender(
            [&](const QString &org, const QString &lesson, const ProgressReport &report) {
                QCOMPARE(org, QStringLiteral("o1"));
                QCOMPARE(lesson, QStringLiteral("l1"));
                reports << report;
            });
        {
            VideoProgress progress;
            // Properties are set by name, as QML would set them.
            progress.setProperty("organizationId", "o1");
            progress.setProperty("lessonId", "l1");
            QVariantList initial;
            // Initial intervals arrive as a list of two-element lists, here [0,4].
            initial.append(QVariant(QVariantList {0, 4}));
            progress.setInitialIntervals(initial);
            progress.play(4);
            // The position changes with no tick or pause. On destruction the report uses it: 11.5
            // as currentTime, floored to 11 in the interval.
            progress.setProperty("position", 11.5);
        } // the screen is left while playing
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().currentTime, 11.5);
        QCOMPARE(text(reports.first().watchedIntervals), QStringLiteral("[0,4] [4,11]"));
        // Clears the static sender so no later code calls the lambda, which holds references to
        // locals of this function.
        VideoProgress::setSender({});
    }
};

// QTEST_MAIN creates the application object and runs the test slots with the event loop that the
// asynchronous tests need.
QTEST_MAIN(TestLesson)
#include "tst_lesson.moc"
