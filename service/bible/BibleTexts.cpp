/*
 * Reads Bible versions, chapter verses, verse counts and cross-references from the shared Database
 * with one SQL query per call. Each method builds its result from the rows in the order its query
 * sorts them, and nothing is cached between calls.
 */
#include "BibleTexts.h"

#include "db/Database.h"

BibleTexts::BibleTexts(Database &db)
    : m_db(db)
{
}

QList<BibleTexts::Version> BibleTexts::versions()
{
    QList<Version> list;
    // Sorted by position first and id second, so versions that share a position still come out in
    // a fixed order.
    QSqlQuery query = m_db.exec(
        QStringLiteral("SELECT id, name, abbreviation FROM bible_versions ORDER BY position, id"));
    while (query.next())
        list.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return list;
}

std::optional<BibleTexts::Version> BibleTexts::version(const QString &id)
{
    QSqlQuery query
        = m_db.exec(QStringLiteral("SELECT id, name, abbreviation FROM bible_versions WHERE id = ?"), {id});
    // No matching row means an unknown id, which is answered with nullopt rather than an empty
    // Version.
    if (!query.next())
        return std::nullopt;
    return Version {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

QList<BibleTexts::Verse> BibleTexts::chapter(const QString &versionId, const QString &bookId, int chapter)
{
    QList<Verse> verses;
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT verse, text FROM bible_verses"
                                               " WHERE version_id = ? AND book_id = ? AND chapter = ?"
                                               " ORDER BY verse"),
        {versionId, bookId, chapter});
    while (query.next())
        verses.append({query.value(0).toInt(), query.value(1).toString()});
    return verses;
}

// MAX over all versions means a chapter with 31 verses in one version and 30 in another reports
// 31. COALESCE turns the NULL that MAX gives over no rows into 0.
int BibleTexts::verseCount(const QString &bookId, int chapter)
{
    // Naming the versions lets every lookup use the (version, book, chapter) key.
    return m_db
        .scalar(QStringLiteral(
                    "SELECT COALESCE(MAX(verse), 0) FROM bible_verses"
                    " WHERE version_id IN (SELECT id FROM bible_versions) AND book_id = ? AND chapter = ?"),
            {bookId, chapter})
        .toInt();
}

QList<BibleTexts::Passage> BibleTexts::crossReferences(const QString &bookId, int chapter, int verse)
{
    QList<Passage> passages;
    // Ordering by rowid keeps the references in the order their rows were stored, whatever their
    // targets are.
    QSqlQuery query
        = m_db.exec(QStringLiteral("SELECT target_book_id, target_chapter, target_verse"
                                   " FROM bible_cross_references"
                                   " WHERE book_id = ? AND chapter = ? AND verse = ? ORDER BY rowid"),
            {bookId, chapter, verse});
    while (query.next())
        passages.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt()});
    return passages;
}
