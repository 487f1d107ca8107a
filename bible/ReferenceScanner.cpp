#include "ReferenceDetails.h"

// The scanner that finds references in free text, and the quick-search book matcher.

namespace marevo::bible {

namespace {

using namespace detail;

// The scanner reads the text once, as runs of one class of character, and matches candidates on the
// runs. Every character is classified once; the matcher looks at most nine runs ahead and two behind.

enum class RunKind : quint8 { End, Digits, Spaces, Letters, Colon, Hyphen, Other };

struct Run
{
    qsizetype begin, end;
    RunKind kind;
};

inline RunKind kindOf(char16_t c)
{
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
    return isSpace(c) ? RunKind::Spaces : RunKind::Other;
}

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
        Q_ASSERT(i >= m_read - Window);
        while (m_read <= i)
            m_window[m_read++ & (Window - 1)] = next();
        return m_window[i & (Window - 1)];
    }

private:
    static constexpr qsizetype Window = 16;

    Run next()
    {
        const qsizetype begin = m_pos;
        if (begin >= m_size)
            return {begin, begin, RunKind::End};
        const RunKind kind = kindOf(m_text[m_pos++]);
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
    qsizetype bookEnd, chapter, verse = -1, endVerse = -1, last;
};

bool matchCandidate(RunReader &runs, qsizetype i, CandidateRuns &c)
{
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
    if (runs.at(k + 1).kind == RunKind::Colon && runs.at(k + 2).kind == RunKind::Digits) {
        c.verse = c.last = k + 2;
        qsizetype m = k + 3;
        if (runs.at(m).kind == RunKind::Spaces)
            ++m;
        if (runs.at(m).kind == RunKind::Hyphen) {
            ++m;
            if (runs.at(m).kind == RunKind::Spaces)
                ++m;
            if (runs.at(m).kind == RunKind::Digits)
                c.endVerse = c.last = m;
        }
    }
    return true;
}

} // namespace

using namespace detail;

QList<ReferenceMatch> scanReferences(QStringView text)
{
    QList<ReferenceMatch> found;
    const char16_t *s = text.utf16();
    RunReader runs(text);
    qsizetype firstFree = 0; // the first run after the previous candidate
    for (qsizetype i = 0;; ++i) {
        const RunKind kind = runs.at(i).kind;
        if (kind == RunKind::End)
            break;
        CandidateRuns c;
        if (kind != RunKind::Letters || !matchCandidate(runs, i, c))
            continue;
        // A digit directly before the blanks before the first word belongs to the candidate.
        qsizetype start = runs.at(i).begin;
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
        if (std::optional<ParsedReference> parsed = evaluate(
                s, Span {start, runs.at(c.bookEnd).end}, span(c.chapter), span(c.verse), span(c.endVerse)))
            found.append({text.sliced(start, end - start).toString(), std::move(*parsed), start, end});
        i = c.last;
        firstFree = c.last + 1;
    }
    return found;
}

QList<BibleBook> matchBooks(QStringView query, const QList<BibleBook> &books)
{
    const QString key = normalizeBookKey(query);
    if (key.isEmpty())
        return books.mid(0, 8);
    QList<BibleBook> matches;
    for (const BibleBook &book : books) {
        // A name that starts with the key also contains it.
        const bool byName = isAscii(book.name) ? asciiLowerFind(trimSpaces(book.name), key, false)
                                               : normalizeBookKey(book.name).contains(key);
        if (byName
            || (isAscii(book.abbreviation) ? asciiLowerFind(book.abbreviation, key, true)
                                           : book.abbreviation.toLower().startsWith(key)))
            matches.append(book);
    }
    return matches;
}

} // namespace marevo::bible
