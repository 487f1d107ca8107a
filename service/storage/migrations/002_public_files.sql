-- Stored objects anyone may fetch, without a session, at a stable address
-- /files/public/<id>/<file_name>: what a projection window loads (a background picture or video,
-- an organization's logo) long after the address was handed out. The id is 128 random bits in hex,
-- so only whoever was given the address can find the file.
CREATE TABLE public_files (
    id TEXT PRIMARY KEY,
    object_key TEXT NOT NULL REFERENCES storage_objects(object_key) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX public_files_by_object ON public_files (object_key);
