#pragma once

#include "core/ApiRequest.h"
#include "core/ApiResponse.h"
#include "core/Clock.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Uploaded lesson videos (provider `spaces`), kept in the data folder under
// media/lesson-videos/<video id>/: an HLS stream (index.m3u8 and its segments indexN.ts) or an MP4
// file (video.mp4). A lesson names one as "lesson-videos/<video id>/<file>".
//
// They are fetched by short-lived addresses whose signature sits in the path,
// /api/media/lesson-videos/<video id>/s/<token>/<file>, so the playlist's relative segment
// addresses carry it too and a player needs no header. The token is "<expiry ms>-<HMAC>" over the
// video id and the expiry, keyed with a secret the service keeps for this alone.
class LessonVideos
{
public:
    static const QString linkInvalid;
    static const QString linkExpired;
    static const QString rangeInvalid;

    // The longest range answered at once; a player asks again from where it ended.
    static constexpr qint64 MaxRangeBytes = 8 * 1024 * 1024;

    LessonVideos(const QString &dataDir, const QByteArray &secret, Clock clock, qint64 ttlMs);

    // The folder of the videos in a data folder.
    static QString folder(const QString &dataDir);
    // "lesson-videos/<id>/<file>" when `videoUrl` names a stored kind of file; else none.
    struct Reference
    {
        QString videoId;
        QString file;
    };
    static std::optional<Reference> reference(const QString &videoUrl);

    // The signed path ("/api/media/...") of a lesson's video, or none when nothing is stored for it.
    std::optional<QString> signedPath(const QString &videoUrl) const;
    // Answers a media request: the file, whole or the asked range.
    ApiResponse serve(
        const ApiRequest &request, const QString &videoId, const QString &token, const QString &file) const;

private:
    QByteArray mac(const QString &videoId, const QByteArray &expires) const;

    QString m_folder;
    QByteArray m_secret;
    Clock m_clock;
    qint64 m_ttlMs;
};
