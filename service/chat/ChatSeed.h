#pragma once

class SeedContext;

// Demo conversations in the three organizations, with read markers set so that most demo
// accounts have some unread messages (the README lists the counts).
class ChatSeed
{
public:
    static void run(SeedContext &context);
};
