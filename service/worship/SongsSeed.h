#pragma once

#include <QtGlobal>

class SeedContext;
class Songs;

// The church's demo repertoire: forty songs of every category, with sections, keys and tempos,
// chords inline on some; old public-domain hymns in their Spanish translations and new verses.
// Ids are SeedContext::id("song/iglesia/<slug>"), sections' "song-section/<song id>/<index>".
class SongsSeed
{
public:
    static void run(SeedContext &context, Songs &songs);
    // `count` more songs for load tests (`--seed-songs`): varied titles, authors, categories,
    // keys and tempos, and two to four stanzas each, written with one prepared statement per table
    // inside the seed's transaction. Titles differ from each other and from the demo songs'. Ids
    // are SeedContext::id("song/iglesia/generated/<n>").
    static void generate(SeedContext &context, qsizetype count);
};
