// A lesson as a student meets it: their progress (validation, the watched union, completion and
// what it does to the course), the lesson's quizzes by role, and its uploaded video through a
// signed address, whole or by ranges; over lessons made here and the demo course.
#include "ServiceTestBase.h"

#include "seed/SeedContext.h"
#include "seminary/Courses.h"
#include "seminary/LessonProgress.h"
#include "seminary/LessonVideos.h"
#include "seminary/Quizzes.h"
#include "seminary/SeminaryModule.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the lesson's API path with both ids inserted as UTF-8 exactly as given, with no
// percent-encoding. Callers append "/progress" for the student's record.
QByteArray lessonPath(const QString &organizationId, const QString &lessonId)
{
    return "/api/organizations/" + organizationId.toUtf8() + "/lessons/" + lessonId.toUtf8();
}

// The video address route names the course as well as the lesson. whoMayReach passes the lesson's
// own course, so the only thing that varies there is the organization and lesson.
QByteArray videoUrlPath(const QString &organizationId, const QString &courseId, const QString &lessonId)
{
    return "/api/organizations/" + organizationId.toUtf8() + "/courses/" + courseId.toUtf8() + "/lessons/"
        + lessonId.toUtf8() + "/video-url";
}

// The lesson goes into the query string, not the path. quizFilter builds its own query strings to
// cover a missing, empty or repeated lessonId.
QByteArray quizzesPath(const QString &organizationId, const QString &lessonId)
{
    return "/api/organizations/" + organizationId.toUtf8() + "/quizzes?lessonId=" + lessonId.toUtf8();
}

// Turns pairs into JSON two-number arrays in the given order, without checking them. For example,
// {{0,5},{10,20}} becomes [[0,5],[10,20]], and refusedReports can build an invalid pair such as
// {10,5}.
QJsonArray intervals(const QList<QPair<int, int>> &pairs)
{
    QJsonArray list;
    for (const auto &[start, end] : pairs)
        list.append(QJsonArray {start, end});
    return list;
}

// Serialises a value as a compact array so that expectations can be plain strings such as
// "[[0,20]]". A value that is not an array becomes "[]", because toArray yields an empty array.
QString compact(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

// Derives ids in two steps. SeedContext::id turns "course/<organization>/<course>" into the course
// id, and the lesson key is then built from that derived id and the index, not from the course
// slug.
QString demoLesson(const QString &organization, const QString &course, int index)
{
    const QString courseId = SeedContext::id(u"course/%1/%2"_s.arg(organization, course));
    return SeedContext::id(u"lesson/%1/%2"_s.arg(courseId).arg(index));
}

// 1000 bytes that differ at every offset that matters.
QByteArray fileBytes()
{
    // Values cycle through 0..250, so neighbouring bytes always differ by one (except at the
    // wrap). A slice taken at a wrong offset cannot compare equal to the expected mid() of the
    // file.
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char(i % 251));
    return bytes;
}

} // namespace

// Holds one service for the whole run, started in initTestCase and stopped in cleanupTestCase.
// Each test function and each data row makes fresh lessons through makeLesson, so progress or
// videos from one case never show up in another.
class TestServiceLessons : public ServiceTestBase
{
    Q_OBJECT

private:
    // Set once in initTestCase to the seeded church; every lesson, course and quiz made here
    // belongs to it.
    QString m_organization;
    // The published course made in initTestCase. It is the default course for makeLesson and the
    // only course signedPath asks about.
    const QString m_course = u"curso-lecciones"_s;
    // A draft course, used to show which roles can see its lessons.
    const QString m_draftCourse = u"curso-borrador"_s;
    // Shared counter for makeLesson ids and storeVideo folder names. Because both functions bump
    // it, numbers are never reused across the run.
    int m_lessons = 0;

    // A new video lesson of the published course; its id.
    QString makeLesson(std::optional<int> duration, const QString &type = u"video"_s,
        const QString &provider = {}, const QString &url = {}, const QString &course = {})
    {
        // An empty course falls back to the published course. The module id follows the
        // "<course>-modulo" convention, matching the module inserted alongside each course.
        const QString courseId = course.isEmpty() ? m_course : course;
        // The pre-increment makes the first lesson "leccion-1". The same number also becomes
        // sortOrder, so lessons sort in creation order.
        const QString id = u"leccion-%1"_s.arg(++m_lessons);
        Courses(m_service->core().database())
            .insertLesson({.id = id,
                              .courseId = courseId,
                              .moduleId = courseId + u"-modulo"_s,
                              .sortOrder = m_lessons,
                              .title = u"Lección "_s + id,
                              .type = type,
                              .videoProvider = provider,
                              .videoUrl = url,
                              .videoDuration = duration},
                m_service->now());
        return id;
    }

