// Catalogue, alias table, parser, scanner, book matcher and reference format: table-driven cases.
#include "BibleReferences.h"

#include <QtTest>

using namespace marevo::bible;
using std::nullopt;
using std::optional;

namespace marevo::bible {
// Readable values in failure messages (found by QTest through argument-dependent lookup).
char *toString(const ParsedReference &p)
{
    // Formats the book id, chapter and first verse, then appends "-end" only when verseEnd is set.
    // For example, ref("juan", 3, 16, 18) prints as "juan 3:16-18". QTest frees the returned
    // buffer with delete[], which is why qstrdup is used.
    QString text = QStringLiteral("%1 %2:%3").arg(p.bookId).arg(p.chapter).arg(p.verseStart);
    if (p.verseEnd)
        text += QStringLiteral("-%1").arg(*p.verseEnd);
    return qstrdup(text.toUtf8().constData());
}
char *toString(const ReferenceMatch &m)
{
    // Reuses the ParsedReference formatter. Its qstrdup buffer is owned here and released after
    // being copied into the text. The range is printed half-open: found("Juan 3:16", 0, ...) shows
    // "\"Juan 3:16\" [0, 9) juan 3:16".
    char *parsed = toString(m.parsed);
    const QByteArray text
        = QStringLiteral("\"%1\" [%2, %3) ").arg(m.match).arg(m.start).arg(m.end).toUtf8() + parsed;
    delete[] parsed;
    return qstrdup(text.constData());
}
} // namespace marevo::bible

using OptionalReference = optional<ParsedReference>;
using Matches = QList<ReferenceMatch>;
// QTest data columns and QFETCH need these optional types registered as metatypes.
Q_DECLARE_METATYPE(OptionalReference)
Q_DECLARE_METATYPE(optional<int>)

