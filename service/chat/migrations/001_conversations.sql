-- updated_at: the last activity (creation, then every new message).
CREATE TABLE conversations (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    title TEXT,
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX conversations_organization ON conversations(organization_id, updated_at);

-- last_read_seq: the newest message the participant has read (0: none); what is newer and from
-- someone else counts as unread.
CREATE TABLE conversation_participants (
    id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    role TEXT NOT NULL DEFAULT 'member',
    last_read_seq BIGINT NOT NULL DEFAULT 0,
    joined_at BIGINT NOT NULL,
    UNIQUE (conversation_id, user_id)
);
CREATE INDEX conversation_participants_user ON conversation_participants(user_id);

-- seq orders messages for good (timestamps can tie) and backs read markers and history cursors;
-- a deleted row's number is never reused.
CREATE TABLE messages (
    seq ${serial_key},
    id TEXT NOT NULL UNIQUE,
    conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
    sender_id TEXT REFERENCES users(id) ON DELETE SET NULL,
    type TEXT NOT NULL DEFAULT 'text',
    content TEXT,
    reply_to_id TEXT REFERENCES messages(id) ON DELETE SET NULL,
    is_edited INTEGER NOT NULL DEFAULT 0,
    is_deleted INTEGER NOT NULL DEFAULT 0,
    is_pinned INTEGER NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX messages_conversation ON messages(conversation_id, seq);
