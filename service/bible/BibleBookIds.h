#pragma once

#include "bible/BibleReferences.h"

#include <QString>

// Maps the names other sources give a book to the client's catalogue: the three-letter codes
// (PSA, JHN, 2CO) that paths may carry, and the OSIS names of the SWORD modules.
class BibleBookIds
{
public:
    // A catalogue id ("juan") or a three-letter code in any case ("JHN"); null when neither.
    static const marevo::bible::BibleBook *resolve(const QString &idOrCode);
    // The catalogue book of an OSIS book name ("John"); null for books outside the 66.
    static const marevo::bible::BibleBook *fromOsis(const QString &osisName);
};