namespace {

// One row of reference data for a book: the catalogue display fields plus the already-normalised
// alias keys that must map to this id.
struct ExpectedBook
{
    const char *id, *name, *abbreviation;
    int chapters;
    const char *testament, *category;
    QStringList keys;
};

// The catalogue as published: canonical order, display data and the accepted (normalised) keys.
const QList<ExpectedBook> &expectedBooks()
{
    // Order is significant. catalogue() compares the real list index by index, so moving an entry
    // breaks it. aliasTable() inserts every key and fails if any key appears under two books.
    static const QList<ExpectedBook> books = {
        {"genesis", "Genesis", "Gn", 50, "old", "pentateuch", {"genesis", "gen", "gn"}},
        {"exodo", "Exodo", "Ex", 40, "old", "pentateuch", {"exodo", "ex"}},
        {"levitico", "Levitico", "Lv", 27, "old", "pentateuch", {"levitico", "lev", "lv"}},
        {"numeros", "Numeros", "Nm", 36, "old", "pentateuch", {"numeros", "num", "nm"}},
        {"deuteronomio", "Deuteronomio", "Dt", 34, "old", "pentateuch", {"deuteronomio", "deut", "dt"}},
        {"josue", "Josue", "Jos", 24, "old", "historical", {"josue", "jos"}},
        {"jueces", "Jueces", "Jue", 21, "old", "historical", {"jueces", "jue", "jc"}},
        {"rut", "Rut", "Rt", 4, "old", "historical", {"rut", "rt"}},
        {"1-samuel", "1 Samuel", "1Sm", 31, "old", "historical",
            {"1 samuel", "1samuel", "1 sam", "1sam", "1 s"}},
        {"2-samuel", "2 Samuel", "2Sm", 24, "old", "historical",
            {"2 samuel", "2samuel", "2 sam", "2sam", "2 s"}},
        {"1-reyes", "1 Reyes", "1Rs", 22, "old", "historical", {"1 reyes", "1reyes", "1 re", "1re"}},
        {"2-reyes", "2 Reyes", "2Rs", 25, "old", "historical", {"2 reyes", "2reyes", "2 re", "2re"}},
        {"1-cronicas", "1 Cronicas", "1Cr", 29, "old", "historical",
            {"1 cronicas", "1cronicas", "1 cr", "1cr"}},
        {"2-cronicas", "2 Cronicas", "2Cr", 36, "old", "historical",
            {"2 cronicas", "2cronicas", "2 cr", "2cr"}},
        {"esdras", "Esdras", "Esd", 10, "old", "historical", {"esdras", "esd"}},
        {"nehemias", "Nehemias", "Neh", 13, "old", "historical", {"nehemias", "neh"}},
        {"ester", "Ester", "Est", 10, "old", "historical", {"ester", "est"}},
        {"job", "Job", "Job", 42, "old", "poetic", {"job"}},
        {"salmos", "Salmos", "Sal", 150, "old", "poetic", {"salmos", "salmo", "sal"}},
        {"proverbios", "Proverbios", "Pr", 31, "old", "poetic", {"proverbios", "prov", "pr"}},
        {"eclesiastes", "Eclesiastes", "Ecl", 12, "old", "poetic", {"eclesiastes", "ecl", "ec"}},
        {"cantares", "Cantares", "Cnt", 8, "old", "poetic", {"cantares", "cnt", "cantar"}},
        {"isaias", "Isaias", "Is", 66, "old", "majorProphets", {"isaias", "is"}},
        {"jeremias", "Jeremias", "Jr", 52, "old", "majorProphets", {"jeremias", "jer"}},
        {"lamentaciones", "Lamentaciones", "Lm", 5, "old", "majorProphets", {"lamentaciones", "lam"}},
        {"ezequiel", "Ezequiel", "Ez", 48, "old", "majorProphets", {"ezequiel", "ez"}},
        {"daniel", "Daniel", "Dn", 12, "old", "majorProphets", {"daniel", "dn", "dan"}},
        {"oseas", "Oseas", "Os", 14, "old", "minorProphets", {"oseas", "os"}},
        {"joel", "Joel", "Jl", 3, "old", "minorProphets", {"joel", "jl"}},
        {"amos", "Amos", "Am", 9, "old", "minorProphets", {"amos", "am"}},
        {"abdias", "Abdias", "Abd", 1, "old", "minorProphets", {"abdias", "abd"}},
        {"jonas", "Jonas", "Jon", 4, "old", "minorProphets", {"jonas", "jon"}},
        {"miqueas", "Miqueas", "Mi", 7, "old", "minorProphets", {"miqueas", "miq", "mi"}},
        {"nahum", "Nahum", "Nah", 3, "old", "minorProphets", {"nahum", "nah"}},
        {"habacuc", "Habacuc", "Hab", 3, "old", "minorProphets", {"habacuc", "hab"}},
        {"sofonias", "Sofonias", "Sof", 3, "old", "minorProphets", {"sofonias", "sof"}},
        {"hageo", "Hageo", "Hag", 2, "old", "minorProphets", {"hageo", "hag"}},
        {"zacarias", "Zacarias", "Zac", 14, "old", "minorProphets", {"zacarias", "zac"}},
        {"malaquias", "Malaquias", "Mal", 4, "old", "minorProphets", {"malaquias", "mal"}},
        {"mateo", "Mateo", "Mt", 28, "new", "gospels", {"mateo", "mt", "mat"}},
        {"marcos", "Marcos", "Mc", 16, "new", "gospels", {"marcos", "mc", "mr"}},
        {"lucas", "Lucas", "Lc", 24, "new", "gospels", {"lucas", "lc", "luc"}},
        {"juan", "Juan", "Jn", 21, "new", "gospels", {"juan", "jn"}},
        {"hechos", "Hechos", "Hch", 28, "new", "acts", {"hechos", "hch", "hec"}},
        {"romanos", "Romanos", "Ro", 16, "new", "paulineEpistles", {"romanos", "ro", "rom"}},
        {"1-corintios", "1 Corintios", "1Co", 16, "new", "paulineEpistles",
            {"1 corintios", "1corintios", "1 co", "1co", "1 cor"}},
        {"2-corintios", "2 Corintios", "2Co", 13, "new", "paulineEpistles",
            {"2 corintios", "2corintios", "2 co", "2co", "2 cor"}},
        {"galatas", "Galatas", "Ga", 6, "new", "paulineEpistles", {"galatas", "gal", "ga"}},
        {"efesios", "Efesios", "Ef", 6, "new", "paulineEpistles", {"efesios", "ef"}},
        {"filipenses", "Filipenses", "Flp", 4, "new", "paulineEpistles", {"filipenses", "fil", "flp"}},
        {"colosenses", "Colosenses", "Col", 4, "new", "paulineEpistles", {"colosenses", "col"}},
        {"1-tesalonicenses", "1 Tesalonicenses", "1Ts", 5, "new", "paulineEpistles",
            {"1 tesalonicenses", "1tesalonicenses", "1 ts", "1ts"}},
        {"2-tesalonicenses", "2 Tesalonicenses", "2Ts", 3, "new", "paulineEpistles",
            {"2 tesalonicenses", "2tesalonicenses", "2 ts", "2ts"}},
        {"1-timoteo", "1 Timoteo", "1Tm", 6, "new", "paulineEpistles",
            {"1 timoteo", "1timoteo", "1 ti", "1ti", "1 tim"}},
        {"2-timoteo", "2 Timoteo", "2Tm", 4, "new", "paulineEpistles",
            {"2 timoteo", "2timoteo", "2 ti", "2ti", "2 tim"}},
        {"tito", "Tito", "Tit", 3, "new", "paulineEpistles", {"tito", "tit"}},
        {"filemon", "Filemon", "Flm", 1, "new", "paulineEpistles", {"filemon", "flm"}},
        {"hebreos", "Hebreos", "Hb", 13, "new", "generalEpistles", {"hebreos", "heb", "he"}},
        {"santiago", "Santiago", "Stg", 5, "new", "generalEpistles", {"santiago", "stg"}},
        {"1-pedro", "1 Pedro", "1Pe", 5, "new", "generalEpistles", {"1 pedro", "1pedro", "1 p", "1p"}},
        {"2-pedro", "2 Pedro", "2Pe", 3, "new", "generalEpistles", {"2 pedro", "2pedro", "2 p", "2p"}},
        {"1-juan", "1 Juan", "1Jn", 5, "new", "generalEpistles", {"1 juan", "1juan", "1 jn", "1jn"}},
        {"2-juan", "2 Juan", "2Jn", 1, "new", "generalEpistles", {"2 juan", "2juan", "2 jn", "2jn"}},
        {"3-juan", "3 Juan", "3Jn", 1, "new", "generalEpistles", {"3 juan", "3juan", "3 jn", "3jn"}},
        {"judas", "Judas", "Jud", 1, "new", "generalEpistles", {"judas", "jud"}},
        {"apocalipsis", "Apocalipsis", "Ap", 22, "new", "apocalyptic", {"apocalipsis", "ap", "apoc"}},
    };
    return books;
}

// Shorthand for an expected ParsedReference. A reference without a verse is expected with
// verseStart 1, as in "1 Juan 4" giving 1-juan 4:1.
ParsedReference ref(const char *book, int chapter, int verseStart, optional<int> verseEnd = nullopt)
{
    return {QString::fromLatin1(book), chapter, verseStart, verseEnd};
}

// Derives end as start plus the match length in UTF-16 units, giving a half-open range. For
// example, found("Romanos 8:28", 1, ...) spans [1, 13).
ReferenceMatch found(const QString &match, qsizetype start, ParsedReference parsed)
{
    return {match, parsed, start, start + match.size()};
}

// Reduces books to their ids in order, so comparisons check both which books matched and their
// order.
QStringList ids(const QList<BibleBook> &books)
{
    QStringList out;
    for (const BibleBook &b : books)
        out.append(b.id);
    return out;
}

} // namespace

