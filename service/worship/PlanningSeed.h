#pragma once

class SeedContext;

// The demo world's planning: the starting themes of every organization; in the church, next
// Sunday's service and the one before, and two playlists (one still empty). One service item and
// one playlist entry name a song that was deleted afterwards.
namespace PlanningSeed {
void run(SeedContext &context);
}
