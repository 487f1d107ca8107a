#include "HostAssets.h"

#include <QFontDatabase>

namespace marevo {

bool HostAssets::loadFonts(QString *error)
{
    static const char *const fonts[] = {
        ":/marevo/fonts/Sora-Light.otf",        ":/marevo/fonts/Sora-Regular.otf",
        ":/marevo/fonts/Sora-SemiBold.otf",     ":/marevo/fonts/Sora-Bold.otf",
        ":/marevo/fonts/JetBrainsMono-Regular.ttf", ":/marevo/fonts/JetBrainsMono-Bold.ttf",
        ":/marevo/fonts/MaterialIcons-Regular.ttf",
    };
    for (const char *path : fonts) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0) {
            *error = QStringLiteral("cannot load embedded font %1").arg(QString::fromLatin1(path));
            return false;
        }
    }
    return true;
}

QString HostAssets::bodyFamily()
{
    return QStringLiteral("Sora");
}

QString HostAssets::monoFamily()
{
    return QStringLiteral("JetBrains Mono");
}

QString HostAssets::iconPath(int size)
{
    return QStringLiteral(":/marevo/icons/%1x%1.png").arg(size);
}

} // namespace marevo
