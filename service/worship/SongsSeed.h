#pragma once

class SeedContext;
class Songs;

// The church's demo repertoire: forty songs of every category, with sections, keys and tempos,
// chords inline on some; old public-domain hymns in their Spanish translations and new verses.
// Ids are SeedContext::id("song/iglesia/<slug>"), sections' "song-section/<song id>/<index>".
class SongsSeed
{
public:
    static void run(SeedContext &context, Songs &songs);
};
