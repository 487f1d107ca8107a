// The projection control screens against the local service with 5,000 extra songs: a key press on
// the service projection screen to the frame presented in the display window, the song search from
// the end of its wait to the results drawn, and opening the theme chooser with 20 themes (first
// and again).
#include "AppModules.h"
#include "AuthContext.h"
#include "HostSettings.h"
#include "LocalService.h"
#include "ProjectionContext.h"
#include "ProjectionControlController.h"
#include "ProjectionWindows.h"
#include "QuickProjectController.h"
#include "QuickWait.h"
#include "RecordListModel.h"
#include "SongSearch.h"
#include "WindowHost.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using marevo::test::waitFor;

// These fixed ids name the seeded organization and its Sunday service; the navigated paths are
// built from them.
const QString kOrg = QStringLiteral("af10b706-a34a-5d96-ba99-ec36028504ec");
const QString kWorship = QStringLiteral("/organizations/") + kOrg + QStringLiteral("/worship");
const QString kSundayService = QStringLiteral("85d4358e-587f-5c8a-87fb-47330aacc40e");

// Same nearest-rank rule as the other benches, with index p*(n-1) rounded half up. An empty list
// gives 0, so a bench that recorded nothing prints zeros.
double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty()
        ? 0
        : values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * (values.size() - 1) + 0.5)));
}

QQuickWindow *mainWindow()
{
    return WindowHost::instance()->window(QStringLiteral("main"));
}

QObject *named(QQuickWindow *window, const QString &name)
{
    // A null window gives null, so callers can pass the display window before it exists.
    return window ? marevo::test::findNamed(marevo::test::rootItem(window), name) : nullptr;
}

