/*
 * Turns a lesson's video reference into a signed, expiring path and answers requests on such
 * paths. signedPath() stamps an expiry of clock plus time to live and an HMAC over video id and
 * expiry; serve() rechecks the names, the HMAC and the expiry before FileRanges sends the file or
 * a range. The file name is not signed, so one token opens every file of the video, segments
 * included.
 */
#include "LessonVideos.h"

#include "core/Crypto.h"
#include "core/FileRanges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

const QString LessonVideos::linkInvalid = QStringLiteral("El enlace del video no es válido");
const QString LessonVideos::linkExpired = QStringLiteral("El enlace del video caducó");
const QString LessonVideos::rangeInvalid = QStringLiteral("El rango pedido no está dentro del video");

namespace {
const QRegularExpression &videoIdPattern()
{
    // Exactly thirty-two lower-case hex digits; nothing else names a video folder.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern;
}

// The names a video's folder may hold; nothing else there is ever served.
const QRegularExpression &filePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(index\\.m3u8|index[0-9]{1,5}\\.ts|video\\.mp4)$"));
    return pattern;
}

// Only names that passed filePattern() arrive here, so anything else is video.mp4.
QByteArray contentTypeOf(const QString &file)
{
    if (file.endsWith(u".m3u8"))
        return "application/vnd.apple.mpegurl";
    if (file.endsWith(u".ts"))
        return "video/mp2t";
    return "video/mp4";
}

} // namespace

LessonVideos::LessonVideos(const QString &dataDir, const QByteArray &secret, Clock clock, qint64 ttlMs)
    : m_folder(folder(dataDir))
    , m_secret(secret)
    , m_clock(std::move(clock))
    , m_ttlMs(ttlMs)
{
}

QString LessonVideos::folder(const QString &dataDir)
{
    return QDir(dataDir).absoluteFilePath(QStringLiteral("media/lesson-videos"));
}

std::optional<LessonVideos::Reference> LessonVideos::reference(const QString &videoUrl)
{
    const QStringList parts = videoUrl.split(u'/');
    // Both names must match anchored patterns, so the path built from them stays inside the
    // video's folder.
    if (parts.size() != 3 || parts.at(0) != u"lesson-videos"
        || !videoIdPattern().match(parts.at(1)).hasMatch() || !filePattern().match(parts.at(2)).hasMatch())
        return std::nullopt;
    return Reference {parts.at(1), parts.at(2)};
}

QByteArray LessonVideos::mac(const QString &videoId, const QByteArray &expires) const
{
    // The newlines keep the id and the expiry from running into each other.
    return Crypto::hmacSha256Hex(m_secret, "lesson-video\n" + videoId.toLatin1() + '\n' + expires);
}

std::optional<QString> LessonVideos::signedPath(const QString &videoUrl) const
{
    const auto ref = reference(videoUrl);
    // No path is handed out while the file is missing from disk.
    if (!ref || !QFileInfo(m_folder + u'/' + ref->videoId + u'/' + ref->file).isFile())
        return std::nullopt;
    const QByteArray expires = QByteArray::number(m_clock() + m_ttlMs);
    return QStringLiteral("/api/media/lesson-videos/%1/s/%2-%3/%4")
        .arg(ref->videoId, QString::fromLatin1(expires), QString::fromLatin1(mac(ref->videoId, expires)),
            ref->file);
}

ApiResponse LessonVideos::serve(
    const ApiRequest &request, const QString &videoId, const QString &token, const QString &file) const
{
    if (!videoIdPattern().match(videoId).hasMatch() || !filePattern().match(file).hasMatch())
        return ApiResponse::error(404, ApiErrors::notFound);
    // At most 15 digits, so toLongLong cannot overflow; the hex part is the 64-character HMAC.
    static const QRegularExpression tokenPattern(QStringLiteral("^([0-9]{1,15})-([0-9a-f]{64})$"));
    const auto match = tokenPattern.match(token);
    // The signature is checked before the expiry, so only a genuine token is told it expired.
    if (!match.hasMatch()
        || !Crypto::constantTimeEquals(
            mac(videoId, match.captured(1).toLatin1()), match.captured(2).toLatin1()))
        return ApiResponse::error(403, linkInvalid);
    // An expiry equal to now still passes.
    if (m_clock() > match.captured(1).toLongLong())
        return ApiResponse::error(403, linkExpired);

    return FileRanges::answer(
        request, m_folder + u'/' + videoId + u'/' + file, contentTypeOf(file), rangeInvalid, MaxRangeBytes);
}