    // Posts a progress report as the seeded member unless another handle is given.
    ServiceFixture::Reply report(
        const QString &lessonId, const QJsonObject &body, const QString &handle = u"member"_s)
    {
        return call("POST", lessonPath(m_organization, lessonId) + "/progress", tokenFor(handle), body);
    }

    // A stored video of its own id with the given files; the lesson's videoUrl for `file`.
    QString storeVideo(const QHash<QString, QByteArray> &files, const QString &file)
    {
        // Pads the counter to 32 digits, so 7 becomes 31 zeros followed by "7". This matches the
        // 32-hex-character folder shape that videoAddress checks in the signed path.
        const QString id = QString::number(++m_lessons).rightJustified(32, u'0');
        // The folder lives under the service's data directory, where LessonVideos serves files
        // from.
        const QDir folder(LessonVideos::folder(m_service->dataDir()) + u'/' + id);
        QDir().mkpath(folder.path());
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile out(folder.filePath(it.key()));
            // A short write also counts as failure, and qFatal stops the whole run rather than
            // letting later comparisons fail confusingly.
            if (!out.open(QIODevice::WriteOnly) || out.write(it.value()) != it.value().size())
                qFatal("could not write a video file");
        }
        return u"lesson-videos/%1/%2"_s.arg(id, file);
    }

    // The signed path of a lesson's video, as Miguel asks for it.
    QByteArray signedPath(const QString &lessonId)
    {
        // Asks for the address as the member, always under m_course. It therefore only works for
        // lessons made in the published course.
        const auto reply
            = call("GET", videoUrlPath(m_organization, m_course, lessonId), tokenFor(u"member"_s));
        // Warns instead of failing. The caller then gets an empty path, and its own status
        // comparisons report the failure.
        if (reply.status != 200)
            qWarning("video-url answered %d %s", reply.status, qPrintable(reply.error()));
        // The path inside the "url" field is the only thing returned; its signature travels in the
        // path itself.
        return reply.data().value(u"url"_s).toString().toUtf8();
    }

    // Fetched bare, as a player does: no signature, no token.
    ServiceFixture::Reply fetch(const QByteArray &path, const QByteArray &range = {})
    {
        // `sign = false` leaves the request unauthenticated by the fixture. Only the expiry and
        // signature embedded in the path can let it through.
        ServiceFixture::Request request {.path = path, .sign = false};
        // A Range header is only sent when one is given, so an empty value means a whole-file
        // request.
        if (!range.isEmpty())
            request.headers.append({"Range", range});
        return m_service->send(request);
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { stopService(); }
    void defaultRecord();
    void refusedReports_data();
    void refusedReports();
    void watchedUnion_data();
    void watchedUnion();
    void completionCountsInTheCourse();
    void demoProgress();
    void whoMayReach_data();
    void whoMayReach();
    void quizzesByRole_data();
    void quizzesByRole();
    void quizFilter_data();
    void quizFilter();
    void demoQuizzes();
    void videoAddress();
    void playlistAndSegments();
    void ranges_data();
    void ranges();
    void refusedAddresses_data();
    void refusedAddresses();
    void nothingStored_data();
    void nothingStored();
    void demoVideos();
};

void TestServiceLessons::initTestCase()
{
    // If the service fails to start, every later test would be meaningless, so QVERIFY ends setup
    // here.
    QVERIFY(startService());
    // The demo church, where every role is played: a published and a draft course made here, with
    // a module each.
    m_organization = SeedContext::organizationId(u"iglesia"_s);
    Courses store(m_service->core().database());
    const qint64 now = m_service->now();
    // The same loop makes both courses with the admin as author. Each gets a module whose id
    // matches what makeLesson writes into moduleId.
    for (const auto &[id, status] :
        QList<QPair<QString, QString>> {{m_course, u"published"_s}, {m_draftCourse, u"draft"_s}}) {
        store.insertCourse(
            {id, m_organization, id, u"Curso "_s + id, {}, {}, status, SeedContext::userId(u"admin"_s)}, now);
        store.insertModule({id + u"-modulo"_s, id, 0, u"Módulo"_s, {}}, now);
    }
}

// Reading progress before any report returns a full default record with zero seconds, no intervals
// and a null completedAt, rather than 404.
void TestServiceLessons::defaultRecord()
{
    const QString lesson = makeLesson(100);
    const auto reply = call("GET", lessonPath(m_organization, lesson) + "/progress", tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data(),
        (QJsonObject {{u"lessonId"_s, lesson}, {u"lastPosition"_s, 0}, {u"watchedIntervals"_s, QJsonArray {}},
            {u"watchedSeconds"_s, 0}, {u"status"_s, u"not_started"_s},
            {u"completedAt"_s, QJsonValue::Null}}));
}

