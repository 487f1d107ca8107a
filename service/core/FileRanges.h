#pragma once

#include "ApiRequest.h"
#include "ApiResponse.h"

#include <QByteArray>
#include <QString>

// A file from disk as media players ask for it: whole (saying that byte ranges are accepted) when
// the request has no Range header, else the one byte range it asks for (206), at most `maxBytes` of
// it at once (a player asks again from where the answer ended). A range outside the file, or a
// header that is not a single byte range, answers 416 with `rangeInvalid` and the file's size.
namespace FileRanges {

ApiResponse answer(const ApiRequest &request, const QString &path, const QByteArray &contentType,
    const QString &rangeInvalid, qint64 maxBytes);

} // namespace FileRanges
