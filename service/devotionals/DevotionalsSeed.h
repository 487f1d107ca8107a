#pragma once

class SeedContext;

// Ten platform-wide readings published one a day up to the moment the world is loaded (the last
// one that moment), and one scheduled for the next day.
class DevotionalsSeed
{
public:
    static void run(SeedContext &context);
};
