CREATE TABLE bible_versions (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    abbreviation TEXT NOT NULL,
    position INTEGER NOT NULL
);

-- The primary key is the (version, book, chapter) index every chapter read uses.
CREATE TABLE bible_verses (
    version_id TEXT NOT NULL REFERENCES bible_versions(id) ON DELETE CASCADE,
    book_id TEXT NOT NULL,
    chapter INTEGER NOT NULL,
    verse INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (version_id, book_id, chapter, verse)
) ${without_rowid};
