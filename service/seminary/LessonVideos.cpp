#include "LessonVideos.h"

#include "core/Crypto.h"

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

QByteArray contentTypeOf(const QString &file)
{
    if (file.endsWith(u".m3u8"))
        return "application/vnd.apple.mpegurl";
    if (file.endsWith(u".ts"))
        return "video/mp2t";
    return "video/mp4";
}

struct Range
{
    qint64 first = 0;
    qint64 last = 0;
};

// One "bytes=" range of a file of `size` bytes; none when the header asks for nothing in the
// file (or is not a single byte range).
std::optional<Range> parseRange(const QByteArray &header, qint64 size)
{
    static const QRegularExpression pattern(QStringLiteral("^bytes=([0-9]{0,18})-([0-9]{0,18})$"));
    const auto match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    const QString first = match.captured(1);
    const QString last = match.captured(2);
    if (first.isEmpty()) {
        // The last N bytes.
        const qint64 count = last.toLongLong();
        if (last.isEmpty() || count == 0 || size == 0)
            return std::nullopt;
        return Range {qMax<qint64>(0, size - count), size - 1};
    }
    const qint64 from = first.toLongLong();
    if (from >= size)
        return std::nullopt;
    const qint64 to = last.isEmpty() ? size - 1 : qMin(last.toLongLong(), size - 1);
    if (to < from)
        return std::nullopt;
    return Range {from, to};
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
    if (parts.size() != 3 || parts.at(0) != u"lesson-videos"
        || !videoIdPattern().match(parts.at(1)).hasMatch() || !filePattern().match(parts.at(2)).hasMatch())
        return std::nullopt;
    return Reference {parts.at(1), parts.at(2)};
}

QByteArray LessonVideos::mac(const QString &videoId, const QByteArray &expires) const
{
    return Crypto::hmacSha256Hex(m_secret, "lesson-video\n" + videoId.toLatin1() + '\n' + expires);
}

std::optional<QString> LessonVideos::signedPath(const QString &videoUrl) const
{
    const auto ref = reference(videoUrl);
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
    static const QRegularExpression tokenPattern(QStringLiteral("^([0-9]{1,15})-([0-9a-f]{64})$"));
    const auto match = tokenPattern.match(token);
    if (!match.hasMatch()
        || !Crypto::constantTimeEquals(
            mac(videoId, match.captured(1).toLatin1()), match.captured(2).toLatin1()))
        return ApiResponse::error(403, linkInvalid);
    if (m_clock() > match.captured(1).toLongLong())
        return ApiResponse::error(403, linkExpired);

    const QString path = m_folder + u'/' + videoId + u'/' + file;
    QFile data(path);
    if (!QFileInfo(path).isFile() || !data.open(QIODevice::ReadOnly))
        return ApiResponse::error(404, ApiErrors::notFound);
    const QByteArray type = contentTypeOf(file);
    const QByteArray rangeHeader = request.header("Range");
    if (rangeHeader.isEmpty())
        return ApiResponse::file(path, type, {}).acceptingRanges();

    const qint64 size = data.size();
    const auto range = parseRange(rangeHeader, size);
    if (!range) {
        return ApiResponse::error(416, rangeInvalid)
            .withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    }
    const qint64 last = qMin(range->last, range->first + MaxRangeBytes - 1);
    if (!data.seek(range->first))
        return ApiResponse::error(500, ApiErrors::internal);
    const QByteArray bytes = data.read(last - range->first + 1);
    return ApiResponse::content(bytes, type, 206)
        .withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range",
            "bytes " + QByteArray::number(range->first) + '-'
                + QByteArray::number(range->first + bytes.size() - 1) + '/' + QByteArray::number(size))
        .withHeader("Cache-Control", "private, no-store");
}
