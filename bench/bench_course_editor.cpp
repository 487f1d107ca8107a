// The course editor with a long outline (40 modules of 25 lessons) from a scripted service, in a
// window the size of the application's main area with the QML modules the page imports: the
// time from the route change to the first frame that shows the loaded outline, and the time from
// a keystroke in a lesson title to the frame that draws it, against a 16 ms frame budget.
#include "ApiClient.h"
#include "FakeService.h"
#include "QuickWait.h"
#include "RouteTable.h"
#include "SeminaryRoutes.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdio>

// These imports register the statically linked QML plugins, so the inline frame below can resolve
// Marevo.Controls, Marevo.Shell and Marevo.Seminary.authoring.
Q_IMPORT_QML_PLUGIN(Marevo_HostPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ClientPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_Seminary_authoringPlugin)

namespace {

using marevo::test::waitFor;

// The Loader builds CourseEditorPage only while pageShown is true and the router's current page
// names CourseEditorPage. Setting pageShown to false tears the page down, so each run starts from
// an empty loader.
const QByteArray kFrame = R"(
import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Seminary.authoring
Window {
    id: frameRoot
    width: 1024
    height: 800
    visible: true
    color: Style.background
    property bool pageShown: false
    Router { id: appRouter; objectName: "router" }
    Loader {
        id: loader
        active: frameRoot.pageShown && String(appRouter.page).indexOf("CourseEditorPage") >= 0
        anchors.fill: parent
        sourceComponent: CourseEditorPage { router: appRouter }
    }
}
)";

// This is set once in main after the frame component is created. window() and find() read it, so
// both give null before that point.
QQuickWindow *frameWindow = nullptr;

// 40 modules of 25 lessons make 1,000 lessons in the outline.
constexpr int kModules = 40;
constexpr int kLessons = 25;
// This value only decides whether the report says "within" or "over"; nothing is cut off at the
// budget.
constexpr double kFrameBudgetMs = 16.0;

// Nearest-rank percentile on a sorted copy: the index is p*(n-1) rounded half up and clamped to
// the last element. With five open times, p=0.5 gives index 2 and p=1.0 gives index 4. With 60
// keystrokes, p=0.95 gives 0.95*59+0.5=56.55, so index 56.
double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * (values.size() - 1) + 0.5)));
}

QQuickWindow *window()
{
    return frameWindow;
}

QQuickItem *find(const QString &name)
{
    // This searches the window's root item tree by objectName. It gives null when nothing matches
    // or when the match is not a QQuickItem.
    return qobject_cast<QQuickItem *>(marevo::test::findNamed(marevo::test::rootItem(window()), name));
}

QByteArray envelope(const QJsonValue &data)
{
    // Every scripted answer uses the compact {"data": ...} envelope.
    return QJsonDocument(QJsonObject {{"data", data}}).toJson(QJsonDocument::Compact);
}

