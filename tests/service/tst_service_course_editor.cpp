// The course editor's writes on the local service: who may write, addresses that mix up
// organizations, courses and modules, every refused member (nothing written), members left out or
// null, what a deletion takes with it, a lesson's video from the upload form to the file played by
// ranges with its length, quizzes drafted from a lesson, and the demo course in the making.
#include "ServiceTestBase.h"

#include "db/Database.h"
#include "organizations/OrganizationAccess.h"
#include "seed/SeedContext.h"
#include "seminary/CourseEditorRoutes.h"
#include "seminary/Courses.h"
#include "seminary/EditorCourseSeed.h"
#include "seminary/LessonUploads.h"
#include "seminary/Quizzes.h"
#include "storage/ObjectStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Routes = CourseEditorRoutes;

// Base address of every organization-scoped route. The id is appended as UTF-8 bytes exactly as
// given, so callers pass ids taken from SeedContext.
QByteArray organizationPath(const QString &organizationId)
{
    return "/api/organizations/" + organizationId.toUtf8();
}

// The seeded organization most tests write into, looked up from its seed name rather than written
// out as an id.
QString church()
{
    return SeedContext::organizationId(u"iglesia"_s);
}

// The second seeded organization. It is used to address rows that the author may also edit, but
// not through the church's paths.
QString seminary()
{
    return SeedContext::organizationId(u"seminario"_s);
}

// Rebuilds a seeded course's id from its seed key instead of querying for it. For example,
// ("iglesia", "fundamentos-de-la-fe") asks SeedContext::id for
// "course/iglesia/fundamentos-de-la-fe".
QString demoCourse(const QString &organization, const QString &slug)
{
    return SeedContext::id(u"course/%1/%2"_s.arg(organization, slug));
}

// Id of a seeded module, keyed by its course id and the index the seed gave it. For example, index
// 0 of a course "c" is "module/c/0".
QString demoModule(const QString &courseId, int index)
{
    return SeedContext::id(u"module/%1/%2"_s.arg(courseId).arg(index));
}

// Id of a seeded lesson, keyed the same way as demoModule under "lesson/<courseId>/<index>".
QString demoLesson(const QString &courseId, int index)
{
    return SeedContext::id(u"lesson/%1/%2"_s.arg(courseId).arg(index));
}

// Five paragraphs of lesson text. generatedQuiz expects five questions drafted from text like
// this, each with an explanation found inside it. notEnoughText offers one shorter paragraph and
// expects a refusal.
const QString statements
    = uR"(<p>Pablo predicó el evangelio en muchas ciudades del imperio romano durante sus viajes.</p>
<p>Bernabé acompañó a Pablo en el primer viaje misionero desde Antioquía de Siria.</p>
<p>En Filipos conocieron a Lidia, una vendedora de púrpura que creyó con toda su casa.</p>
<p>En Atenas Pablo habló en el Areópago sobre el dios no conocido de los griegos.</p>
<p>Pablo escribió la carta a los Romanos antes de visitar la ciudad imperial.</p>)"_s;

} // namespace

// One running service serves every slot, started in initTestCase and stopped in cleanupTestCase,
// so rows written by one test stay for the next. Every check that counts rows or changes therefore
// compares before and after, never an absolute total.
class TestServiceCourseEditor : public ServiceTestBase
{
    Q_OBJECT

private:
    // Bearer token of the seeded contributor that writes everything. videoUpload renews it after
    // moving the clock an hour ahead.
    QByteArray m_author;
    // A published course of the church made in initTestCase, one module and one lesson.
    QString m_course;
    // The shared course's module (sortOrder 0) and its text lesson holding statements.
    // generatedQuiz and notEnoughText add modules at orders 1 and 2 to this same course.
    QString m_module;
    QString m_lesson;
    // Counter that makes each createCourse slug unique within the church: the first call gets
    // curso-de-prueba-1, the next -2. leftOutKeptNullCleared reads it back to know the slug its
    // course was given.
    int m_made = 0;

