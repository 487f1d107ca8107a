#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SeedContext;

// The Bible text of the demo world, read from the SWORD modules installed on the machine (the
// text is not kept in the repository). A module that is not installed is skipped, so the
// versions list is only shorter. The cross-reference notes of every installed source are
// imported with it.
class BibleSeed
{
public:
    struct Source
    {
        QString id;
        QString module;
        QString name;
        QString abbreviation;
    };

    // A passage a cross-reference note points to.
    struct Passage
    {
        QString bookId; // catalogue id
        int chapter;
        int verse;

        bool operator==(const Passage &) const = default;
    };

    static const QList<Source> &sources();
    // Imports the text of the sources whose ids are in `versionIds` and, when there is any, the
    // cross-references of all installed sources: they point at passages, not at one version's
    // words, so a reader of another version still gets them.
    static void run(SeedContext &context, const QStringList &versionIds);
    // A module's OSIS entry as stored: notes, headings, markup and Strong's tags removed, white
    // space collapsed.
    static QString plainText(const QString &osis);
    // The passages an OSIS entry's cross-reference notes point to, in the notes' order, each
    // once. A range counts as its first verse. References the 66 books do not hold, or that fall
    // outside a chapter, are dropped rather than guessed at.
    static QList<Passage> crossReferences(const QString &osis);
};
