// References typed by users and found in free text: the parser, the scanner and the book matcher.
#include "BibleReferences.h"
#include "FuzzCheck.h"

#include <QString>
#include <cstdint>

using namespace marevo::bible;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto parsed = parseReference(text)) {
        const BibleBook *book = findBook(parsed->bookId);
        FUZZ_CHECK(book);
        FUZZ_CHECK(parsed->chapter >= 1 && parsed->verseStart >= 1);
        FUZZ_CHECK(!parsed->verseEnd || *parsed->verseEnd >= parsed->verseStart);
        // Its written form reads back as the same reference (a range ending where it starts is
        // written as one verse).
        const QString written
            = formatReference(book->name, parsed->chapter, parsed->verseStart, parsed->verseEnd);
        const auto again = parseReference(written);
        FUZZ_CHECK(again);
        FUZZ_CHECK(again->bookId == parsed->bookId && again->chapter == parsed->chapter
            && again->verseStart == parsed->verseStart);
        FUZZ_CHECK(again->verseEnd == parsed->verseEnd
            || (!again->verseEnd && parsed->verseEnd && *parsed->verseEnd == parsed->verseStart));
    }

    qsizetype previousEnd = 0;
    for (const ReferenceMatch &m : scanReferences(text)) {
        // Inside the text, in order, not overlapping, and each parses alone to what was found.
        FUZZ_CHECK(m.start >= previousEnd && m.end > m.start && m.end <= text.size());
        FUZZ_CHECK(m.match == text.mid(m.start, m.end - m.start));
        const auto alone = parseReference(m.match);
        FUZZ_CHECK(alone && *alone == m.parsed);
        previousEnd = m.end;
    }

    const QList<BibleBook> &books = BIBLE_BOOKS();
    const QList<BibleBook> suggestions = matchBooks(text, books);
    FUZZ_CHECK(suggestions.size() <= books.size());
    for (const BibleBook &b : suggestions)
        FUZZ_CHECK(findBook(b.id));
    (void)normalizeBookKey(text);
    return 0;
}
