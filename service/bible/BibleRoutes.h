#pragma once

class ApiRouter;
class BibleTexts;

// The Bible reading endpoints: versions, a chapter by version, a chapter in the default version
// and two versions of a chapter side by side.
class BibleRoutes
{
public:
    static void install(ApiRouter &router, BibleTexts &texts);
};
