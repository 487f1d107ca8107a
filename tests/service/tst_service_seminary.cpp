// An organization's seminary: the course list (what each role sees, the enrolled and taught
// filters, progress), a course with its modules and lessons, the caller's enrollment and enrolling,
// and the public covers; over the demo world and over courses made here.
#include "ServiceTestBase.h"

#include "core/ApiResponse.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "seed/SeedContext.h"
#include "seminary/Courses.h"
#include "seminary/SeminaryModule.h"

#include <QImage>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the organization's API root from its id. The id is appended as UTF-8 with no escaping, so
// it must already be usable as a path segment.
QByteArray organizationPath(const QString &organizationId)
{
    return "/api/organizations/" + organizationId.toUtf8();
}

// Gives the address of one course under an organization. The detail, "/enrollment" and "/enroll"
// requests are built on top of it.
QByteArray coursePath(const QString &organizationId, const QString &courseId)
{
    return organizationPath(organizationId) + "/courses/" + courseId.toUtf8();
}

// The id of a course made here: a path segment of its own.
QString madeCourse(const QString &organization, const QString &slug)
{
    // For example, slug "published" in organization "abc" gives "published.abc", so the same slug
    // in two organizations yields two distinct ids.
    return slug + u'.' + organization;
}

// Demo course ids come from SeedContext under the key "course/<organization>/<slug>", so the test
// never writes the seeded ids out.
QString demoCourse(const QString &organization, const QString &slug)
{
    return SeedContext::id(u"course/%1/%2"_s.arg(organization, slug));
}

// The demo accounts that play each role in the organizations made here (Andrés made them).
const QList<QPair<QString, QString>> &roleAccounts()
{
    // Each pair is a role and the handle of the demo account that plays it; here every handle
    // equals its role name. A function-local static builds the list once for the whole run.
    static const QList<QPair<QString, QString>> accounts {{u"viewer"_s, u"viewer"_s},
        {u"member"_s, u"member"_s}, {u"contributor"_s, u"contributor"_s}, {u"manager"_s, u"manager"_s}};
    return accounts;
}

// Scans roleAccounts() for the role and returns its handle. Any role not in that list, such as
// "admin", falls back to "nuevo", the account that creates the organizations used here.
QString accountPlaying(const QString &role)
{
    for (const auto &[played, handle] : roleAccounts()) {
        if (played == role)
            return handle;
    }
    // This fallback is what "admin" resolves to in initTestCase, visibility and enroll.
    return u"nuevo"_s;
}

} // namespace

// Service tests of the seminary endpoints. initTestCase builds two organizations, and the other
// tests read from them and from the seeded demo data, adding courses of their own.
class TestServiceSeminary : public ServiceTestBase
{
    Q_OBJECT

private:
    // "slug completed/total percentage" of each course, in the answer's order.
    static QStringList summaries(const QJsonArray &courses)
    {
        QStringList list;
        for (const QJsonValue &value : courses) {
            const QJsonObject progress = value[u"progress"_s].toObject();
            // The percentage is printed with one decimal: 100.0/3 becomes "33.3" and 6 of 6
            // becomes "100.0". The counts are printed as whole numbers.
            list.append(u"%1 %2/%3 %4"_s.arg(value[u"slug"_s].toString())
                            .arg(progress[u"completedLessons"_s].toInt())
                            .arg(progress[u"totalLessons"_s].toInt())
                            .arg(progress[u"percentage"_s].toDouble(), 0, 'f', 1));
        }
        return list;
    }

    // Slugs only, in the answer's order; visibility sorts them before comparing.
    static QStringList slugs(const QJsonArray &courses)
    {
        QStringList list;
        for (const QJsonValue &value : courses)
            list.append(value[u"slug"_s].toString());
        return list;
    }

    // A new organization of Andrés with the demo accounts of roleAccounts() as members.
    QString organizationWithEveryRole(const QString &name)
    {
        // The organization is created through the API with "nuevo"'s token. The other members are
        // then written in directly.
        const auto created
            = call("POST", "/api/organizations", tokenFor(u"nuevo"_s), QJsonObject {{u"name"_s, name}});
        // If creation fails, the id is empty, and the QVERIFY calls in initTestCase catch that.
        const QString id = created.data().value(u"id"_s).toString();
        for (const auto &[role, handle] : roleAccounts()) {
            // Members are written straight into organization_members, with joined_at taken from
            // the service clock so it agrees with advance().
            m_service->core().database().exec(
                u"INSERT INTO organization_members (organization_id, user_id, role,"
                " joined_at) VALUES (?, ?, ?, ?)"_s,
                {id, SeedContext::userId(handle), role, m_service->now()});
        }
        return id;
    }

