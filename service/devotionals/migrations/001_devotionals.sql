-- Daily readings. organization_id NULL: published for the whole platform (the readings every
-- user sees); published_at NULL: not published yet. A reading becomes visible once its
-- published_at has come.
CREATE TABLE devotionals (
    id TEXT PRIMARY KEY,
    organization_id TEXT REFERENCES organizations(id) ON DELETE CASCADE,
    slug TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL,
    category TEXT,
    excerpt TEXT NOT NULL,
    content TEXT NOT NULL,
    author TEXT NOT NULL,
    reading_time_minutes INTEGER NOT NULL,
    bible_reference TEXT,
    image_url TEXT,
    published_at BIGINT,
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX devotionals_published ON devotionals(published_at);