// Each X_data/X pair is a data-driven QTest case: X_data declares columns and rows, and X runs
// once per row, reading values with QFETCH.
class TestBibleReferences : public QObject
{
    Q_OBJECT

private slots:
    void catalogue()
    {
        // Kept as a reference so that the final address comparison can prove BIBLE_BOOKS() returns
        // the same list each time.
        const QList<BibleBook> &books = BIBLE_BOOKS();
        QCOMPARE(books.size(), 66);
        int chapters = 0, oldBooks = 0, newBooks = 0;
        for (qsizetype i = 0; i < books.size(); ++i) {
            const ExpectedBook &e = expectedBooks().at(i);
            // BibleBook takes category before testament, the reverse of ExpectedBook's field
            // order, so the two are swapped here.
            const BibleBook expected {e.id, e.name, e.abbreviation, e.category, e.testament, e.chapters};
            QCOMPARE(books.at(i), expected);
            chapters += books.at(i).chapters;
            (books.at(i).testament == u"old" ? oldBooks : newBooks) += 1;
            QVERIFY(books.at(i).chapters >= 1);
        }
        // 1189 is the sum of the chapter counts of the 66 rows. Books are counted as old only when
        // testament is exactly "old"; every other value counts as new.
        QCOMPARE(chapters, 1189);
        QCOMPARE(oldBooks, 39);
        QCOMPARE(newBooks, 27);
        // The first 39 are the old testament.
        QCOMPARE(books.at(38).id, u"malaquias");
        QCOMPARE(books.at(39).id, u"mateo");
        // Built once: the same list on every call.
        QCOMPARE(&BIBLE_BOOKS(), &books);
    }

    void categories()
    {
        // Comparing the whole list checks key, label and order. The set built next checks that
        // every book names one of these keys, printing the book id on failure.
        const QList<BookCategory> expected = {
            {"pentateuch", "Pentateuco"},
            {"historical", "Historicos"},
            {"poetic", "Poeticos"},
            {"majorProphets", "Profetas mayores"},
            {"minorProphets", "Profetas menores"},
            {"gospels", "Evangelios"},
            {"acts", "Hechos"},
            {"paulineEpistles", "Epistolas paulinas"},
            {"generalEpistles", "Epistolas generales"},
            {"apocalyptic", "Apocaliptico"},
        };
        QCOMPARE(BOOK_CATEGORIES(), expected);
        QSet<QString> keys;
        for (const BookCategory &c : expected)
            keys.insert(c.key);
        for (const BibleBook &b : BIBLE_BOOKS())
            QVERIFY2(keys.contains(b.category), qPrintable(b.id));
    }

