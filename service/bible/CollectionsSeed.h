#pragma once

class SeedContext;

// Miguel's (member@marevo.test) two verse collections; nobody else has one.
class CollectionsSeed
{
public:
    static void run(SeedContext &context);
};