    // A course of one module with one lesson of each type.
    QString makeCourse(const QString &organization, const QString &slug, const QString &status,
        const QString &instructor = u"nuevo"_s)
    {
        // Writes through the Courses store rather than the API, so any status and instructor can
        // be set directly.
        Courses store(m_service->core().database());
        const QString id = madeCourse(organization, slug);
        // Each course is made 1000 later on the service clock than the one before. "Newest first"
        // orderings therefore follow creation order and never tie.
        m_service->advance(1000); // newest last made
        const qint64 now = m_service->now();
        // The course fields are positional: id, organization, slug, title "Curso <slug>", two
        // empty fields, the status, then the instructor's user id.
        store.insertCourse(
            {id, organization, slug, u"Curso "_s + slug, {}, {}, status, SeedContext::userId(instructor)},
            now);
        store.insertModule({id + u"/m"_s, id, 0, u"Módulo"_s, {}}, now);
        int order = 0;
        // The lessons get ids "<course>/video", "<course>/text" and "<course>/quiz" with sortOrder
        // 0, 1 and 2, all in the single module "<course>/m".
        for (const QString &type : {u"video"_s, u"text"_s, u"quiz"_s}) {
            store.insertLesson({.id = id + u'/' + type,
                                   .courseId = id,
                                   .moduleId = id + u"/m"_s,
                                   .sortOrder = order++,
                                   .title = u"Lección"_s,
                                   .type = type},
                now);
        }
        return id;
    }

    // Organization with one member per role, shared by detail, enroll and progressRule, which each
    // add courses to it.
    QString m_ownOrganization;
    // Organization holding only the six courses that visibility inspects, so no other test's
    // courses enter its lists.
    QString m_matrixOrganization;
    // Running count shared by enroll and progressRule, so every data row makes a course id not
    // used before, such as "matricula-1" or "curso-2".
    int m_courses = 0;

private slots:
    void initTestCase();
    void cleanupTestCase() { stopService(); }
    void courseList_data();
    void courseList();
    void courseRecord();
    void visibility_data();
    void visibility();
    void detail();
    void enroll_data();
    void enroll();
    void enrollment();
    void progressRule_data();
    void progressRule();
    void thumbnails_data();
    void thumbnails();
};

void TestServiceSeminary::initTestCase()
{
    // Every later test needs the running service.
    QVERIFY(startService());
    // Andrés belongs to nothing in the demo world; his own organizations run the default table,
    // where the seminary is on.
    m_ownOrganization = organizationWithEveryRole(u"Capilla del Valle"_s);
    QVERIFY(!m_ownOrganization.isEmpty());

    // What each role sees: a course of each status, once with every member enrolled and once
    // with nobody.
    m_matrixOrganization = organizationWithEveryRole(u"Instituto del Valle"_s);
    QVERIFY(!m_matrixOrganization.isEmpty());
    Courses store(m_service->core().database());
    // For each status this makes "<status>" with no enrollments and "<status>-enrolled", e.g.
    // "draft" and "draft-enrolled", six courses in all.
    for (const QString &status : {u"draft"_s, u"published"_s, u"archived"_s}) {
        makeCourse(m_matrixOrganization, status, status);
        const QString enrolled = makeCourse(m_matrixOrganization, status + u"-enrolled"_s, status);
        // Enrollments go straight into the store, so draft and archived courses get students too.
        // "admin" resolves to "nuevo" through accountPlaying().
        for (const QString &role : {u"viewer"_s, u"member"_s, u"contributor"_s, u"manager"_s, u"admin"_s})
            store.enroll(enrolled, SeedContext::userId(accountPlaying(role)), m_service->now());
    }
}

