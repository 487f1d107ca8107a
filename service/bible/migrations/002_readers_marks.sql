-- A reader's marks belong to the passage, not to a version: they follow the reader from one
-- translation to another.
CREATE TABLE bible_highlights (
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    book_id TEXT NOT NULL,
    chapter INTEGER NOT NULL,
    verse INTEGER NOT NULL,
    color TEXT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, book_id, chapter, verse)
) ${without_rowid};

CREATE TABLE bible_annotations (
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    book_id TEXT NOT NULL,
    chapter INTEGER NOT NULL,
    verse INTEGER NOT NULL,
    content TEXT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, book_id, chapter, verse)
) ${without_rowid};

-- From the verse that carries the note to the passage it points at. Rows keep the engine's row
-- order so a verse's references come back in the order its notes give them.
CREATE TABLE bible_cross_references (
    book_id TEXT NOT NULL,
    chapter INTEGER NOT NULL,
    verse INTEGER NOT NULL,
    target_book_id TEXT NOT NULL,
    target_chapter INTEGER NOT NULL,
    target_verse INTEGER NOT NULL,
    UNIQUE (book_id, chapter, verse, target_book_id, target_chapter, target_verse)
);
