/*
 * Registers the bundled fonts with the application font database and names the font families and
 * icon resources the interface uses. Before registering, some faces get their declared weight
 * patched in a byte copy, which finds the OS/2 table through the font's table directory.
 */
#include "HostAssets.h"

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>
#include <cstring>

namespace marevo {

QByteArray HostAssets::withWeightClass(const QByteArray &font, quint16 weight)
{
    QByteArray out = font;
    // Fewer than 12 bytes cannot hold the font header, so the copy comes back unchanged.
    if (out.size() < 12)
        return out;
    const auto *data = reinterpret_cast<const uchar *>(out.constData());
    const int tables = qFromBigEndian<quint16>(data + 4);
    // Each 16-byte table record follows the 12-byte header, and the loop stops where a record
    // would run past the data.
    for (int i = 0; i < tables && 12 + 16 * (i + 1) <= out.size(); ++i) {
        const uchar *record = data + 12 + 16 * i;
        if (memcmp(record, "OS/2", 4) != 0)
            continue;
        const quint32 offset = qFromBigEndian<quint32>(record + 8);
        // The weight class sits 4 bytes into the OS/2 table, so for a table at offset 200 the
        // big-endian weight goes into bytes 204 and 205.
        if (offset + 6 <= quint32(out.size()))
            qToBigEndian<quint16>(weight, reinterpret_cast<uchar *>(out.data()) + offset + 4);
        break;
    }
    return out;
}

bool HostAssets::loadFonts(QString *error)
{
    static const struct
    {
        const char *path;
        quint16 weight; // 0: keep what the file says
    } fonts[] = {
        {":/marevo/fonts/Sora-Light.otf", 300},
        {":/marevo/fonts/Sora-Regular.otf", 400},
        {":/marevo/fonts/Sora-SemiBold.otf", 600},
        {":/marevo/fonts/Sora-Bold.otf", 700},
        {":/marevo/fonts/JetBrainsMono-Regular.ttf", 0},
        {":/marevo/fonts/JetBrainsMono-Bold.ttf", 0},
        {":/marevo/fonts/MaterialIcons-Regular.ttf", 0},
    };
    for (const auto &font : fonts) {
        QFile file(QString::fromLatin1(font.path));
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QByteArray usable = font.weight ? withWeightClass(data, font.weight) : data;
        // A resource that cannot be read fails before the font database is asked, and the first
        // failing font ends the whole load.
        if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(usable) < 0) {
            *error = QStringLiteral("cannot load embedded font %1").arg(QString::fromLatin1(font.path));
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