    void aliasTable()
    {
        // A hash holds one target per key, so a key listed under two books would be lost silently.
        // The QVERIFY2 catches that and prints the key.
        QHash<QString, QString> expected;
        for (const ExpectedBook &b : expectedBooks()) {
            for (const QString &key : b.keys) {
                QVERIFY2(!expected.contains(key), qPrintable(key));
                expected.insert(key, QString::fromLatin1(b.id));
            }
        }
        // 191 is the total number of keys across expectedBooks. Adding or removing a key there
        // means changing both counts.
        QCOMPARE(expected.size(), 191);
        QCOMPARE(BOOK_ALIASES().size(), 191);
        QCOMPARE(BOOK_ALIASES(), expected);

        for (auto it = BOOK_ALIASES().cbegin(); it != BOOK_ALIASES().cend(); ++it) {
            const QString &key = it.key();
            // Stored keys must already be in normalised form, and must contain no hyphen (so ids
            // like "1-juan" are not keys) and no double blank.
            QCOMPARE(normalizeBookKey(key), key);
            QVERIFY2(!key.contains(u"  ") && !key.contains(u'-'), qPrintable(key));
            // Numbered books: each key with and without the blank after the digit, except the short
            // forms the table gives with the blank only.
            static const QStringList blankOnly = {"1 s", "2 s", "1 cor", "2 cor", "1 tim", "2 tim"};
            // Builds the spacing twin of a numbered key: "1 juan" becomes "1juan", and "1juan"
            // becomes "1 juan". Both must map to the same id. The listed short forms are skipped
            // because only their blank form is a key; "2S 7:12" is rejected in parsing_data.
            if (key.at(0).isDigit() && !blankOnly.contains(key)) {
                QString twin = key;
                if (key.at(1) == u' ')
                    twin.remove(1, 1);
                else
                    twin.insert(1, u' ');
                QCOMPARE(BOOK_ALIASES().value(twin), it.value());
            }
            // Every key parses as a book.
            QCOMPARE(parseReference(key + QStringLiteral(" 1")),
                OptionalReference(ParsedReference {it.value(), 1, 1, nullopt}));
        }
        // Every display name, once normalised, must be a key for its own id. For example, "1 Juan"
        // normalises to "1 juan", which maps to "1-juan".
        for (const BibleBook &b : BIBLE_BOOKS())
            QCOMPARE(BOOK_ALIASES().value(normalizeBookKey(b.name)), b.id);
        // Display forms that are not accepted keys.
        for (const char *abbreviation :
            {"1Sm", "2Sm", "1Rs", "2Rs", "Jr", "Lm", "1Tm", "2Tm", "Hb", "1Pe", "2Pe"})
            QVERIFY2(
                !BOOK_ALIASES().contains(normalizeBookKey(QString::fromLatin1(abbreviation))), abbreviation);
    }

