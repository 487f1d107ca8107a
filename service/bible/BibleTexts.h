#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

class Database;

// Reads the stored Bible: the versions present, one chapter at a time, and the cross-references
// the seed took from the modules' notes.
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
    struct Passage
    {
        QString bookId;
        int chapter;
        int verse;
    };

    explicit BibleTexts(Database &db);

    // In the order of the seed's sources.
    QList<Version> versions();
    std::optional<Version> version(const QString &id);
    // The verses of a chapter in order; empty when the version lacks that chapter.
    QList<Verse> chapter(const QString &versionId, const QString &bookId, int chapter);
    // The highest verse number of a chapter in any stored version; 0 when no version has it.
    int verseCount(const QString &bookId, int chapter);
    // The passages a verse's notes point to, in the notes' order.
    QList<Passage> crossReferences(const QString &bookId, int chapter, int verse);

    // The same file keeps the readers' own marks (BibleNotes).
    Database &database() { return m_db; }

private:
    Database &m_db;
};
