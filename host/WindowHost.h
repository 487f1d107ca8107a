#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

struct WindowOptions
{
    QString title = QStringLiteral("Marevo");
    std::optional<int> x;
    std::optional<int> y;
    int width = 1280;
    int height = 800;
    int minimumWidth = 0;
    int minimumHeight = 0;
    bool fullscreen = false;
    bool decorations = true;
    bool alwaysOnTop = false;

    static WindowOptions fromMap(const QVariantMap &map);
};

// Creates and tracks the application's windows by label. Only the labels main, projection and
// stage exist; any other label is refused. Every window shows the shell's window page with a
// start path, and the path decides what it draws.
class WindowHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static WindowHost *instance();
    static WindowHost *create(QQmlEngine *, QJSEngine *);

    static bool isAllowedLabel(const QString &label);

    // The engine and the QML file every window loads; set once by main() (and by tests).
    void setEngine(QQmlEngine *engine, const QUrl &windowComponent);

    // C++ forms: an empty string on success, else the error.
    QString createWindow(const QString &label, const QString &startPath, const WindowOptions &options);
    QQuickWindow *window(const QString &label) const;
    QString setPosition(const QString &label, int x, int y);
    QString setSize(const QString &label, int width, int height);
    QString setFullscreen(const QString &label, bool fullscreen);
    QString setFocus(const QString &label);
    QString close(const QString &label);
    QStringList labels() const;

    // QML forms: a failure is thrown as a JavaScript error.
    Q_INVOKABLE void create(const QString &label, const QString &startPath, const QVariantMap &options = {});
    Q_INVOKABLE bool exists(const QString &label) const { return window(label) != nullptr; }
    Q_INVOKABLE void position(const QString &label, int x, int y);
    Q_INVOKABLE void resize(const QString &label, int width, int height);
    Q_INVOKABLE void fullscreen(const QString &label, bool on);
    Q_INVOKABLE void focus(const QString &label);
    Q_INVOKABLE void closeWindow(const QString &label);
    // The monitors, in the system's order: name, x, y, width, height, scaleFactor.
    Q_INVOKABLE QVariantList screens() const;

signals:
    void windowCreated(const QString &label);
    void windowClosed(const QString &label);

private:
    explicit WindowHost(QObject *parent = nullptr);
    QString check(const QString &label, QQuickWindow **out) const;
    void throwIfError(const QString &error);

    QQmlEngine *m_engine = nullptr;
    QUrl m_windowComponent;
    QHash<QString, QPointer<QQuickWindow>> m_windows;
};
