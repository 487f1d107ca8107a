/*
 * Stores readers' verse collections in bible_collections and their verses in
 * bible_collection_verses. listFor reads a user's collections, each with a verse count from a
 * subquery. create and addVerse insert single rows using ids and times the caller supplies. Empty
 * descriptions and notes are not written as text, and listFor returns a NULL description as JSON
 * null.
 */
#include "BibleCollections.h"

#include "db/Database.h"

#include <QDateTime>
#include <QJsonObject>

namespace {
QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Empty text becomes a default-constructed QVariant in place of the string, so no empty
// description or note is written as "".
QVariant nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

BibleCollections::BibleCollections(Database &db)
    : m_db(db)
{
}

QJsonArray BibleCollections::listFor(const QString &userId) const
{
    QJsonArray list;
    // The correlated subquery counts each collection's verses, giving 0 for an empty collection.
    // Ordering by id after created_at keeps collections made in the same millisecond in a fixed
    // order.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT c.id, c.name, c.description, c.created_at,"
                       " (SELECT COUNT(*) FROM bible_collection_verses v WHERE v.collection_id = c.id)"
                       " FROM bible_collections c WHERE c.user_id = ? ORDER BY c.created_at DESC, c.id"),
        {userId});
    while (q.next()) {
        list.append(QJsonObject {
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("description"),
                q.value(2).isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(q.value(2).toString())},
            {QStringLiteral("createdAt"), isoTime(q.value(3).toLongLong())},
            {QStringLiteral("itemCount"), q.value(4).toInt()},
        });
    }
    return list;
}

void BibleCollections::create(
    const QString &id, const QString &userId, const QString &name, const QString &description, qint64 now)
{
    m_db.exec(QStringLiteral("INSERT INTO bible_collections (id, user_id, name, description, created_at,"
                             " updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
        {id, userId, name, nullWhenEmpty(description), now, now});
}

void BibleCollections::addVerse(const QString &id, const QString &collectionId, const QString &bookId,
    int chapter, int verse, const QString &note, qint64 now)
{
    m_db.exec(
        QStringLiteral("INSERT INTO bible_collection_verses (id, collection_id, book_id, chapter, verse,"
                       " note, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {id, collectionId, bookId, chapter, verse, nullWhenEmpty(note), now});
}
