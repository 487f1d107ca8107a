#pragma once

#include <QString>

namespace marevo {

// Assets compiled into the executable: the fonts and the application icon.
struct HostAssets
{
    // Registers the embedded fonts; returns false when one could not be loaded.
    static bool loadFonts(QString *error);
    // The body font family and the monospaced one.
    static QString bodyFamily();
    static QString monoFamily();
    static QString iconPath(int size);
};

} // namespace marevo
