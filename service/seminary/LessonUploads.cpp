/*
 * Tracks the videos uploaded for lessons and makes the newest stored one the lesson's video.
 * createForm asks the object store for an upload form under the lesson's key prefix and records
 * the key with the next sequence number. When the store reports an object stored, the listener
 * looks up its upload row and drops it if the lesson is gone or a newer upload is already stored.
 * Otherwise it probes the duration with ffprobe, points the lesson at the object and deletes the
 * older rows in one transaction. The older objects' files are removed after that transaction
 * returns.
 */
#include "LessonUploads.h"

#include "db/Database.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <cmath>

const QString LessonUploads::notAVideo = QStringLiteral("El archivo debe ser un video");

namespace {
// Every upload key starts with this; isUploadKey tests it to tell stored videos from other video
// URLs.
const QString uploadRoot = QStringLiteral("organizations/");

QVariant durationValue(const std::optional<int> &duration)
{
    // A null Int variant, which binds as SQL NULL for an unknown duration.
    return duration ? QVariant(*duration) : QVariant(QMetaType(QMetaType::Int));
}
} // namespace

LessonUploads::LessonUploads(Database &db, ObjectStore &store, Clock clock)
    : m_db(db)
    , m_store(store)
    , m_clock(std::move(clock))
{
    // The listener captures `this`, so the store must not call it after this object is destroyed.
    m_store.addStoredListener([this](const ObjectStore::StoredObject &object) { stored(object); });
}

QString LessonUploads::keyPrefix(const QString &organizationId, const QString &lessonId)
{
    // For example, organization o and lesson l give organizations/o/lessons/l/video.
    return uploadRoot + organizationId + QStringLiteral("/lessons/") + lessonId + QStringLiteral("/video");
}

bool LessonUploads::isUploadKey(const QString &videoUrl)
{
    return videoUrl.startsWith(uploadRoot) && ObjectStore::isValidKey(videoUrl);
}

// Decided by the file-name suffix, case-insensitively; any other suffix gives an empty string.
QString LessonUploads::contentTypeOf(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"mp4" || extension == u"m4v")
        return QStringLiteral("video/mp4");
    if (extension == u"mov")
        return QStringLiteral("video/quicktime");
    if (extension == u"webm")
        return QStringLiteral("video/webm");
    if (extension == u"mkv")
        return QStringLiteral("video/x-matroska");
    return {};
}

std::optional<int> LessonUploads::probeSeconds(const QString &path)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return std::nullopt;
    QProcess process;
    // Fixed options, and the path as one argument behind "file:", so it is never read as an option
    // or another protocol; no shell is involved.
    process.start(ffprobe,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration"), QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1:nokey=1"), QStringLiteral("file:") + path});
    // A bounded wait; on timeout the process is killed and waited for, so it does not outlive the
    // call.
    if (!process.waitForFinished(ProbeTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    // ffprobe prints the bare duration in seconds, e.g. 59.96. Output that isn't a number, or is
    // non-finite, negative or over seven days, counts as unknown.
    const double seconds = QString::fromLatin1(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 7 * 24 * 3600)
        return std::nullopt;
    // Rounded to the nearest second: 59.96 gives 60.
    return int(std::lround(seconds));
}

UploadForm LessonUploads::createForm(
    const QString &organizationId, const QString &lessonId, const QString &userId, const QString &contentType)
{
    const UploadForm form
        = m_store.createUploadForm(keyPrefix(organizationId, lessonId), userId, contentType);
    // The row is recorded when the form is made, before any file arrives, and its duration stays
    // null until the store reports the object.
    record(lessonId, form.fileKey);
    return form;
}

void LessonUploads::record(const QString &lessonId, const QString &key)
{
    // In one statement, seq becomes one past the lesson's highest, or 1 for its first upload.
    m_db.exec(QStringLiteral("INSERT INTO lesson_video_uploads (object_key, lesson_id, seq, created_at)"
                             " SELECT ?, ?, COALESCE(MAX(seq), 0) + 1, ? FROM lesson_video_uploads"
                             " WHERE lesson_id = ?"),
        {key, lessonId, m_clock(), lessonId});
}

std::optional<LessonUploads::Video> LessonUploads::current(const QString &lessonId) const
{
    // Only uploads whose object is in storage_objects count, so an unused form is skipped; the
    // highest seq among the rest wins.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT u.object_key, u.duration FROM lesson_video_uploads u"
                                           " JOIN storage_objects s ON s.object_key = u.object_key"
                                           " WHERE u.lesson_id = ? ORDER BY u.seq DESC LIMIT 1"),
        {lessonId});
    if (!q.next())
        return std::nullopt;
    return Video {
        q.value(0).toString(), q.value(1).isNull() ? std::nullopt : std::optional<int>(q.value(1).toInt())};
}