    // SQLite's total_changes() counts rows inserted, updated or deleted on the connection since it
    // opened. An equal value before and after a refused call therefore shows that the call wrote
    // nothing.
    qint64 changes() { return m_service->core().database().scalar(u"SELECT total_changes()"_s).toLongLong(); }
    // Runs one scalar SQL query on the service's database with bound values and reads the result
    // as an int. It is used to count rows left after deletions.
    int count(const QString &sql, const QVariantList &values = {})
    {
        return m_service->core().database().scalar(sql, values).toInt();
    }
    // Address of one course. It defaults to the church, since only the demo-course test reads
    // courses through the seminary's path.
    QByteArray coursePath(const QString &courseId, const QString &organization = church())
    {
        return organizationPath(organization) + "/courses/" + courseId.toUtf8();
    }
    // Creates a church course as the author with a fresh slug. It returns the reply's id, or an
    // empty string when the reply carries none. The status defaults to published here, whereas the
    // service itself defaults to draft when status is left out.
    QString createCourse(const QString &status = u"published"_s)
    {
        const auto reply = call("POST", organizationPath(church()) + "/courses", m_author,
            QJsonObject {{u"title"_s, u"Curso de prueba"_s},
                {u"slug"_s, u"curso-de-prueba-%1"_s.arg(++m_made)}, {u"status"_s, status}});
        return reply.data().value(u"id"_s).toString();
    }
    // Creates a module titled from its order, e.g. order 2 gives "Módulo 2" with sortOrder 2, and
    // returns its id.
    QString createModule(const QString &courseId, int order)
    {
        return call("POST", coursePath(courseId) + "/modules", m_author,
            QJsonObject {{u"title"_s, u"Módulo %1"_s.arg(order)}, {u"sortOrder"_s, order}})
            .data()
            .value(u"id"_s)
            .toString();
    }
    // The body is taken by value, so the default title is added to a copy. Callers then send only
    // the members a test cares about, and an explicit title is never overwritten.
    QString createLesson(const QString &courseId, const QString &moduleId, QJsonObject body)
    {
        if (!body.contains(u"title"_s))
            body.insert(u"title"_s, u"Lección"_s);
        return call(
            "POST", coursePath(courseId) + "/modules/" + moduleId.toUtf8() + "/lessons", m_author, body)
            .data()
            .value(u"id"_s)
            .toString();
    }
    // Course detail with modules and lessons nested. An empty token means the author reads it.
    QJsonObject detail(const QString &courseId, const QByteArray &token = {})
    {
        return call("GET", coursePath(courseId), token.isEmpty() ? m_author : token).data();
    }
    // Walks every module's lessons in a detail object. A missing lesson yields an empty object
    // whose members read as undefined, so a later comparison with Null fails instead of passing by
    // accident.
    QJsonObject lessonOf(const QJsonObject &course, const QString &lessonId)
    {
        for (const QJsonValue &module : course.value(u"modules"_s).toArray()) {
            for (const QJsonValue &lesson : module.toObject().value(u"lessons"_s).toArray()) {
                if (lesson.toObject().value(u"id"_s).toString() == lessonId)
                    return lesson.toObject();
            }
        }
        return {};
    }
    // Looks the course up in the organization's course list as seen by the given caller and
    // returns its progress member. It returns an empty object when the caller's list does not
    // include the course.
    QJsonObject progressOf(const QString &courseId, const QByteArray &token)
    {
        for (const QJsonValue &course :
            call("GET", organizationPath(church()) + "/courses", token).json().value(u"data"_s).toArray()) {
            if (course.toObject().value(u"id"_s).toString() == courseId)
                return course.toObject().value(u"progress"_s).toObject();
        }
        return {};
    }
    // An upload form for the lesson: {url, fields, fileKey, expiresAt}.
    QJsonObject uploadForm(const QString &courseId, const QString &lessonId, const QString &fileName)
    {
        // The service picks the form's Content-Type from the name's extension, ignoring case:
        // "Clase 1.MP4" gets video/mp4, ".webm" video/webm, ".mov" video/quicktime, ".mkv"
        // video/x-matroska.
        return call("POST", coursePath(courseId) + "/lessons/" + lessonId.toUtf8() + "/video/upload-url",
            m_author, QJsonObject {{u"fileName"_s, fileName}})
            .data();
    }
    // Posts a file to an upload form the way a browser would. Only the five listed fields are
    // copied, and the part is always named clase.mp4, so where a file lands is looked up
    // afterwards through the form's fileKey, not through that name.
    ServiceFixture::Reply post(const QJsonObject &form, const QByteArray &file)
    {
        QList<QPair<QString, QString>> fields;
        const QJsonObject members = form.value(u"fields"_s).toObject();
        // The fields in the order the answer gives them.
        for (const QString &name : {u"key"_s, u"Content-Type"_s, u"expires"_s, u"policy"_s, u"signature"_s})
            fields.append({name, members.value(name).toString()});
        return m_service->postForm(QUrl(form.value(u"url"_s).toString()), fields, "clase.mp4", file);
    }
    // True only when the object store's index has the key and the file also exists under the data
    // folder. Requiring both catches a record left without its file, or a file left without its
    // record.
    bool stored(const QString &key)
    {
        return m_service->core().context().objects.find(key).has_value()
            && QFile::exists(ObjectStore::folder(m_service->dataDir()) + u'/' + key);
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { stopService(); }
    void whoMayWrite_data();
    void whoMayWrite();
    void addressesOfOthers_data();
    void addressesOfOthers();
    void refusedMembers_data();
    void refusedMembers();
    void slugs_data();
    void slugs();
    void writtenRecords();
    void leftOutKeptNullCleared();
    void deletionsTakeTheirRows();
    void videoUpload();
    void generatedQuiz();
    void notEnoughText();
    void demoCourseInTheMaking();
};

void TestServiceCourseEditor::initTestCase()
{
    // The shared course, module and lesson below are made by the seeded contributor. If any create
    // fails, its QVERIFY ends initTestCase and QtTest then runs none of the test functions. That
    // is why later tests may use m_course, m_module and m_lesson without checking them again.
    QVERIFY(startService());
    m_author = tokenFor(u"contributor"_s);
    m_course = createCourse();
    QVERIFY(!m_course.isEmpty());
    m_module = createModule(m_course, 0);
    QVERIFY(!m_module.isEmpty());
    m_lesson = createLesson(m_course, m_module, {{u"type"_s, u"text"_s}, {u"content"_s, statements}});
    QVERIFY(!m_lesson.isEmpty());
}

void TestServiceCourseEditor::whoMayWrite_data()
{
    // Each row is a write the editor offers against the shared course, with a body that would be
    // accepted, so the caller is the only reason for a refusal. Because the delete rows are
    // refused, the shared module and lesson survive for the later tests.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QJsonObject>("body");
    const QByteArray course = coursePath(m_course);
    const QByteArray lesson = course + "/lessons/" + m_lesson.toUtf8();
    const QByteArray module = course + "/modules/" + m_module.toUtf8();
    // Each tuple holds the row name, method, path and body, unpacked by the structured binding in
    // the loop below.
    const QList<std::tuple<const char *, QByteArray, QByteArray, QJsonObject>> requests {
        {"create a course", "POST", organizationPath(church()) + "/courses",
            {{u"title"_s, u"Otro"_s}, {u"slug"_s, u"otro"_s}}},
        {"edit the course", "PATCH", course, {{u"title"_s, u"Otro"_s}}},
        {"add a module", "POST", course + "/modules", {{u"title"_s, u"Otro"_s}}},
        {"edit the module", "PATCH", module, {{u"title"_s, u"Otro"_s}}},
        {"delete the module", "DELETE", module, {}},
        {"add a lesson", "POST", module + "/lessons", {{u"title"_s, u"Otra"_s}}},
        {"edit the lesson", "PATCH", lesson, {{u"title"_s, u"Otra"_s}}},
        {"delete the lesson", "DELETE", lesson, {}},
        {"ask for an upload form", "POST", lesson + "/video/upload-url", {{u"fileName"_s, u"clase.mp4"_s}}},
        {"draft a quiz", "POST", organizationPath(church()) + "/quizzes/generate",
            {{u"lessonId"_s, m_lesson}}},
    };
    for (const auto &[name, method, path, body] : requests)
        QTest::newRow(name) << method << path << body;
}

// Viewers and members are told what they may not do; someone of no organization is not a member;
// nothing is written for any of them.
void TestServiceCourseEditor::whoMayWrite()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QJsonObject, body);
    // Two roles inside the church get editRefused. The "nuevo" user, who belongs to no
    // organization, gets notAMember, so membership is checked before the role.
    const QList<std::tuple<QByteArray, QString>> callers {{tokenFor(u"viewer"_s), Routes::editRefused},
        {tokenFor(u"member"_s), Routes::editRefused}, {tokenFor(u"nuevo"_s), OrganizationAccess::notAMember}};
    // Taken once for all three callers, so a write by any one of them makes the final comparison
    // fail.
    const qint64 before = changes();
    for (const auto &[token, error] : callers) {
        // An empty body sends no bytes at all rather than "{}", which is the form the DELETE rows
        // need.
        const auto reply = call(method, path, token, body.isEmpty() ? QByteArray() : json(body));
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.error(), error);
    }
    QCOMPARE(changes(), before);
}

void TestServiceCourseEditor::addressesOfOthers_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("error");
    // Sofía is a contributor of the church and of the seminary alike.
    const QString seminaryCourse = demoCourse(u"seminario"_s, u"cartas-de-pablo"_s);
    const QString churchCourse = demoCourse(u"iglesia"_s, u"fundamentos-de-la-fe"_s);
    // The seminary's course reached through the church's path: the course must belong to the
    // organization in the address. Being a contributor of the seminary too does not open it, and
    // the answer is courseNotFound.
    const QByteArray inChurch = coursePath(seminaryCourse);
    const QByteArray mine = coursePath(m_course);
    const QJsonObject title {{u"title"_s, u"Otro"_s}};
    QTest::newRow("a course of another organization")
        << QByteArray("PATCH") << inChurch << title << Routes::courseNotFound;
    QTest::newRow("a module under another organization's course")
        << QByteArray("POST") << inChurch + "/modules" << title << Routes::courseNotFound;
    QTest::newRow("another course's module")
        << QByteArray("PATCH") << mine + "/modules/" + demoModule(churchCourse, 0).toUtf8() << title
        << Routes::moduleNotFound;
    QTest::newRow("deleting another course's module")
        << QByteArray("DELETE") << mine + "/modules/" + demoModule(churchCourse, 0).toUtf8() << QJsonObject()
        << Routes::moduleNotFound;
    QTest::newRow("a lesson under another course's module")
        << QByteArray("POST") << mine + "/modules/" + demoModule(churchCourse, 0).toUtf8() + "/lessons"
        << title << Routes::moduleNotFound;
    QTest::newRow("another course's lesson")
        << QByteArray("PATCH") << mine + "/lessons/" + demoLesson(churchCourse, 0).toUtf8() << title
        << Routes::lessonNotFound;
    QTest::newRow("deleting another course's lesson")
        << QByteArray("DELETE") << mine + "/lessons/" + demoLesson(churchCourse, 0).toUtf8() << QJsonObject()
        << Routes::lessonNotFound;
    QTest::newRow("an upload for another course's lesson")
        << QByteArray("POST")
        << mine + "/lessons/" + demoLesson(churchCourse, 0).toUtf8() + "/video/upload-url"
        << QJsonObject {{u"fileName"_s, u"clase.mp4"_s}} << Routes::lessonNotFound;
    QTest::newRow("a quiz from another organization's lesson")
        << QByteArray("POST") << organizationPath(church()) + "/quizzes/generate"
        << QJsonObject {{u"lessonId"_s, demoLesson(seminaryCourse, 0)}} << Routes::lessonNotFound;
}

