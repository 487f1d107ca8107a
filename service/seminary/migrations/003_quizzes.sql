-- A lesson's quizzes. status: draft, published or archived (students see only published ones).
-- passing_score: the percentage needed to pass, 0 to 100; time_limit: minutes, NULL for none.
CREATE TABLE quizzes (
    id TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    lesson_id TEXT NOT NULL REFERENCES lessons(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    description TEXT,
    status TEXT NOT NULL DEFAULT 'draft',
    passing_score INTEGER NOT NULL DEFAULT 70,
    time_limit INTEGER,
    created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX quizzes_lesson ON quizzes(lesson_id);
CREATE INDEX quizzes_organization ON quizzes(organization_id);
