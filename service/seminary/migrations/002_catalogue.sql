-- Modules and lessons keep the order the course editor writes (sortOrder: 0-based within the
-- course, or within the module). A lesson counts towards a course's progress by its type (video
-- and quiz lessons do), so the per-lesson flag goes. The account that teaches a course is named as
-- such: the catalogue filters on it.
ALTER TABLE course_modules RENAME COLUMN position TO sort_order;
ALTER TABLE lessons RENAME COLUMN position TO sort_order;
ALTER TABLE lessons DROP COLUMN completable;
ALTER TABLE courses RENAME COLUMN created_by TO instructor_id;
CREATE INDEX courses_instructor ON courses(instructor_id);

-- Course covers (PNG), served without sign-in at /api/public/course-thumbnails/<id>.png: the id
-- is random, so an address can only be known from a course record.
CREATE TABLE course_thumbnails (
    id TEXT PRIMARY KEY,
    course_id TEXT NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
    image ${bytes} NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX course_thumbnails_course ON course_thumbnails(course_id);
