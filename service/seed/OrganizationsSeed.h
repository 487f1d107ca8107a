#pragma once

class SeedContext;

// Two demo organizations: a church where every role is present, and a seminary.
class OrganizationsSeed
{
public:
    static void run(SeedContext &context);
};
