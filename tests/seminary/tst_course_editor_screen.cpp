// The course editor in a window beside a stand-in for the sidebar, with the QML modules it imports
// (not the whole application), against a scripted service: a new course typed in,
// a save refused part-way (the form stays as typed, the slug is fixed) and saved again without
// creating anything twice; then a reopened course with its quiz link, a dropped PDF ignored and a
// dropped video uploaded, and a stored lesson removed after confirming.
#include "ApiClient.h"
#include "FakeService.h"
#include "QuickWait.h"
#include "RouteTable.h"
#include "ScreenShots.h"
#include "SeminaryRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

// Registers the statically linked QML modules so that the frame's imports of Marevo.Controls,
// Marevo.Shell and Marevo.Seminary.authoring resolve without loading plugins at run time.
Q_IMPORT_QML_PLUGIN(Marevo_HostPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ClientPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_Seminary_authoringPlugin)

using marevo::test::findNamed;
using marevo::test::waitForItem;

namespace {

// The main area of the application's window: the page as the router's route shows it, right of
// where the sidebar stands, on the window's background.
const QByteArray kFrame = R"(
import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Seminary.authoring
Window {
    id: frameRoot
    width: 1280
    height: 900
    visible: true
    color: Style.background
    property bool pageShown: false
    Router { id: appRouter; objectName: "router" }
    Rectangle {
        id: rail
        width: 256
        height: parent.height
        color: Style.surface
        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Style.border }
    }
    Loader {
        id: loader
        // The editor only while the address is the editor's, as the application's window would.
        active: frameRoot.pageShown && String(appRouter.page).indexOf("CourseEditorPage") >= 0
        anchors.left: rail.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        sourceComponent: CourseEditorPage { router: appRouter }
    }
}
)";
// The organization prefix shared by every scripted route; sent() strips it so that expected
// request lists stay short.
const QString kO = QStringLiteral("/api/organizations/o1");

// Wraps a payload as {"data": ...} in compact JSON, the shape every scripted success response uses
// here.
QByteArray envelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject {{"data", data}}).toJson(QJsonDocument::Compact);
}

// A creation reply carrying only the new id, e.g. created("c1") gives {"data":{"id":"c1"}}.
QByteArray created(const QString &id)
{
    return envelope(QJsonObject {{"id", id}});
}

// Parses JSON text into an object; text that does not parse as an object yields an empty
// QJsonObject, so a comparison against it fails instead of crashing.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// One module holding a video lesson l1 and a quiz lesson l2; editCourse later uploads to l1 and
// deletes l2.
const QJsonObject kCourse = object(R"({"id":"c1","slug":"teologia","title":"Teología","description":"Bases",
    "status":"published","modules":[
      {"id":"m1","title":"Inicio","lessons":[
        {"id":"l1","title":"Bienvenida","type":"video","videoProvider":"spaces"},
        {"id":"l2","title":"Repaso","type":"quiz"}]}]})");

} // namespace

// Drives one window shared by both test slots, so editCourse starts from whatever page newCourse
// left open and relies on go() to replace it.
class TestCourseEditorScreen : public QObject
{
    Q_OBJECT

    FakeService m_service;
    // Parented to the test object in initTestCase, so Qt deletes it with the test.
    QQmlEngine *m_engine = nullptr;
    // Created from kFrame in initTestCase and deleted in cleanupTestCase; every helper assumes it
    // is non-null.
    QQuickWindow *m_window = nullptr;
    // Holds the files that file() writes; they are removed with the directory when the test object
    // is destroyed.
    QTemporaryDir m_files;

