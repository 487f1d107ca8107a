#pragma once

#include "core/Clock.h"
#include "storage/ObjectStore.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Lesson videos uploaded through the object store. Each upload form handed out for a lesson is
// recorded with its key; when a recorded key arrives in the store, the lesson's video becomes the
// newest recorded key that is stored (forms may be posted out of order): the lesson gets provider
// `spaces`, that key as its `videoUrl` and the file's length, probed with ffprobe, as its
// `videoDuration`. Any older stored upload of the lesson is removed then, and one that arrives
// after a newer one is removed as it lands.
//
// The probe runs while the upload's answer waits, so once the client hears "stored" the lesson
// already has its video and length.
class LessonUploads
{
public:
    static const QString notAVideo;
    static constexpr int ProbeTimeoutMs = 15000;

    LessonUploads(Database &db, ObjectStore &store, Clock clock);

    // Where a lesson's uploads are kept.
    static QString keyPrefix(const QString &organizationId, const QString &lessonId);
    // Whether a lesson's `videoUrl` names an uploaded object rather than an address or a media file.
    static bool isUploadKey(const QString &videoUrl);
    // The video type of a file name by its extension (mp4, m4v, mov, webm, mkv), or empty.
    static QString contentTypeOf(const QString &fileName);
    // The length in whole seconds of a video file, as ffprobe reads it (fixed arguments, no
    // shell); none when ffprobe is missing, fails or takes too long.
    static std::optional<int> probeSeconds(const QString &path);

    // A form for the lesson's video, its key recorded for the lesson.
    UploadForm createForm(const QString &organizationId, const QString &lessonId, const QString &userId,
        const QString &contentType);

    struct Video
    {
        QString key;
        std::optional<int> duration;
    };
    // The lesson's newest stored upload, or none.
    std::optional<Video> current(const QString &lessonId) const;
    // After lessons were deleted: their stored uploads are removed; a form still out is removed
    // when its file arrives.
    void release(const QStringList &lessonIds);

private:
    void stored(const ObjectStore::StoredObject &object);
    void record(const QString &lessonId, const QString &key);
    // Points the lesson at its newest stored upload, drops older ones; the keys to remove.
    QStringList takeUp(const QString &lessonId, const Video &newest);
    void discard(const QString &key);
    void removeObjects(const QStringList &keys);

    Database &m_db;
    ObjectStore &m_store;
    Clock m_clock;
};
