/*
 * Produces the demo video with two ffmpeg runs and hands out copies of it. sourceFolder picks a
 * folder holding video.mp4 and hls/. It uses the cache's folder when both the MP4 and the playlist
 * are non-empty there; otherwise it makes a fresh encode in a temporary work folder and publishes
 * it into the cache by copying to a side folder and renaming that. make and makeFile then copy
 * from the chosen folder to their targets. The work folder is held in an optional those two own,
 * so it exists until their copies finish and is deleted when they return.
 */
#include "DemoVideo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <optional>

namespace {
const QString mp4Name = QStringLiteral("video.mp4");
const QString playlistName = QStringLiteral("index.m3u8");

// ffmpeg with fixed arguments, no shell; false with its complaint in `error`.
bool runFfmpeg(const QString &program, const QStringList &arguments, QString *error)
{
    // Merged channels put ffmpeg's stderr, where -loglevel error sends its complaints, into the
    // one buffer that is read below when a run fails.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program,
        QStringList {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-y")}
            + arguments);
    // Thirty seconds to start and five minutes to finish; a timeout, a crash or a non-zero exit
    // all count as failure. If the program never started, the buffer is empty and the message is
    // only the prefix.
    if (!process.waitForStarted(30000) || !process.waitForFinished(5 * 60 * 1000)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Stops a run that timed out, so it does not keep running after false is returned.
        process.kill();
        *error = QStringLiteral("ffmpeg falló: %1")
                     .arg(QString::fromLocal8Bit(process.readAll()).trimmed().left(500));
        return false;
    }
    return true;
}

// The video and the stream into `folder` (video.mp4, hls/index.m3u8 and segments).
bool encode(const QString &folder, QString *error)
{
    // Looked up on PATH on every call; without it nothing is made and the caller gets the error.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        *error = QStringLiteral("ffmpeg no está instalado");
        return false;
    }
    const QString mp4 = QDir(folder).filePath(mp4Name);
    const QString hls = QDir(folder).filePath(QStringLiteral("hls"));
    // The playlist and its segments go into hls/, which is made here before either run.
    if (!QDir().mkpath(hls)) {
        *error = QStringLiteral("no se pudo crear %1").arg(hls);
        return false;
    }
    // One cheap encode (a key frame every 4 s, so the stream's segments cut there), then the stream
    // is cut from it without encoding again.
    const QStringList encodeArguments {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc2=size=1280x720:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=44100"), QStringLiteral("-t"),
        QString::number(DemoVideo::Seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
        QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("100"), QStringLiteral("-keyint_min"),
        QStringLiteral("100"), QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-b:v"),
        QStringLiteral("500k"), QStringLiteral("-maxrate"), QStringLiteral("700k"),
        QStringLiteral("-bufsize"), QStringLiteral("1400k"), QStringLiteral("-c:a"), QStringLiteral("aac"),
        QStringLiteral("-b:a"), QStringLiteral("64k"), QStringLiteral("-movflags"),
        QStringLiteral("+faststart"), mp4};
    // -c copy remuxes without re-encoding. There is a key frame every 100 frames at 25 fps (4 s),
    // and scene-cut key frames are off (-sc_threshold 0), so the 4 s hls_time cuts 4 s segments
    // named index0.ts, index1.ts and so on.
    const QStringList cutArguments {QStringLiteral("-i"), mp4, QStringLiteral("-c"), QStringLiteral("copy"),
        QStringLiteral("-f"), QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("4"),
        QStringLiteral("-hls_playlist_type"), QStringLiteral("vod"), QStringLiteral("-hls_segment_filename"),
        QDir(hls).filePath(QStringLiteral("index%d.ts")), QDir(hls).filePath(playlistName)};
    // Short-circuits: the cut runs only when the encode succeeded, and `error` holds the message
    // of whichever run failed.
    return runFfmpeg(ffmpeg, encodeArguments, error) && runFfmpeg(ffmpeg, cutArguments, error);
}

bool isComplete(const QString &folder)
{
    // Only the MP4 and the playlist are checked, and both must be non-empty; a missing file has
    // size 0 and fails.
    return QFileInfo(QDir(folder).filePath(mp4Name)).size() > 0
        && QFileInfo(QDir(folder).filePath(QStringLiteral("hls/") + playlistName)).size() > 0;
}

bool copyFiles(const QString &from, const QString &to)
{
    // Copies the regular files in `from` without descending into subfolders, so hls/ needs its own
    // call.
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        // QFile::copy refuses to overwrite, so an existing file of the same name is removed first.
        QFile::remove(QDir(to).filePath(name));
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

// The folder holding video.mp4 and hls/: the cache's when it is complete, else a new encode in
// `work` (made beside `workParent`; copied into the cache when there is one). Empty, with the
// reason in `error`, when it cannot be had.
QString sourceFolder(const QString &workParent, std::optional<QTemporaryDir> &work, QString *error)
{
    // Set and empty: no cache at all.
    const QString cache = qEnvironmentVariableIsSet("MAREVO_DEMO_MEDIA_CACHE")
        ? qEnvironmentVariable("MAREVO_DEMO_MEDIA_CACHE")
        : QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
              .filePath(QStringLiteral("marevo-service/demo-media"));
    // An empty cache path, from the variable being set but empty, leaves `cached` empty. That
    // skips both the cache lookup and the publish below.
    const QString cached = cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("demo-video"));
    if (!cached.isEmpty() && isComplete(cached))
        return cached;
    // The work folder goes under the caller's target parent, and the X's are replaced to make a
    // unique name. It belongs to `work`, so the caller decides how long it lives.
    if (QDir().mkpath(workParent))
        work.emplace(QDir(workParent).filePath(QStringLiteral(".demo-video-XXXXXX")));
    if (!work || !work->isValid()) {
        *error = QStringLiteral("no se pudo crear una carpeta de trabajo");
        return {};
    }
    if (!encode(work->path(), error))
        return {};
    // Into the cache whole or not at all: copied aside, then renamed (another service that got
    // there first wins, with the same files).
    if (!cached.isEmpty() && QDir().mkpath(cache)) {
        // A unique sibling name for each attempt, so concurrent services never copy into the same
        // side folder.
        const QString aside = cached + u'.' + QUuid::createUuid().toString(QUuid::Id128);
        if (copyFiles(work->path(), aside)
            && copyFiles(QDir(work->path()).filePath(QStringLiteral("hls")),
                QDir(aside).filePath(QStringLiteral("hls"))))
            QDir().rename(aside, cached);
        // After a successful rename the side folder is gone and this does nothing. After a failed
        // copy, or when the rename fails because `cached` already exists, it removes the partial
        // copy.
        QDir(aside).removeRecursively();
    }
    // The work copy is returned even when it was also published, so a failed cache write never
    // fails the call.
    return work->path();
}
} // namespace

