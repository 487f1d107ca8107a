-- An organization's monthly allowance of questions; an organization without a row has the
-- service's default (AiConversations::defaultMonthlyLimit).
CREATE TABLE ai_allowances (
    organization_id TEXT PRIMARY KEY REFERENCES organizations(id) ON DELETE CASCADE,
    monthly_limit INTEGER NOT NULL,
    updated_at BIGINT NOT NULL
);

-- Questions answered per organization and calendar month (UTC, "2025-05"). A counter of its own
-- rather than a count of stored messages: deleting a conversation gives no questions back.
CREATE TABLE ai_usage (
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    month TEXT NOT NULL,
    used INTEGER NOT NULL,
    PRIMARY KEY (organization_id, month)
);

-- A user's conversation with the assistant in one organization, tied to a lesson when the lesson
-- panel started it (the title stays when the lesson goes).
CREATE TABLE ai_conversations (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    lesson_id TEXT REFERENCES lessons(id) ON DELETE SET NULL,
    title TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX ai_conversations_owner ON ai_conversations(organization_id, user_id, updated_at);

-- position: 0-based order within the conversation. role: user or assistant.
CREATE TABLE ai_messages (
    id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES ai_conversations(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    role TEXT NOT NULL,
    content TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    UNIQUE (conversation_id, position)
);

-- The word index of the Spanish Bible text the assistant quotes: each folded word (lower case,
-- no accents, no stop words) and the verses holding it, with how often. verse_key orders verses
-- canonically: book index (0-65) * 1000000 + chapter * 1000 + verse.
CREATE TABLE ai_verse_terms (
    term TEXT NOT NULL,
    verse_key INTEGER NOT NULL,
    occurrences INTEGER NOT NULL,
    PRIMARY KEY (term, verse_key)
) ${without_rowid};