// Finds the page item by objectName, then a descendant of type T with the given objectName inside
// it. Gives null if either one is missing.
template<typename T> T *controller(const char *page, const char *name)
{
    QObject *item = named(mainWindow(), QString::fromLatin1(page));
    return item ? item->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

void navigate(const QString &path)
{
    // The router is looked up again on every call and its navigate method is invoked by name.
    QMetaObject::invokeMethod(
        named(mainWindow(), QStringLiteral("router")), "navigate", Q_ARG(QString, path));
}

// Milliseconds from each Right key press on the control window to the display's next frame that
// shows the new slide.
int keyBench()
{
    // The press bench starts only when the projection controller exists, has finished loading and
    // has more than four slides to step through.
    navigate(kWorship + QStringLiteral("/services/") + kSundayService + QStringLiteral("/project"));
    ProjectionControlController *screen = nullptr;
    if (!waitFor([&] {
            screen = controller<ProjectionControlController>("projectionControlPage", "projectionControl");
            return screen && !screen->loading() && screen->context()->totalSlides() > 4;
        })) {
        std::fprintf(stderr, "the service projection screen did not load\n");
        return 1;
    }
    // A non-empty string from openDisplayAnywhere means the display window could not be opened,
    // and the bench gives up.
    if (!ProjectionWindows::instance()->openDisplayAnywhere().isEmpty())
        return 1;
    QQuickWindow *display = WindowHost::instance()->window(QStringLiteral("projection"));
    QObject *output = nullptr;
    // The assignment inside the predicate keeps the output item once it appears in the display
    // window.
    if (!waitFor([&] { return (output = named(display, QStringLiteral("projectionOutput"))); }))
        return 1;
    // After projected(), the wait for a valid slide on the output makes sure the display already
    // shows content before any press is timed.
    screen->projected();
    waitFor([&] { return output->property("slide").isValid(); });
    ProjectionContext *context = screen->context();
    const int total = context->totalSlides();

    QList<double> times;
    QElapsedTimer timer;
    bool shown = false;
    QString expected;
    QEventLoop frame;
    // Only the first swap after the new slide has been seen records a time and ends that press's
    // wait.
    QObject::connect(display, &QQuickWindow::frameSwapped, &frame, [&] {
        if (shown) {
            times << timer.nsecsElapsed() / 1e6;
            frame.quit();
        }
    });
    // A direct connection runs the check just before the scene is synced, not later from the
    // queue. shown becomes true only when the output's slide id matches the slide the press should
    // reach.
    QObject::connect(
        display, &QQuickWindow::beforeSynchronizing, &frame,
        [&] { shown = output->property("slide").toMap().value("id").toString() == expected; },
        Qt::DirectConnection);
    // If a press never shows its slide, the 2000 ms timeout ends the wait for it, and that press
    // adds no time.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &frame, &QEventLoop::quit);
    // Each round jumps back to slide 0 and then presses through to the last slide, giving total-1
    // presses per round. With 5 slides, 20 rounds give 80 presses. processEvents lets the jump
    // settle before the first press.
    for (int round = 0; round < 20; ++round) {
        context->goToSlide(0);
        QCoreApplication::processEvents();
        for (int i = 1; i < total; ++i) {
            shown = false;
            // Each Right press is expected to move exactly one slide ahead, so the target is the
            // id of slide i.
            expected = context->slideList().at(i)[u"id"].toString();
            timer.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            // sendEvent delivers the press and release synchronously to the main window, not
            // through the event queue.
            QCoreApplication::sendEvent(mainWindow(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(mainWindow(), &release);
            timeout.start(2000);
            frame.exec();
        }
    }
    std::printf("key press on the control screen to the frame presented in the display window "
                "(%d presses): median %.2f ms, p95 %.2f ms, max %.2f ms; one frame at 60 Hz is 16.67 ms\n",
        int(times.size()), percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0));
    return 0;
}

// Milliseconds from the end of the search's wait (the request leaves) to the first frame drawn with
// the results.
int searchBench()
{
    navigate(kWorship);
    QuickProjectController *screen = nullptr;
    // The bench waits until the quick-project search has an unfiltered result list and no search
    // is running, so the first timed search starts from rest.
    if (!waitFor([&] {
            screen = controller<QuickProjectController>("quickProjectPage", "quickProject");
            return screen && screen->search()->results()->count() > 0 && !screen->search()->searching();
        }))
        return 1;
    SongSearch *search = screen->search();
    std::printf("songs listed without a filter: %d\n", search->results()->count());
    const QStringList queries {QStringLiteral("gracia"), QStringLiteral("señor"), QStringLiteral("santo"),
        QStringLiteral("amor"), QStringLiteral("luz"), QStringLiteral("cruz"), QStringLiteral("rey"),
        QStringLiteral("cielo"), QStringLiteral("paz"), QStringLiteral("gloria"), QString()};
    QList<double> times;
    QElapsedTimer timer;
    bool drawnNext = false;
    QEventLoop frame;
    // Only the first swap after results have arrived records a time and ends that search's wait.
    const auto swapped = QObject::connect(mainWindow(), &QQuickWindow::frameSwapped, &frame, [&] {
        if (drawnNext) {
            times << timer.nsecsElapsed() / 1e6;
            frame.quit();
        }
    });
    // A resultsChanged while searching starts the clock. One after searching has finished marks
    // the results as ready to be drawn.
    const auto results = QObject::connect(search, &SongSearch::resultsChanged, &frame, [&] {
        if (search->searching())
            timer.start();
        else
            drawnNext = true;
    });
    // Three rounds of 11 queries give 33 searches. The empty entry is sent as a single space
    // instead of an empty string. A 10 s single shot ends any wait in which no frame gets timed.
    for (int round = 0; round < 3; ++round) {
        for (const QString &query : queries) {
            drawnNext = false;
            search->setText(query.isEmpty() ? QStringLiteral(" ") : query);
            QTimer::singleShot(10000, &frame, &QEventLoop::quit);
            frame.exec();
        }
    }
    QObject::disconnect(swapped);
    QObject::disconnect(results);
    std::printf("song search over the organization's songs, end of the wait to results drawn "
                "(%d searches): median %.2f ms, p95 %.2f ms, max %.2f ms; target under 100 ms\n",
        int(times.size()), percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0));

    // The theme chooser with 20 themes: the first opening builds every preview, the next reuses them.
    const QJsonArray stored
        = screen->themes().isEmpty() ? QJsonArray() : QJsonArray::fromVariantList(screen->themes());
    QJsonArray twenty;
    for (int i = 0; i < 20 && !stored.isEmpty(); ++i) {
        QJsonObject theme = stored.at(i % stored.size()).toObject();
        theme.insert("id", QStringLiteral("bench-%1").arg(i));
        theme.insert("name", QStringLiteral("Tema %1").arg(i + 1));
        twenty.append(theme);
    }
    QObject *picker = named(mainWindow(), QStringLiteral("themeChooser"));
    QObject *button = named(mainWindow(), QStringLiteral("themePickerButton"));
    if (!picker || !button || twenty.isEmpty())
        return 1;
    picker->setProperty("themes", twenty.toVariantList());
    QList<double> opens;
    for (int i = 0; i < 3; ++i) {
        bool open = false;
        QEventLoop shown;
        const auto c = QObject::connect(mainWindow(), &QQuickWindow::frameSwapped, &shown, [&] {
            if (open)
                shown.quit();
        });
        timer.start();
        QMetaObject::invokeMethod(button, "clicked");
        // panelOpen is read right after the click. If it is still false then, no swap ends the
        // loop, and only the 10 s single shot does.
        open = picker->property("panelOpen").toBool();
        QTimer::singleShot(10000, &shown, &QEventLoop::quit);
        shown.exec();
        opens << timer.nsecsElapsed() / 1e6;
        QObject::disconnect(c);
        QMetaObject::invokeMethod(button, "clicked"); // closed again
        // The panel must be closed before the next click, so that click opens it again.
        waitFor([&] { return !picker->property("panelOpen").toBool(); });
    }
    std::printf(
        "theme chooser with 20 themes, click to the frame drawn: first %.2f ms, then %.2f ms and %.2f ms\n",
        opens.value(0), opens.value(1), opens.value(2));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // With no platform chosen the bench runs offscreen, and offscreen runs use the software scene
    // graph.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The session bus points at a path that does not exist, so no D-Bus session is reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    // The media backend the executable chooses (host/main.cpp).
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QTemporaryDir data;
    LocalService service;
    // The local service seeds 5,000 extra songs into the temporary data directory. If it fails to
    // start, the bench exits with 1.
    service.setExtraArguments({QStringLiteral("--seed-songs"), QStringLiteral("5000")});
    const QByteArray key = "bench-key";
    if (!service.start(QStringLiteral(SERVICE_PATH), data.path(), key, true, 300000)) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    // The build's settings are overridden with the service's URL and the key it was started with.
    // This must happen before the app starts, or requests would go elsewhere unsigned by that key.
    marevo::HostSettings settings = marevo::HostSettings::fromBuild();
    settings.serviceUrl = service.url();
    settings.signingKey = QString::fromLatin1(key);
    marevo::HostSettings::setCurrent(settings);
    QQmlApplicationEngine engine;
    // start returns an error string; a non-empty one ends the bench.
    if (!marevo::app::start(engine, QStringLiteral("/login")).isEmpty())
        return 1;
    // Signing in waits for the auth context to finish its first load, then uses a seeded manager
    // account.
    waitFor([] { return !AuthContext::instance()->isLoading(); });
    AuthContext::instance()->signIn(QStringLiteral("manager@marevo.test"), QStringLiteral("marevo-demo"));
    if (!waitFor([] { return AuthContext::instance()->isAuthenticated(); })) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }
    const int keys = keyBench();
    const int search = searchBench();
    // Both benches always run; the exit status is non-zero if either of them returned 1.
    return keys || search;
}
