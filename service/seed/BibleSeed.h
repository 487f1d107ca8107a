#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SeedContext;

// The Bible text of the demo world, read from the SWORD modules installed on the machine (the
// text is not kept in the repository). A module that is not installed is skipped, so the
// versions list is only shorter.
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

    static const QList<Source> &sources();
    // Imports the sources whose ids are in `versionIds`.
    static void run(SeedContext &context, const QStringList &versionIds);
    // A module's OSIS entry as stored: notes, headings, markup and Strong's tags removed, white
    // space collapsed.
    static QString plainText(const QString &osis);
};
