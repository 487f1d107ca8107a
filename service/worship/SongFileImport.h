#pragma once

#include "SongFileTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Reads the songs of an uploaded file. The module takes the reader it is given (tests give their
// own), so the file formats live in their own library (worship/import).
using SongFileReader = std::function<SongFileResult(const QByteArray &bytes, const QString &fileName)>;

namespace SongFileImport {

// The reader the service uses: OpenLyrics, ChordPro, plain text and song databases.
SongFileReader defaultReader();

} // namespace SongFileImport
