// The course editor without a window: its pure rules as tables (slug, video source, bodies, the
// save plan, upload texts), its list models, then the controller against a scripted service (a new
// course, a failure part-way and the save after it, editing with removals and quiz lookup, failed
// loads, uploads and quiz generation).
#include "ApiClient.h"
#include "ApiErrors.h"
#include "AuthContext.h"
#include "Await.h"
#include "CourseEditorController.h"
#include "CourseForm.h"
#include "CourseOutline.h"
#include "CourseSavePlan.h"
#include "FakeService.h"
#include "LessonListModel.h"
#include "OrganizationContext.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace marevo::seminary;

// Registers std::exception_ptr with the meta-type system, so uploadTexts_data can keep exception
// pointers in a QTest column and uploadTexts can read them back with QFETCH.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// The answer scripted for the login path: both tokens and a user, in the same "data" envelope as
// every other successful answer.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// A single organization, o1, with the contributor role. initTestCase waits until the organization
// context lists exactly one entry, and every editor here is started on o1.
const QByteArray kOrgs = "{\"data\":[{\"id\":\"o1\",\"name\":\"Seminario\",\"role\":\"contributor\"}]}";
// The API prefix of organization o1. Every scripted course, quiz and upload path is built on it,
// so it must name the same id that start() passes to setOrganizationId.
const QString kO = QStringLiteral("/api/organizations/o1");

// Wraps a value as compact {"data": value} JSON, the shape of every successful answer here.
// Refusals are written by hand as {"error": "..."} bodies instead.
QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject {{"data", data}}).toJson(QJsonDocument::Compact);
}

// An answer that names only an id. For example, created("m1") gives {"data":{"id":"m1"}}, from
// which the controller takes the id of the row it just created.
QByteArray created(const QString &id)
{
    return envelope(QJsonObject {{"id", id}});
}

// Parses bytes into an object, so that bodies compare without depending on key order. Bytes that
// are not a JSON object give an empty object, because QJsonDocument::fromJson returns a null
// document on a parse error.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// A reopened course: module m1 with an uploaded video (l1) and a quiz lesson (l2), module m2 with
// a text lesson whose description the form has no field for (l3).
const QJsonObject kCourse = object(R"({"id":"c1","slug":"teologia","title":"Teología","description":"Bases",
    "status":"published","modules":[
      {"id":"m1","title":"Inicio","description":"Primeros pasos","lessons":[
        {"id":"l1","title":"Bienvenida","type":"video","videoProvider":"spaces","videoUrl":"/api/v/l1"},
        {"id":"l2","title":"Repaso","type":"quiz"}]},
      {"id":"m2","title":"Fe","lessons":[
        {"id":"l3","title":"Lectura","type":"text","content":"Texto","description":"Nota"}]}]})");

// A draft with only its type, provider and address set. This lets the rule tables vary just the
// video source; the type defaults to "video".
LessonDraft lesson(const QString &provider, const QString &url, const QString &type = QStringLiteral("video"))
{
    LessonDraft l;
    l.type = type;
    l.videoProvider = provider;
    l.videoUrl = url;
    return l;
}

// The requests a test cares about, as "METHOD path".
QStringList lines(const QList<FakeService::Request> &requests)
{
    // Collects the requests as "METHOD path" lines, in the order the service received them.
    QStringList out;
    for (const FakeService::Request &r : requests) {
        // Skips sign-in and organization-list traffic, so the expected lists hold only what the
        // editor itself sent.
        if (r.path == u"/api/auth/login" || r.path == u"/api/organizations")
            continue;
        // The query is appended only when there is one. For example, the quiz lookup becomes "GET
        // /api/organizations/o1/quizzes?lessonId=l2".
        out << QString::fromUtf8(r.method) + u' ' + r.path + (r.query.isEmpty() ? QString() : u'?' + r.query);
    }
    return out;
}

// Row keys go to the controller as strings: the UUID without braces, the form that every
// key-taking controller method receives in these tests.
QString key(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

// The form without what only the service's answers add, to compare what the user typed.
CourseDraft typed(CourseDraft form)
{
    // Clears the course, module and lesson ids, the only parts that save answers fill in. A form
    // after a partial save then equals the form typed before it.
    form.id.clear();
    for (ModuleDraft &m : form.modules) {
        m.id.clear();
        for (LessonDraft &l : m.lessons)
            l.id.clear();
    }
    return form;
}

} // namespace

// The fixture keeps one fake service for all tests. init() clears it before each test, and each
// test scripts only the paths it expects.
class TestCourseEditor : public QObject
{
    Q_OBJECT

    FakeService m_service;
    // Holds the files that file() writes. initTestCase checks that the directory is valid before
    // any test runs.
    QTemporaryDir m_files;

