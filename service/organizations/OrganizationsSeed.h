#pragma once

class SeedContext;

// Three demo organizations: a church where every role is present (seminary switched off), a
// seminary that never saved a feature map, and a youth ministry with several modules off. Most
// accounts belong to more than one, with different roles.
class OrganizationsSeed
{
public:
    static void run(SeedContext &context);
};
