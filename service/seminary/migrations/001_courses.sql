-- An organization's courses. status: draft, published or archived. The slug names the course in
-- the organization's addresses; created_by is its instructor.
CREATE TABLE courses (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    slug TEXT NOT NULL,
    title TEXT NOT NULL,
    description TEXT,
    thumbnail_url TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    UNIQUE (organization_id, slug)
);

-- position: 0-based order within the course.
CREATE TABLE course_modules (
    id TEXT PRIMARY KEY,
    course_id TEXT NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    description TEXT,
    position INTEGER NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX course_modules_course ON course_modules(course_id, position);

-- A lesson sits in a module; course_id repeats its module's course so a course's lessons are
-- counted and addressed without the module. type: video, text or quiz; position: 0-based order
-- within the module. completable: whether the lesson counts towards the course's progress (an
-- introduction or a reading left optional does not). video_duration in seconds.
CREATE TABLE lessons (
    id TEXT PRIMARY KEY,
    course_id TEXT NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
    module_id TEXT NOT NULL REFERENCES course_modules(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    title TEXT NOT NULL,
    description TEXT,
    type TEXT NOT NULL,
    content TEXT,
    video_provider TEXT,
    video_url TEXT,
    video_duration INTEGER,
    completable INTEGER NOT NULL DEFAULT 1,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX lessons_course ON lessons(course_id);
CREATE INDEX lessons_module ON lessons(module_id, position);

CREATE TABLE course_enrollments (
    course_id TEXT NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    enrolled_at BIGINT NOT NULL,
    PRIMARY KEY (course_id, user_id)
);
CREATE INDEX course_enrollments_user ON course_enrollments(user_id);

-- A user's progress in a lesson, from the first report on: the last playback position (seconds),
-- the watched intervals as reported (JSON list of [start, end] pairs of whole seconds), the
-- seconds they cover, and completed_at once the lesson is done (NULL until then).
CREATE TABLE lesson_progress (
    lesson_id TEXT NOT NULL REFERENCES lessons(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    last_position DOUBLE PRECISION NOT NULL DEFAULT 0,
    watched_intervals TEXT NOT NULL DEFAULT '[]',
    watched_seconds INTEGER NOT NULL DEFAULT 0,
    completed_at BIGINT,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (lesson_id, user_id)
);
CREATE INDEX lesson_progress_user ON lesson_progress(user_id);