    void lookupById_data()
    {
        // An empty expected value means findBook must return null. The rows show that only exact
        // ids match: capitals, display names, aliases, a trailing blank, an accent or an extra
        // character all fail.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("salmos") << "salmos"
                                << "salmos";
        QTest::newRow("1-juan") << "1-juan"
                                << "1-juan";
        QTest::newRow("longest id") << "1-tesalonicenses"
                                    << "1-tesalonicenses";
        QTest::newRow("capitalised") << "Salmos"
                                     << "";
        QTest::newRow("name, not id") << "1 Juan"
                                      << "";
        QTest::newRow("alias, not id") << "sal"
                                       << "";
        QTest::newRow("trailing blank") << "juan "
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("too long") << "1-tesalonicensesx"
                                  << "";
        QTest::newRow("accented") << u"génesis"_qs << "";
        // The explicit length 5 keeps the NUL as a fifth character, so the string is not equal to
        // "juan".
        QTest::newRow("nul inside") << QString::fromUtf16(u"juan\0", 5) << "";
    }
    void lookupById()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        const BibleBook *book = findBook(id);
        if (expected.isEmpty()) {
            QCOMPARE(book, nullptr);
            return;
        }
        QVERIFY(book);
        QCOMPARE(book->id, expected);
        // The pointer must address an element inside the catalogue's own storage, not a copy.
        QVERIFY(book >= BIBLE_BOOKS().constData() && book < BIBLE_BOOKS().constData() + BIBLE_BOOKS().size());
    }
    void findBookEveryId()
    {
        // Checks identity: for every id, findBook returns the address of that exact catalogue
        // element.
        for (const BibleBook &b : BIBLE_BOOKS())
            QCOMPARE(findBook(b.id), &b);
        QCOMPARE(findBook(u"salmos")->chapters, 150);
    }

    void normalizedKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Normalisation lowers case, removes accents and trims the ends. Blanks and tabs inside
        // the text are kept as they are.
        QTest::newRow("accent and case") << u"Génesis"_qs << "genesis";
        QTest::newRow("upper") << "SALMO"
                               << "salmo";
        QTest::newRow("trimmed") << "  1 Juan\t"
                                 << "1 juan";
        QTest::newRow("inner blanks kept") << "1  Juan"
                                           << "1  juan";
        QTest::newRow("inner tab kept") << "1\tJuan"
                                        << "1\tjuan";
        QTest::newRow("decomposed input") << u"Ge\u0301nesis"_qs << "genesis";
        QTest::newRow("tilde and diaeresis") << u"ÑÜñü"_qs << "nunu";
        // Only combining marks from U+0300 to U+036F are dropped. In the next row, U+0370 is
        // lowered to U+0371 rather than removed, and U+1DC0 stays.
        QTest::newRow("every mark in range") << u"a\u0300\u0345\u036f"_qs << "a";
        QTest::newRow("mark outside range kept") << u"a\u0370\u1dc0"_qs << u"a\u0371\u1dc0"_qs;
        // Characters without a decomposition, such as ø, keep their form, while à, â, ç and Å lose
        // their marks.
        QTest::newRow("other accents") << u"àâçøÅ"_qs << u"aacøa"_qs;
        // The Unicode lowercase of İ is "i" followed by U+0307. That mark lies in the dropped
        // range, which leaves "i".
        QTest::newRow("dotted capital I") << u"İ"_qs << "i";
        // ß is already lowercase and has no mark, so it is unchanged.
        QTest::newRow("sharp s unchanged") << u"ß"_qs << u"ß"_qs;
        // Σ becomes final ς when a cased letter comes before it and none follows, as at the end of
        // ΟΔΟΣ. Elsewhere it becomes σ.
        QTest::newRow("final sigma") << u"ΟΔΟΣ"_qs << u"οδος"_qs;
        QTest::newRow("sigma inside a word") << u"ΣΑΣ ΣΑ"_qs << u"σας σα"_qs;
        // Ⓐ is cased, so the Σ after it counts as word-final.
        QTest::newRow("sigma after a cased symbol") << u"\u24b6\u03a3"_qs << u"\u24d0\u03c2"_qs;
        // An apostrophe does not end the word, so the Σ followed by "'Α" stays σ. In the next row,
        // "Α'" before Σ still supplies the cased letter, giving ς.
        QTest::newRow("sigma before an apostrophe and a letter") << u"ΑΣ'Α"_qs << u"ασ'α"_qs;
        QTest::newRow("sigma after an apostrophe") << u"Α'Σ."_qs << u"α'ς."_qs;
        QTest::newRow("lone sigma") << u"Σ"_qs << u"σ"_qs;
        // The acute accent is skipped when deciding sigma's form and then removed, giving ας.
        QTest::newRow("sigma before a mark") << u"ΑΣ\u0301"_qs << u"ας"_qs;
        // Trimming covers Unicode white space such as U+00A0, U+3000, U+2028 and U+200A, and also
        // U+FEFF. The next row shows that U+0085 is not trimmed.
        QTest::newRow("unicode white space trimmed") << u"\u00a0\u3000\ufeffJuan\u2028\u200a"_qs << "juan";
        QTest::newRow("NEL is not white space") << u"\u0085juan"_qs << u"\u0085juan"_qs;
        // Blanks exposed by removing marks at the ends are trimmed as well, so the result is
        // "juan".
        QTest::newRow("mark-only edges then blanks") << u" \u0301 juan \u0301 "_qs << "juan";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << " \t\n"
                               << "";
        // Lowering works on full code points, so a surrogate pair is lowered as one character.
        QTest::newRow("surrogate pair lowered") << u"\U00010400"_qs << u"\U00010428"_qs;
        // A lone surrogate passes through unchanged, and the letter after it is still lowered.
        QTest::newRow("lone surrogate kept") << QString(QChar(0xd800)) + "A" << QString(QChar(0xd800)) + "a";
    }
    void normalizedKeys()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(normalizeBookKey(text), expected);
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalReference>("expected");
        // An empty optional marks rows the parser must reject.
        const OptionalReference none;
        auto row = [](const char *name, const QString &text, OptionalReference expected) {
            QTest::newRow(name) << text << expected;
        };
        // A reference is a book key, one or more white-space characters, a chapter, an optional
        // ":verse", and an optional "-end" with blanks allowed around the hyphen. The whole text
        // must match, and a missing verse is read as 1.
        row("verse", "Juan 3:16", ref("juan", 3, 16));
        row("numbered, whole chapter", "1 Juan 4", ref("1-juan", 4, 1));
        row("numbered, no blank", "1jn 4:8", ref("1-juan", 4, 8));
        row("numbered, capitals", "1 JN 4:8", ref("1-juan", 4, 8));
        row("accent", u"Génesis 1:1"_qs, ref("genesis", 1, 1));
        row("capitals", "SALMO 23", ref("salmos", 23, 1));
        row("range with blanks", "Juan 3:16 - 18", ref("juan", 3, 16, 18));
        row("range equal", "Juan 3:16-16", ref("juan", 3, 16, 16));
        // An end equal to the start is kept, but an end before the start rejects the whole
        // reference. Chapter 0 and verse 0 are rejected too.
        row("range reversed", "Juan 3:18-16", none);
        row("chapter 0", "Juan 0", none);
        row("verse 0", "Juan 3:0", none);
        row("book only", "Juan", none);
        row("blank after colon", "Juan 3: 16", none);
        // Display abbreviations that are not alias keys, such as Jr, Hb and 1Pe, do not parse.
        row("display abbreviation Jr", "Jr 29:11", none);
        row("display abbreviation Hb", "Hb 11:1", none);
        row("display abbreviation 1Pe", "1Pe 1:3", none);
        row("hyphenated id", "1-juan 3", none);
        row("two blanks after digit", "1  juan 3", none);
        row("leading zeros", "juan 03:007", ref("juan", 3, 7));
        row("three words", "Cantar de los Cantares 1:1", none);
        // The book key may be one or two words ("cantar", "1 cor"), but "Cantar de los Cantares"
        // has four and is rejected.
        row("two words", "Cantar 1:1", ref("cantares", 1, 1));
        // Numbers are not checked against the catalogue: Juan 99 and Abdias 1:9999 are accepted.
        row("no chapter check", "Juan 99", ref("juan", 99, 1));
        row("no verse check", "Abdias 1:9999", ref("abdias", 1, 9999));
        row("surrounding blanks", u"\u00a0 Juan 3:16 \n"_qs, ref("juan", 3, 16));
        row("tab before chapter", "juan\t3", ref("juan", 3, 1));
        // Any white space, including an em space and a newline, may separate book and chapter.
        // Inside a book key only an ordinary single blank is allowed.
        row("many blanks before chapter", u"1 Juan \u2003\n 4"_qs, ref("1-juan", 4, 1));
        row("no-break blank inside book", u"1\u00a0juan 4"_qs, none);
        row("range without verse", "Juan 3 - 5", none);
        row("range without verse, no blanks", "Juan 3-5", none);
        row("dangling hyphen", "Juan 3:16-", none);
        row("dangling colon", "Juan 3:", none);
        row("two verses", "Juan 3:16 18", none);
        row("blank before colon", "Juan 3 :16", none);
        row("glued chapter", "juan3", none);
        row("glued digit", "1juan 3", ref("1-juan", 3, 1));
        row("third juan", "3 Juan 1", ref("3-juan", 1, 1));
        row("third juan, spelled", "3juan 1:14", ref("3-juan", 1, 14));
        row("1 s", "1 s 17", ref("1-samuel", 17, 1));
        row("2 s", "2 S 7:12", ref("2-samuel", 7, 12));
        row("2s is not a key", "2S 7:12", none);
        row("1tim is not a key", "1tim 3", none);
        row("1 cor range", "1 Cor 13:4-7", ref("1-corintios", 13, 4, 7));
        row("1co", "1co 13", ref("1-corintios", 13, 1));
        row("two-digit prefix", "12 juan 3", none);
        row("digit then blanks then book", "1 juan3", none);
        row("letters after verse", "Juan 3:16a", none);
        row("comma", "Juan 3,16", none);
        row("en dash", u"Sal 23:1–6"_qs, none);
        // Only ASCII digits count, so full-width and Arabic-Indic digits fail.
        row("full-width digit", u"Juan ３"_qs, none);
        row("arabic-indic digit", u"Juan ٣"_qs, none);
        // Ü passes the letter check, but "ujuan" is not a key. In contrast, "Jöb" fails on ö
        // before lookup, even though it would normalise to the key "job".
        row("umlaut capital allowed by the grammar", u"ÜJuan 3"_qs, none);
        row("accented abbreviation", u"ÉX 20:3"_qs, ref("exodo", 20, 3));
        row("accents everywhere", u"ECLESIASTÉS 3:1"_qs, ref("eclesiastes", 3, 1));
        row("letter outside the set", u"Jöb 1"_qs, none);
        row("empty", "", none);
        row("blank", "   ", none);
        // Values up to 2147483647 are accepted, and leading zeros do not count towards the limit.
        // One more, or 400 nines, is rejected rather than wrapped.
        row("int max", "juan 2147483647", ref("juan", 2147483647, 1));
        row("int max with zeros", "juan 000002147483647:0002147483647", ref("juan", 2147483647, 2147483647));
        row("chapter overflow", "juan 2147483648", none);
        row("verse overflow", "juan 3:2147483648", none);
        row("end overflow", "juan 1:1-99999999999", none);
        row("400-digit chapter", "juan " + QString(400, u'9'), none);
        row("400-digit verse", "juan 1:" + QString(400, u'7'), none);
        row("400 zeros then 5", "juan " + QString(400, u'0') + "5", ref("juan", 5, 1));
        // "000" reads as chapter 0, so it is rejected like "Juan 0".
        row("all zeros", "juan 000", none);
        row("revelation", "Ap 22:21", ref("apocalipsis", 22, 21));
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(OptionalReference, expected);
        // has_value is compared first, so a wrong presence or absence is reported without
        // dereferencing an empty optional.
        const OptionalReference got = parseReference(text);
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*got, *expected);
    }

    void scanning_data()
    {
        // A scanner candidate is up to two words plus a chapter, with an optional single-digit
        // prefix. A candidate that fails to parse is dropped whole: its inner text is not searched
        // again, and the digits it took cannot start the next reference.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Matches>("expected");
        auto row = [](const char *name, const QString &text, const Matches &expected) {
            QTest::newRow(name) << text << expected;
        };
        row("in parentheses", "(Romanos 8:28)", {found("Romanos 8:28", 1, ref("romanos", 8, 28))});
        // "y Romanos 8:28" forms a two-word candidate that is not a key, so only the first
        // reference is found. The same happens to "y ÉXODO 20" in the accents row.
        row("after a word", "Juan 3:16 y Romanos 8:28", {found("Juan 3:16", 0, ref("juan", 3, 16))});
        // A digit glued to a word is not a prefix here, unlike in parseReference, so only "Juan
        // 3:16" matches, starting at 1.
        row("digit glued to book", "1Juan 3:16", {found("Juan 3:16", 1, ref("juan", 3, 16))});
        row("numbered book", "Lee 1 Juan 4:8.", {found("Juan 4:8", 6, ref("juan", 4, 8))});
        row("numbered after punctuation", "Juan 3:16, 1 Juan 4:8",
            {found("Juan 3:16", 0, ref("juan", 3, 16)), found("1 Juan 4:8", 11, ref("1-juan", 4, 8))});
        // Only the last digit of "12" can prefix a book, so the match starts at 1 as "2 Juan 3".
        row("last digit of a number", "12 Juan 3", {found("2 Juan 3", 1, ref("2-juan", 3, 1))});
        row("range", "Ver: Romanos 8:28-30.", {found("Romanos 8:28-30", 5, ref("romanos", 8, 28, 30))});
        row("range with blanks", "Juan 3:16 - 18", {found("Juan 3:16 - 18", 0, ref("juan", 3, 16, 18))});
        // A trailing hyphen, colon or second range that has no valid number after it is left out
        // of the match instead of dropping it.
        row("hyphen without end", "Juan 3:16 -x", {found("Juan 3:16", 0, ref("juan", 3, 16))});
        row("second range dropped", "Juan 3:16-18-20", {found("Juan 3:16-18", 0, ref("juan", 3, 16, 18))});
        row("colon without verse", "Salmo 23: ", {found("Salmo 23", 0, ref("salmos", 23, 1))});
        row("two colons", "Juan 3:16:17", {found("Juan 3:16", 0, ref("juan", 3, 16))});
        // A candidate that parses but is invalid, like verse 0 or a reversed range, yields
        // nothing; there is no fallback to a shorter match.
        row("dropped whole, verse 0", "Juan 3:0", {});
        row("dropped whole, reversed range", "Juan 3:18-16 x", {});
        row("dropped whole, inner text not searched", "Lee Juan 3", {});
        // "Lee 1" is tried first and dropped, taking the digit with it, so "Juan 4" is found at 6
        // instead of "1 Juan 4".
        row("dropped candidate eats the digit", "Lee 1 Juan 4", {found("Juan 4", 6, ref("juan", 4, 1))});
        row("second word", "Cantar de los Cantares 1:1", {});
        row("semicolons", "Jer 29:11;Is 40:31",
            {found("Jer 29:11", 0, ref("jeremias", 29, 11)), found("Is 40:31", 10, ref("isaias", 40, 31))});
        row("after a previous match", "juan 3 juan 4",
            {found("juan 3", 0, ref("juan", 3, 1)), found("juan 4", 7, ref("juan", 4, 1))});
        // The chapter ending one match is not reused as the prefix of the next, so the second
        // reference is "juan 4:1-2" and not 3-juan.
        row("previous chapter is not a prefix", "juan 3 juan 4:1-2",
            {found("juan 3", 0, ref("juan", 3, 1)), found("juan 4:1-2", 7, ref("juan", 4, 1, 2))});
        row("accents", u"«Génesis 1:1» y ÉXODO 20"_qs, {found(u"Génesis 1:1"_qs, 1, ref("genesis", 1, 1))});
        row("accented capitals", u"(ÉXODO 20)"_qs, {found(u"ÉXODO 20"_qs, 1, ref("exodo", 20, 1))});
        // Ü and ö are not letters for the scanner, unlike É and é, so no known book word forms
        // around them.
        row("capital umlaut is not a scanner letter", u"(JÜAN 3)"_qs, {});
        row("other letters split words", u"Jöb 1"_qs, {});
        row("no-break blank", u"Juan\u00a03:16"_qs, {found(u"Juan\u00a03:16"_qs, 0, ref("juan", 3, 16))});
        row("blanks before chapter", "Juan  \t3", {found("Juan  \t3", 0, ref("juan", 3, 1))});
        // An overflowing chapter drops its candidate, and scanning resumes after it. The next
        // "Juan 1" is found at 18.
        row("overflow dropped", "Juan 99999999999, Juan 1", {found("Juan 1", 18, ref("juan", 1, 1))});
        row("400 digits dropped", "Juan " + QString(400, u'9') + QStringLiteral(" Juan 1"),
            {found("Juan 1", 406, ref("juan", 1, 1))});
        // A combining mark after the chapter is not included in the match.
        row("combining mark after", u"Juan 3\u0301"_qs, {found("Juan 3", 0, ref("juan", 3, 1))});
        // Positions are UTF-16 units: the emoji takes two units and the blank one, so Juan starts
        // at 3.
        row("UTF-16 positions", u"\U0001F600 Juan 3:16"_qs, {found("Juan 3:16", 3, ref("juan", 3, 16))});
        row("letter in a surrogate pair", u"\U0001D409uan 3"_qs, {});
        row("lines", "Juan 3:16\nRomanos 8:28\n",
            {found("Juan 3:16", 0, ref("juan", 3, 16)), found("Romanos 8:28", 10, ref("romanos", 8, 28))});
        row("two words then chapter", "1 Cor 13:4-7 dice",
            {found("1 Cor 13:4-7", 0, ref("1-corintios", 13, 4, 7))});
        row("empty", "", {});
        row("no references", "En el principio era el Verbo.", {});
    }
    void scanning()
    {
        QFETCH(QString, text);
        QFETCH(Matches, expected);
        const Matches got = scanReferences(text);
        QCOMPARE(got, expected);
        // Each match's start and end must slice the input to exactly its match text, which
        // confirms half-open UTF-16 offsets.
        for (const ReferenceMatch &m : got)
            QCOMPARE(text.mid(m.start, m.end - m.start), m.match);
    }

    void scanPathological()
    {
        // Long runs that a backtracking search would revisit: linear here, and still exact.
        const int n = 200000;
        QCOMPARE(scanReferences(QString(n, u'a')).size(), 0);
        QCOMPARE(scanReferences(QString(n, u' ') + QStringLiteral("juan 1")).size(), 1);
        QCOMPARE(scanReferences(QString("a ").repeated(n)).size(), 0);
        QCOMPARE(scanReferences(QString("1 ").repeated(n)).size(), 0);
        // The last two words make one candidate, "juan juan 1", which is dropped.
        QCOMPARE(scanReferences(QString("juan ").repeated(n) + QStringLiteral("1")).size(), 0);
        // Every "juan 1:" gives one match, with the colon left out because no verse follows it.
        // The same holds for "juan 1:2 -" with its hyphen.
        QCOMPARE(scanReferences(QString("juan 1:").repeated(n)).size(), n);
        QCOMPARE(scanReferences(QString("juan 1:2 -").repeated(n)).size(), n);
        const QString digits(n, u'7');
        // Digit runs of 200000 overflow, so the scanner finds nothing and the parser rejects the
        // text, without any numeric error.
        QCOMPARE(scanReferences("juan " + digits + ":" + digits).size(), 0);
        QVERIFY(!parseReference("juan " + digits));
    }

    void bookSuggestions_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList firstEight
            = {"genesis", "exodo", "levitico", "numeros", "deuteronomio", "josue", "jueces", "rut"};
        // An empty or blank query returns the first eight books in catalogue order.
        QTest::newRow("empty") << "" << firstEight;
        QTest::newRow("blank") << " \t " << firstEight;
        // Only juan matches "jn"; 1 Juan's abbreviation "1Jn" contains "jn" but does not count.
        // Names, by contrast, match by containment, as in "juan" and "tesa".
        QTest::newRow("jn: abbreviation only") << "jn" << QStringList {"juan"};
        QTest::newRow("1: eight numbered books")
            << "1"
            << QStringList {"1-samuel", "1-reyes", "1-cronicas", "1-corintios", "1-tesalonicenses",
                   "1-timoteo", "1-pedro", "1-juan"};
        // The query is normalised like the keys, so " GÉN " searches for "gen".
        QTest::newRow("accent and case") << u" GÉN "_qs << QStringList {"genesis"};
        QTest::newRow("contained") << "juan" << QStringList {"juan", "1-juan", "2-juan", "3-juan"};
        QTest::newRow("name prefix with blank") << "1 co" << QStringList {"1-corintios"};
        QTest::newRow("abbreviation with digit") << "1co" << QStringList {"1-corintios"};
        QTest::newRow("abbreviation prefix") << "flp" << QStringList {"filipenses"};
        QTest::newRow("name contains") << "tesa" << QStringList {"1-tesalonicenses", "2-tesalonicenses"};
        // Results follow catalogue order: jueces, eclesiastes, hechos.
        QTest::newRow("abbreviation or name") << "ec" << QStringList {"jueces", "eclesiastes", "hechos"};
        QTest::newRow("nothing") << "xyz" << QStringList {};
        // A double blank in the query is kept, so it matches no name.
        QTest::newRow("two blanks") << "1  co" << QStringList {};
    }
    void bookSuggestions()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(matchBooks(query, BIBLE_BOOKS())), expected);
    }
    void matchBooksOverAList()
    {
        // Results keep the order of the given list, not catalogue order. With an empty query, all
        // three books are returned; an empty list returns nothing.
        const QList<BibleBook> list = {*findBook(u"romanos"), *findBook(u"genesis"), *findBook(u"hechos")};
        QCOMPARE(ids(matchBooks(u"", list)), (QStringList {"romanos", "genesis", "hechos"}));
        QCOMPARE(ids(matchBooks(u"e", list)), (QStringList {"genesis", "hechos"}));
        QCOMPARE(ids(matchBooks(u"ro", list)), (QStringList {"romanos"}));
        QCOMPARE(matchBooks(u"juan", {}).size(), 0);
    }

    void formatting_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verseStart");
        QTest::addColumn<optional<int>>("verseEnd");
        QTest::addColumn<QString>("expected");
        // The label is printed verbatim. A verseStart of 0 drops the verse part, and an end is
        // printed only when it differs from the start. No ordering check is made, so 18-16 is
        // written as given.
        QTest::newRow("verse") << "Juan" << 3 << 16 << optional<int>() << "Juan 3:16";
        QTest::newRow("range") << "Romanos" << 8 << 28 << optional<int>(30) << "Romanos 8:28-30";
        QTest::newRow("range of one") << "Juan" << 3 << 16 << optional<int>(16) << "Juan 3:16";
        QTest::newRow("whole chapter") << "Salmos" << 23 << 0 << optional<int>() << "Salmos 23";
        QTest::newRow("id as label") << "1-juan" << 4 << 8 << optional<int>() << "1-juan 4:8";
        QTest::newRow("end written as given") << "Juan" << 3 << 18 << optional<int>(16) << "Juan 3:18-16";
    }
    void formatting()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verseStart);
        QFETCH(optional<int>, verseEnd);
        QFETCH(QString, expected);
        QCOMPARE(formatReference(book, chapter, verseStart, verseEnd), expected);
        // When there is no end, a call without the verseEnd argument must give the same text.
        if (verseEnd == nullopt)
            QCOMPARE(formatReference(book, chapter, verseStart), expected);
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(TestBibleReferences)
#include "tst_bible_references.moc"
