CREATE TABLE storage_objects (
    object_key TEXT PRIMARY KEY,
    owner_user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
    content_type TEXT NOT NULL,
    size BIGINT NOT NULL,
    original_name TEXT,
    created_at BIGINT NOT NULL
);
