#pragma once

class SeedContext;

// Three demo organizations: a church where every role is present (a saved map with every module
// on), a seminary that never saved a feature map, and a youth ministry with several modules off
// (the seminary among them). Most accounts belong to more than one, with different roles.
class OrganizationsSeed
{
public:
    static void run(SeedContext &context);
};