void TestServiceCourseEditor::addressesOfOthers()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QJsonObject, body);
    QFETCH(QString, error);
    const qint64 before = changes();
    // Every row must answer 404 with its own error text and leave total_changes where it was.
    const auto reply = call(method, path, m_author, body.isEmpty() ? QByteArray() : json(body));
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.error(), error);
    QCOMPARE(changes(), before);
}

void TestServiceCourseEditor::refusedMembers_data()
{
    QTest::addColumn<QByteArray>("method");
    // courses, course, modules, module, lessons, lesson, upload
    QTest::addColumn<QString>("target");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("error");
    // 201 characters, which the rows below refuse as titleTooLong for both courses and lessons.
    const QString tooLongTitle(201, u'a');
    // The base course body has a slug but no title. Each row adds the members it needs through
    // `with`.
    const QJsonObject course {{u"slug"_s, u"curso-rechazado"_s}};
    // Takes the body by value and returns a copy with one member set. Nested calls therefore stack
    // members without changing `course` or each other.
    const auto with = [](QJsonObject body, const QString &name, const QJsonValue &value) {
        body.insert(name, value);
        return body;
    };
    struct Row
    {
        const char *name;
        QByteArray method;
        QString target;
        QJsonObject body;
        QString error;
    };
    const QList<Row> rows {
        {"course without a title", "POST", u"courses"_s, course, Routes::titleRequired},
        {"course title of blanks", "POST", u"courses"_s, with(course, u"title"_s, u"   "_s),
            Routes::titleRequired},
        {"course title of 201", "POST", u"courses"_s, with(course, u"title"_s, tooLongTitle),
            Routes::titleTooLong},
        {"course status unknown", "POST", u"courses"_s,
            with(with(course, u"title"_s, u"T"_s), u"status"_s, u"publicado"_s), Routes::statusInvalid},
        {"course status null", "POST", u"courses"_s,
            with(with(course, u"title"_s, u"T"_s), u"status"_s, QJsonValue::Null), Routes::statusInvalid},
        {"course description of 5001", "POST", u"courses"_s,
            with(with(course, u"title"_s, u"T"_s), u"description"_s, QString(5001, u'd')),
            Routes::descriptionTooLong},
        {"course title null on an edit", "PATCH", u"course"_s, {{u"title"_s, QJsonValue::Null}},
            Routes::titleRequired},
        {"course title emptied on an edit", "PATCH", u"course"_s, {{u"title"_s, u""_s}},
            Routes::titleRequired},
        {"course status on an edit", "PATCH", u"course"_s, {{u"status"_s, u"borrador"_s}},
            Routes::statusInvalid},
        {"module without a title", "POST", u"modules"_s, {{u"sortOrder"_s, 0}}, Routes::titleRequired},
        {"module order below 0", "POST", u"modules"_s, {{u"title"_s, u"M"_s}, {u"sortOrder"_s, -1}},
            Routes::sortOrderInvalid},
        {"module order with a fraction", "POST", u"modules"_s, {{u"title"_s, u"M"_s}, {u"sortOrder"_s, 1.5}},
            Routes::sortOrderInvalid},
        {"module order as text", "POST", u"modules"_s, {{u"title"_s, u"M"_s}, {u"sortOrder"_s, u"1"_s}},
            Routes::sortOrderInvalid},
        {"module order null on an edit", "PATCH", u"module"_s, {{u"sortOrder"_s, QJsonValue::Null}},
            Routes::sortOrderInvalid},
        {"module order huge", "PATCH", u"module"_s, {{u"sortOrder"_s, 1e12}}, Routes::sortOrderInvalid},
        {"lesson title of 201", "POST", u"lessons"_s, {{u"title"_s, tooLongTitle}}, Routes::titleTooLong},
        {"lesson type unknown", "POST", u"lessons"_s, {{u"title"_s, u"L"_s}, {u"type"_s, u"audio"_s}},
            Routes::typeInvalid},
        {"lesson type null", "PATCH", u"lesson"_s, {{u"type"_s, QJsonValue::Null}}, Routes::typeInvalid},
        {"lesson provider unknown", "POST", u"lessons"_s,
            {{u"title"_s, u"L"_s}, {u"videoProvider"_s, u"vimeo"_s}}, Routes::providerInvalid},
        {"lesson provider in capitals", "PATCH", u"lesson"_s, {{u"videoProvider"_s, u"YouTube"_s}},
            Routes::providerInvalid},
        {"video address without a scheme", "PATCH", u"lesson"_s,
            {{u"videoUrl"_s, u"www.youtube.com/watch?v=a"_s}}, Routes::videoUrlInvalid},
        {"video address by ftp", "PATCH", u"lesson"_s, {{u"videoUrl"_s, u"ftp://videos.ejemplo.org/a.mp4"_s}},
            Routes::videoUrlInvalid},
        {"video address running script", "PATCH", u"lesson"_s, {{u"videoUrl"_s, u"javascript:alert(1)"_s}},
            Routes::videoUrlInvalid},
        {"video address without a host", "PATCH", u"lesson"_s, {{u"videoUrl"_s, u"https://"_s}},
            Routes::videoUrlInvalid},
        {"video address of 2049", "PATCH", u"lesson"_s,
            {{u"videoUrl"_s, u"https://ejemplo.org/"_s + QString(2049 - 20, u'v')}}, Routes::videoUrlInvalid},
        {"lesson content of 200001", "PATCH", u"lesson"_s, {{u"content"_s, QString(200001, u'c')}},
            Routes::contentTooLong},
        {"upload of a document", "POST", u"upload"_s, {{u"fileName"_s, u"apuntes.pdf"_s}},
            LessonUploads::notAVideo},
        {"upload without an extension", "POST", u"upload"_s, {{u"fileName"_s, u"video"_s}},
            LessonUploads::notAVideo},
        {"upload of a name that only ends like one", "POST", u"upload"_s,
            {{u"fileName"_s, u"clase.mp4.exe"_s}}, LessonUploads::notAVideo},
        {"upload without a name", "POST", u"upload"_s, {}, LessonUploads::notAVideo},
        {"upload of a long name", "POST", u"upload"_s, {{u"fileName"_s, QString(256, u'a') + u".mp4"_s}},
            Routes::fileNameTooLong},
        {"quiz without a lesson", "POST", u"generate"_s, {}, Routes::quizLessonRequired},
    };
    // The row name becomes the data tag that QtTest prints for a failure.
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.method << row.target << row.body << row.error;
}

