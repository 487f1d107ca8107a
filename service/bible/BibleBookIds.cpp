/*
 * Delegates to the catalogue lookups; resolve tries a catalogue id first and falls back to the
 * three-letter service code.
 */
#include "BibleBookIds.h"

const marevo::bible::BibleBook *BibleBookIds::resolve(const QString &idOrCode)
{
    if (const marevo::bible::BibleBook *book = marevo::bible::findBook(idOrCode))
        return book;
    return marevo::bible::bookForServiceCode(idOrCode);
}

const marevo::bible::BibleBook *BibleBookIds::fromOsis(const QString &osisName)
{
    return marevo::bible::bookForOsisName(osisName);
}
