#pragma once

#include <QByteArray>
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
    // A copy of an OpenType font with its declared weight class replaced. Debian's Sora files
    // declare weights on a 0-200 scale, so every weight would match the boldest face.
    static QByteArray withWeightClass(const QByteArray &font, quint16 weight);
};

} // namespace marevo