void TestServiceSeminary::courseList_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("status");
    // The summaries, or the error text.
    QTest::addColumn<QStringList>("expected");

    // Listed in the order of the caller's enrollments, latest first, with the caller's completed
    // and total lessons and the percentage; e.g. 5 of 7 gives 71.4.
    const QStringList miguelInTheSeminary {u"panorama-del-antiguo-testamento 0/9 0.0"_s,
        u"historia-de-la-iglesia 2/6 33.3"_s, u"cartas-de-pablo 5/7 71.4"_s,
        u"introduccion-a-la-teologia 7/16 43.8"_s, u"homiletica 7/8 87.5"_s,
        u"hermeneutica-biblica 6/6 100.0"_s};
    QTest::newRow("enrolled, latest enrollment first")
        << u"member"_s << u"seminario"_s << QByteArray("?enrolled=true") << 200 << miguelInTheSeminary;
    // The enrolled filter is scoped to the organization in the address: the same caller sees only
    // the one course enrolled in there.
    QTest::newRow("enrolled in another organization: only its courses")
        << u"member"_s << u"iglesia"_s << QByteArray("?enrolled=true") << 200
        << QStringList {u"fundamentos-de-la-fe 4/5 80.0"_s};
    QTest::newRow("enrolled in nothing there")
        << u"contributor"_s << u"iglesia"_s << QByteArray("?enrolled=true") << 200 << QStringList {};
    // A member: published only (no draft, no archived course), newest first; the caller's
    // progress in each.
    const QStringList catalogue {u"teologia-sin-acento 0/1 0.0"_s, u"teologia-pastoral 0/3 0.0"_s,
        u"teologia-basica 0/2 0.0"_s, u"consejeria-pastoral 0/5 0.0"_s, u"homiletica 7/8 87.5"_s,
        u"historia-de-la-iglesia 2/6 33.3"_s, u"cartas-de-pablo 5/7 71.4"_s,
        u"panorama-del-antiguo-testamento 0/9 0.0"_s, u"hermeneutica-biblica 6/6 100.0"_s,
        u"introduccion-a-la-teologia 7/16 43.8"_s};
    // Leaving out the filter and passing enrolled=false give the same catalogue, so false means no
    // filter rather than "courses not enrolled in".
    QTest::newRow("catalogue") << u"member"_s << u"seminario"_s << QByteArray() << 200 << catalogue;
    QTest::newRow("catalogue, enrolled=false")
        << u"member"_s << u"seminario"_s << QByteArray("?enrolled=false") << 200 << catalogue;
    // Laura teaches every course of the seminary, the draft and the archived one too.
    const QStringList lauraTeaches {u"teologia-sin-acento 0/1 0.0"_s, u"teologia-pastoral 0/3 0.0"_s,
        u"teologia-basica 0/2 0.0"_s, u"griego-del-nuevo-testamento 0/3 0.0"_s,
        u"consejeria-pastoral 0/5 0.0"_s, u"homiletica 0/8 0.0"_s, u"historia-de-la-iglesia 0/6 0.0"_s,
        u"cartas-de-pablo 0/7 0.0"_s, u"panorama-del-antiguo-testamento 0/9 0.0"_s,
        u"hermeneutica-biblica 0/6 0.0"_s, u"introduccion-a-la-teologia 0/16 0.0"_s,
        u"misiones-en-el-siglo-xxi 0/3 0.0"_s};
    // instructor=me also lists the draft and archived courses the caller teaches, which the
    // catalogue leaves out. Progress stays zero in every one.
    QTest::newRow("taught by the caller, every status")
        << u"admin"_s << u"seminario"_s << QByteArray("?instructor=me") << 200 << lauraTeaches;
    // Sofía's course in the making: a draft of two videos and two quizzes.
    QTest::newRow("a contributor's own draft")
        << u"contributor"_s << u"seminario"_s << QByteArray("?instructor=me") << 200
        << QStringList {u"la-iglesia-en-hechos 0/4 0.0"_s};
    QTest::newRow("the same contributor where she teaches")
        << u"contributor"_s << u"iglesia"_s << QByteArray("?instructor=me") << 200
        << QStringList {u"discipulado-en-familia 0/4 0.0"_s};
    // The two filters combine as an intersection: only the course the caller both teaches and is
    // enrolled in.
    QTest::newRow("both filters") << u"admin"_s << u"seminario"_s
                                  << QByteArray("?enrolled=true&instructor=me") << 200
                                  << QStringList {u"panorama-del-antiguo-testamento 0/9 0.0"_s};
    // An organization with the seminary switched off answers 403 with the feature's error text,
    // even for a valid query.
    QTest::newRow("seminary off in the organization")
        << u"member"_s << u"ministerio"_s << QByteArray("?enrolled=true") << 403
        << QStringList {OrgFeatures::disabled};
    // A caller who is not a member of the organization gets 403 with notAMember.
    QTest::newRow("not a member") << u"viewer"_s << u"seminario"_s << QByteArray("?enrolled=true") << 403
                                  << QStringList {OrganizationAccess::notAMember};
    // Only the exact values enrolled=true/false and instructor=me, each given once, are accepted.
    // Other cases, empty or bare keys, repeats, a trailing encoded NUL and any other instructor
    // value all give 422 with listingInvalid, even next to a valid filter.
    for (const char *query : {"?enrolled=yes", "?enrolled=TRUE", "?enrolled=", "?enrolled",
             "?enrolled=true&enrolled=false", "?enrolled=true%00", "?instructor=yo", "?instructor=ME",
             "?instructor=", "?instructor=me&instructor=me", "?enrolled=true&instructor=you"}) {
        // addRow puts the raw query in the row name, so each case shows in the log by its query.
        QTest::addRow("filter %s", query) << u"member"_s << u"seminario"_s << QByteArray(query) << 422
                                          << QStringList {SeminaryModule::listingInvalid};
    }
}