bool DemoVideo::make(const QString &mp4Folder, const QString &hlsFolder, QString *error)
{
    std::optional<QTemporaryDir> work;
    // The work folder is made in mp4Folder's parent directory.
    const QString source = sourceFolder(QFileInfo(mp4Folder).absolutePath(), work, error);
    if (source.isEmpty())
        return false;
    // The MP4 is copied once and the stream's flat files go through copyFiles; any failure
    // replaces `error` with one generic message.
    if (!QDir().mkpath(mp4Folder)
        || !QFile::copy(QDir(source).filePath(mp4Name), QDir(mp4Folder).filePath(mp4Name))
        || !copyFiles(QDir(source).filePath(QStringLiteral("hls")), hlsFolder)) {
        *error = QStringLiteral("no se pudieron copiar los archivos del video");
        return false;
    }
    return true;
}

bool DemoVideo::makeFile(const QString &mp4Path, QString *error)
{
    std::optional<QTemporaryDir> work;
    const QString source = sourceFolder(QFileInfo(mp4Path).absolutePath(), work, error);
    if (source.isEmpty())
        return false;
    // Removed first because QFile::copy will not overwrite an existing file.
    QFile::remove(mp4Path);
    if (!QFile::copy(QDir(source).filePath(mp4Name), mp4Path)) {
        *error = QStringLiteral("no se pudo copiar el video");
        return false;
    }
    return true;
}
