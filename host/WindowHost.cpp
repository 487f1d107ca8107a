/*
 * Creates top-level windows from one QML component under a fixed set of labels, keeps them by
 * label, and moves, resizes, focuses or closes them on request. Each C++ operation returns an
 * error text, empty on success. The QML-facing forms turn a non-empty text into a JavaScript error
 * on the engine given to setEngine. Windows are held through guarded pointers and leave the map
 * when hidden or destroyed.
 */
#include "WindowHost.h"
#include "QmlSingleton.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

WindowOptions WindowOptions::fromMap(const QVariantMap &map)
{
    WindowOptions o;
    // x and y stay empty unless given, which leads createWindow to centre the window. Width and
    // height keep the WindowOptions defaults when absent. The window is framed and not on top
    // unless the map says otherwise.
    if (map.contains(u"title"_qs))
        o.title = map.value(u"title"_qs).toString();
    if (map.contains(u"x"_qs))
        o.x = map.value(u"x"_qs).toInt();
    if (map.contains(u"y"_qs))
        o.y = map.value(u"y"_qs).toInt();
    o.width = map.value(u"width"_qs, o.width).toInt();
    o.height = map.value(u"height"_qs, o.height).toInt();
    o.fullscreen = map.value(u"fullscreen"_qs, false).toBool();
    o.decorations = map.value(u"decorations"_qs, true).toBool();
    o.alwaysOnTop = map.value(u"alwaysOnTop"_qs, false).toBool();
    return o;
}

WindowHost::WindowHost(QObject *parent)
    : QObject(parent)
{
}

WindowHost *WindowHost::instance()
{
    static WindowHost *host = new WindowHost;
    return host;
}

WindowHost *WindowHost::create(QQmlEngine *, QJSEngine *)
{
    return qmlSingletonInstance<WindowHost>();
}

bool WindowHost::isAllowedLabel(const QString &label)
{
    return label == u"main" || label == u"projection" || label == u"stage";
}

void WindowHost::setEngine(QQmlEngine *engine, const QUrl &windowComponent)
{
    m_engine = engine;
    m_windowComponent = windowComponent;
}

QString WindowHost::createWindow(const QString &label, const QString &startPath, const WindowOptions &options)
{
    if (!isAllowedLabel(label))
        return QStringLiteral("window label not allowed: %1").arg(label);
    // Only one window per label: creating with a live label fails and does not replace the
    // existing window.
    if (window(label))
        return QStringLiteral("a window labelled %1 already exists").arg(label);
    // setEngine must run before any window can be created.
    if (!m_engine)
        return QStringLiteral("no engine to create windows");

    QQmlComponent component(m_engine, m_windowComponent);
    if (component.isError())
        return component.errorString().trimmed();
    // The page gets its label, start path and title as initial properties, so they are in place
    // before the component completes.
    QObject *object = component.createWithInitialProperties(
        {{u"label"_qs, label}, {u"startPath"_qs, startPath}, {u"title"_qs, options.title}});
    auto *win = qobject_cast<QQuickWindow *>(object);
    // An object that is not a window is deleted at once. The component's own errors, if any, are
    // reported in place of the generic text.
    if (!win) {
        delete object;
        return component.isError() ? component.errorString().trimmed()
                                   : QStringLiteral("the window page is not a window");
    }
    // C++ ownership stops the QML engine from collecting a window the map still points to.
    QQmlEngine::setObjectOwnership(win, QQmlEngine::CppOwnership);

    Qt::WindowFlags flags = win->flags();
    flags.setFlag(Qt::FramelessWindowHint, !options.decorations);
    flags.setFlag(Qt::WindowStaysOnTopHint, options.alwaysOnTop);
    win->setFlags(flags);
    if (options.minimumWidth > 0 || options.minimumHeight > 0)
        win->setMinimumSize(QSize(options.minimumWidth, options.minimumHeight));
    win->resize(options.width, options.height);
    QScreen *screen = QGuiApplication::primaryScreen();
    // Both x and y are needed to place the window; with only one, it is centred. For example, a
    // 1200×800 window whose screen's free area is centred at (960, 520) lands at (360, 120).
    if (options.x && options.y) {
        const QPoint at(*options.x, *options.y);
        // The screen under the point, if there is one, is assigned before the move. A point on no
        // screen still sets the position.
        if (QScreen *target = QGuiApplication::screenAt(at))
            win->setScreen(target);
        win->setPosition(at);
    } else if (screen) {
        // Centred on the primary screen's free area.
        const QRect area = screen->availableGeometry();
        win->setPosition(area.center() - QPoint(options.width / 2, options.height / 2));
    }

    m_windows.insert(label, win);
    // Closing a window destroys it, so its page releases everything it holds.
    connect(win, &QWindow::visibleChanged, this, [this, label, win](bool visible) {
        if (visible)
            return;
        // The comparison keeps a later window that took the same label from being removed by an
        // older one's handler.
        if (m_windows.value(label) == win)
            m_windows.remove(label);
        win->deleteLater();
        emit windowClosed(label);
    });
    connect(win, &QObject::destroyed, this, [this, label] {
        auto it = m_windows.find(label);
        // Only an entry whose pointer is already null is removed, which covers a window destroyed
        // without being hidden first.
        if (it != m_windows.end() && it->isNull())
            m_windows.erase(it);
    });

    if (options.fullscreen)
        win->showFullScreen();
    else
        win->show();
    win->raise();
    win->requestActivate();
    emit windowCreated(label);
    return {};
}

