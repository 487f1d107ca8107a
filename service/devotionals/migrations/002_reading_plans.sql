-- The library lists readings by category, newest first.
CREATE INDEX devotionals_category ON devotionals(category, published_at);

-- What each reader saved and what they marked read: one row per reader and reading, removed with
-- either.
CREATE TABLE devotional_bookmarks (
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    devotional_id TEXT NOT NULL REFERENCES devotionals(id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, devotional_id)
);
CREATE INDEX devotional_bookmarks_devotional ON devotional_bookmarks(devotional_id);

CREATE TABLE devotional_reads (
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    devotional_id TEXT NOT NULL REFERENCES devotionals(id) ON DELETE CASCADE,
    read_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, devotional_id)
);
CREATE INDEX devotional_reads_devotional ON devotional_reads(devotional_id);

-- Reading plans, platform-wide: a sequence of days, each with an optional title and an optional
-- reading named by its slug (kept when the slug changes, cleared when the reading goes).
CREATE TABLE devotional_plans (
    id TEXT PRIMARY KEY,
    slug TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL,
    description TEXT NOT NULL,
    category TEXT NOT NULL,
    duration_days INTEGER NOT NULL CHECK (duration_days >= 0),
    image_url TEXT,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);

CREATE TABLE devotional_plan_days (
    plan_id TEXT NOT NULL REFERENCES devotional_plans(id) ON DELETE CASCADE,
    day_number INTEGER NOT NULL CHECK (day_number >= 1),
    title TEXT NOT NULL,
    devotional_slug TEXT REFERENCES devotionals(slug) ON UPDATE CASCADE ON DELETE SET NULL,
    PRIMARY KEY (plan_id, day_number)
);
CREATE INDEX devotional_plan_days_devotional ON devotional_plan_days(devotional_slug);

-- A reader's progress in a plan, one per reader and plan: current_day counts the days completed
-- (0 right after starting); completed_at is set when the last day is completed.
CREATE TABLE user_devotional_plans (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    plan_id TEXT NOT NULL REFERENCES devotional_plans(id) ON DELETE CASCADE,
    current_day INTEGER NOT NULL CHECK (current_day >= 0),
    started_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    completed_at BIGINT,
    UNIQUE (user_id, plan_id)
);
CREATE INDEX user_devotional_plans_plan ON user_devotional_plans(plan_id);
