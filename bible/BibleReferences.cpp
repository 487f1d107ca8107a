/*
 * Parses and finds Bible references such as "Juan 3:16-18" against the book catalogue, and
 * normalises and searches book names. Two 256-entry tables built at compile time classify
 * characters: kLatin1Flags for scanning and parsing, kKeyFold for turning a book part into a key.
 * parseReference reads one whole string by the grammar. scanReferences walks any text as runs of
 * one character class, through RunReader and matchCandidate. Both pass the spans they find to
 * evaluate, which looks up the book through lookupBookPart in the catalogue's KeyTable and checks
 * the numbers. normalizeBookKey and matchBooks serve name search, and formatReference builds the
 * text shown for a reference.
 */
#include "BibleReferences.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace marevo::bible {

namespace {

// ---------------------------------------------------------------------------------------------------
// The catalogue: one row per book, in canonical order, with its accepted keys (normalised, "|"-separated).

struct BookRow
{
    // The same row layout as the catalogue: ids and keys are lower-case ASCII, and none is longer
    // than 16 characters.
    std::u16string_view id, name, abbreviation, category, testament;
    // The chapter count of the book.
    int chapters;
    // The accepted keys, separated by "|", each already in the form that folding a book part
    // produces.
    std::u16string_view keys;
};

// Row position is the index stored in idTable and keyTable and the order of BIBLE_BOOKS.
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

struct CategoryRow
{
    // key is the value used in the category field of a book row; label is the text shown.
    std::u16string_view key, label;
};

// The order here is the order returned by BOOK_CATEGORIES.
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
QString staticString(std::u16string_view text)
{
    // fromRawData keeps a pointer to the view's characters, so the text must outlive every copy.
    // Each caller here passes slices of the constexpr tables, which last for the whole program.
    // char16_t and QChar are both 16-bit units.
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// ---------------------------------------------------------------------------------------------------
// Character classes. Latin-1 by table; above it only white space is of interest.

enum CharFlag : quint8 {
    // The flags are bits, so a table entry can combine them.
    Digit = 1,
    Space = 2,
    ScanLetter = 4, // a-z, A-Z, áéíóúñü, ÁÉÍÓÚÑ
    ParseLetter = 8, // the same and Ü
};

constexpr std::u16string_view kAccented
    = u"\u00e1\u00e9\u00ed\u00f3\u00fa\u00f1\u00fc\u00c1\u00c9\u00cd\u00d3\u00da\u00d1";

// Built at compile time. Code units from U+0100 up are handled outside the table: isSpace lists
// the few that count, and everything else there is Other.
constexpr std::array<quint8, 256> kLatin1Flags = [] {
    std::array<quint8, 256> t {};
    for (char16_t c = u'0'; c <= u'9'; ++c)
        t[c] = Digit;
    for (char16_t c : {u'\t', u'\n', u'\v', u'\f', u'\r', u' ', u'\u00a0'})
        t[c] = Space;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        t[c] = t[c - 32] = ScanLetter | ParseLetter;
    for (char16_t c : kAccented)
        t[c] = ScanLetter | ParseLetter;
    // Capital Ü is a letter only for the parser. In the scanner it makes an Other run and splits a
    // word.
    t[u'\u00dc'] = ParseLetter;
    return t;
}();

// What a character of a book part turns into under normalizeBookKey, when that is one character that an
// accepted key can hold (a-z, 0-9, the blank); 0 for every other character.
constexpr std::array<char, 256> kKeyFold = [] {
    std::array<char, 256> t {};
    for (char c = '0'; c <= '9'; ++c)
        t[quint8(c)] = c;
    for (char c = 'a'; c <= 'z'; ++c)
        t[quint8(c)] = t[quint8(c - 32)] = c;
    // The blank is kept so that two-word keys such as "1 sam" can match; every other kind of space
    // folds to 0.
    t[' '] = ' ';
    constexpr std::u16string_view from
        = u"\u00e1\u00e9\u00ed\u00f3\u00fa\u00f1\u00fc\u00c1\u00c9\u00cd\u00d3\u00da\u00d1\u00dc";
    // to[i] pairs with from[i], 14 characters each: ñ becomes n, and Ü becomes u.
    constexpr std::string_view to = "aeiounuaeiounu";
    for (std::size_t i = 0; i < from.size(); ++i)
        t[from[i]] = to[i];
    return t;
}();

inline bool isSpace(char16_t c)
{
    // In Latin-1 the table decides; from U+0100 up, only the listed code points count as space.
    if (c < 0x100)
        return kLatin1Flags[c] & Space;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f
        || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

inline bool isDigit(char16_t c)
{
    // ASCII digits only; other Unicode digits are not numbers here.
    return c >= u'0' && c <= u'9';
}

inline bool isParseLetter(char16_t c)
{
    // Letters come only from the Latin-1 table; any letter from U+0100 up ends a book word.
    return c < 0x100 && (kLatin1Flags[c] & ParseLetter);
}

// ---------------------------------------------------------------------------------------------------
// Fixed hash tables over short ASCII keys (at most 16 bytes, packed into two words): the alias and id
// look-ups of the hot paths, without building a QString.

class KeyTable
{
public:
    static constexpr int MaxKey = 16;

    // Linear probing from the hash slot, taking the first empty slot. Duplicates are not checked,
    // and the loop ends only at an empty slot, so the number of inserts must stay below Size.
    void insert(const char *key, int length, int value)
    {
        Q_ASSERT(length > 0 && length <= MaxKey);
        Slot probe = pack(key, length);
        // Book indexes are 0 to 65 and fit a qint16; −1 is kept as the mark of an empty slot.
        probe.value = qint16(value);
        for (quint32 i = hash(probe);; i = (i + 1) & Mask) {
            if (m_slots[i].value < 0) {
                m_slots[i] = probe;
                return;
            }
        }
    }

    // Probes from the same start as insert. An empty slot ends the search with −1; otherwise both
    // words and the length must all match.
    int find(const char *key, int length) const
    {
        if (length <= 0 || length > MaxKey)
            return -1;
        const Slot probe = pack(key, length);
        for (quint32 i = hash(probe);; i = (i + 1) & Mask) {
            const Slot &s = m_slots[i];
            if (s.value < 0)
                return -1;
            // The length is compared as well as the bytes, because packing pads with zero bytes; a
            // key ending in a zero byte would otherwise equal its shorter form.
            if (s.lo == probe.lo && s.hi == probe.hi && s.length == probe.length)
                return s.value;
        }
    }

private:
    // 512 slots against about 66 ids and about 180 keys per table, so probe chains stay short.
    static constexpr quint32 Size = 512; // power of two, under half full
    static constexpr quint32 Mask = Size - 1;
    struct Slot
    {
        quint64 lo = 0, hi = 0;
        qint16 length = 0;
        qint16 value = -1;
    };

    // The key is zero-padded to 16 bytes, with bytes 0–7 in lo and bytes 8–15 in hi. "gn" gives lo
    // holding 'g', 'n' and six zero bytes, with hi 0 and length 2. The byte order of lo is the
    // platform's, but insert and find pack the same way.
    static Slot pack(const char *key, int length)
    {
        char bytes[MaxKey] = {};
        std::memcpy(bytes, key, std::size_t(length));
        Slot s;
        std::memcpy(&s.lo, bytes, 8);
        std::memcpy(&s.hi, bytes + 8, 8);
        s.length = qint16(length);
        return s;
    }

    // Mixes both words and the length, then keeps bits 40 upward masked to nine bits, an index
    // from 0 to 511.
    static quint32 hash(const Slot &s)
    {
        quint64 h = (s.lo * 0x9e3779b97f4a7c15ull) ^ (s.hi * 0xc2b2ae3d27d4eb4full) ^ quint64(s.length);
        h ^= h >> 31;
        h *= 0xbf58476d1ce4e5b9ull;
        return quint32(h >> 40) & Mask;
    }

    // Every slot starts with value −1, which is empty.
    std::array<Slot, Size> m_slots {};
};

struct Catalogue
{
    // The books in row order; BibleBook strings view the static table text.
    QList<BibleBook> books;
    // Each accepted key maps to its book's id.
    QHash<QString, QString> aliases;
    QList<BookCategory> categories;
    KeyTable idTable; // id -> index in books
    KeyTable keyTable; // accepted key -> index in books

    // Fills books, both key tables and the alias hash in one pass over the rows, then the
    // categories.
    Catalogue()
    {
        books.reserve(std::size(kBooks));
        for (const BookRow &row : kBooks) {
            const int index = int(books.size());
            books.append({staticString(row.id), staticString(row.name), staticString(row.abbreviation),
                staticString(row.category), staticString(row.testament), row.chapters});
            idTable.insert(ascii(row.id).data(), int(row.id.size()), index);
            std::u16string_view keys = row.keys;
            while (!keys.empty()) {
                const std::size_t bar = std::min(keys.find(u'|'), keys.size());
                const std::u16string_view key = keys.substr(0, bar);
                aliases.insert(staticString(key), books.last().id);
                keyTable.insert(ascii(key).data(), int(key.size()), index);
                // The min keeps the removal inside the view after the last key, where no bar
                // follows.
                keys.remove_prefix(std::min(bar + 1, keys.size()));
            }
        }
        for (const CategoryRow &row : kCategories)
            categories.append({staticString(row.key), staticString(row.label)});
    }

    // Narrows each UTF-16 unit to a char and zero-pads to 16. This is exact because the table ids
    // and keys are ASCII and no longer than 16.
    static std::array<char, KeyTable::MaxKey> ascii(std::u16string_view text)
    {
        std::array<char, KeyTable::MaxKey> bytes {};
        for (std::size_t i = 0; i < text.size() && i < bytes.size(); ++i)
            bytes[i] = char(text[i]);
        return bytes;
    }
};

const Catalogue &catalogue()
{
    // Built on first use and shared by every look-up and accessor for the life of the program.
    static const Catalogue instance;
    return instance;
}

// The book whose accepted key is the normalised form of text[begin, end), a book part made of digits,
// white space and grammar letters only; -1 when there is none.
int lookupBookPart(const char16_t *text, qsizetype begin, qsizetype end)
{
    const qsizetype length = end - begin;
    // Longer slices cannot be keys. Length 0 reaches find, which returns −1.
    if (length > KeyTable::MaxKey)
        return -1;
    char key[KeyTable::MaxKey];
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[begin + i];
        // Characters from U+0100 up, and Latin-1 characters with no fold, reject the slice.
        // "Éxodo" folds to "exodo"; "1  sam", with two blanks, folds to itself and is not a key.
        const char folded = c < 0x100 ? kKeyFold[c] : 0;
        if (!folded)
            return -1;
        key[i] = folded;
    }
    return catalogue().keyTable.find(key, int(length));
}

// A run of ASCII digits as an int (leading zeros allowed); nothing when the value does not fit.
std::optional<int> readNumber(const char16_t *text, qsizetype begin, qsizetype end)
{
    // Leading zeros are skipped first, so "007" reads 7 and a long run of zeros is not counted
    // against the 10-digit limit.
    while (begin < end && text[begin] == u'0')
        ++begin;
    // Eleven or more significant digits cannot fit an int. Ten digits, at most 9999999999, fit the
    // qint64 for the INT_MAX test.
    if (end - begin > 10)
        return std::nullopt;
    qint64 value = 0;
    for (; begin < end; ++begin)
        value = value * 10 + (text[begin] - u'0');
    if (value > INT_MAX)
        return std::nullopt;
    return int(value);
}

// Half-open offsets into the text; begin == end means the part is absent.
struct Span
{
    qsizetype begin = 0, end = 0;
    bool isEmpty() const { return begin == end; }
};

// The checks that follow the grammar, shared by the parser and the scanner.
std::optional<ParsedReference> evaluate(
    const char16_t *text, Span book, Span chapter, Span verse, Span endVerse)
{
    // The book part is looked up first; a part with no key rejects the whole reference.
    const int index = lookupBookPart(text, book.begin, book.end);
    if (index < 0)
        return std::nullopt;
    const std::optional<int> chapterNumber = readNumber(text, chapter.begin, chapter.end);
    if (!chapterNumber || *chapterNumber < 1)
        return std::nullopt;
    // An absent verse means verse 1. A verse of 0 is rejected, as is a chapter of 0.
    const std::optional<int> start = verse.isEmpty() ? 1 : readNumber(text, verse.begin, verse.end);
    if (!start || *start < 1)
        return std::nullopt;
    std::optional<int> end;
    if (!endVerse.isEmpty()) {
        // An end verse below the start is rejected: "Juan 3:18-16" gives nothing. An equal end is
        // kept, and no end stays empty.
        end = readNumber(text, endVerse.begin, endVerse.end);
        if (!end || *end < *start)
            return std::nullopt;
    }
    return ParsedReference {catalogue().books.at(index).id, *chapterNumber, *start, end};
}

// ---------------------------------------------------------------------------------------------------
// normalizeBookKey helpers.

bool isCased(char32_t c)
{
    // Lower, upper and title case letters are cased, as is any other character that has a case
    // mapping.
    switch (QChar::category(c)) {
    case QChar::Letter_Lowercase:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Titlecase:
        return true;
    default:
        return QChar::toLower(c) != c || QChar::toUpper(c) != c;
    }
}

bool isCaseIgnorable(char32_t c)
{
    // Marks, format characters and modifiers are case-ignorable, and so are the word-inner
    // punctuation code points listed below.
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    // Word_Break MidLetter, MidNumLet and Single_Quote.
    constexpr char16_t wordInner[] = {0x27, 0x2e, 0x3a, 0xb7, 0x387, 0x55f, 0x5f4, 0x2018, 0x2019, 0x2024,
        0x2027, 0xfe13, 0xfe52, 0xfe55, 0xff07, 0xff0e, 0xff1a};
    return std::find(std::begin(wordInner), std::end(wordInner), c) != std::end(wordInner);
}

// The code point that ends just before text[*i] / starts at text[*i]; moves *i past it.
char32_t codePointBefore(QStringView text, qsizetype *i)
{
    // Precondition *i > 0. A low surrogate pairs with the high surrogate before it; an unpaired
    // surrogate is returned as it stands.
    const QChar low = text[--*i];
    if (low.isLowSurrogate() && *i > 0 && text[*i - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[--*i], low);
    return low.unicode();
}

char32_t codePointAt(QStringView text, qsizetype *i)
{
    // Precondition *i < size. A high surrogate joins with a following low one and moves *i past
    // both.
    const QChar high = text[(*i)++];
    if (high.isHighSurrogate() && *i < text.size() && text[*i].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[(*i)++]);
    return high.unicode();
}

// Unicode's Final_Sigma condition for the capital sigma at text[at]: a cased letter before it and none
// after it, with only case-ignorable characters in between.
bool isFinalSigma(QStringView text, qsizetype at)
{
    bool casedBefore = false;
    // Walks back until a cased character is found. Ignorable characters are skipped, and any other
    // character means no final sigma.
    for (qsizetype i = at; i > 0 && !casedBefore;) {
        const char32_t c = codePointBefore(text, &i);
        casedBefore = isCased(c);
        if (!casedBefore && !isCaseIgnorable(c))
            return false;
    }
    if (!casedBefore)
        return false;
    // After the sigma, a cased character first means not final; any other non-ignorable character,
    // or the end of the text, means final. "ΟΔΟΣ" ends in ς, while a lone "Σ" becomes σ.
    for (qsizetype i = at + 1; i < text.size();) {
        const char32_t c = codePointAt(text, &i);
        if (isCased(c))
            return false;
        if (!isCaseIgnorable(c))
            return true;
    }
    return true;
}

QString toLowerCase(QStringView text)
{
    constexpr char16_t CapitalSigma = 0x3a3;
    qsizetype sigma = text.indexOf(QChar(CapitalSigma));
    // Text without capital sigma goes straight to toLower.
    if (sigma < 0)
        return text.toString().toLower();
    QString lower;
    qsizetype from = 0;
    for (; sigma >= 0; sigma = text.indexOf(QChar(CapitalSigma), from)) {
        // The text between sigmas is lower-cased on its own, and each sigma is written here as ς
        // (U+03C2) or σ (U+03C3) by the Final_Sigma test.
        lower += text.sliced(from, sigma - from).toString().toLower();
        lower += QChar(isFinalSigma(text, sigma) ? 0x3c2 : 0x3c3);
        from = sigma + 1;
    }
    lower += text.sliced(from).toString().toLower();
    return lower;
}

QStringView trimSpaces(QStringView text)
{
    // Trims every character that isSpace accepts, including the no-break space and the listed
    // Unicode spaces, not only ASCII white space.
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether the lower-cased ASCII text holds key (at its start only, when atStart); nothing is built.
bool asciiLowerFind(QStringView text, QStringView key, bool atStart)
{
    // The key must already be lower case; only the text is folded, and only A–Z. With atStart the
    // only position tried is 0. When the key is longer than the text, last is negative and the
    // result is false.
    const qsizetype last = text.size() - key.size();
    for (qsizetype at = 0; at <= (atStart ? std::min<qsizetype>(last, 0) : last); ++at) {
        qsizetype i = 0;
        while (i < key.size()) {
            char16_t c = text[at + i].unicode();
            if (c >= u'A' && c <= u'Z')
                c += 32;
            if (c != key[i].unicode())
                break;
            ++i;
        }
        if (i == key.size())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The scanner reads the text once, as runs of one class of character, and matches candidates on the
// runs. Every character is classified once; the matcher looks at most nine runs ahead and two behind.

enum class RunKind : quint8 { End, Digits, Spaces, Letters, Colon, Hyphen, Other };

struct Run
{
    // Offsets into the scanned text, half-open.
    qsizetype begin, end;
    RunKind kind;
};

inline RunKind kindOf(char16_t c)
{
    // Order matters: letters are checked before digits and spaces. Capital Ü has no ScanLetter
    // flag, so it falls through to Other.
    if (c < 0x100) {
        const quint8 flags = kLatin1Flags[c];
        if (flags & ScanLetter)
            return RunKind::Letters;
        if (flags & Digit)
            return RunKind::Digits;
        if (flags & Space)
            return RunKind::Spaces;
        if (c == u':')
            return RunKind::Colon;
        if (c == u'-')
            return RunKind::Hyphen;
        return RunKind::Other;
    }
    // From U+0100 up, a character is either space or Other; letters there never start or continue
    // a book word.
    return isSpace(c) ? RunKind::Spaces : RunKind::Other;
}

// Reads runs lazily and keeps the last 16 in a ring, so the scanner can look ahead without a list
// of every run.
class RunReader
{
public:
    explicit RunReader(QStringView text)
        : m_text(text.utf16())
        , m_size(text.size())
    {
    }

    // Run number i (0-based); past the end of the text, End runs.
    const Run &at(qsizetype i)
    {
        // Runs more than 16 behind the newest one read have been overwritten, so they must not be
        // asked for.
        Q_ASSERT(i >= m_read - Window);
        while (m_read <= i)
            m_window[m_read++ & (Window - 1)] = next();
        // Masking with Window − 1 needs Window to be a power of two.
        return m_window[i & (Window - 1)];
    }

private:
    static constexpr qsizetype Window = 16;

    Run next()
    {
        const qsizetype begin = m_pos;
        // At and past the end, every further read returns an empty End run at the text's size.
        if (begin >= m_size)
            return {begin, begin, RunKind::End};
        const RunKind kind = kindOf(m_text[m_pos++]);
        // Each colon or hyphen is a run of its own, so "::" gives two runs; every other kind
        // absorbs the characters of the same kind that follow.
        if (kind != RunKind::Colon && kind != RunKind::Hyphen) {
            while (m_pos < m_size && kindOf(m_text[m_pos]) == kind)
                ++m_pos;
        }
        return {begin, m_pos, kind};
    }

    const char16_t *m_text;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qsizetype m_read = 0;
    std::array<Run, Window> m_window;
};

// The runs of the candidate whose first word is run i (a Letters run); false when none starts there.
struct CandidateRuns
{
    // These are run numbers, not offsets. verse and endVerse stay −1 when absent, and last is the
    // final run of the candidate.
    qsizetype bookEnd, chapter, verse = -1, endVerse = -1, last;
};

bool matchCandidate(RunReader &runs, qsizetype i, CandidateRuns &c)
{
    // The first word must be followed by blanks. A second Letters run makes a two-word book only
    // if blanks follow it too.
    if (runs.at(i + 1).kind != RunKind::Spaces)
        return false;
    qsizetype k = i + 2;
    c.bookEnd = i;
    if (runs.at(k).kind == RunKind::Letters) {
        if (runs.at(k + 1).kind != RunKind::Spaces)
            return false;
        c.bookEnd = k;
        k += 2;
    }
    if (runs.at(k).kind != RunKind::Digits)
        return false;
    c.chapter = c.last = k;
    // "Juan 3:16 - 18" gives runs Letters 0, Spaces 1, Digits 2, Colon 3, Digits 4, Spaces 5,
    // Hyphen 6, Spaces 7, Digits 8, so chapter 2, verse 4, endVerse 8 and last 8. A colon without
    // digits after it leaves only the chapter: "Juan 3:" matches as "Juan 3".
    if (runs.at(k + 1).kind == RunKind::Colon && runs.at(k + 2).kind == RunKind::Digits) {
        c.verse = c.last = k + 2;
        qsizetype m = k + 3;
        if (runs.at(m).kind == RunKind::Spaces)
            ++m;
        if (runs.at(m).kind == RunKind::Hyphen) {
            ++m;
            if (runs.at(m).kind == RunKind::Spaces)
                ++m;
            // A hyphen with no digits after it is left out and last stays at the verse, so "Juan
            // 3:16-" matches as "Juan 3:16".
            if (runs.at(m).kind == RunKind::Digits)
                c.endVerse = c.last = m;
        }
    }
    // Only the run shapes are checked here; whether the words name a book is left to evaluate.
    return true;
}

} // namespace

// References into the single catalogue, built on the first call to any accessor.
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

const BibleBook *findBook(QStringView id)
{
    // Exact, case-sensitive id match: "2-reyes" is found, but "2 Reyes" is not.
    if (id.isEmpty() || id.size() > KeyTable::MaxKey)
        return nullptr;
    char key[KeyTable::MaxKey];
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id[i].unicode();
        if (c == 0 || c >= 0x80)
            return nullptr;
        key[i] = char(c);
    }
    const Catalogue &cat = catalogue();
    const int index = cat.idTable.find(key, int(id.size()));
    return index < 0 ? nullptr : &cat.books.at(index);
}

QString normalizeBookKey(QStringView text)
{
    // Pure ASCII text is only trimmed and lower-cased; inner blanks are kept as they are.
    if (isAscii(text))
        return trimSpaces(text).toString().toLower();

    // Otherwise the text is lower-cased with Greek final sigma, decomposed to NFD, and stripped of
    // combining diacritics U+0300–U+036F, so "Génesis" becomes "genesis".
    const QString decomposed = toLowerCase(text).normalized(QString::NormalizationForm_D);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.unicode() < 0x300 || c.unicode() > 0x36f)
            stripped.append(c);
    }
    const QStringView trimmed = trimSpaces(stripped);
    // When trimming removed nothing, the stripped string is returned without another copy.
    return trimmed.size() == stripped.size() ? stripped : trimmed.toString();
}

std::optional<ParsedReference> parseReference(QStringView input)
{
    // Only the whole trimmed input can match; any text left over after the reference rejects it.
    const QStringView text = trimSpaces(input);
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skip = [&](auto accept) {
        const qsizetype from = p;
        while (p < n && accept(s[p]))
            ++p;
        return Span {from, p};
    };

    // Book part: [digit] [blanks] letters [blanks letters]
    if (p < n && isDigit(s[p]))
        ++p;
    skip(isSpace);
    // A single leading digit may come before the word, with or without blanks: "1 Juan" and
    // "1Juan" both pass. "12 Juan" fails here because the second digit is not a letter.
    if (skip(isParseLetter).isEmpty())
        return std::nullopt;
    // The book span starts at 0, so it includes the leading digit and the blanks that follow it.
    Span book {0, p};
    // Blanks are required after the first word, so "Juan3" is rejected.
    if (skip(isSpace).isEmpty())
        return std::nullopt;
    // An optional second word, which must also be followed by blanks. book.end is updated only
    // then, so the span never includes the trailing blanks.
    if (p < n && isParseLetter(s[p])) {
        skip(isParseLetter);
        book.end = p;
        if (skip(isSpace).isEmpty())
            return std::nullopt;
    }
    // Chapter, then [":" verse [[blanks] "-" [blanks] end verse]], up to the end of the text.
    const Span chapter = skip(isDigit);
    if (chapter.isEmpty())
        return std::nullopt;
    Span verse, endVerse;
    if (p < n) {
        // After the chapter, the only thing allowed is a colon.
        if (s[p] != u':')
            return std::nullopt;
        ++p;
        verse = skip(isDigit);
        if (verse.isEmpty())
            return std::nullopt;
        // After the verse, the only thing allowed is blanks, a hyphen, blanks and digits, up to
        // the very end: "Juan 3:16 -18" passes, but "Juan 3:16 x" does not.
        if (p < n) {
            skip(isSpace);
            if (p == n || s[p] != u'-')
                return std::nullopt;
            ++p;
            skip(isSpace);
            endVerse = skip(isDigit);
            if (endVerse.isEmpty() || p != n)
                return std::nullopt;
        }
    }
    return evaluate(s, book, chapter, verse, endVerse);
}

QList<ReferenceMatch> scanReferences(QStringView text)
{
    QList<ReferenceMatch> found;
    const char16_t *s = text.utf16();
    RunReader runs(text);
    qsizetype firstFree = 0; // the first run after the previous candidate
    for (qsizetype i = 0;; ++i) {
        // Runs are read one after another; only a Letters run can begin a candidate.
        const RunKind kind = runs.at(i).kind;
        if (kind == RunKind::End)
            break;
        CandidateRuns c;
        if (kind != RunKind::Letters || !matchCandidate(runs, i, c))
            continue;
        // A digit directly before the blanks before the first word belongs to the candidate.
        qsizetype start = runs.at(i).begin;
        // The prefix digit is taken only from runs after the previous candidate. In "Salmos 23
        // Juan 3", the 23 belongs to the first match, so the second is "Juan 3". Only the last
        // digit of a Digits run is taken: "21 Juan 3" gives "1 Juan 3".
        if (i - 2 >= firstFree && runs.at(i - 1).kind == RunKind::Spaces
            && runs.at(i - 2).kind == RunKind::Digits)
            start = runs.at(i - 2).end - 1;
        const qsizetype end = runs.at(c.last).end;
        auto span = [&](qsizetype run) {
            if (run < 0)
                return Span {};
            const Run &r = runs.at(run);
            return Span {r.begin, r.end};
        };
        // The book span runs from start to the end of the last book word, so it holds the prefix
        // digit, the blanks and any second word, as parseReference's book span does.
        if (std::optional<ParsedReference> parsed = evaluate(
                s, Span {start, runs.at(c.bookEnd).end}, span(c.chapter), span(c.verse), span(c.endVerse)))
            found.append({text.sliced(start, end - start).toString(), std::move(*parsed), start, end});
        // Whether or not evaluate accepted the candidate, scanning resumes after its last run, and
        // its runs are not tried again.
        i = c.last;
        firstFree = c.last + 1;
    }
    return found;
}

QList<BibleBook> matchBooks(QStringView query, const QList<BibleBook> &books)
{
    const QString key = normalizeBookKey(query);
    // An empty or blank query returns the first 8 books in catalogue order.
    if (key.isEmpty())
        return books.mid(0, 8);
    QList<BibleBook> matches;
    for (const BibleBook &book : books) {
        // A name that starts with the key also contains it.
        const bool byName = isAscii(book.name) ? asciiLowerFind(trimSpaces(book.name), key, false)
                                               : normalizeBookKey(book.name).contains(key);
        // An abbreviation matches only from its start and is lower-cased without stripping
        // accents. "jn" matches Juan by its abbreviation "Jn", but not "1 Juan", whose "1Jn" does
        // not start with it.
        if (byName
            || (isAscii(book.abbreviation) ? asciiLowerFind(book.abbreviation, key, true)
                                           : book.abbreviation.toLower().startsWith(key)))
            matches.append(book);
    }
    return matches;
}

QString formatReference(const QString &bookLabel, int chapter, int verseStart, std::optional<int> verseEnd)
{
    QString text = bookLabel + u' ' + QString::number(chapter);
    // A verse below 1 leaves the chapter only: ("Juan", 3, 0) gives "Juan 3".
    if (verseStart < 1)
        return text;
    text += u':' + QString::number(verseStart);
    // An end equal to the start is left out: (3, 16, 18) gives "Juan 3:16-18", and (3, 16, 16)
    // gives "Juan 3:16".
    if (verseEnd && *verseEnd != verseStart)
        text += u'-' + QString::number(*verseEnd);
    return text;
}

} // namespace marevo::bible
