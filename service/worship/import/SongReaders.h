#pragma once

#include "SongFiles.h"

// The readers behind readSongFile; each returns songs or an error, never both.
namespace songimport {

// UTF-8 when the bytes are valid UTF-8 (a BOM dropped), else Windows-1252; line ends made "\n".
QString decodeText(const QByteArray &bytes);

// A section name as people write it, Spanish or English ("Verso 2", "Chorus", "Pre-Chorus:",
// "Ending"), to its key; empty when the line names no section.
QString sectionKeyForName(const QString &name);

// Fills in hasChords and the labels left empty.
void finishSong(ImportedSong &song);

SongFileResult readOpenLyrics(const QByteArray &bytes);
SongFileResult readChordPro(const QString &text);
SongFileResult readPlainText(const QString &text, const QString &fileName);
SongFileResult readSongDatabase(const QByteArray &bytes);

// RTF words of a database song to plain text: paragraphs to lines, \uN and \'hh decoded,
// font and colour tables and \* groups skipped.
QString rtfToText(const QByteArray &rtf);

} // namespace songimport
