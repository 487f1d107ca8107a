#pragma once

// Internal to the reference library: what its catalogue, key normalisation, parser and scanner
// share. Other modules include BibleReferences.h only.

#include "BibleReferences.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace marevo::bible::detail {

// A QString over the static text: no allocation, and copies never touch a reference count.
inline QString staticString(std::u16string_view text)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// ---------------------------------------------------------------------------------------------------
// Character classes. Latin-1 by table; above it only white space is of interest.

enum CharFlag : quint8 {
    Digit = 1,
    Space = 2,
    ScanLetter = 4, // a-z, A-Z, áéíóúñü, ÁÉÍÓÚÑ
    ParseLetter = 8, // the same and Ü
};

inline constexpr std::u16string_view kAccented
    = u"\u00e1\u00e9\u00ed\u00f3\u00fa\u00f1\u00fc\u00c1\u00c9\u00cd\u00d3\u00da\u00d1";

inline constexpr std::array<quint8, 256> kLatin1Flags = [] {
    std::array<quint8, 256> t {};
    for (char16_t c = u'0'; c <= u'9'; ++c)
        t[c] = Digit;
    for (char16_t c : {u'\t', u'\n', u'\v', u'\f', u'\r', u' ', u'\u00a0'})
        t[c] = Space;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        t[c] = t[c - 32] = ScanLetter | ParseLetter;
    for (char16_t c : kAccented)
        t[c] = ScanLetter | ParseLetter;
    t[u'\u00dc'] = ParseLetter;
    return t;
}();

// What a character of a book part turns into under normalizeBookKey, when that is one character that an
// accepted key can hold (a-z, 0-9, the blank); 0 for every other character.
inline constexpr std::array<char, 256> kKeyFold = [] {
    std::array<char, 256> t {};
    for (char c = '0'; c <= '9'; ++c)
        t[quint8(c)] = c;
    for (char c = 'a'; c <= 'z'; ++c)
        t[quint8(c)] = t[quint8(c - 32)] = c;
    t[' '] = ' ';
    constexpr std::u16string_view from
        = u"\u00e1\u00e9\u00ed\u00f3\u00fa\u00f1\u00fc\u00c1\u00c9\u00cd\u00d3\u00da\u00d1\u00dc";
    constexpr std::string_view to = "aeiounuaeiounu";
    for (std::size_t i = 0; i < from.size(); ++i)
        t[from[i]] = to[i];
    return t;
}();

inline bool isSpace(char16_t c)
{
    if (c < 0x100)
        return kLatin1Flags[c] & Space;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f
        || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isParseLetter(char16_t c)
{
    return c < 0x100 && (kLatin1Flags[c] & ParseLetter);
}

// ---------------------------------------------------------------------------------------------------
// Fixed hash tables over short ASCII keys (at most 16 bytes, packed into two words): the alias and id
// look-ups of the hot paths, without building a QString.

class KeyTable
{
public:
    static constexpr int MaxKey = 16;

    void insert(const char *key, int length, int value)
    {
        Q_ASSERT(length > 0 && length <= MaxKey);
        Slot probe = pack(key, length);
        probe.value = qint16(value);
        for (quint32 i = hash(probe);; i = (i + 1) & Mask) {
            if (m_slots[i].value < 0) {
                m_slots[i] = probe;
                return;
            }
        }
    }

    int find(const char *key, int length) const
    {
        if (length <= 0 || length > MaxKey)
            return -1;
        const Slot probe = pack(key, length);
        for (quint32 i = hash(probe);; i = (i + 1) & Mask) {
            const Slot &s = m_slots[i];
            if (s.value < 0)
                return -1;
            if (s.lo == probe.lo && s.hi == probe.hi && s.length == probe.length)
                return s.value;
        }
    }

private:
    static constexpr quint32 Size = 512; // power of two, under half full
    static constexpr quint32 Mask = Size - 1;
    struct Slot
    {
        quint64 lo = 0, hi = 0;
        qint16 length = 0;
        qint16 value = -1;
    };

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

    static quint32 hash(const Slot &s)
    {
        quint64 h = (s.lo * 0x9e3779b97f4a7c15ull) ^ (s.hi * 0xc2b2ae3d27d4eb4full) ^ quint64(s.length);
        h ^= h >> 31;
        h *= 0xbf58476d1ce4e5b9ull;
        return quint32(h >> 40) & Mask;
    }

    std::array<Slot, Size> m_slots {};
};

struct Catalogue
{
    QList<BibleBook> books;
    QHash<QString, QString> aliases;
    QList<BookCategory> categories;
    KeyTable idTable; // id -> index in books
    KeyTable keyTable; // accepted key -> index in books

    Catalogue();

    static std::array<char, KeyTable::MaxKey> ascii(std::u16string_view text)
    {
        std::array<char, KeyTable::MaxKey> bytes {};
        for (std::size_t i = 0; i < text.size() && i < bytes.size(); ++i)
            bytes[i] = char(text[i]);
        return bytes;
    }
};

const Catalogue &catalogue();

// The book whose accepted key is the normalised form of text[begin, end), a book part made of digits,
// white space and grammar letters only; -1 when there is none.
int lookupBookPart(const char16_t *text, qsizetype begin, qsizetype end);

// A run of ASCII digits as an int (leading zeros allowed); nothing when the value does not fit.
std::optional<int> readNumber(const char16_t *text, qsizetype begin, qsizetype end);

struct Span
{
    qsizetype begin = 0, end = 0;
    bool isEmpty() const { return begin == end; }
};

// The checks that follow the grammar, shared by the parser and the scanner.
std::optional<ParsedReference> evaluate(
    const char16_t *text, Span book, Span chapter, Span verse, Span endVerse);

// Key normalisation pieces the matcher also uses on its fast path.
QString toLowerCase(QStringView text);
QStringView trimSpaces(QStringView text);
bool isAscii(QStringView text);
bool asciiLowerFind(QStringView text, QStringView key, bool atStart);

} // namespace marevo::bible::detail