    QQuickWindow *window() { return m_window; }
    // Finds the Router through its objectName "router", which kFrame sets.
    QObject *router() { return m_window->findChild<QObject *>(QStringLiteral("router")); }
    // Waits until an item with this name exists, so callers may ask for items that the page builds
    // asynchronously.
    QQuickItem *item(const QString &name) { return waitForItem(window(), name); }
    static QQuickItem *inside(QQuickItem *root, const QString &name)
    {
        // Unlike shown(), this ignores visibility and returns whatever findNamed finds first.
        return qobject_cast<QQuickItem *>(findNamed(root, name));
    }
    // Opens an address on a fresh page, as the application's window does.
    // The first item with this name that is shown (delegates repeat names).
    static QQuickItem *shown(QQuickItem *root, const QString &name)
    {
        // An invisible item hides its whole subtree, so the depth-first search never descends into
        // it and hidden delegates are skipped.
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = shown(child, name))
                return found;
        return nullptr;
    }
    // Dropping pageShown deactivates the Loader and destroys the current page before navigating;
    // raising it again lets the Loader create a new CourseEditorPage, but only if the router's
    // page names CourseEditorPage.
    void go(const QString &path)
    {
        m_window->setProperty("pageShown", false);
        QMetaObject::invokeMethod(router(), "navigate", Q_ARG(QString, path));
        m_window->setProperty("pageShown", true);
    }
    static QString text(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }
    static void click(QQuickItem *button) { QMetaObject::invokeMethod(button, "clicked"); }
    // Types (plain ASCII) into an Input's field as the user would.
    void type(QQuickItem *input, const QString &keys)
    {
        // Focus goes to the Input's inner field, so key clicks sent to the window land in that
        // field.
        input->property("field").value<QQuickItem *>()->forceActiveFocus();
        for (const QChar c : keys)
            QTest::keyClick(window(), c.toLatin1());
    }
    // Lists the organization's requests in order as "METHOD path" with the prefix removed, e.g.
    // POST /api/organizations/o1/courses becomes "POST /courses"; requests outside the prefix,
    // such as the upload to /store, are left out.
    QStringList sent() const
    {
        QStringList out;
        for (const FakeService::Request &r : m_service.requests())
            if (r.path.startsWith(kO + "/"))
                out << QString::fromUtf8(r.method) + u' ' + r.path.mid(kO.size());
        return out;
    }
    QString file(const QString &name)
    {
        // Writes 400000 bytes of 0x01, so the files differ only by name and extension.
        QFile f(m_files.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(400000, '\x01'));
        return f.fileName();
    }
    // Brings an item of the outline into the view, so pointer events reach it.
    void reveal(QQuickItem *target)
    {
        // Maps the target into the content item's coordinates to get its offset inside the
        // scrolled outline.
        QQuickItem *view = item("outlineView");
        const qreal y = target->mapToItem(view->property("contentItem").value<QQuickItem *>(), QPointF()).y();
        // Scrolls so that the target sits 80 px below the top edge, clamped at zero; a target at
        // y=500 gives contentY 420, and one at y=30 gives 0.
        view->setProperty("contentY", qMax(0.0, y - 80));
        QCoreApplication::processEvents();
    }
    // Pictures at the window's width and at 1024 px (MAREVO_SEMINARY_SHOTS=<folder>), light and dark.
    void shot(const QString &name)
    {
        // Pictures at the current size are requested unconditionally; the resized pair below is
        // taken only when the variable is set.
        marevo::test::saveThemedShots(window(), "MAREVO_SEMINARY_SHOTS", name);
        if (!qEnvironmentVariableIsSet("MAREVO_SEMINARY_SHOTS"))
            return;
        const QSize size = window()->size();
        window()->resize(1024, 768);
        // The 50 ms wait lets the layout settle at the new size before the pictures are taken, and
        // again after the size is restored.
        QTest::qWait(50);
        marevo::test::saveThemedShots(window(), "MAREVO_SEMINARY_SHOTS", name + "-1024");
        window()->resize(size);
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        // Standard paths move to test locations, so nothing the page stores touches the user's own
        // settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_files.isValid());
        // Routes must be registered before the frame is created, so that the Router can map
        // addresses to CourseEditorPage.
        marevo::seminary::registerRoutes(*RouteTable::instance());
        marevo::test::useApplicationFontsFor("MAREVO_SEMINARY_SHOTS");
        // Points the shared client at m_service, so every request in the tests reaches the
        // scripted service.
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent frame(m_engine);
        frame.setData(kFrame, QUrl(QStringLiteral("qrc:/tst_course_editor_screen/Frame.qml")));
        m_window = qobject_cast<QQuickWindow *>(frame.create());
        // On failure, the component's QML errors are printed.
        QVERIFY2(m_window, qPrintable(frame.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanupTestCase() { delete m_window; }

    void newCourse()
    {
        // The lesson route is scripted with a 403 followed by a 201, while the course and module
        // creations succeed, so the first save fails only after two objects already exist.
        m_service.on("POST", kO + "/courses", {FakeService::json(201, created("c1"))});
        m_service.on("POST", kO + "/courses/c1/modules", {FakeService::json(201, created("m1"))});
        m_service.on("POST", kO + "/courses/c1/modules/m1/lessons",
            {FakeService::json(403, R"({"error":"No tienes permiso para editar cursos"})"),
                FakeService::json(201, created("l1"))});
        m_service.on("PATCH", kO + "/courses/c1", {FakeService::json(200, created("c1"))});
        m_service.on("PATCH", kO + "/courses/c1/modules/m1", {FakeService::json(200, created("m1"))});
        go("/organizations/o1/seminary/new");
        QVERIFY(item("courseEditorPage"));
        QQuickItem *title = item("courseTitle");
        QVERIFY(title);
        type(title, "Fe y obras");
        QQuickItem *slug = item("courseSlug");
        // The slug follows the title; "Fe y obras" is lowercased and its spaces become hyphens,
        // giving "fe-y-obras". QTRY is used because the update need not be immediate.
        QTRY_COMPARE(text(slug), QStringLiteral("fe-y-obras"));
        // A new course's button reads "Crear curso"; editCourse checks that an existing one reads
        // "Guardar cambios".
        QCOMPARE(text(item("saveCourse")), QStringLiteral("Crear curso"));

        click(item("addModule"));
        QQuickItem *moduleTitle = item("moduleTitle");
        QVERIFY(moduleTitle);
        type(moduleTitle, "Inicio");
        click(item("addLesson"));
        QQuickItem *lessonTitle = item("lessonTitle");
        QVERIFY(lessonTitle);
        type(lessonTitle, "Bienvenida");
        QQuickItem *upload = item("choice:upload");
        QVERIFY(upload);
        click(upload);
        // Choosing upload on an unsaved lesson shows saveFirst, and no videoDropZone exists
        // anywhere in the window.
        QVERIFY(item("saveFirst"));
        QVERIFY(!inside(marevo::test::rootItem(window()), "videoDropZone"));
        shot("course-editor-new");

        // Refused at the lesson: the service's text, and the form as typed.
        click(item("saveCourse"));
        QQuickItem *error = item("editorError");
        QVERIFY(error);
        QCOMPARE(text(error), QStringLiteral("No tienes permiso para editar cursos"));
        // The save stops at the refused lesson, so no PATCH follows the three creations.
        QCOMPARE(sent(),
            QStringList(
                {"POST /courses", "POST /courses/c1/modules", "POST /courses/c1/modules/m1/lessons"}));
        // The refused lesson body carries sortOrder 0 as the first lesson and the provider set by
        // the upload choice.
        QCOMPARE(object(m_service.requests().last().body),
            object(R"({"title":"Bienvenida","type":"video","sortOrder":0,"videoProvider":"spaces"})"));
        QCOMPARE(text(title), QStringLiteral("Fe y obras"));
        QCOMPARE(text(slug), QStringLiteral("fe-y-obras"));
        QCOMPARE(text(moduleTitle), QStringLiteral("Inicio"));
        QCOMPARE(text(lessonTitle), QStringLiteral("Bienvenida"));
        // The slug field is disabled once the course has been created, even though the save as a
        // whole failed.
        QVERIFY(!slug->property("field").value<QQuickItem *>()->isEnabled());
        shot("course-editor-error");

        // Saved again: what exists is updated, the lesson created, the course screen opened.
        m_service.clear();
        m_service.on("PATCH", kO + "/courses/c1", {FakeService::json(200, created("c1"))});
        m_service.on("PATCH", kO + "/courses/c1/modules/m1", {FakeService::json(200, created("m1"))});
        m_service.on("POST", kO + "/courses/c1/modules/m1/lessons", {FakeService::json(201, created("l1"))});
        click(item("saveCourse"));
        // A successful save navigates to the course's page by its slug.
        QTRY_COMPARE(
            router()->property("path").toString(), QStringLiteral("/organizations/o1/seminary/fe-y-obras"));
        // The retry updates c1 and m1 by PATCH instead of creating them again, and only the lesson
        // is POSTed.
        QCOMPARE(sent().mid(0, 3),
            QStringList({"PATCH /courses/c1", "PATCH /courses/c1/modules/m1",
                "POST /courses/c1/modules/m1/lessons"}));
        // The course body sends description as null because none was typed, and a new course goes
        // out as draft.
        QCOMPARE(object(m_service.requests().first().body),
            object(R"({"title":"Fe y obras","description":null,"status":"draft"})"));
    }

    void editCourse()
    {
        m_service.clear();
        // The list maps slug "teologia" to id c1; the later requests use only that id.
        m_service.on("GET", kO + "/courses",
            {FakeService::json(
                200, envelope(QJsonArray {QJsonObject {{"id", "c1"}, {"slug", "teologia"}}}))});
        m_service.on("GET", kO + "/courses/c1", {FakeService::json(200, envelope(kCourse))});
        m_service.on("GET", kO + "/quizzes",
            {FakeService::json(200, envelope(QJsonArray {QJsonObject {{"id", "q9"}}}))});
        // The upload URL points back at the scripted service's /store with form fields, so the
        // second upload step is recorded there too.
        m_service.on("POST", kO + "/courses/c1/lessons/l1/video/upload-url",
            {FakeService::json(200,
                QStringLiteral(R"({"data":{"url":"%1/store","fields":{"key":"v/l1","policy":"p"}}})")
                    .arg(m_service.baseUrl())
                    .toUtf8())});
        m_service.on("POST", "/store", {FakeService::json(204, {}, 2500)});
        go("/organizations/o1/seminary/teologia/edit");
        QQuickItem *title = item("courseTitle");
        QVERIFY(title);
        QTRY_COMPARE(text(title), QStringLiteral("Teología"));
        QCOMPARE(text(item("saveCourse")), QStringLiteral("Guardar cambios"));
        // For an existing course the slug cannot be edited from the start.
        QVERIFY(!item("courseSlug")->property("field").value<QQuickItem *>()->isEnabled());
        // Every lesson has the button; the quiz lesson shows it once its quiz is known.
        QQuickItem *editQuiz = nullptr;
        // The lambda stores the first visible editQuiz in the outer pointer and succeeds once that
        // pointer is non-null.
        QVERIFY(marevo::test::waitFor(
            [&] { return (editQuiz = shown(marevo::test::rootItem(window()), "editQuiz")); }));

        // A PDF dragged over the zone lights it up and is ignored when dropped; a video uploads.
        QQuickItem *zone = item("videoDropZone");
        QVERIFY(zone);
        reveal(zone);
        // The drag events below use the zone's centre in scene coordinates, as if the pointer
        // stood there.
        const QPoint at = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
        QMimeData pdf;
        pdf.setUrls({QUrl::fromLocalFile(file("notas.pdf"))});
        QDragEnterEvent enter(at, Qt::CopyAction, &pdf, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &pdf, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &move);
        // Hovering with a PDF still sets dragging; the file type matters only when it is dropped.
        QTRY_VERIFY(zone->property("dragging").toBool());
        shot("course-editor-drop");
        QDropEvent dropPdf(at, Qt::CopyAction, &pdf, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &dropPdf);
        QTRY_VERIFY(!zone->property("dragging").toBool());
        QCoreApplication::processEvents();
        // The dropped PDF produced no upload-URL request.
        QVERIFY(!sent().contains("POST /courses/c1/lessons/l1/video/upload-url"));

        // A second drag does not reach the zone in an offscreen window; the zone's own signal
        // stands in for it, with the video first and a PDF after it.
        const QList<QUrl> video {
            QUrl::fromLocalFile(file("clase.mp4")), QUrl::fromLocalFile(file("notas.pdf"))};
        // Calls the zone's signal with a QVariant holding two URLs, the video first.
        QMetaObject::invokeMethod(zone, "dropped", Q_ARG(QVariant, QVariant::fromValue(video)));
        QQuickItem *zoneText = inside(zone, "zoneText");
        // The zone's text starts with "Subiendo video... " while the upload runs, so it is polled
        // with QTRY.
        QTRY_VERIFY(text(zoneText).startsWith("Subiendo video... "));
        // Exactly one request reached /store, so only one of the two dropped files was uploaded.
        QTRY_COMPARE(m_service.requestsTo("/store").size(), 1);
        shot("course-editor-upload");
        QQuickItem *done = item("uploadDone");
        QVERIFY(done);
        QCOMPARE(text(done), QStringLiteral("Video subido correctamente."));
        // The upload-URL request names only the video file, not the PDF that followed it.
        QCOMPARE(object(m_service.requestsTo(kO + "/courses/c1/lessons/l1/video/upload-url").value(0).body),
            object(R"({"fileName":"clase.mp4"})"));

        // Removing a stored lesson asks first; the save deletes it after every write.
        QQuickItem *quizLesson = editQuiz->parentItem();
        while (quizLesson && !quizLesson->objectName().startsWith("lesson:"))
            quizLesson = quizLesson->parentItem();
        QVERIFY(quizLesson);
        click(inside(quizLesson, "removeLesson"));
        QQuickItem *question = item("confirmQuestion");
        QVERIFY(question);
        QCOMPARE(text(question), QStringLiteral("¿Eliminar esta lección? Se borrará al guardar el curso."));
        click(item("confirmAccept"));
        // After confirming, the quiz lesson leaves the outline, so no editQuiz is shown any more.
        QTRY_VERIFY(!shown(marevo::test::rootItem(window()), "editQuiz"));
        m_service.clear();
        // The course, module and lesson l1 are all PATCHed on save, and l2, the removed quiz, is
        // DELETEd.
        for (const QString path : {"/courses/c1", "/courses/c1/modules/m1", "/courses/c1/lessons/l1"})
            m_service.on("PATCH", kO + path, {FakeService::json(200, created("x"))});
        m_service.on("DELETE", kO + "/courses/c1/lessons/l2", {FakeService::json(204, {})});
        click(item("saveCourse"));
        QTRY_COMPARE(
            router()->property("path").toString(), QStringLiteral("/organizations/o1/seminary/teologia"));
        // The deletion comes only after the three updates.
        QCOMPARE(sent().mid(0, 4),
            QStringList({"PATCH /courses/c1", "PATCH /courses/c1/modules/m1", "PATCH /courses/c1/lessons/l1",
                "DELETE /courses/c1/lessons/l2"}));
        // The uploaded lesson is a stored video now.
        QCOMPARE(object(m_service.requests().at(2).body).value("videoProvider").toString(),
            QStringLiteral("spaces"));
    }
};

// Creates the application object that the window and the event sending need before running the
// slots in declaration order.
QTEST_MAIN(TestCourseEditorScreen)
#include "tst_course_editor_screen.moc"
