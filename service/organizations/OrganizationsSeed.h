#pragma once

class SeedContext;

// Three demo organizations: a church where every role is present (a saved map with every module
// on), a seminary that never saved a feature map, and a youth ministry with several modules off
// (the seminary among them), and two small ones. Most accounts belong to more than one, with
// different roles. The church has an active subscription, the seminary an incomplete one.
class OrganizationsSeed
{
public:
    static void run(SeedContext &context);
};
