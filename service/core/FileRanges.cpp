/*
 * Serves a file for media players. With no Range header it returns a whole-file response that
 * ApiServer then sends. Otherwise parseRange turns the header into inclusive first and last
 * offsets clamped to the file. answer caps that span at maxBytes, reads those bytes itself, and
 * returns them as a 206 with Content-Range.
 */
#include "FileRanges.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace {

// Inclusive byte offsets, both inside the file when produced by parseRange.
struct Range
{
    qint64 first = 0;
    qint64 last = 0;
};

// One "bytes=" range of a file of `size` bytes; none when the header asks for nothing in the
// file (or is not a single byte range).
std::optional<Range> parseRange(const QByteArray &header, qint64 size)
{
    // Each side allows at most 18 digits, so toLongLong stays within qint64. Several
    // comma-separated ranges do not match, and neither does a unit other than bytes.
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
        // Example: bytes=-500 of a 1000-byte file gives 500..999. A suffix longer than the file
        // gives the whole file, 0..999.
        return Range {qMax<qint64>(0, size - count), size - 1};
    }
    const qint64 from = first.toLongLong();
    if (from >= size)
        return std::nullopt;
    // An end past the file is clamped: bytes=0-5000 of a 1000-byte file gives 0..999.
    const qint64 to = last.isEmpty() ? size - 1 : qMin(last.toLongLong(), size - 1);
    if (to < from)
        return std::nullopt;
    return Range {from, to};
}

} // namespace

ApiResponse FileRanges::answer(const ApiRequest &request, const QString &path, const QByteArray &contentType,
    const QString &rangeInvalid, qint64 maxBytes)
{
    QFile data(path);
    if (!QFileInfo(path).isFile() || !data.open(QIODevice::ReadOnly))
        return ApiResponse::error(404, ApiErrors::notFound);
    const QByteArray rangeHeader = request.header("Range");
    // No size is checked here; ApiServer decides whether to send the file whole or streamed.
    if (rangeHeader.isEmpty())
        return ApiResponse::file(path, contentType, {}).acceptingRanges();

    const qint64 size = data.size();
    const auto range = parseRange(rangeHeader, size);
    if (!range) {
        return ApiResponse::error(416, rangeInvalid)
            .withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    }
    // Example: with maxBytes 1048576 and a request for 0..9999999, last becomes 1048575.
    const qint64 last = qMin(range->last, range->first + maxBytes - 1);
    if (!data.seek(range->first))
        return ApiResponse::error(500, ApiErrors::internal);
    const QByteArray bytes = data.read(last - range->first + 1);
    // Content-Range is built from the bytes actually read, so a short read still reports the span
    // that was sent.
    return ApiResponse::content(bytes, contentType, 206)
        .withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range",
            "bytes " + QByteArray::number(range->first) + '-'
                + QByteArray::number(range->first + bytes.size() - 1) + '/' + QByteArray::number(size))
        .withHeader("Cache-Control", "private, no-store");
}
