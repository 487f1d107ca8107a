-- A reader's own collections of verses. Verses are addressed by catalogue book id, chapter and
-- verse, like the reader's marks, and appear once per collection.
CREATE TABLE bible_collections (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    description TEXT,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX bible_collections_user ON bible_collections(user_id, created_at);

CREATE TABLE bible_collection_verses (
    id TEXT PRIMARY KEY,
    collection_id TEXT NOT NULL REFERENCES bible_collections(id) ON DELETE CASCADE,
    book_id TEXT NOT NULL,
    chapter INTEGER NOT NULL,
    verse INTEGER NOT NULL,
    note TEXT,
    created_at BIGINT NOT NULL,
    UNIQUE (collection_id, book_id, chapter, verse)
);
