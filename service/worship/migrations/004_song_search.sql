-- The author folded as the title is (lower case, accents and other marks removed, blanks
-- collapsed), so that a search compares both in SQL. Songs stored before this column get theirs
-- when the service starts (Songs::foldAuthors).
ALTER TABLE songs ADD COLUMN folded_author TEXT;
-- The song list, its search and its order read this index alone: scanning a large repertoire
-- never reads the rows with their lyrics.
CREATE INDEX songs_search ON songs (organization_id, folded_title, title, id, folded_author, category, author,
    musical_key);
DROP INDEX songs_by_title;
