#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reading uploaded song files (OpenLyrics, ChordPro, plain text, EasyWorship databases) into songs.
// Pure: touches no service data; the caller stores what it gets.

struct ImportedSection
{
    QString key; // e.g. "verse_1", "chorus_2"
    QString label; // display label: the file's own name for the section, else the key's label
    QString lyrics; // chords inline as "[X]"
};

struct ImportedSong
{
    QString title;
    QString author;
    QString musicalKey;
    std::optional<int> tempo;
    QList<ImportedSection> sections;
    bool hasChords = false;
};

struct SongFileResult
{
    QList<ImportedSong> songs;
    QString error; // Spanish, names the format and the fault; empty on success
};

// Detects the format from the content (the file name's extension is a hint) and reads every song.
// All or nothing: any fault gives an error and no songs. `fileName` is only text (a plain-text
// song's fallback title); it is never opened.
SongFileResult readSongFile(const QByteArray &bytes, const QString &fileName);
