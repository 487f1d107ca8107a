-- The console areas of a staff member; the super administrator's are not stored.
CREATE TABLE staff_member_areas (
    user_id TEXT NOT NULL REFERENCES staff_members(user_id) ON DELETE CASCADE,
    area TEXT NOT NULL,
    PRIMARY KEY (user_id, area)
);
