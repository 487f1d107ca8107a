#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

class Database;

// Reads the stored Bible text: the versions present and one chapter at a time.
class BibleTexts
{
public:
    struct Version
    {
        QString id;
        QString name;
        QString abbreviation;
    };
    struct Verse
    {
        int number;
        QString text;
    };

    explicit BibleTexts(Database &db);

    // In the order of the seed's sources.
    QList<Version> versions();
    std::optional<Version> version(const QString &id);
    // The verses of a chapter in order; empty when the version lacks that chapter.
    QList<Verse> chapter(const QString &versionId, const QString &bookId, int chapter);

private:
    Database &m_db;
};
