// Randomised checks of the parser and the scanner over arbitrary Unicode: invariants on every input
// (lone surrogates included), and agreement with a plain regular-expression model on valid UTF-16.
// The seed is fixed; BIBLE_FUZZ_SEED=<n> runs another one, BIBLE_FUZZ_ROUNDS=<n> runs longer.
#include "BibleReferences.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace marevo::bible;

namespace {

// The model: the grammar written as regular expressions, searched the ordinary backtracking way.
const QString kSpace = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r "
    "\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");
// The scanner's letter class; it matches kParseLetter except for U+00DC, so a word holding that
// capital can satisfy modelParse yet never lies inside a modelScan match.
const QString kScanLetter = QStringLiteral("[a-zA-Z\\x{E1}\\x{E9}\\x{ED}\\x{F3}\\x{FA}\\x{F1}\\x{FC}"
                                           "\\x{C1}\\x{C9}\\x{CD}\\x{D3}\\x{DA}\\x{D1}]");
const QString kParseLetter = QStringLiteral("[a-zA-Z\\x{E1}\\x{E9}\\x{ED}\\x{F3}\\x{FA}\\x{F1}\\x{FC}"
                                            "\\x{C1}\\x{C9}\\x{CD}\\x{D3}\\x{DA}\\x{D1}\\x{DC}]");

// Anchored whole-text grammar, where S stands for one blank and L for one letter before
// substitution. Capture 1 is the book part (an optional digit, which may touch the word, then one
// or two words), 2 is the chapter, 3 the first verse and 4 the last. For example, "1 Juan 3:16 -
// 18" gives "1 Juan", "3", "16" and "18". The static is compiled once and shared by every call.
const QRegularExpression &parsePattern()
{
    static const QRegularExpression re(
        QStringLiteral("\\A([0-9]?S*L+(?:S+L+)?)S+([0-9]+)(?::([0-9]+)(?:S*-S*([0-9]+))?)?\\z")
            .replace(u'S', kSpace)
            .replace(u'L', kParseLetter));
    return re;
}

// Unanchored and without captures, because each hit is re-read by modelParse. Unlike the parse
// grammar, a leading digit needs at least one blank, so in "1Juan 3" the digit cannot join and the
// match starts at "Juan 3".
const QRegularExpression &scanPattern()
{
    static const QRegularExpression re(
        QStringLiteral("(?:[0-9]S+)?L+(?:S+L+)?S+[0-9]+(?::[0-9]+(?:S*-S*[0-9]+)?)?")
            .replace(u'S', kSpace)
            .replace(u'L', kScanLetter));
    return re;
}

QString modelTrim(const QString &text)
{
    static const QRegularExpression edges(QStringLiteral("\\AS+|S+\\z").replace(u'S', kSpace));
    return QString(text).remove(edges);
}

// Lower-cases, decomposes to NFD, drops the combining marks U+0300 to U+036F and trims. For
// example, "JUÁN" becomes "juán", then "jua" + U+0301 + "n", then "juan".
QString modelKey(const QString &bookPart)
{
    // Book parts hold no capital sigma, so the plain lower-case mapping is the whole story here.
    QString key = bookPart.toLower().normalized(QString::NormalizationForm_D);
    key.remove(QRegularExpression(QStringLiteral("[\\x{300}-\\x{36F}]")));
    return modelTrim(key);
}

// Trims first, so blanks at either end never stop a parse.
std::optional<ParsedReference> modelParse(const QString &text)
{
    const QRegularExpressionMatch m = parsePattern().match(modelTrim(text));
    if (!m.hasMatch())
        return std::nullopt;
    // A key missing from BOOK_ALIASES yields an empty id, which refuses the whole text.
    const QString book = BOOK_ALIASES().value(modelKey(m.captured(1)));
    bool ok = false;
    // toInt fails past INT_MAX, so "2147483648" refuses. Four hundred zeros read as 0 and refuse
    // through chapter < 1.
    const int chapter = m.captured(2).toInt(&ok);
    if (book.isEmpty() || !ok || chapter < 1)
        return std::nullopt;
    int start = 1;
    // Without ":" the passage starts at verse 1 and has no end.
    if (m.hasCaptured(3)) {
        start = m.captured(3).toInt(&ok);
        if (!ok || start < 1)
            return std::nullopt;
    }
    std::optional<int> end;
    if (m.hasCaptured(4)) {
        end = m.captured(4).toInt(&ok);
        // An end equal to the start is kept as a value, not dropped.
        if (!ok || *end < start)
            return std::nullopt;
    }
    return ParsedReference {book, chapter, start, end};
}

