/*
 * Fills the demo church's media library. With a data folder, it draws each of three pictures and
 * publishes a full photo and a thumbnail through PublicFiles. It records a ready image item for
 * each and keeps the first one's path. It then tries to make the demo video in a temporary folder
 * under the data folder, publishes it with a poster thumbnail and records a ready video item.
 * Whatever the data folder, it records a processing video with no files at the end.
 */
#include "MediaSeed.h"

#include "Media.h"
#include "seed/DemoPictures.h"
#include "seed/SeedContext.h"
#include "seminary/DemoVideo.h"
#include "storage/ObjectStore.h"
#include "storage/PublicFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace MediaSeed {

Result run(SeedContext &context)
{
    const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
    const QString author = SeedContext::userId(QStringLiteral("admin"));
    // Item ids come from fixed slugs, e.g. "cruz-en-la-luz" gives
    // SeedContext::id("worship-media/iglesia/cruz-en-la-luz").
    const auto mediaId = [](const char *slug) {
        return SeedContext::id(QStringLiteral("worship-media/iglesia/") + QLatin1String(slug));
    };
    Media media(context.db());
    Result result;

    // Publishing needs a folder for the object store. Without one, no picture or video is made and
    // both Result paths stay empty.
    if (!context.dataDir().isEmpty()) {
        PublicFiles files(context.db(), ObjectStore::folder(context.dataDir()));
        // Every published file goes under organizations/<church id>/worship-media.
        const QString prefix = QStringLiteral("organizations/") + church + QStringLiteral("/worship-media");
        const struct
        {
            const char *slug;
            const char *name;
            QImage (*draw)();
            // The creation times run 20, 15 and 10 days back, then 5 for the video and 1 for the
            // processing item. The newest-first listing therefore has a fixed order, with the
            // cross first among the pictures.
            int daysAgo;
        } pictures[] = {
            {"amanecer-en-la-montana", "Amanecer en la montaña", DemoPictures::mountainSunrise, 20},
            {"campo-en-primavera", "Campo en primavera", DemoPictures::field, 15},
            {"cruz-en-la-luz", "Cruz en la luz", DemoPictures::crossInLight, 10},
        };
        for (const auto &picture : pictures) {
            // One drawing gives both encodings. Content type and extension come from the encoder,
            // so the file names follow the format it chose.
            const QImage image = picture.draw();
            const DemoPictures::Encoded full = DemoPictures::photo(image);
            const DemoPictures::Encoded small = DemoPictures::thumbnail(image);
            const QString slug = QLatin1String(picture.slug);
            const qint64 created = context.daysAgo(picture.daysAgo);
            const auto file
                = files.add(prefix, full.bytes, full.contentType, slug + u'.' + full.extension, created);
            const auto thumbnail = files.add(prefix, small.bytes, small.contentType,
                slug + QStringLiteral("-miniatura.") + small.extension, created);
            media.create(mediaId(picture.slug), church,
                {QString::fromUtf8(picture.name), QStringLiteral("image"), QStringLiteral("ready"), file.id,
                    thumbnail.id, full.contentType, full.bytes.size(), author},
                created);
            // Only the first picture in array order, the mountain sunrise, becomes imagePath.
            if (result.imagePath.isEmpty())
                result.imagePath = file.path;
        }

        // The seminary's demo video, from the demo media cache; left out, like the lessons', when
        // ffmpeg cannot make it.
        QTemporaryDir work(QDir(context.dataDir()).filePath(QStringLiteral(".demo-media-XXXXXX")));
        const QString mp4 = work.filePath(QStringLiteral("video.mp4"));
        // This message is logged when the temporary folder is not valid. When makeFile fails, the
        // text it leaves in `error` is logged instead.
        QString error = QStringLiteral("no se pudo crear una carpeta de trabajo");
        // || short-circuits, so makeFile runs only inside a valid work folder.
        if (!work.isValid() || !DemoVideo::makeFile(mp4, &error)) {
            qWarning(
                "El video de demostración no se agregó a la biblioteca de medios (%s)", qPrintable(error));
        } else {
            const qint64 created = context.daysAgo(5);
            const auto file = files.addFile(prefix, mp4, QStringLiteral("video/mp4"),
                QStringLiteral("video-de-demostracion.mp4"), created);
            // An empty id means addFile published nothing. No item is then recorded and videoPath
            // stays empty.
            if (!file.id.isEmpty()) {
                // The poster is encoded as a photo, so its content type and extension come from
                // the same encoder as the pictures.
                const DemoPictures::Encoded poster = DemoPictures::photo(DemoPictures::videoPoster());
                const auto thumbnail = files.add(prefix, poster.bytes, poster.contentType,
                    QStringLiteral("video-de-demostracion-miniatura.") + poster.extension, created);
                media.create(mediaId("video-de-demostracion"), church,
                    {QStringLiteral("Video de demostración"), QStringLiteral("video"),
                        QStringLiteral("ready"), file.id, thumbnail.id, QStringLiteral("video/mp4"),
                        QFileInfo(mp4).size(), author},
                    created);
                result.videoPath = file.path;
            }
        }
    }

    // An upload the service is still preparing: listed, without addresses yet.
    media.create(mediaId("ensayo-del-coro"), church,
        {QStringLiteral("Ensayo del coro"), QStringLiteral("video"), QStringLiteral("processing"), QString(),
            QString(), QStringLiteral("video/mp4"), std::nullopt, author},
        context.daysAgo(1));
    // The processing item's empty file ids, empty thumbnail and missing size become NULLs in
    // Media::create, so its addresses list as null.
    return result;
}

} // namespace MediaSeed
