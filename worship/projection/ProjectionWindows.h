#pragma once

#include "ScreenPlacement.h"

#include <QObject>
#include <QRect>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QScreen;

// Opens the two output windows (congregation display, musicians' stage) through the window host,
// reports the monitors, and keeps output windows on a live monitor when one is unplugged.
class ProjectionWindows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ProjectionWindows *instance();
    static ProjectionWindows *create(QQmlEngine *, QJSEngine *);

    static QList<marevo::worship::ScreenInfo> currentScreens();
    // The picker's rows as QML reads them.
    static QVariantList toVariantList(const QList<marevo::worship::ScreenDescriptor> &screens);

    // Opens (or reuses) the display window, full screen on the monitor given as a device-pixel
    // rectangle, or where the system puts it. Empty on success, else the reason.
    QString openDisplay(std::optional<QRect> screen);
    QString openStage();

    Q_INVOKABLE QString openDisplayOn(int left, int top, int width, int height);
    Q_INVOKABLE QString openDisplayAnywhere() { return openDisplay(std::nullopt); }
    Q_INVOKABLE QString openStageWindow() { return openStage(); }
    // [{id, label, left, top, width, height, isPrimary, isInternal}]
    Q_INVOKABLE QVariantList detectScreens() const;

signals:
    // A monitor was plugged, unplugged or changed.
    void screensChanged();

private:
    explicit ProjectionWindows(QObject *parent = nullptr);
    static QList<marevo::worship::ScreenInfo> infos(const QList<QScreen *> &screens);
    void watch(QScreen *screen);
    void rescue(QScreen *leaving);
};
