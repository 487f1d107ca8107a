#pragma once

#include "core/Clock.h"

class ApiRouter;
class BibleTexts;

// The Bible reading endpoints: versions, a chapter by version, a chapter in the default version,
// two versions of a chapter side by side and a verse's cross-references; and the signed-in
// reader's highlights and annotations.
class BibleRoutes
{
public:
    // `clock` stamps the annotations' updatedAt.
    static void install(ApiRouter &router, BibleTexts &texts, Clock clock = systemClock());
};