void TestServiceSeminary::courseList()
{
    QFETCH(QString, caller);
    QFETCH(QString, organization);
    QFETCH(QByteArray, query);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    // Organization names are resolved to seeded ids. The query is appended verbatim, including its
    // leading "?".
    const auto reply = call("GET",
        organizationPath(SeedContext::organizationId(organization)) + "/courses" + query, tokenFor(caller));
    QCOMPARE(reply.status, status);
    // An error reply carries one message; wrapping it in a list matches the type of the expected
    // column.
    if (status != 200) {
        QCOMPARE(QStringList {reply.error()}, expected);
        return;
    }
    // On success the whole ordered list is compared, so both which courses appear and their order
    // are checked.
    QCOMPARE(summaries(reply.json().value(u"data"_s).toArray()), expected);
}

void TestServiceSeminary::courseRecord()
{
    // Takes the one-course list from courseList and checks every field of a list entry.
    const auto reply
        = call("GET", organizationPath(SeedContext::organizationId(u"iglesia"_s)) + "/courses?enrolled=true",
            tokenFor(u"member"_s));
    const QJsonArray courses = reply.json().value(u"data"_s).toArray();
    QCOMPARE(courses.size(), 1);
    const QJsonObject course = courses.first().toObject();
    // QJsonObject keeps its keys sorted, so this checks the exact field set: nothing missing and
    // nothing extra.
    QCOMPARE(course.keys(),
        (QStringList {u"description"_s, u"enrollmentCount"_s, u"id"_s, u"instructor"_s, u"isEnrolled"_s,
            u"lessonCount"_s, u"organizationId"_s, u"progress"_s, u"slug"_s, u"status"_s, u"thumbnailUrl"_s,
            u"title"_s}));
    QCOMPARE(course.value(u"organizationId"_s).toString(), SeedContext::organizationId(u"iglesia"_s));
    QCOMPARE(course.value(u"title"_s).toString(), u"Fundamentos de la fe"_s);
    QCOMPARE(course.value(u"status"_s).toString(), u"published"_s);
    // The cover address is absolute, under the service's public covers path, which thumbnails
    // fetches without a token.
    QVERIFY(course.value(u"thumbnailUrl"_s)
                .toString()
                .startsWith(m_service->url("/api/public/course-thumbnails/").toString()));
    QCOMPARE(course.value(u"instructor"_s).toObject(),
        (QJsonObject {{u"firstName"_s, u"Laura"_s}, {u"lastName"_s, u"Méndez"_s}}));
    // lessonCount counts every lesson, while progress below totals 5. Progress leaves out text
    // lessons, as progressRule shows.
    QCOMPARE(course.value(u"lessonCount"_s), QJsonValue(6));
    // Miguel and Elena.
    QCOMPARE(course.value(u"enrollmentCount"_s), QJsonValue(2));
    QCOMPARE(course.value(u"isEnrolled"_s), QJsonValue(true));
    // 4 of 5 gives a percentage of 80.0, compared as a number.
    QCOMPARE(course.value(u"progress"_s).toObject(),
        (QJsonObject {{u"completedLessons"_s, 4}, {u"totalLessons"_s, 5}, {u"percentage"_s, 80.0}}));
}

void TestServiceSeminary::visibility_data()
{
    QTest::addColumn<QString>("role");
    // The courses the role sees, by slug; "-enrolled" where every member is enrolled.
    QTest::addColumn<QStringList>("visible");
    // Viewers and members see published courses, and an archived course only when they are
    // enrolled in it; they never see drafts.
    const QStringList readers {u"published"_s, u"published-enrolled"_s, u"archived-enrolled"_s};
    // Contributors, managers and admins see all six courses, whatever the status or enrollment.
    const QStringList authors {u"draft"_s, u"draft-enrolled"_s, u"published"_s, u"published-enrolled"_s,
        u"archived"_s, u"archived-enrolled"_s};
    QTest::newRow("viewer") << u"viewer"_s << readers;
    QTest::newRow("member") << u"member"_s << readers;
    QTest::newRow("contributor") << u"contributor"_s << authors;
    QTest::newRow("manager") << u"manager"_s << authors;
    QTest::newRow("admin") << u"admin"_s << authors;
}

