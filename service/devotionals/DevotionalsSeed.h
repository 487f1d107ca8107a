#pragma once

class SeedContext;

// Thirty platform-wide readings in five categories, published one a day up to the moment the world
// is loaded (the last one that moment), and one scheduled for the next day; covers drawn for most;
// four reading plans; the demo student's progress in two of them and one reading read.
class DevotionalsSeed
{
public:
    static void run(SeedContext &context);
};
