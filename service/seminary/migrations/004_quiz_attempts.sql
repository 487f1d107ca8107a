-- A quiz's questions in display order (sort_order, 0-based). type: multiple_choice, true_false or
-- short_answer. options: a JSON list of the choices' texts (a multiple-choice question's; '[]' for
-- the others). answer: the correct one as a student gives it (the option's text, 'true' or
-- 'false', or the expected short answer); explanation: shown after answering, NULL for none.
CREATE TABLE quiz_questions (
    id TEXT PRIMARY KEY,
    quiz_id TEXT NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    type TEXT NOT NULL CHECK (type IN ('multiple_choice', 'true_false', 'short_answer')),
    question TEXT NOT NULL,
    options TEXT NOT NULL DEFAULT '[]',
    answer TEXT NOT NULL,
    explanation TEXT,
    points INTEGER NOT NULL DEFAULT 1 CHECK (points BETWEEN 1 AND 100),
    sort_order INTEGER NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE INDEX quiz_questions_quiz ON quiz_questions(quiz_id, sort_order);

-- One submission of a quiz, graded when it arrives: the points of the correct answers, the points
-- of all the quiz's questions then, the percentage (two decimals) and whether it reached the quiz's
-- passing score. user_id becomes NULL when the account is deleted; the attempt stays in the
-- quiz's results.
CREATE TABLE quiz_attempts (
    id TEXT PRIMARY KEY,
    quiz_id TEXT NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
    started_at BIGINT NOT NULL,
    total_score INTEGER NOT NULL,
    max_score INTEGER NOT NULL,
    percentage DOUBLE PRECISION NOT NULL,
    passed INTEGER NOT NULL
);
CREATE INDEX quiz_attempts_quiz ON quiz_attempts(quiz_id, started_at);
CREATE INDEX quiz_attempts_user ON quiz_attempts(user_id);

-- The answers of an attempt in the order they were sent (position, 0-based), each graded;
-- feedback: the question's explanation at the time, NULL for none.
CREATE TABLE quiz_attempt_answers (
    attempt_id TEXT NOT NULL REFERENCES quiz_attempts(id) ON DELETE CASCADE,
    question_id TEXT NOT NULL REFERENCES quiz_questions(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    answer TEXT NOT NULL,
    is_correct INTEGER NOT NULL,
    feedback TEXT,
    PRIMARY KEY (attempt_id, question_id)
);
CREATE INDEX quiz_attempt_answers_question ON quiz_attempt_answers(question_id);
