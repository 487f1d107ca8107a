#pragma once

#include <QJsonArray>
#include <QString>

class Database;

// A reader's collections of verses.
//
// A collection record: `id`, `name`, `description` (or null), `createdAt` and `itemCount` (its
// verses).
class BibleCollections
{
public:
    explicit BibleCollections(Database &db);

    // The user's collections, newest first (then by id).
    QJsonArray listFor(const QString &userId) const;

    void create(const QString &id, const QString &userId, const QString &name, const QString &description,
        qint64 now);
    void addVerse(const QString &id, const QString &collectionId, const QString &bookId, int chapter,
        int verse, const QString &note, qint64 now);

private:
    Database &m_db;
};