    // Writes 200000 bytes of 0x01 under the given name and returns the path; the path is returned
    // even if opening fails. Every file has the same content, so the dropTypes rows differ only in
    // their names.
    QString file(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(200000, '\x01'));
        return path;
    }

    // An editor of a new course in organization o1.
    static void start(CourseEditorController &editor, const QString &slug = {})
    {
        // The organization and slug are set before componentComplete(), the call that ends this
        // setup the way a declarative load would. An empty slug gives a new course.
        editor.setOrganizationId("o1");
        editor.setCourseSlug(slug);
        // With a slug, the tests that follow expect the course lookup to have started after this
        // call. editWithRemovals checks editing() and !canSave() right away.
        editor.componentComplete();
    }

    // A new course with `modules` modules of `lessons` lessons each, titled "M1", "L1.2", ...
    static void fill(CourseEditorController &editor, int modules, int lessons)
    {
        // The title is set first, so the slug follows it. With the title "Curso" the slug becomes
        // "curso", which failureThenRetry later expects to stay.
        editor.setTitle("Curso");
        for (int m = 0; m < modules; ++m) {
            // addModule appends, so the new module sits at index m; its key is read back because
            // every other editor call takes keys.
            editor.addModule();
            const QString moduleKey = key(editor.outline()->module(m).key);
            // Gives "M1", "M2", …, the titles that appear in savePlan's expected bodies.
            editor.setModuleTitle(moduleKey, QStringLiteral("M%1").arg(m + 1));
            for (int l = 0; l < lessons; ++l) {
                // addLesson appends to the module with that key. Row l of that module's list model
                // is the new lesson.
                editor.addLesson(moduleKey);
                LessonListModel *list = editor.outline()->lessonsAt(m);
                // For example, m = 1 and l = 2 give "L2.3", the last lesson body that createCourse
                // expects.
                editor.setLessonTitle(
                    key(list->row(l).lesson.key), QStringLiteral("L%1.%2").arg(m + 1).arg(l + 1));
            }
        }
    }

    // Opens the reopened course above, with l2's quiz found.
    void openCourse(CourseEditorController &editor)
    {
        // The course list, in which the slug "teologia" belongs to id c1. editWithRemovals expects
        // this list request first and then the detail request for c1.
        m_service.on("GET", kO + "/courses",
            {FakeService::json(
                200, envelope(QJsonArray {QJsonObject {{"id", "c1"}, {"slug", "teologia"}}}))});
        // The detail of c1 is the reopened course kCourse.
        m_service.on("GET", kO + "/courses/c1", {FakeService::json(200, envelope(kCourse))});
        // The quiz answer depends on the query: only lessonId=l2 finds quiz q9, and every other
        // lookup gets an empty list. Only one lookup is expected, since l2 is the course's only
        // quiz lesson.
        m_service.on("GET", kO + "/quizzes", [](const FakeService::Request &r) {
            return FakeService::json(200,
                envelope(
                    r.query == u"lessonId=l2" ? QJsonArray {QJsonObject {{"id", "q9"}}} : QJsonArray {}));
        });
        // Starting with a slug begins the load that the three routes above answer.
        start(editor, "teologia");
    }

    // Searches every module's lessons for the stored id. If none matches, it returns a default Row
    // with an empty id, which is how uploadsByRow sees that l1 is gone.
    static LessonListModel::Row rowOf(CourseEditorController &editor, const QString &lessonId)
    {
        for (int m = 0; m < editor.outline()->count(); ++m) {
            LessonListModel *list = editor.outline()->lessonsAt(m);
            for (int l = 0; l < list->count(); ++l)
                if (list->row(l).lesson.id == lessonId)
                    return list->row(l);
        }
        return {};
    }
    static QVariant role(CourseEditorController &editor, const QString &lessonId, const QByteArray &name)
    {
        // Goes through the outline's key lookup rather than the row found above, so the role is
        // read from the model that currently holds the row.
        const CourseOutline::Lookup at = editor.outline()->findLesson(rowOf(editor, lessonId).lesson.key);
        // A lesson that is not found gives a null QVariant, so toBool() reads as false and
        // toString() as empty.
        if (!at)
            return {};
        // Reads the role by the name a QML delegate uses, such as "quizAction" or "zoneText",
        // instead of by its enum value.
        return at.lessons->data(at.lessons->index(at.row), at.lessons->roleNames().key(name));
    }

    // The upload form the service hands out, posting to `store`.
    void scriptUploadForm(const QString &lessonId, const QString &store)
    {
        // Scripts the answer to the upload-url request: the store address and the fields that must
        // go before the file. The uploads test checks that the order key, policy, x-signature is
        // kept and that the file comes last.
        m_service.on("POST", kO + "/courses/c1/lessons/" + lessonId + "/video/upload-url",
            {FakeService::json(200,
                QStringLiteral(
                    R"({"data":{"url":"%1","fields":{"key":"organizations/o1/lessons/%2/video","policy":"p","x-signature":"s"}}})")
                    .arg(store, lessonId)
                    .toUtf8())});
    }