void TestServiceSeminary::visibility()
{
    QFETCH(QString, role);
    QFETCH(QStringList, visible);
    // One token serves both the list and every course request below.
    const QByteArray token = tokenFor(accountPlaying(role));
    const auto list = call("GET", organizationPath(m_matrixOrganization) + "/courses", token);
    QCOMPARE(list.status, 200);
    // Both sides are sorted because the list comes newest first and only membership is compared
    // here.
    QStringList listed = slugs(list.json().value(u"data"_s).toArray());
    listed.sort();
    QStringList expected = visible;
    expected.sort();
    QCOMPARE(listed, expected);

    // The course itself and the caller's enrollment in it: found exactly when listed.
    for (const QString &status : {u"draft"_s, u"published"_s, u"archived"_s}) {
        for (const QString &slug : {status, status + u"-enrolled"_s}) {
            const QByteArray path = coursePath(m_matrixOrganization, madeCourse(m_matrixOrganization, slug));
            const bool found = visible.contains(slug);
            // The course and the caller's enrollment follow one rule. Both answer 200 when the
            // course is listed, and both answer 404 with courseNotFound when it is not, so a
            // hidden course looks the same as a missing one.
            for (const QByteArray &address : {path, path + "/enrollment"}) {
                const auto reply = call("GET", address, token);
                // The probed address is the failure message, so a mismatch names its path.
                QVERIFY2(reply.status == (found ? 200 : 404), address.constData());
                if (!found)
                    QCOMPARE(reply.error(), SeminaryModule::courseNotFound);
            }
        }
    }
}

