-- The upload forms handed out for a lesson's video, one row per form (object_key: the key the
-- form names in the object store). seq numbers a lesson's forms in the order they were handed
-- out: the lesson's video is the newest one that has been stored. duration: seconds, as probed
-- when the file arrived (NULL until then, or when it could not be read). No foreign key to the
-- lesson: a form handed out before its lesson was deleted stays recorded, so that its file is
-- recognised and removed when it still arrives.
CREATE TABLE lesson_video_uploads (
    object_key TEXT PRIMARY KEY,
    lesson_id TEXT NOT NULL,
    seq INTEGER NOT NULL,
    duration INTEGER,
    created_at BIGINT NOT NULL,
    UNIQUE (lesson_id, seq)
);