void TestServiceLessons::refusedReports_data()
{
    QTest::addColumn<QJsonValue>("currentTime");
    QTest::addColumn<QJsonValue>("watched");
    QTest::addColumn<QString>("error");
    // Undefined marks a field to leave out of the body entirely, as opposed to sending null.
    const QJsonValue none(QJsonValue::Undefined);
    const QJsonArray fine = intervals({{0, 5}});
    const QString position = LessonProgress::positionInvalid;
    const QString invalid = LessonProgress::intervalsInvalid;
    QTest::newRow("negative position") << QJsonValue(-1) << QJsonValue(fine) << position;
    QTest::newRow("NaN as text") << QJsonValue(u"NaN"_s) << QJsonValue(fine) << position;
    QTest::newRow("Infinity as text") << QJsonValue(u"Infinity"_s) << QJsonValue(fine) << position;
    QTest::newRow("no position") << none << QJsonValue(fine) << position;
    // 86401 is one second past a day; valid positions stop at 86400.
    QTest::newRow("position past a day") << QJsonValue(86401) << QJsonValue(fine) << position;
    QTest::newRow("start after end") << QJsonValue(3) << QJsonValue(intervals({{10, 5}})) << invalid;
    QTest::newRow("end past 86400") << QJsonValue(3) << QJsonValue(intervals({{0, 86401}})) << invalid;
    QTest::newRow("negative start") << QJsonValue(3) << QJsonValue(intervals({{-1, 5}})) << invalid;
    // 0.5 is a number but not a whole second, so the pair shape alone is not enough to pass.
    QTest::newRow("not whole seconds")
        << QJsonValue(3) << QJsonValue(QJsonArray {QJsonArray {0.5, 3}}) << invalid;
    QTest::newRow("three numbers") << QJsonValue(3) << QJsonValue(QJsonArray {QJsonArray {0, 2, 3}})
                                   << invalid;
    QTest::newRow("numbers as text") << QJsonValue(3) << QJsonValue(QJsonArray {QJsonArray {u"0"_s, u"5"_s}})
                                     << invalid;
    // A flat [0,5] is one pair rather than a list of pairs, and is refused as such.
    QTest::newRow("a pair of a list") << QJsonValue(3) << QJsonValue(QJsonArray {0, 5}) << invalid;
    QTest::newRow("no intervals") << QJsonValue(3) << none << invalid;
    QJsonArray many;
    // The loop runs to MaxIntervals inclusive, which gives one pair over the limit. Each pair
    // {i,i} is well formed, so only the count can cause the refusal.
    for (int i = 0; i <= LessonProgress::MaxIntervals; ++i)
        many.append(QJsonArray {i, i});
    QTest::newRow("10 001 pairs") << QJsonValue(3) << QJsonValue(many) << LessonProgress::tooManyIntervals;
}

// Each row gets a fresh lesson, so the final read shows exactly what this refused report left
// behind.
void TestServiceLessons::refusedReports()
{
    QFETCH(QJsonValue, currentTime);
    QFETCH(QJsonValue, watched);
    QFETCH(QString, error);
    const QString lesson = makeLesson(100);
    QJsonObject body;
    // Only fields present in the row are sent, so "no position" and "no intervals" test absent
    // keys.
    if (!currentTime.isUndefined())
        body.insert(u"currentTime"_s, currentTime);
    if (!watched.isUndefined())
        body.insert(u"watchedIntervals"_s, watched);
    const auto reply = report(lesson, body);
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.error(), error);
    // Nothing recorded.
    const auto stored = call("GET", lessonPath(m_organization, lesson) + "/progress", tokenFor(u"member"_s));
    // A refused report must leave the record untouched; status is still not_started.
    QCOMPARE(stored.data().value(u"status"_s).toString(), u"not_started"_s);
}

