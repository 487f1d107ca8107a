#pragma once

#include "SongFileTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Reads the songs of an uploaded file. The module takes the reader it is given, so the file
// formats live in their own library.
using SongFileReader = std::function<SongFileResult(const QByteArray &bytes, const QString &fileName)>;

namespace SongFileImport {

// Plain text: the first non-blank line is the title, the rest goes through the section tags
// ("Verso 1:", "Coro"...). Other formats are refused with a Spanish reason.
SongFileResult readPlainText(const QByteArray &bytes, const QString &fileName);

// The reader the service uses.
SongFileReader defaultReader();

} // namespace SongFileImport
