/*
 * Builds the book catalogue once per process from two constant tables: one row per book and one
 * per category. The Catalogue constructor turns each book row into a BibleBook whose strings view
 * the static text. It records the row's position in idTable under the id and in keyTable under
 * each of the row's keys, and it maps every key to the book id in a QHash. catalogue() keeps the
 * single instance in a function-local static, so the first caller builds it. The list accessors,
 * lookupBookPart (a folded slice of text) and findBook (an exact id) all read from that instance.
 */
#include "ReferenceDetails.h"

// The catalogue: the 66 books, their accepted keys and the categories, built once into look-up tables.

namespace marevo::bible {

namespace detail {

namespace {

// ---------------------------------------------------------------------------------------------------
// The catalogue: one row per book, in canonical order, with its accepted keys (normalised, "|"-separated).

struct BookRow
{
    // Every id and key is lower-case ASCII and at most 16 characters long, the KeyTable limit:
    // "1-tesalonicenses" and "1 tesalonicenses" are exactly 16.
    std::u16string_view id, name, abbreviation, category, testament;
    // The number of chapters in the book.
    int chapters;
    // Keys separated by "|", already in normalised form: lower case, no accents, single blanks. "1
    // sam" and "1sam" are separate keys.
    std::u16string_view keys;
};

// Row order is the index stored in both key tables and the order of BIBLE_BOOKS. If a key appeared
// in two rows, keyTable would hold it twice and find would return the earlier row, while the alias
// hash would keep the later one.
constexpr BookRow kBooks[] = {
    {u"genesis", u"Genesis", u"Gn", u"pentateuch", u"old", 50, u"genesis|gen|gn"},
    {u"exodo", u"Exodo", u"Ex", u"pentateuch", u"old", 40, u"exodo|ex"},
    {u"levitico", u"Levitico", u"Lv", u"pentateuch", u"old", 27, u"levitico|lev|lv"},
    {u"numeros", u"Numeros", u"Nm", u"pentateuch", u"old", 36, u"numeros|num|nm"},
    {u"deuteronomio", u"Deuteronomio", u"Dt", u"pentateuch", u"old", 34, u"deuteronomio|deut|dt"},
    {u"josue", u"Josue", u"Jos", u"historical", u"old", 24, u"josue|jos"},
    {u"jueces", u"Jueces", u"Jue", u"historical", u"old", 21, u"jueces|jue|jc"},
    {u"rut", u"Rut", u"Rt", u"historical", u"old", 4, u"rut|rt"},
    {u"1-samuel", u"1 Samuel", u"1Sm", u"historical", u"old", 31, u"1 samuel|1samuel|1 sam|1sam|1 s"},
    {u"2-samuel", u"2 Samuel", u"2Sm", u"historical", u"old", 24, u"2 samuel|2samuel|2 sam|2sam|2 s"},
    {u"1-reyes", u"1 Reyes", u"1Rs", u"historical", u"old", 22, u"1 reyes|1reyes|1 re|1re"},
    {u"2-reyes", u"2 Reyes", u"2Rs", u"historical", u"old", 25, u"2 reyes|2reyes|2 re|2re"},
    {u"1-cronicas", u"1 Cronicas", u"1Cr", u"historical", u"old", 29, u"1 cronicas|1cronicas|1 cr|1cr"},
    {u"2-cronicas", u"2 Cronicas", u"2Cr", u"historical", u"old", 36, u"2 cronicas|2cronicas|2 cr|2cr"},
    {u"esdras", u"Esdras", u"Esd", u"historical", u"old", 10, u"esdras|esd"},
    {u"nehemias", u"Nehemias", u"Neh", u"historical", u"old", 13, u"nehemias|neh"},
    {u"ester", u"Ester", u"Est", u"historical", u"old", 10, u"ester|est"},
    {u"job", u"Job", u"Job", u"poetic", u"old", 42, u"job"},
    {u"salmos", u"Salmos", u"Sal", u"poetic", u"old", 150, u"salmos|salmo|sal"},
    {u"proverbios", u"Proverbios", u"Pr", u"poetic", u"old", 31, u"proverbios|prov|pr"},
    {u"eclesiastes", u"Eclesiastes", u"Ecl", u"poetic", u"old", 12, u"eclesiastes|ecl|ec"},
    {u"cantares", u"Cantares", u"Cnt", u"poetic", u"old", 8, u"cantares|cnt|cantar"},
    {u"isaias", u"Isaias", u"Is", u"majorProphets", u"old", 66, u"isaias|is"},
    {u"jeremias", u"Jeremias", u"Jr", u"majorProphets", u"old", 52, u"jeremias|jer"},
    {u"lamentaciones", u"Lamentaciones", u"Lm", u"majorProphets", u"old", 5, u"lamentaciones|lam"},
    {u"ezequiel", u"Ezequiel", u"Ez", u"majorProphets", u"old", 48, u"ezequiel|ez"},
    {u"daniel", u"Daniel", u"Dn", u"majorProphets", u"old", 12, u"daniel|dn|dan"},
    {u"oseas", u"Oseas", u"Os", u"minorProphets", u"old", 14, u"oseas|os"},
    {u"joel", u"Joel", u"Jl", u"minorProphets", u"old", 3, u"joel|jl"},
    {u"amos", u"Amos", u"Am", u"minorProphets", u"old", 9, u"amos|am"},
    {u"abdias", u"Abdias", u"Abd", u"minorProphets", u"old", 1, u"abdias|abd"},
    {u"jonas", u"Jonas", u"Jon", u"minorProphets", u"old", 4, u"jonas|jon"},
    {u"miqueas", u"Miqueas", u"Mi", u"minorProphets", u"old", 7, u"miqueas|miq|mi"},
    {u"nahum", u"Nahum", u"Nah", u"minorProphets", u"old", 3, u"nahum|nah"},
    {u"habacuc", u"Habacuc", u"Hab", u"minorProphets", u"old", 3, u"habacuc|hab"},
    {u"sofonias", u"Sofonias", u"Sof", u"minorProphets", u"old", 3, u"sofonias|sof"},
    {u"hageo", u"Hageo", u"Hag", u"minorProphets", u"old", 2, u"hageo|hag"},
    {u"zacarias", u"Zacarias", u"Zac", u"minorProphets", u"old", 14, u"zacarias|zac"},
    {u"malaquias", u"Malaquias", u"Mal", u"minorProphets", u"old", 4, u"malaquias|mal"},
    {u"mateo", u"Mateo", u"Mt", u"gospels", u"new", 28, u"mateo|mt|mat"},
    {u"marcos", u"Marcos", u"Mc", u"gospels", u"new", 16, u"marcos|mc|mr"},
    {u"lucas", u"Lucas", u"Lc", u"gospels", u"new", 24, u"lucas|lc|luc"},
    {u"juan", u"Juan", u"Jn", u"gospels", u"new", 21, u"juan|jn"},
    {u"hechos", u"Hechos", u"Hch", u"acts", u"new", 28, u"hechos|hch|hec"},
    {u"romanos", u"Romanos", u"Ro", u"paulineEpistles", u"new", 16, u"romanos|ro|rom"},
    {u"1-corintios", u"1 Corintios", u"1Co", u"paulineEpistles", u"new", 16,
        u"1 corintios|1corintios|1 co|1co|1 cor"},
    {u"2-corintios", u"2 Corintios", u"2Co", u"paulineEpistles", u"new", 13,
        u"2 corintios|2corintios|2 co|2co|2 cor"},
    {u"galatas", u"Galatas", u"Ga", u"paulineEpistles", u"new", 6, u"galatas|gal|ga"},
    {u"efesios", u"Efesios", u"Ef", u"paulineEpistles", u"new", 6, u"efesios|ef"},
    {u"filipenses", u"Filipenses", u"Flp", u"paulineEpistles", u"new", 4, u"filipenses|fil|flp"},
    {u"colosenses", u"Colosenses", u"Col", u"paulineEpistles", u"new", 4, u"colosenses|col"},
    {u"1-tesalonicenses", u"1 Tesalonicenses", u"1Ts", u"paulineEpistles", u"new", 5,
        u"1 tesalonicenses|1tesalonicenses|1 ts|1ts"},
    {u"2-tesalonicenses", u"2 Tesalonicenses", u"2Ts", u"paulineEpistles", u"new", 3,
        u"2 tesalonicenses|2tesalonicenses|2 ts|2ts"},
    {u"1-timoteo", u"1 Timoteo", u"1Tm", u"paulineEpistles", u"new", 6, u"1 timoteo|1timoteo|1 ti|1ti|1 tim"},
    {u"2-timoteo", u"2 Timoteo", u"2Tm", u"paulineEpistles", u"new", 4, u"2 timoteo|2timoteo|2 ti|2ti|2 tim"},
    {u"tito", u"Tito", u"Tit", u"paulineEpistles", u"new", 3, u"tito|tit"},
    {u"filemon", u"Filemon", u"Flm", u"paulineEpistles", u"new", 1, u"filemon|flm"},
    {u"hebreos", u"Hebreos", u"Hb", u"generalEpistles", u"new", 13, u"hebreos|heb|he"},
    {u"santiago", u"Santiago", u"Stg", u"generalEpistles", u"new", 5, u"santiago|stg"},
    {u"1-pedro", u"1 Pedro", u"1Pe", u"generalEpistles", u"new", 5, u"1 pedro|1pedro|1 p|1p"},
    {u"2-pedro", u"2 Pedro", u"2Pe", u"generalEpistles", u"new", 3, u"2 pedro|2pedro|2 p|2p"},
    {u"1-juan", u"1 Juan", u"1Jn", u"generalEpistles", u"new", 5, u"1 juan|1juan|1 jn|1jn"},
    {u"2-juan", u"2 Juan", u"2Jn", u"generalEpistles", u"new", 1, u"2 juan|2juan|2 jn|2jn"},
    {u"3-juan", u"3 Juan", u"3Jn", u"generalEpistles", u"new", 1, u"3 juan|3juan|3 jn|3jn"},
    {u"judas", u"Judas", u"Jud", u"generalEpistles", u"new", 1, u"judas|jud"},
    {u"apocalipsis", u"Apocalipsis", u"Ap", u"apocalyptic", u"new", 22, u"apocalipsis|ap|apoc"},
};

// Categories pair the key used in the book rows with the label that is shown.
struct CategoryRow
{
    std::u16string_view key, label;
};

// The order here is the order of BOOK_CATEGORIES; every category field in kBooks names one of
// these keys.
constexpr CategoryRow kCategories[] = {
    {u"pentateuch", u"Pentateuco"},
    {u"historical", u"Historicos"},
    {u"poetic", u"Poeticos"},
    {u"majorProphets", u"Profetas mayores"},
    {u"minorProphets", u"Profetas menores"},
    {u"gospels", u"Evangelios"},
    {u"acts", u"Hechos"},
    {u"paulineEpistles", u"Epistolas paulinas"},
    {u"generalEpistles", u"Epistolas generales"},
    {u"apocalyptic", u"Apocaliptico"},
};

// A QString over the static text: no allocation, and copies never touch a reference count.

} // namespace

// Each row is appended first, so its index is the list size before the append and books.last() is
// that same row.
Catalogue::Catalogue()
{
    // Reserving for all rows means no reallocation happens while books.last() is in use.
    books.reserve(std::size(kBooks));
    for (const BookRow &row : kBooks) {
        const int index = int(books.size());
        books.append({staticString(row.id), staticString(row.name), staticString(row.abbreviation),
            staticString(row.category), staticString(row.testament), row.chapters});
        idTable.insert(ascii(row.id).data(), int(row.id.size()), index);
        std::u16string_view keys = row.keys;
        while (!keys.empty()) {
            // find returns npos when no bar is left, and the min turns that into the end of the
            // view. "genesis|gen|gn" yields "genesis", "gen", then "gn"; the last removal is
            // min(3, 2) = 2 characters, which leaves the view empty and ends the loop.
            const std::size_t bar = std::min(keys.find(u'|'), keys.size());
            const std::u16string_view key = keys.substr(0, bar);
            // Every key, the full name included, maps to the book's id, for example "1 sam" to
            // "1-samuel".
            aliases.insert(staticString(key), books.last().id);
            keyTable.insert(ascii(key).data(), int(key.size()), index);
            keys.remove_prefix(std::min(bar + 1, keys.size()));
        }
    }
    for (const CategoryRow &row : kCategories)
        categories.append({staticString(row.key), staticString(row.label)});
}

const Catalogue &catalogue()
{
    // A function-local static: it is built on first use, thread-safe in C++11, and its references
    // stay valid until the program exits.
    static const Catalogue instance;
    return instance;
}

// The book whose accepted key is the normalised form of text[begin, end), a book part made of digits,
// white space and grammar letters only; -1 when there is none.
int lookupBookPart(const char16_t *text, qsizetype begin, qsizetype end)
{
    // A slice longer than 16 cannot be a key. An empty slice reaches find with length 0, which
    // returns -1.
    const qsizetype length = end - begin;
    if (length > KeyTable::MaxKey)
        return -1;
    char key[KeyTable::MaxKey];
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[begin + i];
        // kKeyFold lower-cases ASCII letters, maps the listed accented letters to their base
        // letter, and keeps digits and the plain blank. Any other character, including tabs and
        // anything at or above U+0100, folds to 0 and rejects the slice. Example: "1 Sámuel"
        // becomes "1 samuel", which finds row 8.
        const char folded = c < 0x100 ? kKeyFold[c] : 0;
        if (!folded)
            return -1;
        key[i] = folded;
    }
    return catalogue().keyTable.find(key, int(length));
}

} // namespace detail

using namespace detail;

// The three list accessors return references into the single catalogue; the first call to any of
// them builds it.
const QList<BibleBook> &BIBLE_BOOKS()
{
    return catalogue().books;
}

const QHash<QString, QString> &BOOK_ALIASES()
{
    return catalogue().aliases;
}

const QList<BookCategory> &BOOK_CATEGORIES()
{
    return catalogue().categories;
}

// Matches ids exactly and with case, with no folding: "1-samuel" is found, but "1 Samuel" and
// "Genesis" are not.
const BibleBook *findBook(QStringView id)
{
    if (id.isEmpty() || id.size() > KeyTable::MaxKey)
        return nullptr;
    char key[KeyTable::MaxKey];
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id[i].unicode();
        // NUL and any non-ASCII character reject the id before the look-up; the id is then copied
        // byte for byte.
        if (c == 0 || c >= 0x80)
            return nullptr;
        key[i] = char(c);
    }
    const Catalogue &cat = catalogue();
    const int index = cat.idTable.find(key, int(id.size()));
    return index < 0 ? nullptr : &cat.books.at(index);
}

} // namespace marevo::bible
