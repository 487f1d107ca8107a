#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a song file reader gives back: the songs a file holds, or the reason it cannot be read.
// The file readers (import/SongFiles.h) include this header for these types.
struct ImportedSection
{
    QString key;
    QString label;
    QString lyrics;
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
    QString error; // error in Spanish; empty on success
};