void TestServiceSeminary::detail()
{
    // Written out of order: modules and lessons come back by sortOrder.
    Courses store(m_service->core().database());
    const qint64 now = m_service->now();
    // The plain id "orden" is not in madeCourse's form. The member reads the course as a published
    // course of an organization it belongs to.
    const QString course = u"orden"_s;
    store.insertCourse({course, m_ownOrganization, course, u"Orden"_s, u"Descripción"_s, {}, u"published"_s,
                           SeedContext::userId(u"nuevo"_s)},
        now);
    // The modules are inserted in reverse, sortOrder 1 before 0, to show that the answer orders
    // them by sortOrder rather than by insertion.
    store.insertModule({u"m-segundo"_s, course, 1, u"Segundo"_s, {}}, now);
    store.insertModule({u"m-primero"_s, course, 0, u"Primero"_s, u"Para empezar"_s}, now);
    // The lessons go in as c, a, b with sortOrders 2, 0, 1. Each title is its id in upper case, so
    // the expected order reads A, B, C.
    for (const auto &[id, order] : QList<QPair<QString, int>> {{u"c"_s, 2}, {u"a"_s, 0}, {u"b"_s, 1}}) {
        store.insertLesson({.id = id,
                               .courseId = course,
                               .moduleId = u"m-primero"_s,
                               .sortOrder = order,
                               .title = id.toUpper(),
                               .type = u"video"_s,
                               .videoProvider = u"youtube"_s,
                               .videoUrl = u"https://www.youtube.com/watch?v=M7lc1UVf-VE"_s,
                               .videoDuration = 90},
            now);
    }
    const auto reply = call("GET", coursePath(m_ownOrganization, course), tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    const QJsonObject data = reply.data();
    // The detail carries modules instead of the list's progress and enrollment fields. Sorted keys
    // make this an exact check.
    QCOMPARE(data.keys(),
        (QStringList {u"description"_s, u"id"_s, u"instructor"_s, u"modules"_s, u"organizationId"_s,
            u"slug"_s, u"status"_s, u"thumbnailUrl"_s, u"title"_s}));
    QCOMPARE(data.value(u"instructor"_s).toObject().value(u"firstName"_s).toString(), u"Andrés"_s);
    const QJsonArray modules = data.value(u"modules"_s).toArray();
    QCOMPARE(modules.size(), 2);
    QCOMPARE(modules.at(0)[u"title"_s].toString(), u"Primero"_s);
    QCOMPARE(modules.at(0)[u"description"_s].toString(), u"Para empezar"_s);
    // A module without lessons still comes back, with an empty lessons array rather than no field.
    QCOMPARE(modules.at(1)[u"lessons"_s].toArray(), QJsonArray {});
    const QJsonArray lessons = modules.at(0)[u"lessons"_s].toArray();
    QStringList titles;
    for (const QJsonValue &lesson : lessons)
        titles.append(lesson[u"title"_s].toString());
    QCOMPARE(titles, (QStringList {u"A"_s, u"B"_s, u"C"_s}));
    // Fields the lesson lacks come back as JSON null instead of being left out.
    QCOMPARE(lessons.at(0).toObject(),
        (QJsonObject {{u"id"_s, u"a"_s}, {u"title"_s, u"A"_s}, {u"description"_s, QJsonValue::Null},
            {u"type"_s, u"video"_s}, {u"content"_s, QJsonValue::Null}, {u"videoProvider"_s, u"youtube"_s},
            {u"videoUrl"_s, u"https://www.youtube.com/watch?v=M7lc1UVf-VE"_s}, {u"videoDuration"_s, 90}}));

    // The demo course with every kind of lesson, as the lesson screens will read it.
    const auto demo = call("GET",
        coursePath(
            SeedContext::organizationId(u"seminario"_s), demoCourse(u"seminario"_s, u"cartas-de-pablo"_s)),
        tokenFor(u"member"_s));
    QCOMPARE(demo.status, 200);
    QStringList kinds;
    QStringList uploaded;
    QString reading;
    for (const QJsonValue &module : demo.data().value(u"modules"_s).toArray()) {
        for (const QJsonValue &lesson : module[u"lessons"_s].toArray()) {
            // Type and provider are joined with a space, so a lesson without a provider gives a
            // trailing space, e.g. "text ".
            kinds.append(lesson[u"type"_s].toString() + u' ' + lesson[u"videoProvider"_s].toString());
            // For uploaded videos, this keeps the URL from its third slash-separated field onward,
            // followed by the duration.
            if (lesson[u"videoProvider"_s] == u"spaces"_s)
                uploaded.append(lesson[u"videoUrl"_s].toString().section(u'/', 2) + u' '
                    + QString::number(lesson[u"videoDuration"_s].toInt()));
            // Keeps the content of one reading lesson, checked below for a passage reference.
            if (lesson[u"title"_s] == u"El mundo grecorromano del primer siglo"_s)
                reading = lesson[u"content"_s].toString();
        }
    }
    // Nine lessons across all modules, in order, mixing text, videos of two providers, videos with
    // no provider, and a quiz.
    QCOMPARE(kinds,
        (QStringList {u"text "_s, u"video spaces"_s, u"text "_s, u"video spaces"_s, u"video youtube"_s,
            u"video "_s, u"quiz "_s, u"video "_s, u"video "_s}));
    // The demo video as a stream and as a file, named in the service's lesson-video store.
    QCOMPARE(uploaded, (QStringList {u"index.m3u8 60"_s, u"video.mp4 60"_s}));
    QVERIFY(reading.contains(u"Romanos 1:16"_s));
}

void TestServiceSeminary::enroll_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("status");
    // Enrolled before the request.
    QTest::addColumn<bool>("already");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("error");
    // A first enrollment creates a record and answers 201; repeating it answers the existing
    // record with 200.
    QTest::newRow("member, published") << u"member"_s << u"published"_s << false << 201 << QString();
    QTest::newRow("member, published, again") << u"member"_s << u"published"_s << true << 200 << QString();
    // A member already enrolled in an archived course gets the old record back with 200.
    QTest::newRow("member, archived, already enrolled")
        << u"member"_s << u"archived"_s << true << 200 << QString();
    // A course the member cannot see gives 404, as in visibility, before any enrollment rule
    // applies.
    QTest::newRow("member, draft: not to be seen")
        << u"member"_s << u"draft"_s << false << 404 << SeminaryModule::courseNotFound;
    QTest::newRow("member, archived: not to be seen")
        << u"member"_s << u"archived"_s << false << 404 << SeminaryModule::courseNotFound;
    // Roles that can see drafts and archived courses are still refused with 422 enrollmentClosed:
    // new enrollments open only on published courses.
    QTest::newRow("contributor, draft")
        << u"contributor"_s << u"draft"_s << false << 422 << SeminaryModule::enrollmentClosed;
    QTest::newRow("admin, archived") << u"admin"_s << u"archived"_s << false << 422
                                     << SeminaryModule::enrollmentClosed;
    // A viewer can read published courses but not enroll, and gets 403 forbidden.
    QTest::newRow("viewer, published: reads only")
        << u"viewer"_s << u"published"_s << false << 403 << ApiErrors::forbidden;
}