// Lesson types cycle video, text, quiz by index, so quizzes fall at l=2,5,...,23, which is 8 per
// module. Ids follow the pattern "m3" and "l3-7", and titles count from 1.
QByteArray longCourse()
{
    const QStringList types {"video", "text", "quiz"};
    QJsonArray modules;
    for (int m = 0; m < kModules; ++m) {
        QJsonArray lessons;
        for (int l = 0; l < kLessons; ++l) {
            const QString type = types.at(l % 3);
            QJsonObject lesson {{"id", QStringLiteral("l%1-%2").arg(m).arg(l)},
                {"title", QStringLiteral("Lección %1 del módulo %2").arg(l + 1).arg(m + 1)}, {"type", type}};
            if (type == u"video")
                lesson.insert("videoProvider", l % 2 ? "youtube" : "spaces");
            if (type == u"text")
                lesson.insert("content", QStringLiteral("Texto de la lección %1.").arg(l + 1));
            lessons.append(lesson);
        }
        modules.append(QJsonObject {{"id", QStringLiteral("m%1").arg(m)},
            {"title", QStringLiteral("Módulo %1").arg(m + 1)}, {"lessons", lessons}});
    }
    return envelope(QJsonObject {{"id", "c1"}, {"slug", "largo"}, {"title", "Curso largo"},
        {"status", "draft"}, {"modules", modules}});
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Test mode points the standard locations at test directories, so the bench does not touch the
    // user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    FakeService service;
    const QString o = QStringLiteral("/api/organizations/o1");
    // The course list maps the slug "largo" in the edit route to id "c1", whose full outline is
    // served by the next route. Quiz lookups get an empty list.
    service.on("GET", o + "/courses",
        {FakeService::json(200, envelope(QJsonArray {QJsonObject {{"id", "c1"}, {"slug", "largo"}}}))});
    service.on("GET", o + "/courses/c1", {FakeService::json(200, longCourse())});
    service.on("GET", o + "/quizzes", {FakeService::json(200, envelope(QJsonArray {}))});
    // The shared ApiClient must point at the fake service before the page issues its first
    // request.
    ApiClient::instance()->configure(service.baseUrl(), "k");

    // Routes are registered before the frame is created and before navigate is called, so the
    // router can resolve the edit path.
    marevo::seminary::registerRoutes(*RouteTable::instance());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent frame(&engine);
    frame.setData(kFrame, QUrl(QStringLiteral("qrc:/bench_course_editor/Frame.qml")));
    frameWindow = qobject_cast<QQuickWindow *>(frame.create());
    // create returns null when the inline QML fails to load. The component's error is printed and
    // the bench exits with 1.
    if (!frameWindow) {
        std::fprintf(stderr, "%s\n", qPrintable(frame.errorString()));
        return 1;
    }
    QObject *router = window()->findChild<QObject *>(QStringLiteral("router"));

    // Opening: from the route change until a frame has been presented with the outline's first
    // module laid out.
    QList<double> opens;
    qsizetype lookupsBefore = 0;
    for (int run = 0; run < 5; ++run) {
        // This is re-read on each run. After the loop it holds the quiz lookup count from just
        // before the last opening, and the typing phase waits for that opening's lookups on top of
        // it.
        lookupsBefore = service.requestsTo(o + "/quizzes").size();
        frameWindow->setProperty("pageShown", false);
        // The page is unloaded and gone before the clock starts, so every run measures a fresh
        // build of the page.
        waitFor([] { return find(QStringLiteral("courseEditorPage")) == nullptr; });
        bool ready = false;
        int frames = 0;
        // Frames count only after ready is set, so swaps during loading do not end the wait.
        const auto connection = QObject::connect(window(), &QQuickWindow::frameSwapped, [&] {
            if (ready)
                ++frames;
        });
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(
            router, "navigate", Q_ARG(QString, QStringLiteral("/organizations/o1/seminary/largo/edit")));
        frameWindow->setProperty("pageShown", true);
        // ready latches once the outline reports all 40 modules and a lessonTitle exists. The wait
        // ends on the first swapped frame after that, so the time includes presenting the frame.
        // On timeout the page state is printed and the bench exits with 1.
        if (!waitFor([&] {
                QQuickItem *view = find(QStringLiteral("outlineView"));
                ready = ready
                    || (view && view->property("count").toInt() == kModules
                        && find(QStringLiteral("lessonTitle")));
                return frames > 0;
            })) {
            QQuickItem *view = find(QStringLiteral("outlineView"));
            std::fprintf(stderr, "the outline did not open (page %s, %d modules, %d frames)\n",
                find(QStringLiteral("courseEditorPage")) ? "made" : "missing",
                view ? view->property("count").toInt() : -1, frames);
            return 1;
        }
        // The lambda captures this iteration's ready and frames by reference, and those go out of
        // scope when the loop body ends.
        QObject::disconnect(connection);
        opens.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("open a %d x %d outline to its first frame  %8.1f ms median, %.1f ms worst (%lld runs)\n",
        kModules, kLessons, percentile(opens, 0.5), percentile(opens, 1.0),
        static_cast<long long>(opens.size()));

    // Typing once the quiz lessons' quizzes have been looked up (8 of every 25 lessons), so the
    // answers do not share the frames: one key into the first lesson's title, until the frame
    // that draws it.
    const qsizetype lookups = kModules * ((kLessons + 1) / 3);
    waitFor([&] { return service.requestsTo(o + "/quizzes").size() >= lookupsBefore + lookups; });
    // Answers that are still queued are handled here, so they do not land in the frames being
    // timed.
    QCoreApplication::processEvents();
    QQuickItem *title = find(QStringLiteral("lessonTitle"));
    // The title item exposes its text input as "field". Focusing it makes the key clicks sent to
    // the window reach that input.
    QQuickItem *field = title->property("field").value<QQuickItem *>();
    field->forceActiveFocus();
    bool swapped = false;
    // This connection stays in place for the whole typing loop; swapped is reset before each key.
    QObject::connect(window(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QList<double> keys;
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    // Sixty keys cycle through a..z, each added to the first lesson's title.
    for (int i = 0; i < 60; ++i) {
        const QString before = field->property("text").toString();
        swapped = false;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(window(), letters.at(i % letters.size()).toLatin1());
        // Asking for an update makes sure a frame follows the key, so a swap arrives for the wait
        // below.
        window()->update();
        // The wait needs both a swapped frame and a changed text, for up to 5000 ms. The elapsed
        // time is recorded either way.
        waitFor([&] { return swapped && field->property("text").toString() != before; }, 5000);
        keys.append(timer.nsecsElapsed() / 1e6);
    }
    const double median = percentile(keys, 0.5);
    std::printf("keystroke in a lesson title to its frame    %8.2f ms median, %.2f ms p95, %.2f ms worst (%s "
                "the %.0f ms "
                "budget)\n",
        median, percentile(keys, 0.95), percentile(keys, 1.0), median <= kFrameBudgetMs ? "within" : "over",
        kFrameBudgetMs);
    // The renderer in use is reported alongside the times, since software and hardware rendering
    // are compared.
    std::printf("(render: %s)\n",
        window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                       : "hardware");
    return 0;
}
