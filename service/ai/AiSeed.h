#pragma once

class AiConversations;
class ScriptureSearch;
class SeedContext;

// The assistant's part of the demo world: the Bible word index, the organizations' allowances and
// past conversations answered as the service answers them, within the current month, so each
// organization's usage is the number of its stored questions.
class AiSeed
{
public:
    static void run(SeedContext &context, AiConversations &conversations, ScriptureSearch &search);
};