// The rows trace the union arithmetic. Touching [0,20] and [20,30] merge into [0,30]. Apart pairs
// sort, so [0,10] precedes [40,50], giving 20 seconds, and a zero-length [60,60] is dropped. For
// duration 61, 90% is 54.9, and [[0,30],[36,61]] sums to 30+25=55, so the lesson completes.
void TestServiceLessons::watchedUnion_data()
{
    QTest::addColumn<QVariant>("duration");
    // Each report: "position: [[s,e],...]"; after each, "union seconds status".
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("overlapping, then touching, joined")
        << QVariant(100) << QStringList {u"20: [[0,10],[5,20]]"_s, u"30: [[20,30]]"_s}
        << QStringList {u"[[0,20]] 20 in_progress"_s, u"[[0,30]] 30 in_progress"_s};
    QTest::newRow("a shorter report never shrinks")
        << QVariant(100) << QStringList {u"50: [[0,50]]"_s, u"15: [[10,15]]"_s, u"0: []"_s}
        << QStringList {
               u"[[0,50]] 50 in_progress"_s, u"[[0,50]] 50 in_progress"_s, u"[[0,50]] 50 in_progress"_s};
    QTest::newRow("apart, kept apart and in order; an empty one left out")
        << QVariant(100) << QStringList {u"50: [[40,50]]"_s, u"10: [[0,10],[60,60]]"_s}
        << QStringList {u"[[40,50]] 10 in_progress"_s, u"[[0,10],[40,50]] 20 in_progress"_s};
    QTest::newRow("89 % is not enough, 90 % completes")
        << QVariant(100) << QStringList {u"89: [[0,89]]"_s, u"90: [[89,90]]"_s}
        << QStringList {u"[[0,89]] 89 in_progress"_s, u"[[0,90]] 90 completed"_s};
    QTest::newRow("90 % of an odd length, from pieces")
        << QVariant(61) << QStringList {u"30: [[0,30]]"_s, u"61: [[36,61]]"_s}
        << QStringList {u"[[0,30]] 30 in_progress"_s, u"[[0,30],[36,61]] 55 completed"_s};
    QTest::newRow("completed stays completed")
        << QVariant(100) << QStringList {u"95: [[0,95]]"_s, u"3: []"_s}
        << QStringList {u"[[0,95]] 95 completed"_s, u"[[0,95]] 95 completed"_s};
    QTest::newRow("a position alone starts the lesson")
        << QVariant(100) << QStringList {u"12.5: []"_s} << QStringList {u"[] 0 in_progress"_s};
    // With no duration there is no 90% threshold, so even a full day watched stays in_progress.
    QTest::newRow("without a duration it never completes")
        << QVariant() << QStringList {u"86400: [[0,86400]]"_s}
        << QStringList {u"[[0,86400]] 86400 in_progress"_s};
}

void TestServiceLessons::watchedUnion()
{
    QFETCH(QVariant, duration);
    QFETCH(QStringList, reports);
    QFETCH(QStringList, expected);
    // An invalid QVariant in the row means the lesson is made without a duration.
    const QString lesson = makeLesson(duration.isValid() ? std::optional(duration.toInt()) : std::nullopt);
    for (int i = 0; i < reports.size(); ++i) {
        // The text before the colon is the position, so "12.5: []" sends 12.5.
        const double position = reports.at(i).section(u':', 0, 0).toDouble();
        const QJsonArray pairs
            = QJsonDocument::fromJson(reports.at(i).section(u':', 1).trimmed().toUtf8()).array();
        const auto reply
            = report(lesson, QJsonObject {{u"currentTime"_s, position}, {u"watchedIntervals"_s, pairs}});
        QCOMPARE(reply.status, 200);
        const QJsonObject data = reply.data();
        // Union, seconds and status are joined into one string so a row's expectation reads as a
        // single line.
        QCOMPARE(u"%1 %2 %3"_s.arg(compact(data[u"watchedIntervals"_s]))
                     .arg(data[u"watchedSeconds"_s].toInt())
                     .arg(data[u"status"_s].toString()),
            expected.at(i));
        // The last position follows each report even when it goes backwards, for example 50, then
        // 15, then 0, while the union stays [[0,50]].
        QCOMPARE(data[u"lastPosition"_s].toDouble(), position);
        // completedAt is non-null exactly when the status is completed.
        QCOMPARE(data[u"completedAt"_s].isNull(), data[u"status"_s] != u"completed"_s);
        // What a later read finds is what the report answered.
        QCOMPARE(call("GET", lessonPath(m_organization, lesson) + "/progress", tokenFor(u"member"_s)).data(),
            data);
    }
    // Another student's progress in the lesson is their own.
    const auto other
        = call("GET", lessonPath(m_organization, lesson) + "/progress", tokenFor(u"contributor"_s));
    QCOMPARE(other.data().value(u"status"_s).toString(), u"not_started"_s);
}

// Uses a separate course so that lessons made by other tests do not enter the totals.
void TestServiceLessons::completionCountsInTheCourse()
{
    // A course of its own: two completable lessons (a video and a quiz) and a text.
    const QString course = u"curso-progreso"_s;
    Courses store(m_service->core().database());
    store.insertCourse({course, m_organization, course, u"Progreso"_s, {}, {}, u"published"_s,
                           SeedContext::userId(u"admin"_s)},
        m_service->now());
    store.insertModule({course + u"-modulo"_s, course, 0, u"Módulo"_s, {}}, m_service->now());
    const QString video = makeLesson(100, u"video"_s, {}, {}, course);
    makeLesson(std::nullopt, u"quiz"_s, {}, {}, course);
    makeLesson(std::nullopt, u"text"_s, {}, {}, course);
    // Returns "[completed,total,percentage]" for this course from the member's course list, or an
    // empty string if the course is not listed.
    const auto progressInList = [&] {
        const auto list = call(
            "GET", "/api/organizations/" + m_organization.toUtf8() + "/courses", tokenFor(u"member"_s));
        for (const QJsonValue &summary : list.json().value(u"data"_s).toArray()) {
            if (summary[u"id"_s] == course)
                return compact(QJsonArray {summary[u"progress"_s][u"completedLessons"_s],
                    summary[u"progress"_s][u"totalLessons"_s], summary[u"progress"_s][u"percentage"_s]});
        }
        return QString();
    };
    // Total is 2: the video and the quiz count as completable, while the text lesson does not.
    QCOMPARE(progressInList(), u"[0,2,0]"_s);
    QCOMPARE(
        report(video, {{u"currentTime"_s, 80}, {u"watchedIntervals"_s, intervals({{0, 80}})}}).status, 200);
    // 80 of 100 seconds is below 90%, so nothing is complete yet.
    QCOMPARE(progressInList(), u"[0,2,0]"_s);
    QCOMPARE(
        report(video, {{u"currentTime"_s, 95}, {u"watchedIntervals"_s, intervals({{80, 95}})}}).status, 200);
    // [80,95] joins [0,80] into 95 seconds, which is at least 90, so one of two lessons is done,
    // giving 50.
    QCOMPARE(progressInList(), u"[1,2,50]"_s);
}