void LessonUploads::release(const QStringList &lessonIds)
{
    for (const QString &lessonId : lessonIds) {
        // Only uploads with a stored object are found, and rows of uploads never stored stay in
        // place.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT u.object_key FROM lesson_video_uploads u"
                                               " JOIN storage_objects s ON s.object_key = u.object_key"
                                               " WHERE u.lesson_id = ?"),
            {lessonId});
        // All keys are gathered before any is discarded, so no row is deleted while the query is
        // still reading.
        QStringList keys;
        while (q.next())
            keys.append(q.value(0).toString());
        for (const QString &key : std::as_const(keys))
            discard(key);
    }
}

void LessonUploads::discard(const QString &key)
{
    // The row goes first, then the object in the store.
    m_db.exec(QStringLiteral("DELETE FROM lesson_video_uploads WHERE object_key = ?"), {key});
    m_store.remove(key);
}

void LessonUploads::removeObjects(const QStringList &keys)
{
    for (const QString &key : keys)
        m_store.remove(key);
}

QStringList LessonUploads::takeUp(const QString &lessonId, const Video &newest)
{
    // Older means a lower seq than the newest's row, and only stored uploads are found. Their rows
    // are deleted together with the lesson update in one transaction. The keys are returned so the
    // caller removes the files outside it.
    return m_db.transaction([&] {
        QStringList older;
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT u.object_key FROM lesson_video_uploads u"
                                               " JOIN storage_objects s ON s.object_key = u.object_key"
                                               " WHERE u.lesson_id = ? AND u.seq < (SELECT seq FROM"
                                               " lesson_video_uploads WHERE object_key = ?)"),
            {lessonId, newest.key});
        while (q.next())
            older.append(q.value(0).toString());
        for (const QString &key : std::as_const(older))
            m_db.exec(QStringLiteral("DELETE FROM lesson_video_uploads WHERE object_key = ?"), {key});
        m_db.exec(QStringLiteral("UPDATE lessons SET video_provider = 'spaces', video_url = ?,"
                                 " video_duration = ?, updated_at = ? WHERE id = ?"),
            {newest.key, durationValue(newest.duration), m_clock(), lessonId});
        return older;
    });
}

void LessonUploads::stored(const ObjectStore::StoredObject &object)
{
    // An object with no upload row is not a lesson video and is ignored.
    const QVariant lessonId = m_db.scalar(
        QStringLiteral("SELECT lesson_id FROM lesson_video_uploads WHERE object_key = ?"), {object.key});
    if (!lessonId.isValid())
        return;
    const bool lessonExists
        = m_db.scalar(QStringLiteral("SELECT 1 FROM lessons WHERE id = ?"), {lessonId}).isValid();
    // current only counts stored uploads. So an older upload stored while a newer form is still
    // open becomes current and is taken up; when the newer one is stored later, the older one is
    // removed then.
    const auto newest = current(lessonId.toString());
    // The lesson is gone, or a newer upload of it is already there: this one came too late.
    if (!lessonExists || !newest || newest->key != object.key) {
        discard(object.key);
        return;
    }
    // Probed only after the late-upload check, so discarded files are never probed. A null
    // duration is stored when ffprobe is missing or fails.
    const std::optional<int> duration = probeSeconds(m_store.filePath(object.key));
    m_db.exec(QStringLiteral("UPDATE lesson_video_uploads SET duration = ? WHERE object_key = ?"),
        {durationValue(duration), object.key});
    removeObjects(takeUp(lessonId.toString(), {object.key, duration}));
}
