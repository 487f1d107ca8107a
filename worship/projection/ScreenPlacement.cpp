/*
 * Pure helpers that turn Qt's screen list into picker descriptors, choose which one to preselect,
 * map a chosen device-pixel rectangle back to window coordinates, and pick another screen when one
 * goes away. Ids are list positions, so a descriptor names the same monitor only while the screen
 * list keeps its order.
 */
#include "ScreenPlacement.h"

#include <cmath>

namespace marevo::worship {

QList<ScreenDescriptor> describeScreens(const QList<ScreenInfo> &screens)
{
    QList<ScreenDescriptor> out;
    for (qsizetype n = 0; n < screens.size(); ++n) {
        const ScreenInfo &screen = screens.at(n);
        ScreenDescriptor d;
        d.id = QStringLiteral("screen-%1").arg(n);
        d.label = screen.name.trimmed().isEmpty() ? QStringLiteral("Pantalla %1").arg(n + 1) : screen.name;
        d.left = screen.geometry.x();
        d.top = screen.geometry.y();
        // Sizes are scaled to device pixels, so 1920 x 1080 at scale 2 gives 3840 x 2160; the
        // position stays as Qt reports it.
        d.width = int(std::lround(screen.geometry.width() * screen.scale));
        d.height = int(std::lround(screen.geometry.height() * screen.scale));
        d.isPrimary = n == 0;
        d.isInternal = n == 0;
        out.append(d);
    }
    return out;
}

int preselectedScreen(const QList<ScreenDescriptor> &screens)
{
    for (qsizetype n = 0; n < screens.size(); ++n) {
        if (!screens.at(n).isInternal)
            return int(n);
    }
    return screens.isEmpty() ? -1 : 0;
}

std::optional<QRect> placementFor(const QList<ScreenInfo> &screens, const QRect &device)
{
    for (const ScreenInfo &screen : screens) {
        // Screens are matched by origin alone; a screen with a non-positive scale is skipped,
        // which also keeps the division below from using zero.
        if (screen.geometry.topLeft() != device.topLeft() || screen.scale <= 0)
            continue;
        return QRect(device.topLeft(),
            QSize(int(std::lround(device.width() / screen.scale)),
                int(std::lround(device.height() / screen.scale))));
    }
    return std::nullopt;
}

int fallbackScreen(const QList<ScreenInfo> &remaining, int primaryIndex)
{
    for (qsizetype n = 0; n < remaining.size(); ++n) {
        // Example: three screens with primaryIndex 0 gives 1; a single screen gives 0; a
        // primaryIndex outside the list gives 0.
        if (n != primaryIndex)
            return int(n);
    }
    return remaining.isEmpty() ? -1 : 0;
}

} // namespace marevo::worship