void TestServiceLessons::demoProgress()
{
    // Miguel in `cartas-de-pablo`: five completable lessons done (the stream among them), the next
    // one started.
    const QString seminary = SeedContext::organizationId(u"seminario"_s);
    // Formats status, intervals, seconds and last position of a seeded lesson as read by the
    // member.
    const auto record = [&](int index) {
        const QJsonObject data = call("GET",
            lessonPath(seminary, demoLesson(u"seminario"_s, u"cartas-de-pablo"_s, index)) + "/progress",
            tokenFor(u"member"_s))
                                     .data();
        return u"%1 %2 %3 %4"_s.arg(data[u"status"_s].toString(), compact(data[u"watchedIntervals"_s]))
            .arg(data[u"watchedSeconds"_s].toInt())
            .arg(data[u"lastPosition"_s].toDouble());
    };
    // Lesson 1 is complete with a last position of 0, so completion does not depend on where
    // playback stopped.
    QCOMPARE(record(1), u"completed [[0,60]] 60 0"_s);
    QCOMPARE(record(7), u"in_progress [[0,125]] 125 125"_s);
    QCOMPARE(record(8), u"not_started [] 0 0"_s);
}

void TestServiceLessons::whoMayReach_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("organization");
    // Which lesson: "published" or "draft" (made here in the church), or "seminary" (a lesson of
    // the demo seminary, where Miguel is a member too).
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<int>("status");
    // Every row addresses the church; the "seminary" row puts a lesson of another organization
    // under it.
    const QString church = SeedContext::organizationId(u"iglesia"_s);
    QTest::newRow("member, published") << u"member"_s << church << u"published"_s << 200;
    QTest::newRow("viewer, published: watching is recorded too")
        << u"viewer"_s << church << u"published"_s << 200;
    QTest::newRow("member, draft") << u"member"_s << church << u"draft"_s << 404;
    QTest::newRow("viewer, draft") << u"viewer"_s << church << u"draft"_s << 404;
    // Contributors see draft lessons, so their progress and quiz requests succeed.
    QTest::newRow("contributor, draft") << u"contributor"_s << church << u"draft"_s << 200;
    QTest::newRow("another organization's lesson in this one's address")
        << u"member"_s << church << u"seminary"_s << 404;
}

void TestServiceLessons::whoMayReach()
{
    QFETCH(QString, caller);
    QFETCH(QString, organization);
    QFETCH(QString, lesson);
    QFETCH(int, status);
    // Defaults to a seeded seminary lesson. For church rows it is replaced by a fresh quiz lesson
    // in the chosen course.
    QString id = demoLesson(u"seminario"_s, u"teologia-basica"_s, 0);
    QString course = SeedContext::id(u"course/seminario/teologia-basica"_s);
    if (lesson != u"seminary") {
        course = lesson == u"draft" ? m_draftCourse : m_course;
        id = makeLesson(100, u"quiz"_s, {}, {}, course);
    }
    const QByteArray token = tokenFor(caller);
    const QByteArray progress = lessonPath(organization, id) + "/progress";
    // Reading progress, reporting progress and listing quizzes must all agree: the same status
    // and, when refused, the same lessonNotFound error.
    const QList<ServiceFixture::Reply> replies {call("GET", progress, token),
        call("POST", progress, token,
            QJsonObject {{u"currentTime"_s, 1}, {u"watchedIntervals"_s, QJsonArray {}}}),
        call("GET", quizzesPath(organization, id), token)};
    for (const auto &reply : replies) {
        QCOMPARE(reply.status, status);
        if (status == 404)
            QCOMPARE(reply.error(), SeminaryModule::lessonNotFound);
    }
    // The video address: the lesson first, then whether anything is stored.
    const auto video = call("GET", videoUrlPath(organization, course, id), token);
    QCOMPARE(video.status, 404);
    QCOMPARE(
        video.error(), status == 404 ? SeminaryModule::lessonNotFound : SeminaryModule::videoUnavailable);
}