// globalMatch resumes after each hit, so model matches never overlap. A hit that modelParse
// refuses is dropped without searching inside it: if "de Juan 3" is no alias pair, "Juan 3" within
// it is not reported. The scanner must drop such hits the same way to agree.
QList<ReferenceMatch> modelScan(const QString &text)
{
    QList<ReferenceMatch> out;
    QRegularExpressionMatchIterator it = scanPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (const auto parsed = modelParse(m.captured()))
            out.append({m.captured(), *parsed, m.capturedStart(), m.capturedEnd()});
    }
    return out;
}

// An empty key returns the first eight books. Otherwise books keep catalogue order and pass when
// their normalized name contains the key or their lower-cased, unnormalized abbreviation starts
// with it.
QList<BibleBook> modelMatchBooks(const QString &query, const QList<BibleBook> &books)
{
    const QString key = normalizeBookKey(query);
    if (key.isEmpty())
        return books.mid(0, 8);
    QList<BibleBook> out;
    for (const BibleBook &b : books) {
        const QString name = normalizeBookKey(b.name);
        if (name.startsWith(key) || b.abbreviation.toLower().startsWith(key) || name.contains(key))
            out.append(b);
    }
    return out;
}

// Inputs: book words and keys in random case and accents, digit runs (long ones and leading zeros),
// every kind of white space, the punctuation of references, combining marks, letters outside the
// grammar, surrogate pairs and (when allowed) lone surrogates.
class Generator
{
public:
    // The word pool holds every alias key, each book's name, abbreviation and id, and extras:
    // joining words plus "JÜAN" and "Jöb", whose letters sit at the edge of, or outside, the
    // letter classes.
    Generator(quint32 seed, bool loneSurrogates)
        : m_random(seed)
        , m_loneSurrogates(loneSurrogates)
    {
        for (auto it = BOOK_ALIASES().cbegin(); it != BOOK_ALIASES().cend(); ++it)
            m_words.append(it.key());
        for (const BibleBook &b : BIBLE_BOOKS())
            m_words << b.name << b.abbreviation << b.id;
        m_words << "y"
                << "de"
                << "los"
                << "Lee"
                << "ver"
                << "cap"
                << "vers"
                << "Cantares"
                << "JÜAN"
                << "Jöb";
    }

    QString text(int maxTokens)
    {
        QString s;
        // Between zero and maxTokens tokens, both ends included.
        const int tokens = bounded(maxTokens + 1);
        for (int i = 0; i < tokens; ++i)
            append(s);
        return s;
    }

    // Text shaped like a reference, [digit] [blanks] word [blanks word] blanks number [":" number
    // [blanks "-" blanks number]], each piece sometimes left out, doubled or replaced by noise.
    QString referenceLike()
    {
        QString s;
        // True with the given percent chance.
        auto maybe = [&](int percent) { return bounded(100) < percent; };
        auto blanks = [&] {
            QString b;
            do
                appendSpace(b);
            while (maybe(20));
            return b;
        };
        if (maybe(10))
            s += blanks();
        if (maybe(25))
            s += QChar(u'0' + bounded(10));
        if (maybe(30))
            s += blanks();
        s += word();
        if (maybe(25))
            s += blanks() + word();
        // One time in twenty the blank before the chapter is left out, which the grammar then
        // refuses.
        s += maybe(95) ? blanks() : QString();
        s += digits();
        if (maybe(70)) {
            s += maybe(95) ? QStringLiteral(":") : blanks();
            s += maybe(95) ? digits() : blanks();
            if (maybe(50))
                s += (maybe(50) ? blanks() : QString()) + u'-' + (maybe(50) ? blanks() : QString())
                    + digits();
        }
        if (maybe(10))
            s += blanks();
        // Noise of up to two tokens is spliced in at any position, ends included.
        if (maybe(15))
            s.insert(bounded(int(s.size()) + 1), text(2));
        return s;
    }

