#pragma once

// The client's own catalogue of the 66 books of the Bible in Spanish, the accepted book names,
// the reference parser, the scanner that finds references in free text, the quick-search book
// matcher and the reference text format. Pure data and side-effect-free functions: the tables are
// built once, on first use, and never change; every function may be called from any thread.
//
// Text rules shared by every function here:
// - white space is the set of JavaScript's `\s` (tab, line feed, vertical tab, form feed, carriage
//   return, U+0020, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF);
// - digits are the ASCII digits 0-9 only;
// - positions and lengths are UTF-16 code units of the given text.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace marevo::bible {

struct BibleBook
{
    QString id; // slug: "genesis", "1-samuel"; the id of the service's Bible paths and the reader route
    QString name; // display name without accent marks: "Genesis", "1 Samuel"
    QString abbreviation; // display form: "Gn", "1Sm"
    QString category; // a BookCategory key
    QString testament; // "old" or "new"
    int chapters;

    bool operator==(const BibleBook &) const = default;
};

struct BookCategory
{
    QString key; // "pentateuch", "historical", ...
    QString label; // Spanish legend label without accent marks: "Pentateuco"

    bool operator==(const BookCategory &) const = default;
};

struct ParsedReference
{
    QString bookId;
    int chapter; // at least 1
    int verseStart; // at least 1; 1 when the text named no verse
    std::optional<int> verseEnd; // only when the text gave a range; never below verseStart

    bool operator==(const ParsedReference &) const = default;
};

struct ReferenceMatch
{
    QString match; // the exact text found
    ParsedReference parsed;
    qsizetype start; // first code unit of the match in the scanned text
    qsizetype end; // one past its last code unit: start + match.size()

    bool operator==(const ReferenceMatch &) const = default;
};

// The 66 books in canonical order (39 old, 27 new, 1,189 chapters); the display order of every book grid.
const QList<BibleBook> &BIBLE_BOOKS();
// Normalised book key (see normalizeBookKey) -> book id; 191 entries, only single blanks, no hyphens.
const QHash<QString, QString> &BOOK_ALIASES();
// The ten categories in legend order.
const QList<BookCategory> &BOOK_CATEGORIES();

// The book with exactly this id (case-sensitive), or nullptr. The pointer stays valid for the whole run.
const BibleBook *findBook(QStringView id);

// Other sources name books by codes of their own, all in catalogue order: the service's three-letter
// codes (PSA, JHN, 2CO), which its chapter paths accept, and the OSIS names of the SWORD modules.
// The catalogue book of a three-letter code in any case ("JHN", "jhn"), or nullptr.
const BibleBook *bookForServiceCode(QStringView code);
// The catalogue id of a three-letter code ("PSA" -> "salmos"), or an empty string.
QString bookIdForServiceCode(QStringView code);
// The three-letter code of a catalogue id ("salmos" -> "PSA"), or an empty string.
QString serviceCodeForBookId(QStringView id);
// The catalogue book of an OSIS book name ("John"), or nullptr for books outside the 66.
const BibleBook *bookForOsisName(QStringView osisName);

// Lower case (full Unicode mapping, final sigma included), canonical decomposition (NFD), every mark
// U+0300-U+036F removed, leading and trailing white space trimmed; inner white space is kept as it is.
QString normalizeBookKey(QStringView text);

// "Juan 3:16", "1 Juan 4", "Romanos 8:28-30", "juan 03:007", "Génesis 1:1" ... or nothing.
// The trimmed text must be, as a whole: [digit] [blanks] word [blanks word] blanks chapter
// [":" verse [[blanks] "-" [blanks] end-verse]], words made of a-z and áéíóúñü in either case.
// The book is looked up in BOOK_ALIASES after normalizeBookKey; chapter and verses must be at least 1,
// the end verse not below the start verse, and every number must fit an int (a longer number, such as
// one of 400 digits, gives nothing). Chapter and verses are not checked against the book.
std::optional<ParsedReference> parseReference(QStringView text);

// The references found in the text, in text order, not overlapping, in one pass. Candidates are taken
// leftmost first, each with every optional piece that fits: [digit blanks] word [blanks word] blanks
// chapter [":" verse [[blanks] "-" [blanks] end-verse]], words made of a-z, A-Z, áéíóúñü and ÁÉÍÓÚÑ.
// A candidate that parseReference refuses is dropped whole and the search goes on after it; so a
// reference right after another word ("y Romanos 8:28") is not found.
QList<ReferenceMatch> scanReferences(QStringView text);

// Quick-search suggestions: with a blank query, the first eight books of the list; otherwise, in list
// order, the books whose normalised name starts with or contains the normalised query, or whose
// lower-cased abbreviation starts with it.
QList<BibleBook> matchBooks(QStringView query, const QList<BibleBook> &books);

// "Juan 3:16", "Romanos 8:28-30" (the end only when present and different from the start), and the
// whole chapter "Salmos 23" when verseStart is below 1 (no verse).
QString formatReference(
    const QString &bookLabel, int chapter, int verseStart, std::optional<int> verseEnd = std::nullopt);

} // namespace marevo::bible