// Viewers and members see only published quizzes; contributors and managers also see drafts and
// archived ones.
void TestServiceLessons::quizzesByRole_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QStringList>("titles");
    const QStringList published {u"Publicado"_s};
    const QStringList all {u"Publicado"_s, u"Borrador"_s, u"Archivado"_s};
    QTest::newRow("viewer") << u"viewer"_s << published;
    QTest::newRow("member") << u"member"_s << published;
    QTest::newRow("contributor") << u"contributor"_s << all;
    QTest::newRow("manager") << u"manager"_s << all;
}

void TestServiceLessons::quizzesByRole()
{
    QFETCH(QString, caller);
    QFETCH(QStringList, titles);
    const QString lesson = makeLesson(std::nullopt, u"quiz"_s);
    Quizzes quizzes(m_service->core().database());
    int order = 0;
    for (const auto &[title, status] : QList<QPair<QString, QString>> {{u"Publicado"_s, u"published"_s},
             {u"Borrador"_s, u"draft"_s}, {u"Archivado"_s, u"archived"_s}}) {
        // Each quiz id is "<lesson>-<status>", and only the published one has a time limit.
        quizzes.insert({.id = lesson + u"-"_s + status,
                           .organizationId = m_organization,
                           .lessonId = lesson,
                           .title = title,
                           .status = status,
                           .timeLimit = status == u"published" ? std::optional(20) : std::nullopt},
            m_service->now() + order++);
    }
    const auto reply = call("GET", quizzesPath(m_organization, lesson), tokenFor(caller));
    QCOMPARE(reply.status, 200);
    const QJsonArray list = reply.json().value(u"data"_s).toArray();
    QStringList listed;
    for (const QJsonValue &quiz : list)
        listed.append(quiz[u"title"_s].toString());
    QCOMPARE(listed, titles);
    // The first entry shows the full listed shape: a null description, and passingScore 70 even
    // though the insert never sets it.
    QCOMPARE(list.first().toObject(),
        (QJsonObject {{u"id"_s, lesson + u"-published"_s}, {u"lessonId"_s, lesson},
            {u"title"_s, u"Publicado"_s}, {u"description"_s, QJsonValue::Null}, {u"status"_s, u"published"_s},
            {u"passingScore"_s, 70}, {u"timeLimit"_s, 20}}));
}

void TestServiceLessons::quizFilter_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // A missing, empty or repeated lessonId is a malformed filter (422). A well-formed id that
    // matches no lesson is 404.
    QTest::newRow("no lesson") << QByteArray() << 422 << SeminaryModule::quizFilterInvalid;
    QTest::newRow("an empty lesson") << QByteArray("?lessonId=") << 422 << SeminaryModule::quizFilterInvalid;
    QTest::newRow("two lessons") << QByteArray("?lessonId=a&lessonId=b") << 422
                                 << SeminaryModule::quizFilterInvalid;
    QTest::newRow("an unknown lesson")
        << QByteArray("?lessonId=ninguna") << 404 << SeminaryModule::lessonNotFound;
}

void TestServiceLessons::quizFilter()
{
    QFETCH(QByteArray, query);
    QFETCH(int, status);
    QFETCH(QString, error);
    const auto reply = call(
        "GET", "/api/organizations/" + m_organization.toUtf8() + "/quizzes" + query, tokenFor(u"member"_s));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
}

// Seeded quiz lessons 6 and 2 each list exactly one published quiz.
void TestServiceLessons::demoQuizzes()
{
    // The quiz lessons of two demo courses have a published quiz each.
    const QString seminary = SeedContext::organizationId(u"seminario"_s);
    for (const auto &[course, index, title] :
        QList<std::tuple<QString, int, QString>> {{u"cartas-de-pablo"_s, 6, u"Evaluación del módulo 2"_s},
            {u"teologia-basica"_s, 2, u"Repaso"_s}}) {
        const auto reply = call(
            "GET", quizzesPath(seminary, demoLesson(u"seminario"_s, course, index)), tokenFor(u"member"_s));
        QCOMPARE(reply.status, 200);
        const QJsonArray list = reply.json().value(u"data"_s).toArray();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first()[u"title"_s].toString(), title);
        QCOMPARE(list.first()[u"status"_s].toString(), u"published"_s);
    }
}

