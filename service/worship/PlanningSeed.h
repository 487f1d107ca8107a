#pragma once

#include "MediaSeed.h"

class SeedContext;

// The demo world's planning: the starting themes of every organization, and in the church one
// theme for each other kind of background (three creative presets, a picture and a video of its
// media library, when they were made); in the church, next Sunday's service and the one before,
// and two playlists (one still empty). One service item and one playlist entry name a song that
// was deleted afterwards.
namespace PlanningSeed {
void run(SeedContext &context, const MediaSeed::Result &media);
}
