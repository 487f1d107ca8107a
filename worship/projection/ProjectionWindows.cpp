/*
 * Tracks the monitors and emits screensChanged when one is added, removed or resized, or when the
 * primary changes. Both output windows go through the window host under fixed labels: an open
 * window is moved or focused, otherwise a new one is created. When a monitor is removed, rescue
 * finds any output window on it and, once the event loop turns, moves it to a remaining monitor
 * chosen by fallbackScreen, restoring full screen if it had it.
 */
#include "ProjectionWindows.h"

#include "QmlSingleton.h"
#include "WindowHost.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

using namespace marevo::worship;

namespace {

// Window host labels for the two output windows; openDisplay, openStage and rescue all look the
// windows up by these.
const QString kDisplay = QStringLiteral("projection");
const QString kStage = QStringLiteral("stage");

} // namespace

ProjectionWindows::ProjectionWindows(QObject *parent)
    : QObject(parent)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a QGuiApplication there are no screens to watch, so the object stays inert and
    // screensChanged never fires.
    if (!app)
        return;
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        emit screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen *screen) {
        rescue(screen);
        emit screensChanged();
    });
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ProjectionWindows::screensChanged);
}

ProjectionWindows *ProjectionWindows::instance()
{
    // Built on the first call, without a parent, and never deleted.
    static ProjectionWindows *windows = new ProjectionWindows;
    return windows;
}

ProjectionWindows *ProjectionWindows::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<ProjectionWindows>();
}

void ProjectionWindows::watch(QScreen *screen)
{
    // Only geometry changes are watched here; Qt drops the connection when the screen object is
    // destroyed.
    connect(screen, &QScreen::geometryChanged, this, &ProjectionWindows::screensChanged);
}

QList<ScreenInfo> ProjectionWindows::infos(const QList<QScreen *> &screens)
{
    QList<ScreenInfo> out;
    for (QScreen *screen : screens)
        out.append({screen->name(), screen->geometry(), screen->devicePixelRatio()});
    return out;
}

QList<ScreenInfo> ProjectionWindows::currentScreens()
{
    return infos(QGuiApplication::screens());
}

QVariantList ProjectionWindows::detectScreens() const
{
    return toVariantList(describeScreens(currentScreens()));
}

QVariantList ProjectionWindows::toVariantList(const QList<ScreenDescriptor> &screens)
{
    QVariantList out;
    for (const ScreenDescriptor &d : screens) {
        out.append(QVariantMap {{QStringLiteral("id"), d.id}, {QStringLiteral("label"), d.label},
            {QStringLiteral("left"), d.left}, {QStringLiteral("top"), d.top},
            {QStringLiteral("width"), d.width}, {QStringLiteral("height"), d.height},
            {QStringLiteral("isPrimary"), d.isPrimary}, {QStringLiteral("isInternal"), d.isInternal}});
    }
    return out;
}

QString ProjectionWindows::openDisplayOn(int left, int top, int width, int height)
{
    return openDisplay(QRect(left, top, width, height));
}

QString ProjectionWindows::openDisplay(std::optional<QRect> screen)
{
    WindowHost *host = WindowHost::instance();
    // The descriptor is in device pixels; windows are placed in device-independent ones.
    std::optional<QRect> place;
    // Without a monitor, place stays empty: an open window keeps where it is, and a new one is
    // left to the system at 1920 by 1080.
    if (screen)
        place = placementFor(currentScreens(), *screen);
    if (host->window(kDisplay)) {
        if (place) {
            // The braced list evaluates all three calls before the loop runs, so position, size
            // and full screen are all applied and only the first non-empty error is returned.
            for (const QString &error : {host->setPosition(kDisplay, place->x(), place->y()),
                     host->setSize(kDisplay, place->width(), place->height()),
                     host->setFullscreen(kDisplay, true)}) {
                if (!error.isEmpty())
                    return error;
            }
        }
        // A reused window ends with focus; the result is the error from setFocus, or empty.
        return host->setFocus(kDisplay);
    }
    WindowOptions options;
    options.title = QStringLiteral("Marevo - Proyeccion");
    options.fullscreen = true;
    options.decorations = false;
    options.alwaysOnTop = true;
    options.width = place ? place->width() : 1920;
    options.height = place ? place->height() : 1080;
    if (place) {
        options.x = place->x();
        options.y = place->y();
    }
    const QString error = host->createWindow(kDisplay, QStringLiteral("/worship/display"), options);
    if (!error.isEmpty())
        return error;
    // createWindow can report no error yet leave no window under the label; that case is turned
    // into an error string.
    return host->window(kDisplay) ? QString() : QStringLiteral("projection window error");
}

QString ProjectionWindows::openStage()
{
    WindowHost *host = WindowHost::instance();
    if (host->window(kStage))
        return host->setFocus(kStage);
    WindowOptions options;
    options.title = QStringLiteral("Marevo - Escenario");
    options.width = 1280;
    options.height = 800;
    // The stage window is placed and sized by the system, not full screen; opening it again only
    // focuses it.
    return host->createWindow(kStage, QStringLiteral("/worship/stage"), options);
}

void ProjectionWindows::rescue(QScreen *leaving)
{
    // Qt moves orphaned windows to the primary screen on its own, without their size or full
    // screen state; an output window belongs on a remaining monitor, filling it.
    QList<QScreen *> remaining = QGuiApplication::screens();
    // The leaving screen is removed explicitly, in case screens() still lists it while
    // screenRemoved is being handled.
    remaining.removeAll(leaving);
    const int target
        = fallbackScreen(infos(remaining), int(remaining.indexOf(QGuiApplication::primaryScreen())));
    if (target < 0)
        return;
    // Held weakly so the deferred move is skipped if this monitor also disappears before it runs.
    QPointer<QScreen> destination = remaining.at(target);
    for (const QString &label : {kDisplay, kStage}) {
        QPointer<QQuickWindow> window = WindowHost::instance()->window(label);
        if (!window || window->screen() != leaving)
            continue;
        // Full-screen state is read now, before Qt moves the window and drops that state.
        const bool full = window->visibility() == QWindow::FullScreen;
        // After Qt has finished with the removed screen.
        QTimer::singleShot(0, this, [window, destination, full] {
            if (!window || !destination)
                return;
            window->setScreen(destination);
            const QRect area = destination->geometry();
            if (full) {
                window->setGeometry(area);
                window->showFullScreen();
            } else {
                // A windowed output keeps its size and is centred: an 800 by 600 window on a
                // screen at 1920,0 sized 1920 by 1080 has centre 2879,539 and lands at 2479,239.
                window->setPosition(area.center() - QPoint(window->width() / 2, window->height() / 2));
            }
        });
    }
}