void TestServiceLessons::videoAddress()
{
    // Stores a 1000-byte mp4 and makes a lesson whose videoUrl points at it.
    const QString lesson = makeLesson(
        60, u"video"_s, u"spaces"_s, storeVideo({{u"video.mp4"_s, fileBytes()}}, u"video.mp4"_s));
    const QByteArray path = signedPath(lesson);
    // A path of this service, the signature in it, for a while.
    QVERIFY2(
        QRegularExpression(u"^/api/media/lesson-videos/[0-9a-f]{32}/s/[0-9]+-[0-9a-f]{64}/video\\.mp4$"_s)
            .match(QString::fromUtf8(path))
            .hasMatch(),
        path.constData());
    const auto whole = fetch(path);
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.body, fileBytes());
    QCOMPARE(whole.header("Content-Type"), QByteArray("video/mp4"));
    QCOMPARE(whole.header("Accept-Ranges"), QByteArray("bytes"));
    // Still good just before two hours are up.
    m_service->advance(2 * Hour - Minute);
    QCOMPARE(fetch(path).status, 200);
    m_service->advance(2 * Minute);
    const auto expired = fetch(path);
    QCOMPARE(expired.status, 403);
    QCOMPARE(expired.error(), LessonVideos::linkExpired);
    // A new address works again.
    QCOMPARE(fetch(signedPath(lesson)).status, 200);
}

void TestServiceLessons::playlistAndSegments()
{
    const QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4.0,\nindex0.ts\n#EXT-X-ENDLIST\n";
    const QString lesson = makeLesson(4, u"video"_s, u"spaces"_s,
        storeVideo({{u"index.m3u8"_s, playlist}, {u"index0.ts"_s, "segmento"}}, u"index.m3u8"_s));
    const QByteArray path = signedPath(lesson);
    const auto list = fetch(path);
    QCOMPARE(list.status, 200);
    QCOMPARE(list.header("Content-Type"), QByteArray("application/vnd.apple.mpegurl"));
    QCOMPARE(list.body, playlist);
    // The segment's relative address keeps the signed path.
    const QUrl segment = m_service->url(path).resolved(QUrl(u"index0.ts"_s));
    const auto piece = fetch(segment.path(QUrl::FullyEncoded).toUtf8());
    QCOMPARE(piece.status, 200);
    QCOMPARE(piece.header("Content-Type"), QByteArray("video/mp2t"));
    QCOMPARE(piece.body, QByteArray("segmento"));
}

void TestServiceLessons::ranges_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange");
    // The bytes expected, as offset and length in the file.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    // Each row pairs the Range header with the expected Content-Range and the slice of fileBytes
    // that should come back.
    QTest::newRow("the first 100") << QByteArray("bytes=0-99") << 206 << QByteArray("bytes 0-99/1000") << 0
                                   << 100;
    QTest::newRow("from an offset to the end")
        << QByteArray("bytes=990-") << 206 << QByteArray("bytes 990-999/1000") << 990 << 10;
    // A suffix range "-10" means the last ten bytes: 990 through 999 of a 1000-byte file.
    QTest::newRow("the last 10") << QByteArray("bytes=-10") << 206 << QByteArray("bytes 990-999/1000") << 990
                                 << 10;
    // An end of 5000 is clamped to 999, giving 500 bytes from offset 500.
    QTest::newRow("an end past the file is cut")
        << QByteArray("bytes=500-5000") << 206 << QByteArray("bytes 500-999/1000") << 500 << 500;
    QTest::newRow("one byte") << QByteArray("bytes=7-7") << 206 << QByteArray("bytes 7-7/1000") << 7 << 1;
    QTest::newRow("starting at the size")
        << QByteArray("bytes=1000-") << 416 << QByteArray("bytes */1000") << 0 << 0;
    QTest::newRow("end before start")
        << QByteArray("bytes=50-10") << 416 << QByteArray("bytes */1000") << 0 << 0;
    // Multiple ranges and non-byte units are refused rather than served whole.
    QTest::newRow("two ranges") << QByteArray("bytes=0-1,5-6") << 416 << QByteArray("bytes */1000") << 0 << 0;
    QTest::newRow("another unit") << QByteArray("items=0-1") << 416 << QByteArray("bytes */1000") << 0 << 0;
}

void TestServiceLessons::ranges()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QFETCH(int, offset);
    QFETCH(int, length);
    const QString lesson = makeLesson(
        60, u"video"_s, u"spaces"_s, storeVideo({{u"video.mp4"_s, fileBytes()}}, u"video.mp4"_s));
    // Each row stores its own video and asks for a new signed address before fetching.
    const auto reply = fetch(signedPath(lesson), range);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Content-Range"), contentRange);
    if (status == 206) {
        QCOMPARE(reply.body, fileBytes().mid(offset, length));
        QCOMPARE(reply.header("Content-Type"), QByteArray("video/mp4"));
    } else {
        QCOMPARE(reply.error(), LessonVideos::rangeInvalid);
    }
}