private slots:
    void initTestCase()
    {
        // Test mode sends anything written through QStandardPaths to test locations, away from the
        // user's own files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_files.isValid());
        // Answers for the sign-in and organization load below. init() clears the service
        // afterwards, so no later test depends on these routes.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, kOrgs)});
        // Points the shared client at the fake service, with key "k".
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // Sign-in finishes before the organization list is awaited.
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        // Waits until o1 is known, because every editor here works inside it.
        QTRY_COMPARE(OrganizationContext::instance()->organizations().size(), 1);
    }

    // Each test starts with no scripts and no recorded requests, so lines() and requestsTo() see
    // only that test's traffic.
    void init() { m_service.clear(); }

    // ---- rules

    void slug_data()
    {
        QTest::addColumn<QString>("handTyped");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("slug");
        // Punctuation is dropped, words are lower-cased and joined by single hyphens: "¿Qué es la
        // Fe? (Parte 1)" gives "que-es-la-fe-parte-1".
        QTest::newRow("question and parenthesis") << ""
                                                  << "¿Qué es la Fe? (Parte 1)"
                                                  << "que-es-la-fe-parte-1";
        // Accents and the tilde are folded: "Niños y jóvenes" gives "ninos-y-jovenes".
        QTest::newRow("tilde and accents") << ""
                                           << "Niños y jóvenes"
                                           << "ninos-y-jovenes";
        // On a new course, a hand-typed slug lasts only until the next title change, which
        // replaces it with the title's slug.
        QTest::newRow("a hand-typed slug is replaced") << "mi-curso"
                                                       << "Historia de la Iglesia"
                                                       << "historia-de-la-iglesia";
    }
    void slug()
    {
        QFETCH(QString, handTyped);
        QFETCH(QString, title);
        CourseEditorController editor;
        start(editor);
        // A first title makes the slug follow the title before any hand-typed slug is set.
        editor.setTitle("Algo");
        if (!handTyped.isEmpty()) {
            // setSlug keeps the typed text exactly, which the check on the next line proves before
            // the title changes again.
            editor.setSlug(handTyped);
            QCOMPARE(editor.slug(), handTyped);
        }
        editor.setTitle(title);
        QTEST(editor.slug(), "slug");
    }

    void provider_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("newProvider");
        QTest::addColumn<QString>("newUrl");
        // The "shown" column is what ProviderChoiceRole reports; an empty value means that no
        // option is drawn as chosen.
        QTest::addColumn<QString>("shown"); // the choice drawn as chosen
        QTest::newRow("new row shows neither") << ""
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "";
        // Moving from an uploaded video to YouTube clears the address, since an upload address is
        // not a YouTube link.
        QTest::newRow("YouTube after spaces clears") << "spaces"
                                                     << "/api/v/1"
                                                     << "youtube"
                                                     << "youtube"
                                                     << ""
                                                     << "youtube";
        // Choosing the current provider again changes nothing, so a typed YouTube link survives.
        QTest::newRow("YouTube again keeps what was typed") << "youtube"
                                                            << "https://youtu.be/x"
                                                            << "youtube"
                                                            << "youtube"
                                                            << "https://youtu.be/x"
                                                            << "youtube";
        QTest::newRow("YouTube on a new row") << ""
                                              << ""
                                              << "youtube"
                                              << "youtube"
                                              << ""
                                              << "youtube";
        // Choosing upload after YouTube keeps the typed address in the draft, but the row is shown
        // as an upload.
        QTest::newRow("upload after YouTube") << "youtube"
                                              << "https://youtu.be/x"
                                              << "spaces"
                                              << "spaces"
                                              << "https://youtu.be/x"
                                              << "upload";
        // A bunny-hosted video is shown under the upload option.
        QTest::newRow("bunny shows as upload") << "bunny"
                                               << "v/9"
                                               << ""
                                               << "bunny"
                                               << "v/9"
                                               << "upload";
        // Choosing upload on a bunny row switches the provider to spaces and keeps the address.
        QTest::newRow("upload on bunny") << "bunny"
                                         << "v/9"
                                         << "spaces"
                                         << "spaces"
                                         << "v/9"
                                         << "upload";
        QTest::newRow("YouTube after bunny clears") << "bunny"
                                                    << "v/9"
                                                    << "youtube"
                                                    << "youtube"
                                                    << ""
                                                    << "youtube";
        // An unrecognized choice returns the draft unchanged; the row still shows as an upload.
        QTest::newRow("an unknown choice changes nothing") << "spaces"
                                                           << "v"
                                                           << "vimeo"
                                                           << "spaces"
                                                           << "v"
                                                           << "upload";
    }
    void provider()
    {
        QFETCH(QString, provider);
        QFETCH(QString, url);
        QFETCH(QString, choice);
        // An empty choice tests only how the model shows a draft as given, without calling
        // chooseProvider.
        const LessonDraft chosen
            = choice.isEmpty() ? lesson(provider, url) : chooseProvider(lesson(provider, url), choice);
        QTEST(chosen.videoProvider, "newProvider");
        QTEST(chosen.videoUrl, "newUrl");
        LessonListModel model;
        // A one-row model is enough to read ProviderChoiceRole for the chosen draft.
        model.setRows({{chosen}});
        QTEST(model.data(model.index(0), LessonListModel::ProviderChoiceRole).toString(), "shown");
    }

    void lessonBody_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("body");
        // An empty provider sends no videoProvider key. sortOrder is the position passed in, 2 in
        // every row.
        QTest::newRow("new video row: no provider")
            << ""
            << ""
            << "video"
            << ""
            << "" << false << R"({"title":"Uno","type":"video","sortOrder":2})";
        // An uploaded video's address is never sent; only its provider is.
        QTest::newRow("spaces with an address: no address")
            << "spaces"
            << "/api/v/1"
            << "video"
            << ""
            << "" << false << R"({"title":"Uno","type":"video","sortOrder":2,"videoProvider":"spaces"})";
        // An update also sends null for the empty description and content, so the service clears
        // them.
        QTest::newRow("bunny keeps its provider")
            << "bunny"
            << "v/9"
            << "video"
            << ""
            << "" << true
            << R"({"title":"Uno","type":"video","sortOrder":2,"videoProvider":"bunny","description":null,"content":null})";
        // The YouTube address is sent with its spaces, while the title " Uno " is trimmed: the two
        // fields follow different rules.
        QTest::newRow("youtube with an address, as typed")
            << "youtube"
            << " https://youtu.be/x "
            << "video"
            << ""
            << "" << false
            << R"({"title":"Uno","type":"video","sortOrder":2,"videoProvider":"youtube","videoUrl":" https://youtu.be/x "})";
        QTest::newRow("youtube without an address")
            << "youtube"
            << ""
            << "video"
            << ""
            << "" << false << R"({"title":"Uno","type":"video","sortOrder":2,"videoProvider":"youtube"})";
        // Content and description are trimmed before they are sent.
        QTest::newRow("text trimmed, description kept")
            << ""
            << ""
            << "text"
            << "  # Hola \n"
            << " Nota " << false
            << R"({"title":"Uno","type":"text","sortOrder":2,"content":"# Hola","description":"Nota"})";
        // Whitespace-only text on an update becomes null, which clears it on the service.
        QTest::newRow("update clears empty texts with null")
            << ""
            << ""
            << "text"
            << "   "
            << "" << true
            << R"({"title":"Uno","type":"text","sortOrder":2,"content":null,"description":null})";
        // On a create, whitespace-only texts are left out entirely, even on a quiz lesson.
        QTest::newRow("create leaves empty texts out")
            << ""
            << ""
            << "quiz"
            << " "
            << " " << false << R"({"title":"Uno","type":"quiz","sortOrder":2})";
    }
    void lessonBody()
    {
        QFETCH(QString, provider);
        QFETCH(QString, url);
        QFETCH(QString, type);
        QFETCH(bool, update);
        QFETCH(QString, body);
        LessonDraft l = lesson(provider, url, type);
        // Every expected body has "Uno", so the title is trimmed in every row.
        l.title = QStringLiteral("  Uno ");
        QFETCH(QString, content);
        QFETCH(QString, description);
        l.content = content;
        l.description = description;
        // Compares the whole object, so a key that is added or left out fails the row just as a
        // wrong value does.
        QCOMPARE(marevo::seminary::lessonBody(l, 2, update ? BodyKind::Update : BodyKind::Create),
            object(body.toUtf8()));
    }

    void courseAndModuleBodies()
    {
        CourseDraft course;
        course.title = QStringLiteral("Fe");
        course.slug = QStringLiteral("fe");
        ModuleDraft module;
        module.title = QStringLiteral("Inicio");
        // A create sends the slug and leaves out the empty description; a default draft's status
        // is "draft".
        QCOMPARE(
            courseBody(course, BodyKind::Create), object(R"({"title":"Fe","slug":"fe","status":"draft"})"));
        // An update never sends the slug, and it sends the empty description as null.
        QCOMPARE(courseBody(course, BodyKind::Update),
            object(R"({"title":"Fe","description":null,"status":"draft"})"));
        // A module create leaves out its empty description; sortOrder is the index passed in.
        QCOMPARE(moduleBody(module, 0, BodyKind::Create), object(R"({"title":"Inicio","sortOrder":0})"));
        QCOMPARE(moduleBody(module, 3, BodyKind::Update),
            object(R"({"title":"Inicio","description":null,"sortOrder":3})"));
        // Both descriptions are set in one statement so the next checks show the value being sent.
        course.description = module.description = QStringLiteral("Algo");
        QCOMPARE(courseBody(course, BodyKind::Update),
            object(R"({"title":"Fe","description":"Algo","status":"draft"})"));
        QCOMPARE(moduleBody(module, 1, BodyKind::Create),
            object(R"({"title":"Inicio","description":"Algo","sortOrder":1})"));
    }

    // The plan run against answers that create ids "<kind><n>": the requests in order, with bodies
    // and the ids of earlier answers in later paths.
    void savePlan_data()
    {
        // "stored" picks the row whose form is given fake stored ids and removals before planning.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("requests");
        // A new course is created in form order: the course, then each module followed by its
        // lessons. Ids from earlier answers (c1, m1, m2) appear in later paths.
        QTest::newRow("new course, two modules of three lessons")
            << false
            << QStringList {"POST /api/organizations/o1/courses "
                            "{\"slug\":\"curso\",\"status\":\"draft\",\"title\":\"Curso\"}",
                   "POST /api/organizations/o1/courses/c1/modules {\"sortOrder\":0,\"title\":\"M1\"}",
                   "POST /api/organizations/o1/courses/c1/modules/m1/lessons "
                   "{\"sortOrder\":0,\"title\":\"L1.1\",\"type\":\"video\"}",
                   "POST /api/organizations/o1/courses/c1/modules/m1/lessons "
                   "{\"sortOrder\":1,\"title\":\"L1.2\",\"type\":\"video\"}",
                   "POST /api/organizations/o1/courses/c1/modules/m1/lessons "
                   "{\"sortOrder\":2,\"title\":\"L1.3\",\"type\":\"video\"}",
                   "POST /api/organizations/o1/courses/c1/modules {\"sortOrder\":1,\"title\":\"M2\"}",
                   "POST /api/organizations/o1/courses/c1/modules/m2/lessons "
                   "{\"sortOrder\":0,\"title\":\"L2.1\",\"type\":\"video\"}",
                   "POST /api/organizations/o1/courses/c1/modules/m2/lessons "
                   "{\"sortOrder\":1,\"title\":\"L2.2\",\"type\":\"video\"}",
                   "POST /api/organizations/o1/courses/c1/modules/m2/lessons "
                   "{\"sortOrder\":2,\"title\":\"L2.3\",\"type\":\"video\"}"};
        // Rows with stored ids are sent as PATCH and the unsaved second lessons as POST. Removals
        // come last: the lesson first, then both modules, even though gone-module was recorded
        // first.
        QTest::newRow("stored rows, a new lesson, removals last")
            << true
            << QStringList {"PATCH /api/organizations/o1/courses/c9 "
                            "{\"description\":null,\"status\":\"draft\",\"title\":\"Curso\"}",
                   "PATCH /api/organizations/o1/courses/c9/modules/s1 "
                   "{\"description\":null,\"sortOrder\":0,\"title\":\"M1\"}",
                   "PATCH /api/organizations/o1/courses/c9/lessons/s1-0 "
                   "{\"content\":null,\"description\":null,\"sortOrder\":0,\"title\":\"L1.1\",\"type\":"
                   "\"video\"}",
                   "POST /api/organizations/o1/courses/c9/modules/s1/lessons "
                   "{\"sortOrder\":1,\"title\":\"L1.2\",\"type\":\"video\"}",
                   "PATCH /api/organizations/o1/courses/c9/modules/s2 "
                   "{\"description\":null,\"sortOrder\":1,\"title\":\"M2\"}",
                   "PATCH /api/organizations/o1/courses/c9/lessons/s2-0 "
                   "{\"content\":null,\"description\":null,\"sortOrder\":0,\"title\":\"L2.1\",\"type\":"
                   "\"video\"}",
                   "POST /api/organizations/o1/courses/c9/modules/s2/lessons "
                   "{\"sortOrder\":1,\"title\":\"L2.2\",\"type\":\"video\"}",
                   "DELETE /api/organizations/o1/courses/c9/lessons/gone-lesson",
                   "DELETE /api/organizations/o1/courses/c9/modules/gone-module",
                   "DELETE /api/organizations/o1/courses/c9/modules/gone-2"};
    }
    void savePlan()
    {
        QFETCH(bool, stored);
        CourseEditorController editor;
        start(editor);
        // The stored case uses two lessons per module, so in each module the first lesson is
        // stored and the second is new.
        fill(editor, 2, stored ? 2 : 3);
        // A copy of the editor's form: the plan and apply() change only this copy.
        CourseDraft form = editor.form();
        if (stored) {
            // Fake stored ids: the course is c9, module m is "s<m>" and its first lesson is
            // "s<m>-0".
            form.id = QStringLiteral("c9");
            for (int m = 0; m < 2; ++m) {
                form.modules[m].id = QStringLiteral("s%1").arg(m + 1);
                form.modules[m].lessons[0].id = QStringLiteral("s%1-0").arg(m + 1);
            }
            // A module removal listed first still runs after the lesson removals; a removed row
            // that was never saved and a lesson of a removed module are never sent.
            recordRemoval(form.removals, {Removal::Kind::Module, "gone-module", "gone-module"});
            recordRemoval(form.removals, {Removal::Kind::Lesson, "gone-lesson", "s1"});
            recordRemoval(form.removals, {Removal::Kind::Lesson, "", "s1"});
            recordRemoval(form.removals, {Removal::Kind::Lesson, "in-gone", "gone-2"});
            recordRemoval(form.removals, {Removal::Kind::Module, "gone-2", "gone-2"});
        }
        QStringList sent;
        // Counts answers per step kind, so the course gets c1, the modules m1 and m2, and the
        // lessons l1, l2, ….
        QHash<int, int> made;
        const CourseSavePlan plan(form);
        for (const SaveStep &step : plan.steps()) {
            const SaveRequest request = CourseSavePlan::request(form, step, "o1");
            // QJsonObject keeps its keys sorted, so the compact bodies list keys alphabetically.
            // The expected strings are written in that order.
            sent << QString::fromUtf8(request.method) + u' ' + request.path
                    + (request.body ? u' '
                                + QString::fromUtf8(
                                    QJsonDocument(*request.body).toJson(QJsonDocument::Compact))
                                    : QString());
            const QString prefix = step.kind == SaveStep::Kind::Course ? "c"
                : step.kind == SaveStep::Kind::Module                  ? "m"
                                                                       : "l";
            // Every step must accept an answer that carries an id. A creation writes the id into
            // the form, and a removal step takes its entry out of form.removals.
            QVERIFY(CourseSavePlan::apply(
                form, step, QJsonObject {{"id", prefix + QString::number(++made[int(step.kind)])}}));
        }
        QTEST(sent, "requests");
        // All removal steps have run, so nothing is left to delete.
        QVERIFY(form.removals.isEmpty());
        // Every row now has its id, so the same form planned again creates nothing.
        const CourseSavePlan again(form);
        for (const SaveStep &step : again.steps())
            QCOMPARE(CourseSavePlan::request(form, step, "o1").method, QByteArray("PATCH"));
        // A creation whose answer names no id stops the save.
        CourseDraft fresh = editor.form();
        // A fresh form has no ids, so its first step is the course creation, and an answer without
        // an id makes apply() return false.
        QVERIFY(!CourseSavePlan::apply(fresh, again.steps().first(), QJsonObject {}));
    }

    void uploadTexts_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused by the store")
            << std::make_exception_ptr(UploadError(403)) << "Error al subir: 403";
        // Status 0 means no answer arrived, which shows the network text instead of a status.
        QTest::newRow("no answer") << std::make_exception_ptr(UploadError(0))
                                   << "Error de red al subir el video";
        // With the third argument true, the service's own message is shown word for word.
        QTest::newRow("the service's refusal")
            << std::make_exception_ptr(ApiResponseError("El archivo debe ser un video", 422, true))
            << "El archivo debe ser un video";
        // Without that flag, the service's message is replaced by the generic upload text.
        QTest::newRow("a bare status")
            << std::make_exception_ptr(ApiResponseError("Error interno", 500)) << "Error al subir el video";
        // A transport failure toward the service also gets the generic text.
        QTest::newRow("the service unreachable")
            << std::make_exception_ptr(TransportError(1, "refused")) << "Error al subir el video";
    }
    void uploadTexts()
    {
        QFETCH(std::exception_ptr, error);
        QTEST(uploadErrorText(error), "text");
    }

    void uploadPercents_data()
    {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent"); // -1: none
        // A total of zero or less gives no percentage, shown as -1 through value_or.
        QTest::newRow("unknown total") << qint64(10) << qint64(0) << -1;
        QTest::newRow("unknown total, -1") << qint64(10) << qint64(-1) << -1;
        QTest::newRow("nothing yet") << qint64(0) << qint64(300) << 0;
        // 1/3 is 33.3%, which rounds down to 33.
        QTest::newRow("a third rounds down") << qint64(1) << qint64(3) << 33;
        // 2/3 is 66.7%, which rounds up to 67.
        QTest::newRow("two thirds round up") << qint64(2) << qint64(3) << 67;
        // 1/200 is exactly 0.5%, which rounds up to 1, so halves round upward.
        QTest::newRow("a half rounds up") << qint64(1) << qint64(200) << 1;
        // Five billion bytes do not fit in 32 bits, so this row requires 64-bit arithmetic
        // throughout.
        QTest::newRow("all") << qint64(5000000000) << qint64(5000000000) << 100;
    }
    void uploadPercents()
    {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QCOMPARE(uploadPercent(sent, total).value_or(-1), percent);
    }

    void dropTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("video");
        QTest::newRow("mp4") << "clase.mp4" << true;
        QTest::newRow("webm") << "clase.webm" << true;
        // The extension is matched without regard to case.
        QTest::newRow("mov, upper case") << "CLASE.MOV" << true;
        QTest::newRow("pdf") << "notas.pdf" << false;
        // Audio files are not accepted, only video.
        QTest::newRow("audio") << "himno.mp3" << false;
    }
    void dropTypes()
    {
        QFETCH(QString, name);
        // file() writes a real file, so isVideoFile gets an existing path.
        QTEST(isVideoFile(file(name)), "video");
    }

    // ---- models

    void modelsChangeOneRow()
    {
        CourseEditorController editor;
        start(editor);
        // The tester checks the outline model's consistency through every change below and reports
        // problems as QtTest failures.
        QAbstractItemModelTester outlineTester(
            editor.outline(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(editor, 2, 3);
        // The lessons of the second module, whose second row is edited.
        LessonListModel *lessons = editor.outline()->lessonsAt(1);
        QAbstractItemModelTester lessonsTester(
            lessons, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies show whether an edit redraws a single row or resets the whole model.
        QSignalSpy changed(lessons, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(lessons, &QAbstractItemModel::modelReset);
        QSignalSpy outlineReset(editor.outline(), &QAbstractItemModel::modelReset);
        const QString second = key(lessons->row(1).lesson.key);

        // One title change emits exactly one dataChanged, limited to row 1 and to TitleRole.
        editor.setLessonTitle(second, "Nuevo");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        QCOMPARE(changed[0][2].value<QList<int>>(), QList<int> {LessonListModel::TitleRole});
        editor.setLessonTitle(second, "Nuevo"); // the same text: nothing to draw
        QCOMPARE(changed.size(), 1);

        // A video row that turns to text changes its type and what it shows, nothing else.
        editor.setLessonType(second, "text");
        QCOMPARE(changed.size(), 2);
        // Checked with contains(), since the type change may also report roles that are derived
        // from the type.
        QVERIFY(changed[1][2].value<QList<int>>().contains(LessonListModel::LessonTypeRole));

        // Removing the first row keeps the second's key and text: rows are found by key.
        editor.removeLesson(key(lessons->row(0).lesson.key));
        // Two rows remain, and the old second row is now first.
        QCOMPARE(lessons->count(), 2);
        QCOMPARE(key(lessons->row(0).lesson.key), second);
        QCOMPARE(lessons->row(0).lesson.title, QStringLiteral("Nuevo"));
        // Removing the first module leaves M2 as the only module.
        editor.removeModule(key(editor.outline()->module(0).key));
        QCOMPARE(editor.outline()->count(), 1);
        QCOMPARE(editor.outline()->module(0).title, QStringLiteral("M2"));
        // Removals go through row removal signals, never through a model reset, on both levels.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(outlineReset.size(), 0);
        // Unsaved rows leave nothing to delete.
        QCOMPARE(editor.pendingRemovals(), 0);
    }

    // ---- against the service

    // A new course: one request at a time in the order of the form, then the course screen.
    void createCourse()
    {
        // One counter is shared by the module and lesson routes. The first module becomes m1, its
        // lessons l2 to l4, and the second module m5, which is why m5's lesson path is scripted.
        auto ids = std::make_shared<int>(0);
        const auto make = [ids](const QString &prefix) {
            return [ids, prefix](const FakeService::Request &) {
                return FakeService::json(201, created(prefix + QString::number(++*ids)));
            };
        };
        // The course creation answers c1, and every later path is built on it.
        m_service.on("POST", kO + "/courses", {FakeService::json(201, created("c1"))});
        m_service.on("POST", kO + "/courses/c1/modules", make("m"));
        m_service.on("POST", kO + "/courses/c1/modules/m1/lessons", make("l"));
        m_service.on("POST", kO + "/courses/c1/modules/m5/lessons", make("l"));
        CourseEditorController editor;
        start(editor);
        // An empty new course can be saved right away.
        QVERIFY(editor.canSave());
        fill(editor, 2, 3);
        // The title is set after fill(), so the slug follows it to "que-es-la-fe-parte-1".
        editor.setTitle("¿Qué es la Fe? (Parte 1)");
        editor.setDescription("Curso básico");
        editor.setStatus("published");
        QSignalSpy saved(&editor, &CourseEditorController::saved);
        editor.save();
        // While saving, canSave() is false, so a second save cannot start.
        QVERIFY(editor.saving());
        QVERIFY(!editor.canSave());
        QTRY_COMPARE(saved.size(), 1);
        // saved carries the course screen's route, built from the final slug.
        QCOMPARE(saved[0][0].toString(), QStringLiteral("/organizations/o1/seminary/que-es-la-fe-parte-1"));
        const QList<FakeService::Request> requests = m_service.requests();
        // One request at a time, in form order: each module's lessons come before the next module.
        QCOMPARE(lines(requests),
            QStringList({"POST " + kO + "/courses", "POST " + kO + "/courses/c1/modules",
                "POST " + kO + "/courses/c1/modules/m1/lessons",
                "POST " + kO + "/courses/c1/modules/m1/lessons",
                "POST " + kO + "/courses/c1/modules/m1/lessons", "POST " + kO + "/courses/c1/modules",
                "POST " + kO + "/courses/c1/modules/m5/lessons",
                "POST " + kO + "/courses/c1/modules/m5/lessons",
                "POST " + kO + "/courses/c1/modules/m5/lessons"}));
        // The creation body carries the slug, the description and the chosen status.
        QCOMPARE(object(requests[0].body),
            object(
                R"x({"title":"¿Qué es la Fe? (Parte 1)","slug":"que-es-la-fe-parte-1","description":"Curso básico","status":"published"})x"));
        // The last lesson body has no description or content, because a create leaves empty texts
        // out.
        QCOMPARE(object(requests.last().body), object(R"({"title":"L2.3","type":"video","sortOrder":2})"));
        QVERIFY(editor.errorText().isEmpty());
    }

    // A failure at module 2's second lesson: the service's text shows, what the user typed stays,
    // and the next save updates what was written instead of writing it twice.
    void failureThenRetry()
    {
        // The lesson counter survives the clear() below, so the lessons created on retry continue
        // at l5.
        auto lessonIds = std::make_shared<int>(0);
        // Lets the failing route refuse only once.
        auto failNext = std::make_shared<bool>(true);
        m_service.on("POST", kO + "/courses", {FakeService::json(201, created("c1"))});
        // The two module creations answer m1 and then m2, in that order.
        m_service.on("POST", kO + "/courses/c1/modules",
            {FakeService::json(201, created("m1")), FakeService::json(201, created("m2"))});
        // The first module's lessons become l1, l2 and l3.
        m_service.on(
            "POST", kO + "/courses/c1/modules/m1/lessons", [lessonIds](const FakeService::Request &) {
                return FakeService::json(201, created("l" + QString::number(++*lessonIds)));
            });
        // When the counter reaches 4, m2's first lesson (l4) has been created, so the next
        // request, m2's second lesson, gets a 422 exactly once.
        m_service.on("POST", kO + "/courses/c1/modules/m2/lessons",
            [lessonIds, failNext](const FakeService::Request &) {
                if (*lessonIds == 4 && *failNext) {
                    *failNext = false;
                    return FakeService::json(422, R"({"error":"El título es obligatorio"})");
                }
                return FakeService::json(201, created("l" + QString::number(++*lessonIds)));
            });
        // PATCH routes are scripted in case the first save sends updates; the retry is expected to
        // use the set scripted again below.
        for (const QString path :
            {"/courses/c1", "/courses/c1/modules/m1", "/courses/c1/modules/m2", "/courses/c1/lessons/l1",
                "/courses/c1/lessons/l2", "/courses/c1/lessons/l3", "/courses/c1/lessons/l4"})
            m_service.on("PATCH", kO + path, {FakeService::json(200, created("x"))});

        CourseEditorController editor;
        start(editor);
        fill(editor, 2, 3);
        const CourseDraft before = editor.form();
        editor.save();
        QTRY_VERIFY(!editor.saving());
        // The error text is the "error" field of the 422 body.
        QCOMPARE(editor.errorText(), QStringLiteral("El título es obligatorio"));
        // Apart from ids, the form is exactly what the user typed before saving.
        QCOMPARE(typed(editor.form()), before);
        // The course id from the first answer is kept, so the retry updates the course instead of
        // creating a second one.
        QCOMPARE(editor.courseId(), QStringLiteral("c1"));
        // The course exists: its slug no longer follows the title and is not sent again.
        QVERIFY(editor.slugLocked());
        editor.setTitle("Curso renombrado");
        QCOMPARE(editor.slug(), QStringLiteral("curso"));

        // Clears the service before the retry, so the request list holds only the second save.
        m_service.clear();
        // The remaining lessons of m2 are created as l5 and l6.
        m_service.on(
            "POST", kO + "/courses/c1/modules/m2/lessons", [lessonIds](const FakeService::Request &) {
                return FakeService::json(201, created("l" + QString::number(++*lessonIds)));
            });
        for (const QString path :
            {"/courses/c1", "/courses/c1/modules/m1", "/courses/c1/modules/m2", "/courses/c1/lessons/l1",
                "/courses/c1/lessons/l2", "/courses/c1/lessons/l3", "/courses/c1/lessons/l4"})
            m_service.on("PATCH", kO + path, {FakeService::json(200, created("x"))});
        QSignalSpy saved(&editor, &CourseEditorController::saved);
        editor.save();
        QTRY_COMPARE(saved.size(), 1);
        // The route keeps the slug "curso" even though the title has changed.
        QCOMPARE(saved[0][0].toString(), QStringLiteral("/organizations/o1/seminary/curso"));
        // Every row that was already written is sent as PATCH, and only m2's last two lessons,
        // which were never created, are sent as POST.
        QCOMPARE(lines(m_service.requests()),
            QStringList({"PATCH " + kO + "/courses/c1", "PATCH " + kO + "/courses/c1/modules/m1",
                "PATCH " + kO + "/courses/c1/lessons/l1", "PATCH " + kO + "/courses/c1/lessons/l2",
                "PATCH " + kO + "/courses/c1/lessons/l3", "PATCH " + kO + "/courses/c1/modules/m2",
                "PATCH " + kO + "/courses/c1/lessons/l4", "POST " + kO + "/courses/c1/modules/m2/lessons",
                "POST " + kO + "/courses/c1/modules/m2/lessons"}));
        // The course update carries the new title, no slug, and the empty description as null.
        QCOMPARE(object(m_service.requests().first().body),
            object(R"({"title":"Curso renombrado","description":null,"status":"draft"})"));
    }

    // Editing: the course fills the form, each quiz lesson's quiz is looked up, removed stored
    // rows are deleted after every write (asking is the page's), and cleared texts go as null.
    void editWithRemovals()
    {
        CourseEditorController editor;
        openCourse(editor);
        // A course opened by slug is in edit mode.
        QVERIFY(editor.editing());
        QVERIFY(!editor.canSave()); // while loading
        // Waits until the quiz lookup has answered and l2's action has become "edit".
        QTRY_COMPARE(role(editor, "l2", "quizAction").toString(), QStringLiteral("edit"));
        // One course list, one detail and one quiz lookup, only for the quiz lesson l2.
        QCOMPARE(lines(m_service.requests()),
            QStringList({"GET " + kO + "/courses", "GET " + kO + "/courses/c1",
                "GET " + kO + "/quizzes?lessonId=l2"}));
        QVERIFY(editor.canSave());
        QCOMPARE(editor.title(), QStringLiteral("Teología"));
        QCOMPARE(editor.status(), QStringLiteral("published"));
        // A loaded course has a fixed slug.
        QVERIFY(editor.slugLocked());
        // The link is built from the course slug and the quiz id q9.
        QCOMPARE(editor.quizLink(rowOf(editor, "l2").lesson.quizId),
            QStringLiteral("/organizations/o1/seminary/teologia/quizzes/q9/edit"));
        // The uploaded video l1 shows the drop zone with the replace text.
        QCOMPARE(role(editor, "l1", "uploadArea").toString(), QStringLiteral("zone"));
        QCOMPARE(role(editor, "l1", "zoneText").toString(),
            QStringLiteral("Video subido. Arrastra otro archivo para reemplazar."));

        m_service.clear();
        // Only the rows that stay are expected to be written; l3's route goes unused because l3 is
        // removed.
        for (const QString path :
            {"/courses/c1", "/courses/c1/modules/m1", "/courses/c1/lessons/l1", "/courses/c1/lessons/l3"})
            m_service.on("PATCH", kO + path, {FakeService::json(200, created("x"))});
        m_service.on("DELETE", kO + "/courses/c1/lessons/l2", {FakeService::json(204, {})});
        // The first DELETE of m2 fails with 500 and the second succeeds, so a retry can finish.
        m_service.on("DELETE", kO + "/courses/c1/modules/m2",
            {FakeService::json(500, R"({"error":"Falla"})"), FakeService::json(204, {})});
        // Clearing the course and module descriptions makes them go out as null.
        editor.setDescription("");
        editor.setModuleDescription(key(editor.outline()->module(0).key), "");
        editor.removeLesson(key(rowOf(editor, "l2").lesson.key));
        // m2 is removed with its lesson l3: one DELETE takes both.
        editor.removeLesson(key(rowOf(editor, "l3").lesson.key));
        editor.removeModule(key(editor.outline()->module(1).key));
        // Two removals are pending, l2 and m2, because l3 is covered by its module's removal.
        QCOMPARE(editor.pendingRemovals(), 2);
        editor.save();
        QTRY_VERIFY(!editor.saving());
        // The error text comes from the failed DELETE's body.
        QCOMPARE(editor.errorText(), QStringLiteral("Falla"));
        // Writes come first, then the lesson removal and then the module removal, where the save
        // stops.
        QCOMPARE(lines(m_service.requests()),
            QStringList({"PATCH " + kO + "/courses/c1", "PATCH " + kO + "/courses/c1/modules/m1",
                "PATCH " + kO + "/courses/c1/lessons/l1", "DELETE " + kO + "/courses/c1/lessons/l2",
                "DELETE " + kO + "/courses/c1/modules/m2"}));
        // The cleared course description goes out as null.
        QCOMPARE(object(m_service.requests()[0].body),
            object(R"({"title":"Teología","description":null,"status":"published"})"));
        QCOMPARE(object(m_service.requests()[1].body),
            object(R"({"title":"Inicio","description":null,"sortOrder":0})"));
        // An uploaded video's update sends its provider but not its address, with the empty texts
        // as null.
        QCOMPARE(object(m_service.requests()[2].body),
            object(
                R"({"title":"Bienvenida","type":"video","sortOrder":0,"videoProvider":"spaces","description":null,"content":null})"));
        // The done DELETE is not sent again.
        QCOMPARE(editor.pendingRemovals(), 1);
        QSignalSpy saved(&editor, &CourseEditorController::saved);
        // Counts the earlier requests so only the second save's requests are compared.
        const int before = int(m_service.requests().size());
        editor.save();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved[0][0].toString(), QStringLiteral("/organizations/o1/seminary/teologia"));
        // Every kept row is written again, but l2's finished DELETE is not repeated.
        QCOMPARE(lines(m_service.requests().mid(before)),
            QStringList({"PATCH " + kO + "/courses/c1", "PATCH " + kO + "/courses/c1/modules/m1",
                "PATCH " + kO + "/courses/c1/lessons/l1", "DELETE " + kO + "/courses/c1/modules/m2"}));
        QCOMPARE(editor.pendingRemovals(), 0);
    }

    void failedLoad_data()
    {
        QTest::addColumn<int>("listStatus");
        QTest::addColumn<int>("detailStatus");
        QTest::addColumn<QString>("error");
        // The list answers normally but has no course with this slug, which gives the not-found
        // text.
        QTest::newRow("no such slug") << 200 << 200 << "Curso no encontrado";
        QTest::newRow("list fails") << 500 << 200 << "Error al cargar el curso";
        // A 404 detail shows the generic load text, not the error in the answer's body.
        QTest::newRow("detail fails") << 200 << 404 << "Error al cargar el curso";
    }
    // Saving after a failed load would create an empty course: the button stays disabled.
    void failedLoad()
    {
        QFETCH(int, listStatus);
        QFETCH(int, detailStatus);
        QFETCH(QString, error);
        const QJsonArray list {
            QJsonObject {{"id", "c1"}, {"slug", error == "Curso no encontrado" ? "otro" : "teologia"}}};
        m_service.on("GET", kO + "/courses", {FakeService::json(listStatus, envelope(list))});
        m_service.on("GET", kO + "/courses/c1",
            {FakeService::json(detailStatus, R"({"error":"Curso no encontrado"})")});
        CourseEditorController editor;
        start(editor, "teologia");
        QTRY_VERIFY(!editor.loading());
        QCOMPARE(editor.errorText(), error);
        // After a failed load, saving stays disabled and the form stays empty.
        QVERIFY(!editor.canSave());
        QCOMPARE(editor.outline()->count(), 0);
        QVERIFY(editor.title().isEmpty());
        const int before = int(m_service.requests().size());
        editor.save();
        // Lets any queued work run before the request count is compared.
        QTest::qWait(0);
        QCOMPARE(m_service.requests().size(), before);
    }

    // Uploads: the address from the service, the form to the store with its fields in order and
    // the file last; a refusal and a missing answer shown as their texts and never as success.
    void uploads_data()
    {
        QTest::addColumn<int>("storeStatus"); // 0: nothing listens
        QTest::addColumn<QString>("error");
        QTest::newRow("stored") << 204 << "";
        QTest::newRow("refused") << 403 << "Error al subir: 403";
        QTest::newRow("no answer") << 0 << "Error de red al subir el video";
    }
    void uploads()
    {
        QFETCH(int, storeStatus);
        QFETCH(QString, error);
        CourseEditorController editor;
        openCourse(editor);
        // Waits for the load to finish, because uploads need the stored lesson id.
        QTRY_VERIFY(editor.canSave());
        scriptUploadForm(
            "l1", storeStatus ? m_service.baseUrl() + "/store" : QStringLiteral("http://127.0.0.1:9/store"));
        m_service.on("POST", "/store", {FakeService::json(storeStatus, {})});
        const QString l1 = key(rowOf(editor, "l1").lesson.key);
        // Switching to YouTube first shows that only a successful upload sets the provider back to
        // spaces.
        editor.chooseProvider(l1, "youtube");
        editor.chooseFile(l1, QUrl::fromLocalFile(file("clase.mp4")));
        QCOMPARE(role(editor, "l1", "uploading").toBool(), true);
        // The row shows as uploading at 0% as soon as the file is chosen.
        QCOMPARE(role(editor, "l1", "zoneText").toString(), QStringLiteral("Subiendo video... 0%"));
        QTRY_VERIFY(!role(editor, "l1", "uploading").toBool());
        QCOMPARE(editor.errorText(), error);
        QCOMPARE(role(editor, "l1", "uploadDone").toBool(), error.isEmpty());
        // The provider becomes spaces only on success; after a failure the row keeps YouTube.
        QCOMPARE(rowOf(editor, "l1").lesson.videoProvider, error.isEmpty() ? "spaces" : "youtube");
        const auto asked = m_service.requestsTo(kO + "/courses/c1/lessons/l1/video/upload-url");
        QCOMPARE(asked.size(), 1);
        // The address request names only the file, not its path.
        QCOMPARE(object(asked[0].body), object(R"({"fileName":"clase.mp4"})"));
        if (storeStatus) {
            const FakeService::Request posted = m_service.requestsTo("/store").value(0);
            // The store gets no authorization header, because the signed fields authorize the
            // post.
            QVERIFY(!posted.headers.contains("authorization"));
            QStringList names;
            qsizetype at = 0;
            const QByteArray marker = "form-data; name=\"";
            // Collects each multipart field name in order by finding every form-data name marker
            // and reading up to its closing quote.
            while ((at = posted.body.indexOf(marker, at)) >= 0) {
                at += marker.size();
                names << QString::fromUtf8(posted.body.mid(at, posted.body.indexOf('"', at) - at));
            }
            QCOMPARE(names, QStringList({"key", "policy", "x-signature", "file"}));
        }
    }

    // Two rows upload at once; removing one mid-upload stops it and leaves the other's bar and
    // provider alone; a dropped PDF is ignored while the chooser takes any file.
    void uploadsByRow()
    {
        CourseEditorController editor;
        openCourse(editor);
        QTRY_VERIFY(editor.canSave());
        const QString l1 = key(rowOf(editor, "l1").lesson.key);
        const QString l3 = key(rowOf(editor, "l3").lesson.key);
        // l3 becomes a video row with the upload provider, so it can take a file too.
        editor.setLessonType(l3, "video");
        editor.chooseProvider(l3, "spaces");
        scriptUploadForm("l1", m_service.baseUrl() + "/store");
        scriptUploadForm("l3", m_service.baseUrl() + "/store");
        // Both uploads must still be running when the store has received both requests, as checked
        // below.
        m_service.on("POST", "/store", {FakeService::json(204, {}, 1500)});

        // A drop that includes a PDF is refused as a whole, even though the MP4 in it is a video.
        QVERIFY(!editor.dropFiles(
            l1, {QUrl::fromLocalFile(file("notas.pdf")), QUrl::fromLocalFile(file("a.mp4"))}));
        // An empty drop is refused as well.
        QVERIFY(!editor.dropFiles(l1, {}));
        QTest::qWait(0);
        // Neither refused drop asked for an upload address.
        QVERIFY(m_service.requestsTo(kO + "/courses/c1/lessons/l1/video/upload-url").isEmpty());
        QVERIFY(!role(editor, "l1", "uploading").toBool());

        QVERIFY(editor.dropFiles(l1, {QUrl::fromLocalFile(file("clase.mp4"))}));
        // The file chooser accepts a PDF, so the drop rules do not apply to a chosen file.
        editor.chooseFile(l3, QUrl::fromLocalFile(file("notas.pdf")));
        QVERIFY(role(editor, "l1", "uploading").toBool());
        QVERIFY(role(editor, "l3", "uploading").toBool());
        // Both forms reached the store while both rows still show as uploading.
        QTRY_COMPARE(m_service.requestsTo("/store").size(), 2);
        QVERIFY(role(editor, "l1", "uploading").toBool());
        QVERIFY(role(editor, "l3", "uploading").toBool());
        QTRY_VERIFY(role(editor, "l1", "uploadDone").toBool() && role(editor, "l3", "uploadDone").toBool());
        QCOMPARE(rowOf(editor, "l3").lesson.videoProvider, QStringLiteral("spaces"));

        // Again, and l1 is removed while both run.
        m_service.on("POST", "/store", {FakeService::json(403, {}, 1500)});
        editor.chooseFile(l1, QUrl::fromLocalFile(file("clase.mp4")));
        editor.chooseFile(l3, QUrl::fromLocalFile(file("clase.mp4")));
        QTRY_COMPARE(m_service.requestsTo("/store").size(), 4);
        // Removes l1 while both of its uploads run; l1 is stored, so its removal becomes pending.
        editor.removeLesson(l1);
        QCoreApplication::processEvents();
        QVERIFY(rowOf(editor, "l1").lesson.id.isEmpty());
        // l3's upload carries on, and the abort of l1 does not set an error.
        QVERIFY(role(editor, "l3", "uploading").toBool());
        QVERIFY(editor.errorText().isEmpty());
        QTRY_VERIFY(!role(editor, "l3", "uploading").toBool());
        // Only l3's own failure shows; the removed row's abort says nothing.
        QCOMPARE(editor.errorText(), QStringLiteral("Error al subir: 403"));
        QVERIFY(!role(editor, "l3", "uploadDone").toBool());
        // l1 was stored, so deleting it waits for the next save.
        QCOMPARE(editor.pendingRemovals(), 1);
    }

    // One generation at a time; its quiz turns the row's action into "Editar quiz".
    void generateQuiz()
    {
        CourseEditorController editor;
        m_service.on("GET", kO + "/courses",
            {FakeService::json(
                200, envelope(QJsonArray {QJsonObject {{"id", "c1"}, {"slug", "teologia"}}}))});
        m_service.on("GET", kO + "/courses/c1", {FakeService::json(200, envelope(kCourse))});
        // The quiz lookup fails, so l2 offers generation.
        m_service.on("GET", kO + "/quizzes", {FakeService::json(500, R"({"error":"Falla"})")});
        start(editor, "teologia");
        // A lookup that fails offers generation, without an error on the form.
        QTRY_COMPARE(role(editor, "l2", "quizAction").toString(), QStringLiteral("generate"));
        QVERIFY(editor.errorText().isEmpty());
        const QString l2 = key(rowOf(editor, "l2").lesson.key);
        const QString l3 = key(rowOf(editor, "l3").lesson.key);
        // l3 has a stored id, so as a quiz lesson it may generate a quiz.
        editor.setLessonType(l3, "quiz");
        // The first generation is refused with a message and the second creates q1.
        m_service.on("POST", kO + "/quizzes/generate",
            {FakeService::json(422,
                 R"({"error":"La lección no tiene texto suficiente para generar un cuestionario"})", 200),
                FakeService::json(201, created("q1"), 200)});
        editor.generateQuiz(l3);
        // generatingLesson holds the key of the row that is running.
        QCOMPARE(editor.generatingLesson(), l3);
        editor.generateQuiz(l2); // waits its turn: not sent
        QTRY_VERIFY(editor.generatingLesson().isEmpty());
        // The refusal's message shows as the form's error.
        QCOMPARE(editor.errorText(),
            QStringLiteral("La lección no tiene texto suficiente para generar un cuestionario"));
        // After a refusal, l3 still offers generation.
        QCOMPARE(role(editor, "l3", "quizAction").toString(), QStringLiteral("generate"));
        editor.generateQuiz(l2);
        QTRY_VERIFY(editor.generatingLesson().isEmpty());
        // A successful generation clears the earlier error.
        QVERIFY(editor.errorText().isEmpty());
        const auto sent = m_service.requestsTo(kO + "/quizzes/generate");
        // Exactly two generations were sent, so the call made while l3 was running was dropped
        // rather than sent later.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(object(sent[0].body), object(R"({"lessonId":"l3"})"));
        QCOMPARE(object(sent[1].body), object(R"({"lessonId":"l2"})"));
        QCOMPARE(role(editor, "l2", "quizAction").toString(), QStringLiteral("edit"));
        // The generated quiz's id is stored on the row, so its action becomes "edit".
        QCOMPARE(rowOf(editor, "l2").lesson.quizId, QStringLiteral("q1"));
    }

    // A new quiz lesson offers no quiz action, a new video row no upload zone, until saved.
    void newRowsWaitForTheSave()
    {
        CourseEditorController editor;
        start(editor);
        fill(editor, 1, 1);
        // The only row of a new course, which has no id yet.
        const QString l = key(editor.outline()->lessonsAt(0)->row(0).lesson.key);
        editor.chooseProvider(l, "spaces");
        LessonListModel *list = editor.outline()->lessonsAt(0);
        // Until the row is saved, the upload area asks for a save first.
        QCOMPARE(list->data(list->index(0), LessonListModel::UploadAreaRole).toString(),
            QStringLiteral("saveFirst"));
        editor.chooseFile(l, QUrl::fromLocalFile(file("clase.mp4")));
        // A chosen file is ignored on an unsaved row.
        QVERIFY(!list->row(0).uploading);
        editor.setLessonType(l, "quiz");
        // An unsaved quiz row offers no quiz action and no upload area.
        QVERIFY(list->data(list->index(0), LessonListModel::QuizActionRole).toString().isEmpty());
        QVERIFY(list->data(list->index(0), LessonListModel::UploadAreaRole).toString().isEmpty());
        editor.generateQuiz(l);
        // Generating on an unsaved row starts nothing.
        QVERIFY(editor.generatingLesson().isEmpty());
        QTest::qWait(0);
        // After queued work has run, the editor has sent no requests at all.
        QVERIFY(lines(m_service.requests()).isEmpty());
    }
};

// Builds the test's main function, which runs every private slot above in turn.
QTEST_MAIN(TestCourseEditor)
#include "tst_course_editor.moc"