    // A typed fragment: a piece of a book word in random case and accents, sometimes with noise.
    QString fragment()
    {
        const QString w = word();
        const int from = bounded(int(w.size()) + 1);
        // Two times in three the piece is a prefix. Otherwise it starts at from, and when from
        // equals the length, mid returns an empty fragment.
        QString f = w.mid(bounded(3) ? 0 : from, 1 + bounded(int(w.size())));
        if (bounded(4) == 0)
            f.insert(bounded(int(f.size()) + 1), text(1));
        return f;
    }

    // Uniform in [0, n).
    int bounded(int n) { return int(m_random.bounded(quint32(n))); }

private:
    void append(QString &s)
    {
        static const QList<QChar> punctuation = {u':', u':', u'-', u'-', u',', u';', u'.', u'(', u')',
            QChar(0x2013), u'/', u'\0', u'_', u'\'', QChar(0xab)};
        static const QList<QChar> letters = {u'a', u'Z', QChar(0xe1), QChar(0xc9), QChar(0xf1), QChar(0xd1),
            QChar(0xfc), QChar(0xdc), QChar(0xf6), QChar(0xdf), QChar(0x130), QChar(0x3a3), QChar(0x212a),
            QChar(0x17f), QChar(0xff21)};
        static const QList<QChar> marks = {QChar(0x300), QChar(0x301), QChar(0x303), QChar(0x308),
            QChar(0x36f), QChar(0x370), QChar(0x1dc0), QChar(0x20dd)};
        // Of twelve outcomes, three give a word, two give digits, two give blanks, and one each
        // gives punctuation, a letter, a mark, an astral character and a raw BMP unit. The letters
        // include ones such as the Kelvin sign and long s, whose case mappings land inside ASCII.
        switch (bounded(12)) {
        case 0:
        case 1:
        case 2:
            s += word();
            break;
        case 3:
        case 4:
            s += digits();
            break;
        case 5:
        case 6:
            appendSpace(s);
            break;
        case 7:
            s += punctuation.at(bounded(int(punctuation.size())));
            break;
        case 8:
            s += letters.at(bounded(int(letters.size())));
            break;
        case 9:
            s += marks.at(bounded(int(marks.size())));
            break;
        case 10: {
            // A code point from U+10000 to U+10FFFF, appended as a surrogate pair.
            const char32_t c = char32_t(0x10000 + bounded(0x100000));
            s += QString::fromUcs4(&c, 1);
            // When allowed, one time in three a random surrogate from 0xD800 to 0xDFFF follows the
            // pair, high or low, so it may be left unpaired.
            if (m_loneSurrogates && bounded(3) == 0)
                s += QChar(char16_t(0xd800 + bounded(0x800)));
            break;
        }
        default: {
            char16_t c = char16_t(1 + bounded(0xfffe));
            // Surrogates become 'x' so the text stays valid UTF-16, which the regular-expression
            // model needs.
            if (!m_loneSurrogates && c >= 0xd800 && c < 0xe000)
                c = u'x';
            s += QChar(c);
            break;
        }
        }
    }

    void appendSpace(QString &s)
    {
        // Plain space appears three times to weight it. U+0085, U+180E and U+200B are absent from
        // kSpace, so they must not count as blanks.
        static const QList<QChar> spaces = {u' ', u' ', u' ', u'\t', u'\n', u'\r', QChar(0x0b), QChar(0x0c),
            QChar(0xa0), QChar(0x1680), QChar(0x2003), QChar(0x200a), QChar(0x2028), QChar(0x202f),
            QChar(0x3000), QChar(0xfeff), QChar(0x0085), QChar(0x180e), QChar(0x200b)};
        const QChar c = spaces.at(bounded(int(spaces.size())));
        // One time in three a plain space becomes a run of two to four.
        s += c == u' ' && bounded(3) == 0 ? QString(2 + bounded(3), c) : QString(c);
    }

