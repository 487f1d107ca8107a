/*
 * Keeps each user's highlights and annotations, one per user, book, chapter and verse. The readers
 * list a chapter's entries ordered by verse. The setters upsert on that four-column key, so a
 * second write replaces the color or content and the time. The removers delete by the same key and
 * do nothing when no row matches.
 */
#include "BibleNotes.h"

#include "db/Database.h"

BibleNotes::BibleNotes(Database &db)
    : m_db(db)
{
}

QList<BibleNotes::Highlight> BibleNotes::highlights(const QString &userId, const QString &bookId, int chapter)
{
    QList<Highlight> list;
    QSqlQuery query
        = m_db.exec(QStringLiteral("SELECT verse, color FROM bible_highlights"
                                   " WHERE user_id = ? AND book_id = ? AND chapter = ? ORDER BY verse"),
            {userId, bookId, chapter});
    // Each row becomes a Highlight built from verse, then color, in the SELECT's column order.
    while (query.next())
        list.append({query.value(0).toInt(), query.value(1).toString()});
    return list;
}

QList<BibleNotes::Annotation> BibleNotes::annotations(
    const QString &userId, const QString &bookId, int chapter)
{
    QList<Annotation> list;
    QSqlQuery query
        = m_db.exec(QStringLiteral("SELECT verse, content, updated_at FROM bible_annotations"
                                   " WHERE user_id = ? AND book_id = ? AND chapter = ? ORDER BY verse"),
            {userId, bookId, chapter});
    // updated_at is read back as epoch milliseconds, the value setAnnotation stored.
    while (query.next())
        list.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toLongLong()});
    return list;
}

void BibleNotes::setHighlight(
    const QString &userId, const QString &bookId, int chapter, int verse, const QString &color, qint64 now)
{
    // ON CONFLICT on these four columns relies on a unique constraint over them. With it,
    // highlighting a verse yellow and then green leaves one green row carrying the later time.
    m_db.exec(
        QStringLiteral("INSERT INTO bible_highlights (user_id, book_id, chapter, verse, color, updated_at)"
                       " VALUES (?, ?, ?, ?, ?, ?)"
                       " ON CONFLICT (user_id, book_id, chapter, verse)"
                       " DO UPDATE SET color = excluded.color, updated_at = excluded.updated_at"),
        {userId, bookId, chapter, verse, color, now});
}

void BibleNotes::setAnnotation(
    const QString &userId, const QString &bookId, int chapter, int verse, const QString &content, qint64 now)
{
    // This is the same upsert as setHighlight: the latest content and updated_at win, and the
    // verse never gets a second row.
    m_db.exec(
        QStringLiteral("INSERT INTO bible_annotations (user_id, book_id, chapter, verse, content, updated_at)"
                       " VALUES (?, ?, ?, ?, ?, ?)"
                       " ON CONFLICT (user_id, book_id, chapter, verse)"
                       " DO UPDATE SET content = excluded.content, updated_at = excluded.updated_at"),
        {userId, bookId, chapter, verse, content, now});
}

void BibleNotes::removeHighlight(const QString &userId, const QString &bookId, int chapter, int verse)
{
    // Deleting a row that is not there affects nothing, which lets the DELETE route answer 204
    // either way.
    m_db.exec(
        QStringLiteral(
            "DELETE FROM bible_highlights WHERE user_id = ? AND book_id = ? AND chapter = ? AND verse = ?"),
        {userId, bookId, chapter, verse});
}

void BibleNotes::removeAnnotation(const QString &userId, const QString &bookId, int chapter, int verse)
{
    m_db.exec(
        QStringLiteral(
            "DELETE FROM bible_annotations WHERE user_id = ? AND book_id = ? AND chapter = ? AND verse = ?"),
        {userId, bookId, chapter, verse});
}