QQuickWindow *WindowHost::window(const QString &label) const
{
    return m_windows.value(label).data();
}

QStringList WindowHost::labels() const
{
    QStringList out;
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        // Entries whose window is already gone are left out, and sorting makes the order
        // independent of the hash.
        if (it.value())
            out.append(it.key());
    }
    out.sort();
    return out;
}

// A disallowed label is reported before a missing window, and *out is set only once the label
// passes.
QString WindowHost::check(const QString &label, QQuickWindow **out) const
{
    if (!isAllowedLabel(label))
        return QStringLiteral("window label not allowed: %1").arg(label);
    *out = window(label);
    if (!*out)
        return QStringLiteral("window not found: %1").arg(label);
    return {};
}

QString WindowHost::setPosition(const QString &label, int x, int y)
{
    QQuickWindow *win = nullptr;
    if (QString error = check(label, &win); !error.isEmpty())
        return error;
    // As in createWindow, the window is moved to the screen containing the point before being
    // positioned.
    if (QScreen *target = QGuiApplication::screenAt(QPoint(x, y)))
        win->setScreen(target);
    win->setPosition(x, y);
    return {};
}

QString WindowHost::setSize(const QString &label, int width, int height)
{
    QQuickWindow *win = nullptr;
    if (QString error = check(label, &win); !error.isEmpty())
        return error;
    win->resize(width, height);
    return {};
}

QString WindowHost::setFullscreen(const QString &label, bool fullscreen)
{
    QQuickWindow *win = nullptr;
    if (QString error = check(label, &win); !error.isEmpty())
        return error;
    if (fullscreen)
        win->showFullScreen();
    else
        win->showNormal();
    return {};
}

QString WindowHost::setFocus(const QString &label)
{
    QQuickWindow *win = nullptr;
    if (QString error = check(label, &win); !error.isEmpty())
        return error;
    win->raise();
    win->requestActivate();
    return {};
}

QString WindowHost::close(const QString &label)
{
    QQuickWindow *win = nullptr;
    if (QString error = check(label, &win); !error.isEmpty())
        return error;
    win->close();
    return {};
}

void WindowHost::throwIfError(const QString &error)
{
    // Without an engine, a non-empty error is dropped, so QML callers see nothing.
    if (!error.isEmpty() && m_engine)
        m_engine->throwError(error);
}

void WindowHost::create(const QString &label, const QString &startPath, const QVariantMap &options)
{
    // Options arrive as a QML map through WindowOptions::fromMap, which reads only the keys it
    // knows.
    throwIfError(createWindow(label, startPath, WindowOptions::fromMap(options)));
}

void WindowHost::position(const QString &label, int x, int y)
{
    throwIfError(setPosition(label, x, y));
}

void WindowHost::resize(const QString &label, int width, int height)
{
    throwIfError(setSize(label, width, height));
}

void WindowHost::fullscreen(const QString &label, bool on)
{
    throwIfError(setFullscreen(label, on));
}

void WindowHost::focus(const QString &label)
{
    throwIfError(setFocus(label));
}

void WindowHost::closeWindow(const QString &label)
{
    throwIfError(close(label));
}

QVariantList WindowHost::screens() const
{
    QVariantList out;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Each screen's geometry is given in device-independent pixels, with its device pixel
        // ratio as scaleFactor.
        out.append(QVariantMap {{u"name"_qs, screen->name()}, {u"x"_qs, g.x()}, {u"y"_qs, g.y()},
            {u"width"_qs, g.width()}, {u"height"_qs, g.height()},
            {u"scaleFactor"_qs, screen->devicePixelRatio()}});
    }
    return out;
}