    QString word()
    {
        QString w = m_words.at(bounded(int(m_words.size())));
        for (QChar &c : w) {
            // Each character has a one in eight chance of being upper-cased and a one in eight
            // chance of having a plain vowel or n swapped for its accented form.
            switch (bounded(8)) {
            case 0:
                c = c.toUpper();
                break;
            case 1: {
                static const QString plain = QStringLiteral("aeiounAEIOUN");
                static const QString accented = QString::fromUtf16(u"áéíóúñÁÉÍÓÚÑ");
                const qsizetype at = plain.indexOf(c);
                if (at >= 0)
                    c = accented.at(at);
                break;
            }
            default:
                break;
            }
        }
        return w;
    }

    QString digits()
    {
        // One time in ten, a run of 400 copies of one digit (overflow, or all zeros). One in ten,
        // 1 to 12 leading zeros before 0 to 199. One in ten, 2147483640 to 2147483655, straddling
        // INT_MAX (2147483647). Otherwise a small number.
        switch (bounded(10)) {
        case 0:
            return QString(400, QChar(u'0' + bounded(10)));
        case 1:
            return QString(1 + bounded(12), u'0') + QString::number(bounded(200));
        case 2:
            return QString::number(2147483640LL + bounded(16));
        default:
            return QString::number(bounded(bounded(2) ? 40 : 100000));
        }
    }

    QRandomGenerator m_random;
    bool m_loneSurrogates;
    QStringList m_words;
};

quint32 seed()
{
    // Unset, unparsable and 0 all fall back to the fixed seed, so 0 itself cannot be chosen.
    const quint32 fromEnvironment = qEnvironmentVariableIntValue("BIBLE_FUZZ_SEED");
    return fromEnvironment ? fromEnvironment : 20240607u;
}

int rounds(int normal)
{
    const int factor = qEnvironmentVariableIntValue("BIBLE_FUZZ_ROUNDS");
    // A factor of zero or below leaves the count unchanged.
    return factor > 0 ? normal * factor : normal;
}

// Prints the failing input in code units, so it can be turned into a table row.
QByteArray describe(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7f ? QByteArray(1, char(c.unicode()))
                                                         : "\\u" + QByteArray::number(c.unicode(), 16);
    return out;
}

// On failure, fills *why with the reason and the text in code units and returns false. It checks
// that scan hits are ordered, disjoint, inside the text, equal to their slice and re-parse to
// their stored result, and that a successful whole-text parse is in range and survives formatting.
bool checkInvariants(const QString &text, QByteArray *why)
{
    const QList<ReferenceMatch> matches = scanReferences(text);
    // Starting at 0 lets the first hit begin at the first code unit.
    qsizetype previousEnd = 0;
    for (const ReferenceMatch &m : matches) {
        const auto fail = [&](const char *what) {
            *why = QByteArray(what) + " at " + QByteArray::number(m.start) + " in \"" + describe(text) + '"';
            return false;
        };
        if (m.start < previousEnd)
            return fail("out of order or overlapping");
        if (m.end <= m.start || m.end > text.size())
            return fail("bad positions");
        if (m.end - m.start != m.match.size())
            return fail("length differs from the positions");
        if (text.mid(m.start, m.end - m.start) != m.match)
            return fail("match is not the text at its positions");
        if (parseReference(m.match) != std::optional<ParsedReference>(m.parsed))
            return fail("match does not re-parse to its result");
        previousEnd = m.end;
    }
    if (const auto parsed = parseReference(text)) {
        const BibleBook *book = findBook(parsed->bookId);
        const auto fail = [&](const char *what) {
            *why = QByteArray(what) + " in \"" + describe(text) + '"';
            return false;
        };
        if (!book)
            return fail("unknown book id");
        if (parsed->chapter < 1 || parsed->verseStart < 1
            || (parsed->verseEnd && *parsed->verseEnd < parsed->verseStart))
            return fail("numbers out of range");
        // The formatted reference reads back as the same passage.
        const std::optional<int> end
            = parsed->verseEnd == parsed->verseStart ? std::nullopt : parsed->verseEnd;
        if (parseReference(formatReference(book->name, parsed->chapter, parsed->verseStart, parsed->verseEnd))
            != std::optional<ParsedReference>(
                ParsedReference {parsed->bookId, parsed->chapter, parsed->verseStart, end}))
            return fail("formatted reference does not read back");
    }
    // Results are ignored; these calls only have to return on any input, lone surrogates included.
    normalizeBookKey(text);
    matchBooks(text, BIBLE_BOOKS());
    return true;
}

} // namespace

class TestBibleReferencesFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fails if the S and L substitutions produced an invalid pattern. The seed is printed so a
        // failing run can be repeated.
        QVERIFY(parsePattern().isValid());
        QVERIFY(scanPattern().isValid());
        qInfo("seed %u", seed());
    }

    // Lone surrogates are on here, so only invariants are checked and the model is not consulted.
    // Odd rounds are reference-like, and one round in ten uses up to 200 tokens.
    void invariantsOnArbitraryUnicode()
    {
        Generator generator(seed(), true);
        QByteArray why;
        for (int i = 0, n = rounds(30000); i < n; ++i) {
            const QString text = i % 2 ? generator.referenceLike() : generator.text(i % 10 == 0 ? 200 : 16);
            QVERIFY2(checkInvariants(text, &why), why.constData());
        }
    }

    void agreesWithTheModel()
    {
        // A separate stream without lone surrogates; results must equal the model exactly,
        // positions included.
        Generator generator(seed() + 1, false);
        int parses = 0, matchCount = 0;
        for (int i = 0, n = rounds(30000); i < n; ++i) {
            const QString text = i % 2 ? generator.referenceLike() : generator.text(i % 10 == 0 ? 200 : 16);
            const auto parsed = parseReference(text);
            parses += parsed.has_value();
            const auto expected = modelParse(text);
            QVERIFY2(parsed == expected, describe(text).constData());
            const QList<ReferenceMatch> matches = scanReferences(text);
            const QList<ReferenceMatch> expectedMatches = modelScan(text);
            QVERIFY2(matches == expectedMatches, describe(text).constData());
            matchCount += int(matches.size());
        }
        // The generator must reach the interesting cases, not only refusals.
        qInfo("%d texts parsed, %d references found", parses, matchCount);
        // These floors stop the test from passing on a generator that only yields refusals.
        QVERIFY(parses > 1000);
        QVERIFY(matchCount > 1000);
    }

    void bookSuggestionsAgreeWithTheModel()
    {
        // Accented names gain a leading blank, up to 12 characters of noise, the upper-cased name
        // and a trailing tab. Abbreviations become random upper-case fragments.
        Generator generator(seed() + 3, true);
        // The catalogue, and books whose names and abbreviations carry accents, blanks and capitals.
        QList<BibleBook> accented = BIBLE_BOOKS();
        for (BibleBook &b : accented) {
            b.name = QStringLiteral(" ") + generator.referenceLike().left(12) + b.name.toUpper() + u'\t';
            b.abbreviation = generator.fragment().toUpper();
        }
        int hits = 0;
        for (int i = 0, n = rounds(5000); i < n; ++i) {
            const QString query = generator.fragment();
            // The cast gives both elements one pointer type for the braced list.
            for (const QList<BibleBook> *books :
                {&BIBLE_BOOKS(), static_cast<const QList<BibleBook> *>(&accented)}) {
                const QList<BibleBook> got = matchBooks(query, *books);
                QVERIFY2(got == modelMatchBooks(query, *books), describe(query).constData());
                hits += int(got.size());
            }
        }
        // Hits are counted over both catalogues.
        QVERIFY(hits > 2500);
    }

    void referencesFoundInLongText()
    {
        // Many references and near misses in one long text: the same result as the model.
        Generator generator(seed() + 2, false);
        // Verse starts can be 0 and ends can fall below starts, so many of the formatted
        // references are near misses, and the parentheses test boundaries.
        QString text;
        for (int i = 0; i < 2000; ++i) {
            text += generator.text(20);
            const BibleBook &book = BIBLE_BOOKS().at(generator.bounded(int(BIBLE_BOOKS().size())));
            text += QStringLiteral(" (%1) ").arg(formatReference(
                book.name, 1 + generator.bounded(150), generator.bounded(40), 1 + generator.bounded(60)));
        }
        const QList<ReferenceMatch> matches = scanReferences(text);
        QCOMPARE(matches, modelScan(text));
        QVERIFY(matches.size() > 1000);
    }
};

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(TestBibleReferencesFuzz)
#include "tst_bible_references_fuzz.moc"
