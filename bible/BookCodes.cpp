/*
 * Maps two outside book naming schemes onto the catalogue by position. Each code table is indexed
 * once into a name-to-position hash, and a position becomes the BIBLE_BOOKS entry at the same
 * index. Service codes are matched after upper-casing, and OSIS names are matched exactly as
 * given. The reverse lookup from a catalogue id to a service code walks the catalogue linearly.
 * Every lookup is only correct while both arrays keep BIBLE_BOOKS order.
 */
#include "BibleReferences.h"

#include <QHash>

#include <array>

namespace marevo::bible {

namespace {

// Both lists follow the catalogue's order (the 66 books from Genesis to Revelation).
constexpr std::array<const char *, 66> threeLetterCodes = {"GEN", "EXO", "LEV", "NUM", "DEU", "JOS", "JDG",
    "RUT", "1SA", "2SA", "1KI", "2KI", "1CH", "2CH", "EZR", "NEH", "EST", "JOB", "PSA", "PRO", "ECC", "SNG",
    "ISA", "JER", "LAM", "EZK", "DAN", "HOS", "JOL", "AMO", "OBA", "JON", "MIC", "NAM", "HAB", "ZEP", "HAG",
    "ZEC", "MAL", "MAT", "MRK", "LUK", "JHN", "ACT", "ROM", "1CO", "2CO", "GAL", "EPH", "PHP", "COL", "1TH",
    "2TH", "1TI", "2TI", "TIT", "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV"};

constexpr std::array<const char *, 66> osisNames = {"Gen", "Exod", "Lev", "Num", "Deut", "Josh", "Judg",
    "Ruth", "1Sam", "2Sam", "1Kgs", "2Kgs", "1Chr", "2Chr", "Ezra", "Neh", "Esth", "Job", "Ps", "Prov",
    "Eccl", "Song", "Isa", "Jer", "Lam", "Ezek", "Dan", "Hos", "Joel", "Amos", "Obad", "Jonah", "Mic", "Nah",
    "Hab", "Zeph", "Hag", "Zech", "Mal", "Matt", "Mark", "Luke", "John", "Acts", "Rom", "1Cor", "2Cor", "Gal",
    "Eph", "Phil", "Col", "1Thess", "2Thess", "1Tim", "2Tim", "Titus", "Phlm", "Heb", "Jas", "1Pet", "2Pet",
    "1John", "2John", "3John", "Jude", "Rev"};

// Builds a name-to-array-index hash; the names are ASCII literals, so the Latin-1 conversion is
// exact.
QHash<QString, int> indexOf(const std::array<const char *, 66> &names)
{
    QHash<QString, int> index;
    for (int i = 0; i < int(names.size()); ++i)
        index.insert(QString::fromLatin1(names[i]), i);
    return index;
}

const BibleBook *bookAt(const QHash<QString, int> &index, const QString &name)
{
    const auto found = index.constFind(name);
    // The bound check returns nullptr instead of reading past the catalogue if it holds fewer
    // books than the tables.
    if (found == index.cend() || *found >= BIBLE_BOOKS().size())
        return nullptr;
    return &BIBLE_BOOKS().at(*found);
}

} // namespace

const BibleBook *bookForServiceCode(QStringView code)
{
    // Built on the first call; a function-local static is initialised once and thread-safely.
    // Example: "jhn" upper-cases to "JHN", index 42, which is the 43rd catalogue book.
    static const QHash<QString, int> index = indexOf(threeLetterCodes);
    return bookAt(index, code.toString().toUpper());
}

QString bookIdForServiceCode(QStringView code)
{
    const BibleBook *book = bookForServiceCode(code);
    return book ? book->id : QString();
}

QString serviceCodeForBookId(QStringView id)
{
    const QList<BibleBook> &books = BIBLE_BOOKS();
    // Runs over the shorter of the two lengths; the id comparison is exact and case-sensitive, and
    // an unknown id falls through to the empty string.
    for (int i = 0; i < books.size() && i < int(threeLetterCodes.size()); ++i) {
        if (books.at(i).id == id)
            return QString::fromLatin1(threeLetterCodes[i]);
    }
    return {};
}

const BibleBook *bookForOsisName(QStringView osisName)
{
    static const QHash<QString, int> index = indexOf(osisNames);
    // No case folding here: "john" finds nothing, only "John" does.
    return bookAt(index, osisName.toString());
}

} // namespace marevo::bible
