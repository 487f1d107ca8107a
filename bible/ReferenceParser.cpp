/*
 * Turns a typed reference into a ParsedReference and formats one back into text. parseReference
 * trims the input and cuts it, by grammar alone, into spans for book, chapter, verse and end
 * verse. It then hands the spans to evaluate, which the scanner also calls. evaluate resolves the
 * book through lookupBookPart and the catalogue and checks the numbers. formatReference builds the
 * display text from a label and numbers.
 */
#include "ReferenceDetails.h"

// The reference parser, the checks it shares with the scanner, and the reference text format.

namespace marevo::bible {

namespace detail {

std::optional<int> readNumber(const char16_t *text, qsizetype begin, qsizetype end)
{
    // Leading zeros are dropped first, so a run such as 0000000016 still passes the ten-digit cap
    // below. An empty or all-zero run reads as 0, which evaluate rejects for chapter and start
    // verse.
    while (begin < end && text[begin] == u'0')
        ++begin;
    // Ten digits can still exceed INT_MAX (9999999999), so the sum is built in qint64 and checked
    // afterwards.
    if (end - begin > 10)
        return std::nullopt;
    qint64 value = 0;
    for (; begin < end; ++begin)
        value = value * 10 + (text[begin] - u'0');
    if (value > INT_MAX)
        return std::nullopt;
    return int(value);
}

std::optional<ParsedReference> evaluate(
    const char16_t *text, Span book, Span chapter, Span verse, Span endVerse)
{
    const int index = lookupBookPart(text, book.begin, book.end);
    if (index < 0)
        return std::nullopt;
    const std::optional<int> chapterNumber = readNumber(text, chapter.begin, chapter.end);
    if (!chapterNumber || *chapterNumber < 1)
        return std::nullopt;
    // No verse means the reference starts at verse 1. An end verse before the start is refused:
    // 3:16-14 fails and 3:16-16 passes.
    const std::optional<int> start = verse.isEmpty() ? 1 : readNumber(text, verse.begin, verse.end);
    if (!start || *start < 1)
        return std::nullopt;
    std::optional<int> end;
    if (!endVerse.isEmpty()) {
        end = readNumber(text, endVerse.begin, endVerse.end);
        if (!end || *end < *start)
            return std::nullopt;
    }
    // The id comes from the catalogue entry, not the typed text, so every accepted key of a book
    // yields the same id.
    return ParsedReference {catalogue().books.at(index).id, *chapterNumber, *start, end};
}

} // namespace detail

using namespace detail;

std::optional<ParsedReference> parseReference(QStringView input)
{
    const QStringView text = trimSpaces(input);
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype p = 0;
    // Moves p over the characters accept takes and returns the span passed, which is empty when
    // none match; every later step depends on p having moved.
    auto skip = [&](auto accept) {
        const qsizetype from = p;
        while (p < n && accept(s[p]))
            ++p;
        return Span {from, p};
    };

    // Book part: [digit] [blanks] letters [blanks letters]
    if (p < n && isDigit(s[p]))
        ++p;
    // Blanks may separate an optional leading digit from the first word, as in "1 Juan".
    skip(isSpace);
    if (skip(isParseLetter).isEmpty())
        return std::nullopt;
    // Starts at 0 so the optional digit belongs to the book; for now it ends after the first word.
    Span book {0, p};
    // A blank must follow the first word, whether a second word or the chapter comes next.
    if (skip(isSpace).isEmpty())
        return std::nullopt;
    // A second word extends the book and needs its own blanks before the chapter; a third word
    // then fails the chapter check.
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
    // Text after the chapter must start with a colon; "Juan 3" alone stands for the whole chapter.
    if (p < n) {
        if (s[p] != u':')
            return std::nullopt;
        ++p;
        verse = skip(isDigit);
        if (verse.isEmpty())
            return std::nullopt;
        // Anything after the verse must be a hyphen with optional blanks around it and an end
        // verse reaching exactly to the end; trailing text fails.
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

QString formatReference(const QString &bookLabel, int chapter, int verseStart, std::optional<int> verseEnd)
{
    QString text = bookLabel + u' ' + QString::number(chapter);
    // A verse below 1 means the whole chapter, giving "Juan 3".
    if (verseStart < 1)
        return text;
    text += u':' + QString::number(verseStart);
    // A range ending where it starts prints as one verse: 16 to 16 gives "Juan 3:16".
    if (verseEnd && *verseEnd != verseStart)
        text += u'-' + QString::number(*verseEnd);
    return text;
}

} // namespace marevo::bible
