#pragma once

// The result types (ImportedSection, ImportedSong, SongFileResult) are the service's.
#include "../SongFileTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reading uploaded song files (OpenLyrics, ChordPro, plain text, EasyWorship databases) into songs.
// Pure: touches no service data; the caller stores what it gets.

// Detects the format from the content (the file name's extension is a hint) and reads every song.
// All or nothing: any fault gives an error and no songs. `fileName` is only text (a plain-text
// song's fallback title); it is never opened.
SongFileResult readSongFile(const QByteArray &bytes, const QString &fileName);
