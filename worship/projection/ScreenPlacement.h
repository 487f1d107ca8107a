#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace marevo::worship {

// A monitor as the system reports it: Qt's geometry is in device-independent pixels.
struct ScreenInfo
{
    QString name;
    QRect geometry;
    qreal scale = 1;
};

// One monitor offered by the screen picker. Size and position are device pixels: a 4K panel at
// 200 % reads "3840 x 2160", as its owner knows it.
struct ScreenDescriptor
{
    QString id;
    QString label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool isPrimary = false;
    bool isInternal = false;

    bool operator==(const ScreenDescriptor &) const = default;
};

// The picker's list: the n-th monitor is labelled by its name, else "Pantalla " + (n + 1); only
// the first is marked primary and built-in.
QList<ScreenDescriptor> describeScreens(const QList<ScreenInfo> &screens);

// The screen to preselect: the first that is not built-in, else the first; -1 for none.
int preselectedScreen(const QList<ScreenDescriptor> &screens);

// Where a window goes for a descriptor's device-pixel rectangle, in the device-independent
// coordinates windows are placed with: the origin is the screen's own (Qt keeps screen origins and
// divides sizes by the scale), the size is divided by that screen's scale. Nothing when no
// screen starts there any more.
std::optional<QRect> placementFor(const QList<ScreenInfo> &screens, const QRect &device);

// Where an output window goes when its monitor disappears: the first remaining screen that is not
// the primary one (a projector is rarely primary), else the first; -1 when none is left.
int fallbackScreen(const QList<ScreenInfo> &remaining, int primaryIndex);

} // namespace marevo::worship
