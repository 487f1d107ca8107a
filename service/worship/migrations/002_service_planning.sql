-- An organization's projection themes: a name and the style as the projection screens read it
-- (config, a JSON object kept as text). is_default marks the one a screen starts from.
CREATE TABLE worship_themes (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    is_default INTEGER NOT NULL DEFAULT 0,
    config TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX worship_themes_by_organization ON worship_themes (organization_id);

-- The running order of one service. service_date: the date text exactly as the client sent it;
-- service_date_ms: the same instant, for ordering.
CREATE TABLE service_lists (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    service_date TEXT,
    service_date_ms BIGINT,
    notes TEXT,
    theme_id TEXT REFERENCES worship_themes(id) ON DELETE SET NULL,
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX service_lists_by_organization ON service_lists (organization_id, service_date_ms);

-- A service's items in order (position from 0). A song item outlives its song: song_id becomes
-- NULL and the item stays in the running order. Only the columns of the item's type are set.
CREATE TABLE service_list_items (
    id TEXT PRIMARY KEY,
    service_list_id TEXT NOT NULL REFERENCES service_lists(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    type TEXT NOT NULL,
    song_id TEXT REFERENCES songs(id) ON DELETE SET NULL,
    bible_book_id TEXT,
    bible_chapter INTEGER,
    bible_verse_start INTEGER,
    bible_verse_end INTEGER,
    custom_title TEXT,
    custom_content TEXT,
    created_at BIGINT NOT NULL
);
CREATE INDEX service_list_items_by_list ON service_list_items (service_list_id, position);
CREATE INDEX service_list_items_by_song ON service_list_items (song_id);

-- The musicians' set for a service; service_date as for service_lists.
CREATE TABLE playlists (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    service_date TEXT,
    service_date_ms BIGINT,
    description TEXT,
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX playlists_by_organization ON playlists (organization_id, service_date_ms);

-- A playlist's songs in sort_order (from 0), each with the key and notes for that service. The
-- entry outlives its song, as a service item does.
CREATE TABLE playlist_songs (
    id TEXT PRIMARY KEY,
    playlist_id TEXT NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
    sort_order INTEGER NOT NULL,
    song_id TEXT REFERENCES songs(id) ON DELETE SET NULL,
    musical_key TEXT,
    notes TEXT,
    created_at BIGINT NOT NULL
);
CREATE INDEX playlist_songs_by_playlist ON playlist_songs (playlist_id, sort_order);
CREATE INDEX playlist_songs_by_song ON playlist_songs (song_id);
