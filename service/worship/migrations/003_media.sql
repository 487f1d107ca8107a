-- An organization's background pictures and videos. media_type: 'image' or 'video'; status:
-- 'processing' while the service prepares an upload, 'ready' once it can be shown. file_id and
-- thumbnail_file_id: the published files (stable addresses an output window loads without a
-- session), NULL until there is one. upload_key: the object as it was uploaded, kept while it is
-- prepared; content_type and size (bytes) describe that upload.
CREATE TABLE worship_media (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    media_type TEXT NOT NULL,
    status TEXT NOT NULL,
    file_id TEXT REFERENCES public_files(id) ON DELETE SET NULL,
    thumbnail_file_id TEXT REFERENCES public_files(id) ON DELETE SET NULL,
    upload_key TEXT REFERENCES storage_objects(object_key) ON DELETE SET NULL,
    content_type TEXT,
    size BIGINT,
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX worship_media_by_organization ON worship_media (organization_id, created_at);