void TestServiceLessons::refusedAddresses_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("a changed signature") << u"signature"_s << 403 << LessonVideos::linkInvalid;
    QTest::newRow("a later expiry under the same signature")
        << u"expiry"_s << 403 << LessonVideos::linkInvalid;
    QTest::newRow("another video under this video's token") << u"video"_s << 403 << LessonVideos::linkInvalid;
    QTest::newRow("no token") << u"token"_s << 403 << LessonVideos::linkInvalid;
    QTest::newRow("a file the video does not have") << u"missing"_s << 404 << ApiErrors::notFound;
    QTest::newRow("a file no video may have") << u"foreign"_s << 404 << ApiErrors::notFound;
}

// Two videos are stored so that one row can move the first video's signature onto the second
// video's id.
void TestServiceLessons::refusedAddresses()
{
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, error);
    const QString first = makeLesson(
        60, u"video"_s, u"spaces"_s, storeVideo({{u"video.mp4"_s, fileBytes()}}, u"video.mp4"_s));
    const QString second
        = makeLesson(60, u"video"_s, u"spaces"_s, storeVideo({{u"video.mp4"_s, "otro"}}, u"video.mp4"_s));
    // /api/media/lesson-videos/<id>/s/<expiry>-<signature>/<file>
    QStringList parts = QString::fromUtf8(signedPath(first)).split(u'/');
    // The split yields an empty first element, then api, media, lesson-videos, id, s, token and
    // file. That gives 8 parts, with the id at 4, the token at 6 and the file at 7.
    QCOMPARE(parts.size(), 8);
    // A reference, so the edits below change parts in place before it is joined again.
    QString &token = parts[6];
    if (change == u"signature")
        token[token.size() - 1] = token.endsWith(u'0') ? u'1' : u'0';
    else if (change == u"expiry")
        token
            = QString::number(token.section(u'-', 0, 0).toLongLong() + Hour) + u'-' + token.section(u'-', 1);
    else if (change == u"video")
        parts[4] = QString::fromUtf8(signedPath(second)).section(u'/', 4, 4);
    else if (change == u"token")
        token = u"-"_s;
    else if (change == u"missing")
        parts[7] = u"index.m3u8"_s;
    else if (change == u"foreign")
        parts[7] = u"..%2F..%2Fmarevo.sqlite"_s;
    const auto reply = fetch(parts.join(u'/').toUtf8());
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
}

void TestServiceLessons::nothingStored_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("url");
    // The id has a valid shape, but no folder was created for it.
    QTest::newRow("an uploaded video whose files are gone")
        << u"spaces"_s << u"lesson-videos/%1/video.mp4"_s.arg(QString(32, u'f'));
    QTest::newRow("a YouTube link") << u"youtube"_s << u"https://www.youtube.com/watch?v=M7lc1UVf-VE"_s;
    // A key not under "lesson-videos/" is not treated as a local upload.
    QTest::newRow("an object-store key") << u"spaces"_s << u"organizations/x/lesson-videos/y"_s;
    // A path containing ".." must not be resolved out of the video folder.
    QTest::newRow("a path out of the folder") << u"spaces"_s << u"lesson-videos/../marevo.sqlite"_s;
    // Empty provider and url: a video lesson with no video at all.
    QTest::newRow("no video") << QString() << QString();
}

void TestServiceLessons::nothingStored()
{
    QFETCH(QString, provider);
    QFETCH(QString, url);
    // Each row's provider and url go straight into a lesson of the published course, so only the
    // stored video differs.
    const QString lesson = makeLesson(60, u"video"_s, provider, url);
    const auto reply = call("GET", videoUrlPath(m_organization, m_course, lesson), tokenFor(u"member"_s));
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.error(), SeminaryModule::videoUnavailable);
}

void TestServiceLessons::demoVideos()
{
    // The demo course's stream and file play when ffmpeg could make them; else there is nothing.
    const bool made = !QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty();
    const QString course = SeedContext::id(u"course/seminario/cartas-de-pablo"_s);
    for (const auto &[index, type] :
        QList<QPair<int, QByteArray>> {{1, "application/vnd.apple.mpegurl"}, {3, "video/mp4"}}) {
        const auto reply = call("GET",
            videoUrlPath(SeedContext::organizationId(u"seminario"_s), course,
                demoLesson(u"seminario"_s, u"cartas-de-pablo"_s, index)),
            tokenFor(u"member"_s));
        QCOMPARE(reply.status, made ? 200 : 404);
        if (!made)
            continue;
        // Only the first 16 bytes are fetched, which is enough to check the status, the type and
        // that the content exists. Lesson 1 is a playlist and lesson 3 is an mp4.
        const auto media = fetch(reply.data().value(u"url"_s).toString().toUtf8(), "bytes=0-15");
        QCOMPARE(media.status, 206);
        QCOMPARE(media.header("Content-Type"), type);
        QCOMPARE(media.body.size(), 16);
    }
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestServiceLessons)
#include "tst_service_lessons.moc"