// Each broken rule answers 422 with its text and writes nothing.
void TestServiceCourseEditor::refusedMembers()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, target);
    QFETCH(QJsonObject, body);
    QFETCH(QString, error);
    // Maps each target to an address on the shared course, module and lesson. Every row must name
    // one of these keys.
    const QHash<QString, QByteArray> paths {
        {u"courses"_s, organizationPath(church()) + "/courses"},
        {u"course"_s, coursePath(m_course)},
        {u"modules"_s, coursePath(m_course) + "/modules"},
        {u"module"_s, coursePath(m_course) + "/modules/" + m_module.toUtf8()},
        {u"lessons"_s, coursePath(m_course) + "/modules/" + m_module.toUtf8() + "/lessons"},
        {u"lesson"_s, coursePath(m_course) + "/lessons/" + m_lesson.toUtf8()},
        {u"upload"_s, coursePath(m_course) + "/lessons/" + m_lesson.toUtf8() + "/video/upload-url"},
        {u"generate"_s, organizationPath(church()) + "/quizzes/generate"},
    };
    // Each refused row leaves total_changes unchanged, so every member is checked before anything
    // is written. A refused PATCH of the shared lesson, for instance, leaves its content intact
    // for generatedQuiz's own checks.
    const qint64 before = changes();
    const auto reply = call(method, paths.value(target), m_author, body);
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.error(), error);
    QCOMPARE(changes(), before);
}

void TestServiceCourseEditor::slugs_data()
{
    QTest::addColumn<QString>("slug");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // The slugs the editor proposes for "¿Qué es la Fe? (Parte 1)" and "Niños y jóvenes".
    QTest::newRow("que-es-la-fe-parte-1") << u"que-es-la-fe-parte-1"_s << 201 << QString();
    QTest::newRow("ninos-y-jovenes") << u"ninos-y-jovenes"_s << 201 << QString();
    QTest::newRow("one letter") << u"a"_s << 201 << QString();
    QTest::newRow("100 characters") << QString(100, u'b') << 201 << QString();
    // The reserved words are refused only as the whole slug. "new-ai" contains both and is
    // accepted.
    QTest::newRow("a reserved word inside") << u"new-ai"_s << 201 << QString();
    // Blanks around the slug are trimmed before the checks. The stored slug is the trimmed one, as
    // slugs() compares against slug.trimmed().
    QTest::newRow("trimmed") << u"  espacios  "_s << 201 << QString();
    // 101 characters is refused as slugTooLong, while the 100-character row above is accepted.
    QTest::newRow("101 characters") << QString(101, u'b') << 422 << Routes::slugTooLong;
    QTest::newRow("new, the editor's own address") << u"new"_s << 422 << Routes::slugInvalid;
    QTest::newRow("ai, the assistant's address") << u"ai"_s << 422 << Routes::slugInvalid;
    // Each refused value departs from the accepted ones in one way: empty, a capital, a doubled,
    // leading or trailing hyphen, an accented letter, a space, an underscore, a slash, a dot
    // segment or a percent sign.
    for (const char *bad :
        {"", "Que-es", "que--es", "-que", "que-", "qué-es", "que es", "que_es", "que/es", "../es", "que%es"})
        QTest::addRow("refused: '%s'", bad) << QString::fromUtf8(bad) << 422 << Routes::slugInvalid;
    // Unique within the organization only.
    QTest::newRow("taken in the organization") << u"fundamentos-de-la-fe"_s << 409 << Routes::slugTaken;
    // This slug already exists in the seminary, and the church still accepts it.
    QTest::newRow("taken in another organization") << u"cartas-de-pablo"_s << 201 << QString();
}

void TestServiceCourseEditor::slugs()
{
    QFETCH(QString, slug);
    QFETCH(int, status);
    QFETCH(QString, error);
    // Accepted rows create real church courses that stay for later tests. Each slug can be used
    // only once per run, since a second use would answer slugTaken.
    const qint64 before = changes();
    const auto reply = call("POST", organizationPath(church()) + "/courses", m_author,
        QJsonObject {{u"title"_s, u"Curso"_s}, {u"slug"_s, slug}});
    QCOMPARE(reply.status, status);
    // Only refusals are checked for their error text and for writing nothing. Accepted rows check
    // the slug that came back.
    if (status != 201) {
        QCOMPARE(reply.error(), error);
        QCOMPARE(changes(), before);
        return;
    }
    QCOMPARE(reply.data().value(u"slug"_s).toString(), slug.trimmed());
}

// What each write answers, and the course detail after them: the creator teaches the course,
// modules and lessons in their sortOrder whatever the order they were made in.
void TestServiceCourseEditor::writtenRecords()
{
    // The title is sent with blanks around it and without a status. The reply trims the title,
    // sets the status to draft, takes organizationId from the path and the instructor from the
    // calling contributor's names, and starts at lessonCount 0 with a progress member.
    const auto created = call("POST", organizationPath(church()) + "/courses", m_author,
        QJsonObject {{u"title"_s, u"  Hechos de los apóstoles  "_s}, {u"slug"_s, u"hechos"_s},
            {u"description"_s, u"Un recorrido"_s}});
    QCOMPARE(created.status, 201);
    const QJsonObject course = created.data();
    QCOMPARE(course.value(u"title"_s).toString(), u"Hechos de los apóstoles"_s);
    QCOMPARE(course.value(u"status"_s).toString(), u"draft"_s);
    QCOMPARE(course.value(u"organizationId"_s).toString(), church());
    QCOMPARE(course.value(u"instructor"_s).toObject(),
        (QJsonObject {{u"firstName"_s, u"Sofía"_s}, {u"lastName"_s, u"Herrera"_s}}));
    QCOMPARE(course.value(u"lessonCount"_s), QJsonValue(0));
    QVERIFY(course.contains(u"progress"_s));
    const QString courseId = course.value(u"id"_s).toString();

    // Made second, shown first.
    const QString second = createModule(courseId, 1);
    // Made after the module with sortOrder 1 but given 0, so the detail read below must list it
    // first.
    const auto first = call("POST", coursePath(courseId) + "/modules", m_author,
        QJsonObject {{u"title"_s, u"Pentecostés"_s}, {u"description"_s, u"Hechos 2"_s}, {u"sortOrder"_s, 0}});
    QCOMPARE(first.status, 201);
    // The whole reply is compared, so any extra or missing member fails. A new module comes back
    // with an empty lessons array.
    QCOMPARE(first.data(),
        (QJsonObject {{u"id"_s, first.data().value(u"id"_s)}, {u"courseId"_s, courseId},
            {u"title"_s, u"Pentecostés"_s}, {u"description"_s, u"Hechos 2"_s}, {u"sortOrder"_s, 0},
            {u"lessons"_s, QJsonArray {}}}));
    const QString firstId = first.data().value(u"id"_s).toString();

    const auto lesson = call("POST", coursePath(courseId) + "/modules/" + firstId.toUtf8() + "/lessons",
        m_author,
        QJsonObject {{u"title"_s, u"El viento recio"_s}, {u"type"_s, u"video"_s}, {u"sortOrder"_s, 1},
            {u"videoProvider"_s, u"youtube"_s}, {u"videoUrl"_s, u"https://www.youtube.com/watch?v=abc"_s}});
    QCOMPARE(lesson.status, 201);
    // Members not sent come back as explicit nulls (description, content and videoDuration) rather
    // than being left out.
    QCOMPARE(lesson.data(),
        (QJsonObject {{u"id"_s, lesson.data().value(u"id"_s)}, {u"moduleId"_s, firstId},
            {u"title"_s, u"El viento recio"_s}, {u"description"_s, QJsonValue::Null}, {u"type"_s, u"video"_s},
            {u"content"_s, QJsonValue::Null}, {u"videoProvider"_s, u"youtube"_s},
            {u"videoUrl"_s, u"https://www.youtube.com/watch?v=abc"_s}, {u"videoDuration"_s, QJsonValue::Null},
            {u"sortOrder"_s, 1}}));
    // A lesson left without type or order: a video, placed last.
    const QString last = createLesson(courseId, firstId, {{u"title"_s, u"Sin tipo"_s}});
    // Made last but given sortOrder 0. The expected order is this lesson (0), then the one with
    // sortOrder 1, then the lesson sent without an order, which was placed after the lessons
    // already there.
    const QString before = createLesson(courseId, firstId, {{u"type"_s, u"text"_s}, {u"sortOrder"_s, 0}});

    const QJsonObject read = detail(courseId);
    const QJsonArray modules = read.value(u"modules"_s).toArray();
    // Two modules, the first listed being the one with sortOrder 0.
    QCOMPARE(modules.size(), 2);
    QCOMPARE(modules.at(0).toObject().value(u"id"_s).toString(), firstId);
    QCOMPARE(modules.at(1).toObject().value(u"id"_s).toString(), second);
    QStringList order;
    for (const QJsonValue &row : modules.at(0).toObject().value(u"lessons"_s).toArray())
        order.append(row.toObject().value(u"id"_s).toString());
    QCOMPARE(order, (QStringList {before, lesson.data().value(u"id"_s).toString(), last}));
    // A lesson sent without a type reads as video, with a null provider.
    QCOMPARE(lessonOf(read, last).value(u"type"_s).toString(), u"video"_s);
    QCOMPARE(lessonOf(read, last).value(u"videoProvider"_s), QJsonValue(QJsonValue::Null));
}