void TestServiceSeminary::enroll()
{
    QFETCH(QString, role);
    QFETCH(QString, status);
    QFETCH(bool, already);
    QFETCH(int, answer);
    QFETCH(QString, error);
    const QString student = SeedContext::userId(accountPlaying(role));
    // Each row gets a fresh course, so rows never share enrollments.
    const QString course = makeCourse(m_ownOrganization, u"matricula-%1"_s.arg(++m_courses), status);
    Courses store(m_service->core().database());
    // The earlier enrollment is dated an hour back, so an answer that rewrote enrolledAt to now
    // would no longer equal the record read before.
    if (already)
        store.enroll(course, student, m_service->now() - Hour);
    // Snapshot of the stored enrollment, empty when there is none, to compare with the answer.
    const auto before = store.enrollment(course, student);

    const QByteArray token = tokenFor(accountPlaying(role));
    const auto reply = call("POST", coursePath(m_ownOrganization, course) + "/enroll", token);
    QCOMPARE(reply.status, answer);
    // A refused request must leave no enrollment behind in the store.
    if (!error.isEmpty()) {
        QCOMPARE(reply.error(), error);
        QVERIFY(!store.enrollment(course, student));
        return;
    }
    const QJsonObject record = reply.data();
    QCOMPARE(record.value(u"courseId"_s).toString(), course);
    QCOMPARE(record.value(u"userId"_s).toString(), student);
    // An existing enrollment is answered as it stands.
    if (before)
        QCOMPARE(record, *before);
    // It is what the enrollment address and the list answer from now on, and only once.
    QCOMPARE(call("GET", coursePath(m_ownOrganization, course) + "/enrollment", token).data(), record);
    // A second POST returns the same record, so enrolling again changes nothing.
    QCOMPARE(call("POST", coursePath(m_ownOrganization, course) + "/enroll", token).data(), record);
    // The enrolled list must contain the course with isEnrolled true and a count of 1, since the
    // course is new and only this student enrolled.
    const auto enrolled = call("GET", organizationPath(m_ownOrganization) + "/courses?enrolled=true", token);
    for (const QJsonValue &value : enrolled.json().value(u"data"_s).toArray()) {
        if (value[u"id"_s] == course) {
            QCOMPARE(value[u"isEnrolled"_s], QJsonValue(true));
            QCOMPARE(value[u"enrollmentCount"_s], QJsonValue(1));
            // Returning here passes the test; falling out of the loop means the course was missing
            // from the list.
            return;
        }
    }
    QFAIL("not in the enrolled list");
}

void TestServiceSeminary::enrollment()
{
    const QString seminary = SeedContext::organizationId(u"seminario"_s);
    const QByteArray token = tokenFor(u"member"_s);
    // Not enrolled: null, not a 404.
    const auto none = call("GET",
        coursePath(seminary, demoCourse(u"seminario"_s, u"consejeria-pastoral"_s)) + "/enrollment", token);
    QCOMPARE(none.status, 200);
    QCOMPARE(none.json().value(u"data"_s), QJsonValue(QJsonValue::Null));
    const auto some = call("GET",
        coursePath(seminary, demoCourse(u"seminario"_s, u"hermeneutica-biblica"_s)) + "/enrollment", token);
    QCOMPARE(some.status, 200);
    // The enrollment record has exactly these three fields.
    QCOMPARE(some.data().keys(), (QStringList {u"courseId"_s, u"enrolledAt"_s, u"userId"_s}));

    // A church course in the seminary's address, where Miguel is a member of both.
    const QByteArray churchCourse = coursePath(seminary, demoCourse(u"iglesia"_s, u"fundamentos-de-la-fe"_s));
    // The course belongs to another organization. Through this organization's address all three
    // requests give 404 with courseNotFound, so a course is reachable only under its own
    // organization, even for a member of both.
    for (const auto &[method, path] : QList<QPair<QByteArray, QByteArray>> {{"GET", churchCourse},
             {"GET", churchCourse + "/enrollment"}, {"POST", churchCourse + "/enroll"}}) {
        const auto reply = call(method, path, token);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.error(), SeminaryModule::courseNotFound);
    }
}

void TestServiceSeminary::progressRule_data()
{
    // Each lesson of the course, in order: its type, then "done" or "started" by the caller,
    // "other" (done by another student) or "-" (untouched).
    QTest::addColumn<QStringList>("lessons");
    QTest::addColumn<int>("completed");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("percentage");
    // With no lessons the totals are 0 and the percentage 0.0, not a division by zero.
    QTest::newRow("no lessons") << QStringList {} << 0 << 0 << 0.0;
    // Text lessons count in neither completed nor total, even when marked done, so a text-only
    // course is 0/0.
    QTest::newRow("text only, one marked done anyway")
        << QStringList {u"text done"_s, u"text -"_s} << 0 << 0 << 0.0;
    // 100.0/3 is compared exactly, so the service must return the unrounded ratio.
    QTest::newRow("one of three, the exact fraction")
        << QStringList {u"video done"_s, u"video started"_s, u"quiz -"_s} << 1 << 3 << 100.0 / 3;
    QTest::newRow("text lessons left out of both counts")
        << QStringList {u"text done"_s, u"video done"_s, u"quiz -"_s, u"text -"_s} << 1 << 2 << 50.0;
    QTest::newRow("a quiz counts") << QStringList {u"quiz done"_s, u"video -"_s} << 1 << 2 << 50.0;
    // Progress by another student is ignored: only the caller's one done video counts, 1 of 3.
    QTest::newRow("another student's lessons are not the caller's")
        << QStringList {u"video other"_s, u"video done"_s, u"quiz other"_s} << 1 << 3 << 100.0 / 3;
    // Video and quiz done, with the text lesson untouched, gives 2/2 and 100.0.
    QTest::newRow("all done") << QStringList {u"video done"_s, u"quiz done"_s, u"text -"_s} << 2 << 2
                              << 100.0;
}

