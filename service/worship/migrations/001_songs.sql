-- An organization's song repertoire. folded_title: the title in lower case without accents and
-- with blanks collapsed, to find a song again when a file is imported.
CREATE TABLE songs (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    folded_title TEXT NOT NULL,
    author TEXT,
    musical_key TEXT,
    tempo INTEGER,
    category TEXT,
    notes TEXT,
    lyrics TEXT,
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX songs_by_title ON songs (organization_id, folded_title);

-- A song's labelled sections in stored order (position from 0).
CREATE TABLE song_sections (
    id TEXT PRIMARY KEY,
    song_id TEXT NOT NULL REFERENCES songs(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    label TEXT NOT NULL,
    lyrics TEXT NOT NULL
);
CREATE INDEX song_sections_by_song ON song_sections (song_id, position);