void TestServiceCourseEditor::leftOutKeptNullCleared()
{
    // A draft course, so the status changes below start from draft.
    const QString courseId = createCourse(u"draft"_s);
    QCOMPARE(
        call("PATCH", coursePath(courseId), m_author, QJsonObject {{u"description"_s, u"Antes"_s}}).status,
        200);
    // Nothing sent: nothing changes; a slug sent on an edit is not taken.
    const auto kept
        = call("PATCH", coursePath(courseId), m_author, QJsonObject {{u"slug"_s, u"otro-slug"_s}});
    QCOMPARE(kept.status, 200);
    QCOMPARE(kept.data().value(u"description"_s).toString(), u"Antes"_s);
    // No createCourse has run since this test's own, so m_made still names the slug it was given,
    // and the edit's slug was ignored.
    QCOMPARE(kept.data().value(u"slug"_s).toString(), u"curso-de-prueba-%1"_s.arg(m_made));
    QCOMPARE(kept.data().value(u"status"_s).toString(), u"draft"_s);
    // Null clears the description. "archived" is accepted on an edit, where "borrador" was refused
    // in refusedMembers.
    const auto cleared = call("PATCH", coursePath(courseId), m_author,
        QJsonObject {{u"description"_s, QJsonValue::Null}, {u"status"_s, u"archived"_s}});
    QCOMPARE(cleared.data().value(u"description"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(cleared.data().value(u"status"_s).toString(), u"archived"_s);
    // Reread through the detail route to show the null was stored, not only echoed.
    QCOMPARE(detail(courseId).value(u"description"_s), QJsonValue(QJsonValue::Null));

    const auto module = call("POST", coursePath(courseId) + "/modules", m_author,
        QJsonObject {{u"title"_s, u"M"_s}, {u"description"_s, u"D"_s}, {u"sortOrder"_s, 3}});
    const QByteArray modulePath
        = coursePath(courseId) + "/modules/" + module.data().value(u"id"_s).toString().toUtf8();
    // Clearing the module's description keeps its sortOrder 3 and its title.
    const auto moduleCleared
        = call("PATCH", modulePath, m_author, QJsonObject {{u"description"_s, QJsonValue::Null}});
    QCOMPARE(moduleCleared.data().value(u"description"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(moduleCleared.data().value(u"sortOrder"_s), QJsonValue(3));
    QCOMPARE(moduleCleared.data().value(u"title"_s).toString(), u"M"_s);

    const QString lessonId = createLesson(courseId, module.data().value(u"id"_s).toString(),
        {{u"type"_s, u"text"_s}, {u"description"_s, u"Resumen"_s}, {u"content"_s, u"<p>Texto</p>"_s},
            {u"sortOrder"_s, 2}});
    const QByteArray lessonPath = coursePath(courseId) + "/lessons/" + lessonId.toUtf8();
    // A lesson title is trimmed on an edit, and the members not sent keep their values.
    const auto renamed = call("PATCH", lessonPath, m_author, QJsonObject {{u"title"_s, u" Nuevo "_s}});
    QCOMPARE(renamed.data().value(u"title"_s).toString(), u"Nuevo"_s);
    QCOMPARE(renamed.data().value(u"content"_s).toString(), u"<p>Texto</p>"_s);
    QCOMPARE(renamed.data().value(u"description"_s).toString(), u"Resumen"_s);
    QCOMPARE(renamed.data().value(u"sortOrder"_s), QJsonValue(2));
    // Null content and an empty description both read back as null, so a lesson's empty
    // description is stored as cleared.
    const auto emptied = call("PATCH", lessonPath, m_author,
        QJsonObject {{u"content"_s, QJsonValue::Null}, {u"description"_s, u""_s}});
    QCOMPARE(emptied.data().value(u"content"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(emptied.data().value(u"description"_s), QJsonValue(QJsonValue::Null));
    // The video address is trimmed before it is checked and stored.
    const auto video = call("PATCH", lessonPath, m_author,
        QJsonObject {{u"type"_s, u"video"_s}, {u"videoProvider"_s, u"youtube"_s},
            {u"videoUrl"_s, u" https://www.youtube.com/watch?v=xyz "_s}});
    QCOMPARE(video.data().value(u"videoUrl"_s).toString(), u"https://www.youtube.com/watch?v=xyz"_s);
    // Clearing the address leaves the provider as it was.
    const auto noAddress
        = call("PATCH", lessonPath, m_author, QJsonObject {{u"videoUrl"_s, QJsonValue::Null}});
    QCOMPARE(noAddress.data().value(u"videoUrl"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(noAddress.data().value(u"videoProvider"_s).toString(), u"youtube"_s);
    QCOMPARE(lessonOf(detail(courseId), lessonId).value(u"title"_s).toString(), u"Nuevo"_s);
}

// A lesson takes its students' progress, its quizzes and their attempts; a module its lessons;
// the course's progress counts what remains; nothing of other lessons goes.
void TestServiceCourseEditor::deletionsTakeTheirRows()
{
    // Courses and Quizzes work on the service's own database. They write progress and a quiz
    // directly, parts the routes here do not offer.
    Database &db = m_service->core().database();
    Courses courses(db);
    Quizzes quizzes(db);
    const QString courseId = createCourse();
    const QString first = createModule(courseId, 0);
    const QString second = createModule(courseId, 1);
    // Three lessons in the first module and one in the second. Deleting the quiz lesson and then
    // the first module leaves only the remaining lesson.
    const QString watched = createLesson(courseId, first, {{u"type"_s, u"video"_s}});
    const QString quizLesson = createLesson(courseId, first, {{u"type"_s, u"quiz"_s}});
    const QString reading = createLesson(courseId, first, {{u"type"_s, u"text"_s}});
    const QString remaining = createLesson(courseId, second, {{u"type"_s, u"video"_s}});

    const QByteArray student = tokenFor(u"member"_s);
    // The student enrolls through the route before any progress is written.
    QCOMPARE(call("POST", coursePath(courseId) + "/enroll", student).status, 201);
    const QString miguel = SeedContext::userId(u"member"_s);
    // The call for the remaining lesson passes no value where the watched lesson's passes now. The
    // progress read below counts the watched lesson done and the remaining one not.
    courses.setProgress(watched, miguel, 10, m_service->now(), m_service->now(), 10);
    courses.setProgress(remaining, miguel, 3, std::nullopt, m_service->now(), 3);
    // Built from the lesson id, so each run's quiz id differs from any earlier one.
    const QString quizId = u"quiz-de-%1"_s.arg(quizLesson);
    quizzes.insert({.id = quizId,
                       .organizationId = church(),
                       .lessonId = quizLesson,
                       .title = u"Q"_s,
                       .status = u"published"_s},
        m_service->now());
    quizzes.insertQuestion({.id = quizId + u"/0"_s,
                               .quizId = quizId,
                               .type = u"true_false"_s,
                               .question = u"¿Sí?"_s,
                               .answer = u"true"_s},
        m_service->now());
    // A correct answer posted as the student through the attempts route.
    const auto attempt
        = call("POST", organizationPath(church()) + "/quizzes/" + quizId.toUtf8() + "/attempts", student,
            QJsonObject {{u"answers"_s,
                QJsonArray {QJsonObject {{u"questionId"_s, quizId + u"/0"_s}, {u"answer"_s, u"true"_s}}}}});
    QCOMPARE(attempt.status, 201);
    // Before any deletion 2 of 3 lessons count as done, so the percentage is 200/3, about 66.67.
    QCOMPARE(progressOf(courseId, student),
        (QJsonObject {{u"completedLessons"_s, 2}, {u"totalLessons"_s, 3}, {u"percentage"_s, 200.0 / 3}}));
    // Counts every progress row in the database, other tests' rows included, so the check after
    // the deletion is relative: exactly one row goes.
    const int otherProgress = count(u"SELECT COUNT(*) FROM lesson_progress"_s);

    // Deleting the quiz lesson removes its row, its quiz, the quiz's questions and the student's
    // attempt. Progress then reads 1 of 2, which is 50 percent.
    QCOMPARE(call("DELETE", coursePath(courseId) + "/lessons/" + quizLesson.toUtf8(), m_author).status, 204);
    QCOMPARE(count(u"SELECT COUNT(*) FROM lessons WHERE id = ?"_s, {quizLesson}), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM quizzes WHERE lesson_id = ?"_s, {quizLesson}), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM quiz_questions WHERE quiz_id = ?"_s, {quizId}), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM quiz_attempts WHERE quiz_id = ?"_s, {quizId}), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM lesson_progress"_s), otherProgress - 1);
    QCOMPARE(progressOf(courseId, student),
        (QJsonObject {{u"completedLessons"_s, 1}, {u"totalLessons"_s, 2}, {u"percentage"_s, 50.0}}));
    // A second delete of the same lesson no longer finds it.
    QCOMPARE(call("DELETE", coursePath(courseId) + "/lessons/" + quizLesson.toUtf8(), m_author).error(),
        Routes::lessonNotFound);

    // Deleting the module removes both lessons still in it. The remaining lesson's progress row in
    // the other module stays, and progress reads 0 of 1.
    QCOMPARE(call("DELETE", coursePath(courseId) + "/modules/" + first.toUtf8(), m_author).status, 204);
    QCOMPARE(count(u"SELECT COUNT(*) FROM lessons WHERE id IN (?, ?)"_s, {watched, reading}), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM course_modules WHERE id = ?"_s, {first}), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM lesson_progress WHERE user_id = ? AND lesson_id = ?"_s,
                 {miguel, remaining}),
        1);
    QCOMPARE(progressOf(courseId, student),
        (QJsonObject {{u"completedLessons"_s, 0}, {u"totalLessons"_s, 1}, {u"percentage"_s, 0.0}}));
    const QJsonArray modules = detail(courseId).value(u"modules"_s).toArray();
    QCOMPARE(modules.size(), 1);
    QCOMPARE(lessonOf(detail(courseId), remaining).value(u"id"_s).toString(), remaining);
    // A second delete of the module no longer finds it.
    QCOMPARE(call("DELETE", coursePath(courseId) + "/modules/" + first.toUtf8(), m_author).error(),
        Routes::moduleNotFound);
}

// From the form to the file: the newest stored upload is the lesson's video with its probed
// length; older and late uploads leave the store; the file plays by ranges.
void TestServiceCourseEditor::videoUpload()
{
    // The video is made and probed by external tools, so without them the test is skipped rather
    // than failed.
    const QString ffmpeg = QStandardPaths::findExecutable(u"ffmpeg"_s);
    if (ffmpeg.isEmpty() || QStandardPaths::findExecutable(u"ffprobe"_s).isEmpty())
        QSKIP("ffmpeg and ffprobe are needed to make and read a video");
    QTemporaryDir folder;
    const QString file = folder.filePath(u"clase.mp4"_s);
    QProcess encoder;
    // Encodes 3 seconds of generated test pattern at 160x120, 10 frames a second, in H.264. The
    // service's probed duration of 3 follows from the -t value.
    encoder.start(ffmpeg,
        {u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=size=160x120:rate=10"_s, u"-t"_s,
            u"3"_s, u"-pix_fmt"_s, u"yuv420p"_s, u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s,
            file});
    // Waits at most 60 seconds for the encoder, then requires a clean exit.
    QVERIFY(encoder.waitForFinished(60000));
    QCOMPARE(encoder.exitCode(), 0);
    QFile reader(file);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    const QByteArray bytes = reader.readAll();
    // The bounds keep the file small, and over 200 bytes so that the 100-199 range read later lies
    // inside it.
    QVERIFY(bytes.size() > 200 && bytes.size() < 1024 * 1024);

    const QString courseId = createCourse();
    const QString moduleId = createModule(courseId, 0);
    const QString lessonId = createLesson(courseId, moduleId, {{u"type"_s, u"video"_s}});
    const QString prefix = u"organizations/%1/lessons/%2/video/"_s.arg(church(), lessonId);

    // Two forms for the same lesson are asked for before either lands, the older one first.
    const QJsonObject older = uploadForm(courseId, lessonId, u"Clase 1.MP4"_s);
    const QJsonObject newer = uploadForm(courseId, lessonId, u"clase-2.webm"_s);
    QVERIFY(older.value(u"fileKey"_s).toString().startsWith(prefix));
    QCOMPARE(older.value(u"fields"_s).toObject().value(u"Content-Type"_s).toString(), u"video/mp4"_s);
    QCOMPARE(newer.value(u"fields"_s).toObject().value(u"Content-Type"_s).toString(), u"video/webm"_s);
    // Exactly the five fields that post() copies: key, Content-Type, expires, policy and
    // signature.
    QCOMPARE(older.value(u"fields"_s).toObject().keys().size(), 5);
    // Nothing stored yet: the lesson has no video.
    QCOMPARE(lessonOf(detail(courseId), lessonId).value(u"videoUrl"_s), QJsonValue(QJsonValue::Null));

    // The newer form lands first; the older one, landing after it, is dropped.
    QCOMPARE(post(newer, bytes).status, 204);
    // Once the newer file lands, the lesson points at its key with provider "spaces" and the
    // probed length of 3 seconds.
    const QString newerKey = newer.value(u"fileKey"_s).toString();
    QJsonObject lesson = lessonOf(detail(courseId), lessonId);
    QCOMPARE(lesson.value(u"videoProvider"_s).toString(), u"spaces"_s);
    QCOMPARE(lesson.value(u"videoUrl"_s).toString(), newerKey);
    QCOMPARE(lesson.value(u"videoDuration"_s), QJsonValue(3));
    // The older form still answers 204 when it lands, but its file is not kept and the lesson
    // stays on the newer key. Which upload counts is decided by when its form was issued, not by
    // when it lands.
    QCOMPARE(post(older, bytes).status, 204);
    QVERIFY(!stored(older.value(u"fileKey"_s).toString()));
    QVERIFY(stored(newerKey));
    QCOMPARE(lessonOf(detail(courseId), lessonId).value(u"videoUrl"_s).toString(), newerKey);

    // A replacement takes over and the one it replaces goes.
    const QJsonObject replacement = uploadForm(courseId, lessonId, u"clase.mov"_s);
    QCOMPARE(
        replacement.value(u"fields"_s).toObject().value(u"Content-Type"_s).toString(), u"video/quicktime"_s);
    // Landing the replacement removes the file it replaces from the store.
    QCOMPARE(post(replacement, bytes).status, 204);
    const QString key = replacement.value(u"fileKey"_s).toString();
    QVERIFY(!stored(newerKey));
    QVERIFY(stored(key));

    // The provider switched to YouTube and back: the upload is the video again, with its length.
    const QByteArray lessonPath = coursePath(courseId) + "/lessons/" + lessonId.toUtf8();
    // Switching to YouTube with an address leaves the duration null.
    const auto youtube = call("PATCH", lessonPath, m_author,
        QJsonObject {
            {u"videoProvider"_s, u"youtube"_s}, {u"videoUrl"_s, u"https://www.youtube.com/watch?v=q"_s}});
    QCOMPARE(youtube.data().value(u"videoDuration"_s), QJsonValue(QJsonValue::Null));
    // Switching back without an address restores the uploaded key and its length, so the upload
    // was kept while the provider was YouTube.
    const auto back = call("PATCH", lessonPath, m_author, QJsonObject {{u"videoProvider"_s, u"spaces"_s}});
    QCOMPARE(back.data().value(u"videoUrl"_s).toString(), key);
    QCOMPARE(back.data().value(u"videoDuration"_s), QJsonValue(3));

    // A student plays it by ranges through the video address.
    const QByteArray student = tokenFor(u"member"_s);
    QCOMPARE(call("POST", coursePath(courseId) + "/enroll", student).status, 201);
    // An enrolled student asks for the address to play the lesson's video.
    const auto address = call("GET", lessonPath + "/video-url", student);
    QCOMPARE(address.status, 200);
    const QUrl url(address.data().value(u"url"_s).toString());
    // The address leads to the storage route for the lesson's current key.
    QVERIFY2(url.path().startsWith(u"/api/storage/objects/"_s + key), qPrintable(url.toString()));
    // Path and query are rebuilt fully encoded, so the query the address carries reaches the
    // service unchanged.
    const QByteArray pathAndQuery
        = url.path(QUrl::FullyEncoded).toUtf8() + '?' + url.query(QUrl::FullyEncoded).toUtf8();
    // The whole file comes back, announcing byte ranges.
    const auto whole = m_service->send({.path = pathAndQuery, .sign = false});
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.body, bytes);
    QCOMPARE(whole.header("Accept-Ranges"), QByteArray("bytes"));
    // bytes=100-199 is inclusive: 100 bytes starting at offset 100, answered with 206.
    const auto part
        = m_service->send({.path = pathAndQuery, .sign = false, .headers = {{"Range", "bytes=100-199"}}});
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, bytes.mid(100, 100));
    // Still playable an hour later, long after a plain download address would have gone.
    m_service->advance(60 * Minute);
    QCOMPARE(m_service->send({.path = pathAndQuery, .sign = false}).status, 200);
    // The author's access token did not last that hour.
    m_author = tokenFor(u"contributor"_s);

    // A form still out when its lesson is deleted: the file is dropped as it lands.
    const QJsonObject pending = uploadForm(courseId, lessonId, u"tarde.mkv"_s);
    QCOMPARE(
        pending.value(u"fields"_s).toObject().value(u"Content-Type"_s).toString(), u"video/x-matroska"_s);
    // Deleting the lesson also removes its current video from the store.
    QCOMPARE(call("DELETE", lessonPath, m_author).status, 204);
    QVERIFY(!stored(key));
    // The late file is answered with 204 but is not stored.
    QCOMPARE(post(pending, bytes).status, 204);
    QVERIFY(!stored(pending.value(u"fileKey"_s).toString()));
}

// A draft quiz from the lesson's module text, as an author reads it; students do not see it; the
// same text drafts the same questions.
void TestServiceCourseEditor::generatedQuiz()
{
    // A new module at order 1 in the shared course holds a quiz lesson and a text lesson. The
    // draft is made from that module's text.
    const QString moduleId = createModule(m_course, 1);
    const QString quizLesson
        = createLesson(m_course, moduleId, {{u"title"_s, u"Repaso de Pablo"_s}, {u"type"_s, u"quiz"_s}});
    createLesson(m_course, moduleId, {{u"type"_s, u"text"_s}, {u"content"_s, statements}});
    const QByteArray path = organizationPath(church()) + "/quizzes/generate";

    const auto reply = call("POST", path, m_author, QJsonObject {{u"lessonId"_s, quizLesson}});
    QCOMPARE(reply.status, 201);
    const QJsonObject quiz = reply.data();
    // QJsonObject keeps its keys sorted, so this alphabetical list pins the exact set of members
    // in the reply.
    QCOMPARE(quiz.keys(),
        (QStringList {u"description"_s, u"id"_s, u"passingScore"_s, u"questions"_s, u"status"_s,
            u"timeLimit"_s, u"title"_s}));
    // The title is "Cuestionario: " followed by the lesson's title.
    QCOMPARE(quiz.value(u"title"_s).toString(), u"Cuestionario: Repaso de Pablo"_s);
    QCOMPARE(quiz.value(u"status"_s).toString(), u"draft"_s);
    QCOMPARE(quiz.value(u"passingScore"_s), QJsonValue(70));
    QCOMPARE(quiz.value(u"timeLimit"_s), QJsonValue(QJsonValue::Null));
    const QJsonArray questions = quiz.value(u"questions"_s).toArray();
    // Five questions from five paragraphs, each worth 1 point, each explanation taken from the
    // text, and each multiple-choice answer among its options.
    QCOMPARE(questions.size(), 5);
    for (const QJsonValue &value : questions) {
        const QJsonObject question = value.toObject();
        QCOMPARE(question.value(u"points"_s), QJsonValue(1));
        QVERIFY(statements.contains(question.value(u"explanation"_s).toString()));
        if (question.value(u"type"_s).toString() == u"multiple_choice")
            QVERIFY(question.value(u"options"_s).toArray().contains(question.value(u"answer"_s)));
    }
    // What the quiz screen reads back is what was answered.
    const auto read = call(
        "GET", organizationPath(church()) + "/quizzes/" + quiz.value(u"id"_s).toString().toUtf8(), m_author);
    QCOMPARE(read.data(), quiz);

    // A second draft from the same text gets a new id but the same questions.
    const auto again = call("POST", path, m_author, QJsonObject {{u"lessonId"_s, quizLesson}});
    QCOMPARE(again.status, 201);
    // Strips each question's id through QJsonValueRef, so the two drafts compare on content alone.
    const auto withoutIds = [](QJsonArray list) {
        for (QJsonValueRef value : list) {
            QJsonObject question = value.toObject();
            question.remove(u"id"_s);
            value = question;
        }
        return list;
    };
    QVERIFY(again.data().value(u"id"_s) != quiz.value(u"id"_s));
    QCOMPARE(withoutIds(again.data().value(u"questions"_s).toArray()), withoutIds(questions));

    // Both drafts are listed for the author. The member sees none of them.
    const QByteArray list = organizationPath(church()) + "/quizzes?lessonId=" + quizLesson.toUtf8();
    QCOMPARE(call("GET", list, m_author).json().value(u"data"_s).toArray().size(), 2);
    QCOMPARE(call("GET", list, tokenFor(u"member"_s)).json().value(u"data"_s).toArray().size(), 0);
}

void TestServiceCourseEditor::notEnoughText()
{
    const QString moduleId = createModule(m_course, 2);
    // A quiz lesson whose module's only text is the one short paragraph below.
    const QString empty = createLesson(m_course, moduleId, {{u"type"_s, u"quiz"_s}});
    const QString shortText = createLesson(m_course, moduleId,
        {{u"type"_s, u"text"_s},
            {u"content"_s, u"<p>Pablo predicó el evangelio en muchas ciudades del imperio.</p>"_s}});
    const qint64 before = changes();
    // Neither the quiz lesson nor the short text lesson gives enough text. Both are refused with
    // notEnoughText, and nothing is written.
    for (const QString &lessonId : {empty, shortText}) {
        const auto reply = call("POST", organizationPath(church()) + "/quizzes/generate", m_author,
            QJsonObject {{u"lessonId"_s, lessonId}});
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.error(), Routes::notEnoughText);
    }
    QCOMPARE(changes(), before);
}

// Sofía's course in the seminary as the editor left it.
void TestServiceCourseEditor::demoCourseInTheMaking()
{
    // The seeded course's id is rebuilt from the slug EditorCourseSeed exposes.
    const QString courseId = demoCourse(u"seminario"_s, QLatin1String(EditorCourseSeed::slug));
    // The seminary's id is compared with a literal, so seeded ids must come out the same on every
    // run.
    QCOMPARE(seminary(), u"74821ed6-6a2c-509a-8953-e6326782316a"_s);
    // instructor=me lists only the author's own courses in the seminary: exactly one, still a
    // draft.
    const auto taught = call("GET", organizationPath(seminary()) + "/courses?instructor=me", m_author);
    QCOMPARE(taught.json().value(u"data"_s).toArray().size(), 1);
    const QJsonObject summary = taught.json().value(u"data"_s).toArray().first().toObject();
    QCOMPARE(summary.value(u"id"_s).toString(), courseId);
    QCOMPARE(summary.value(u"status"_s).toString(), u"draft"_s);

    // Seeded lessons by index: 0 uploaded, 1 a YouTube address, 2 a text of over 1500 characters.
    const QJsonObject course = call("GET", coursePath(courseId, seminary()), m_author).data();
    const QJsonObject uploaded = lessonOf(course, demoLesson(courseId, 0));
    QCOMPARE(uploaded.value(u"videoProvider"_s).toString(), u"spaces"_s);
    const QJsonObject youtube = lessonOf(course, demoLesson(courseId, 1));
    QCOMPARE(youtube.value(u"videoProvider"_s).toString(), u"youtube"_s);
    QVERIFY(youtube.value(u"videoUrl"_s).toString().startsWith(u"https://www.youtube.com/watch?v="_s));
    const QJsonObject reading = lessonOf(course, demoLesson(courseId, 2));
    QCOMPARE(reading.value(u"type"_s).toString(), u"text"_s);
    QVERIFY(reading.value(u"content"_s).toString().size() > 1500);

    const auto quizzesOf = [&](int index) {
        return call("GET",
            organizationPath(seminary()) + "/quizzes?lessonId=" + demoLesson(courseId, index).toUtf8(),
            m_author)
            .json()
            .value(u"data"_s)
            .toArray();
    };
    // Lesson 3 has one draft quiz with at least three questions. Lesson 5 has none.
    const QJsonArray drafted = quizzesOf(3);
    QCOMPARE(drafted.size(), 1);
    QCOMPARE(drafted.first().toObject().value(u"status"_s).toString(), u"draft"_s);
    QCOMPARE(
        drafted.first().toObject().value(u"title"_s).toString(), u"Cuestionario: Repaso de los comienzos"_s);
    const auto quiz = call("GET",
        organizationPath(seminary()) + "/quizzes/"
            + drafted.first().toObject().value(u"id"_s).toString().toUtf8(),
        m_author);
    QVERIFY(quiz.data().value(u"questions"_s).toArray().size() >= 3);
    QCOMPARE(quizzesOf(5).size(), 0);

    // Only the uploaded video's checks depend on the encoder. Everything above has already run.
    if (QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty())
        QSKIP("without ffmpeg the demo world has no video to upload");
    const QString key = uploaded.value(u"videoUrl"_s).toString();
    QVERIFY2(key.startsWith(LessonUploads::keyPrefix(seminary(), demoLesson(courseId, 0)) + u'/'),
        qPrintable(key));
    // The seeded upload is probed at 60 seconds and is found in the store under the lesson's key
    // prefix.
    QCOMPARE(uploaded.value(u"videoDuration"_s), QJsonValue(60));
    QVERIFY(stored(key));
    const auto address = call("GET",
        coursePath(courseId, seminary()) + "/lessons/" + demoLesson(courseId, 0).toUtf8() + "/video-url",
        m_author);
    QCOMPARE(address.status, 200);
    const QUrl url(address.data().value(u"url"_s).toString());
    // Reads bytes 0 to 7. An MP4 box starts with a 4-byte size, so its type occupies bytes 4 to 7.
    const auto first = m_service->send(
        {.path = url.path(QUrl::FullyEncoded).toUtf8() + '?' + url.query(QUrl::FullyEncoded).toUtf8(),
            .sign = false,
            .headers = {{"Range", "bytes=0-7"}}});
    QCOMPARE(first.status, 206);
    // An MP4 begins with its "ftyp" box.
    QCOMPARE(first.body.mid(4, 4), QByteArray("ftyp"));
}

// Runs the tests without creating a GUI application object. The moc include supplies the
// meta-object code for the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestServiceCourseEditor)
#include "tst_service_course_editor.moc"