void TestServiceSeminary::progressRule()
{
    QFETCH(QStringList, lessons);
    QFETCH(int, completed);
    QFETCH(int, total);
    QFETCH(double, percentage);

    Courses store(m_service->core().database());
    const qint64 now = m_service->now();
    // The caller both teaches this course and, below, enrolls in it.
    const QString caller = SeedContext::userId(u"nuevo"_s);
    // The "curso-N" ids share the counter with enroll, so no row reuses a course.
    const QString course = u"curso-%1"_s.arg(++m_courses);
    store.insertCourse({course, m_ownOrganization, course, u"Curso"_s, {}, {}, u"published"_s, caller}, now);
    store.insertModule({course + u"/m"_s, course, 0, u"Módulo"_s, {}}, now);
    for (int i = 0; i < lessons.size(); ++i) {
        // "video done" splits into type "video" and state "done"; section(u' ', 1) keeps
        // everything after the first space.
        const QString type = lessons.at(i).section(u' ', 0, 0);
        const QString state = lessons.at(i).section(u' ', 1);
        const QString lesson = course + u"/l"_s + QString::number(i);
        store.insertLesson({.id = lesson,
                               .courseId = course,
                               .moduleId = course + u"/m"_s,
                               .sortOrder = i,
                               .title = u"Lección"_s,
                               .type = type},
            now);
        // "done" gets a completion time of now. "started" passes std::nullopt in that place with a
        // nonzero third argument, leaving the lesson unfinished. "other" marks the lesson done for
        // the member account, not the caller.
        if (state == u"done")
            store.setProgress(lesson, caller, 0, now, now);
        else if (state == u"started")
            store.setProgress(lesson, caller, 30.5, std::nullopt, now);
        else if (state == u"other")
            store.setProgress(lesson, SeedContext::userId(u"member"_s), 0, now, now);
    }
    // The enrollment puts the course in the caller's enrolled list, where its progress is read.
    store.enroll(course, caller, now);

    const auto reply
        = call("GET", organizationPath(m_ownOrganization) + "/courses?enrolled=true", tokenFor(u"nuevo"_s));
    QCOMPARE(reply.status, 200);
    QJsonObject progress;
    // Picks this row's course out of the caller's enrolled list by id.
    for (const QJsonValue &value : reply.json().value(u"data"_s).toArray()) {
        if (value[u"id"_s].toString() == course)
            progress = value[u"progress"_s].toObject();
    }
    QCOMPARE(progress.value(u"completedLessons"_s).toInt(), completed);
    QCOMPARE(progress.value(u"totalLessons"_s).toInt(), total);
    // Exactly, unrounded.
    QCOMPARE(progress.value(u"percentage"_s).toDouble(), percentage);
}

void TestServiceSeminary::thumbnails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    // A demo course's cover, whose address is in its record.
    QTest::newRow("a course's cover") << QString() << 200;
    // A file name that matches no cover gives 404.
    QTest::newRow("unknown id") << u"0123456789abcdef0123456789abcdef.png"_s << 404;
    // Only the .png extension is served.
    QTest::newRow("another extension") << u"cover.jpg"_s << 404;
    // Case matters: the same name in upper case is not found.
    QTest::newRow("upper-case id") << u"0123456789ABCDEF0123456789ABCDEF.png"_s << 404;
}

void TestServiceSeminary::thumbnails()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    // The address is built from the row's file name and replaced below when the row uses a
    // record's address.
    QUrl address = m_service->url("/api/public/course-thumbnails/" + file.toUtf8());
    if (file.isEmpty()) {
        const auto list
            = call("GET", organizationPath(SeedContext::organizationId(u"seminario"_s)) + "/courses",
                tokenFor(u"member"_s));
        // Takes the first course of the seminary's catalogue; its thumbnailUrl is already
        // absolute.
        address = QUrl(list.json().value(u"data"_s).toArray().first()[u"thumbnailUrl"_s].toString());
    }
    // Fetched bare, as an image element does: no token, no signature.
    const auto reply = m_service->get(address);
    QCOMPARE(reply.status, status);
    // Error replies are checked by status alone.
    if (status != 200)
        return;
    // Covers are served as PNG and must decode to a 640 by 360 image.
    QCOMPARE(reply.header("Content-Type"), QByteArray("image/png"));
    const QImage image = QImage::fromData(reply.body, "PNG");
    QCOMPARE(image.size(), QSize(640, 360));
}

// Creates the test's main with a core application and no GUI.
QTEST_GUILESS_MAIN(TestServiceSeminary)
#include "tst_service_seminary.moc"
