/*
 * Data-driven Qt tests that fix the behaviour of the lyric helpers. They cover splitting text into
 * stanzas, spotting chord-only lines, stripping and unbracketing chords, mapping section and
 * category keys to Spanish labels, and parsing tag lines into tagged sections. Each _data slot
 * declares named columns and rows, and QtTest runs the matching slot once per row. That slot pulls
 * the row's values by column name with QFETCH and checks one helper's result with QCOMPARE. The
 * slots share no state, so rows and slots can be added in any order.
 */
#include "LyricText.h"

#include <QtTest>

using namespace marevo::worship;

class TestLyrics : public QObject
{
    Q_OBJECT

private slots:
    // Rows fix the stanza rule: two or more line ends with only spaces or tabs between them form a
    // break, and a single line end stays inside a stanza. Each piece is trimmed and empty pieces
    // are dropped, so empty or blank input gives an empty list.
    void stanzas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("stanzas");
        QTest::newRow("blank line") << "a\n\nb" << QStringList {"a", "b"};
        QTest::newRow("line with one blank between") << "a\n \nb" << QStringList {"a", "b"};
        QTest::newRow("many breaks") << "a\n\n\n\nb" << QStringList {"a", "b"};
        QTest::newRow("single break stays") << "a\nb" << QStringList {"a\nb"};
        // Windows line ends still split at the blank line, while the \r\n inside the first stanza
        // is kept as it is.
        QTest::newRow("carriage returns") << "a\r\nb\r\n\r\nc" << QStringList {"a\r\nb", "c"};
        QTest::newRow("tabs between") << "a\n\t \t\nb" << QStringList {"a", "b"};
        QTest::newRow("pieces trimmed, empty dropped") << "\n\n  a  \n\n\n\n" << QStringList {"a"};
        QTest::newRow("empty") << "" << QStringList {};
        QTest::newRow("only white space") << " \n\n \t" << QStringList {};
    }
    void stanzas()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, stanzas);
        QCOMPARE(splitStanzas(text), stanzas);
    }

    // A line counts as chord-only when it has a bracket and, with bracketed chords taken out, no
    // run of three letters remains. "[C] la la" is true because each "la" has two letters, while
    // "[G] ñáé" is false because accented letters count too.
    void chordOnly_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("chordOnly");
        QTest::newRow("chords spaced") << "[G]   [D]   [Em]" << true;
        QTest::newRow("inline chords in lyrics") << "[G]Santo [D]santo" << false;
        QTest::newRow("short syllables only") << "[C] la la" << true;
        QTest::newRow("no bracket") << "Amén" << false;
        QTest::newRow("no bracket, no letters") << "   " << false;
        QTest::newRow("accented run counts") << "[G] ñáé" << false;
        QTest::newRow("two letters") << "[G] Ah" << true;
        // Without a closing bracket nothing is removed, so "Santo" stays as a five-letter run.
        QTest::newRow("unclosed bracket keeps text") << "[G Santo" << false;
        QTest::newRow("slash chord") << "[D/F#] [G]" << true;
        // The digit splits "ab1cd" into two-letter runs, so no run reaches three letters and the
        // line stays chord-only.
        QTest::newRow("letters split by digit") << "[A] ab1cd" << true;
    }
    void chordOnly()
    {
        QFETCH(QString, line);
        QFETCH(bool, chordOnly);
        QCOMPARE(isChordOnlyLine(line), chordOnly);
    }

    // Rows expect chord-only lines to vanish, chords to be removed, runs of spaces to shrink to
    // one (leading ones included), trailing blanks to go and three or more line ends to collapse
    // to two; tabs are left untouched.
    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        // In this row "[C] [G]" is chord-only and drops out, the double space after "Santo"
        // shrinks to one, and the line ends before "Fin" end up as two.
        QTest::newRow("example") << "[G]Santo  [D]es\n[C] [G]\n\n\n\nFin"
                                 << "Santo es\n\nFin";
        QTest::newRow("chord line above lyrics") << "[G]      [D]\nCuan grande es El"
                                                 << "Cuan grande es El";
        QTest::newRow("trailing blanks removed") << "hola [G]   \nmundo"
                                                 << "hola\nmundo";
        QTest::newRow("leading blanks collapse too") << "a\n  b"
                                                     << "a\n b";
        QTest::newRow("tabs are not collapsed") << "a\t\tb"
                                                << "a\t\tb";
        QTest::newRow("only chords") << "[G] [D]"
                                     << "";
        QTest::newRow("two breaks kept") << "a\n\nb"
                                         << "a\n\nb";
    }
    void strip()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(stripChords(text), plain);
    }

    // Only the bracket characters go; chord names and the spaces between them stay, so "[Em]Santo"
    // becomes "EmSanto".
    void brackets() { QCOMPARE(removeBrackets("[G]   [D/F#]\n[Em]Santo"), QString("G   D/F#\nEmSanto")); }

    // Both label functions are checked on the same key. A key known to one map comes back
    // unchanged from the other, and an unknown key such as "verse_7" comes back unchanged from
    // both.
    void labels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("category");
        QTest::newRow("verse 6") << "verse_6"
                                 << "Verso 6"
                                 << "verse_6";
        QTest::newRow("bridge 2") << "bridge_2"
                                  << "Puente 2"
                                  << "bridge_2";
        QTest::newRow("interlude") << "interlude"
                                   << "Interludio"
                                   << "interlude";
        QTest::newRow("pre chorus") << "pre_chorus"
                                    << "Pre-coro"
                                    << "pre_chorus";
        QTest::newRow("unknown") << "verse_7"
                                 << "verse_7"
                                 << "verse_7";
        QTest::newRow("hymn") << "hymn"
                              << "hymn"
                              << "Himno";
        QTest::newRow("communion") << "communion"
                                   << "communion"
                                   << "Comunion";
        // An empty key stays empty as a section but reads as "Sin categoria" as a category, the
        // same label as the first row of songCategories.
        QTest::newRow("empty category") << ""
                                        << ""
                                        << "Sin categoria";
    }
    void labels()
    {
        QFETCH(QString, key);
        QFETCH(QString, section);
        QFETCH(QString, category);
        QCOMPARE(sectionLabel(key), section);
        QCOMPARE(categoryLabel(key), category);
    }

    // The list must hold nine rows, starting with the empty value and ending with "general", so
    // changing its length or order breaks this check.
    void categoryRows()
    {
        const auto &rows = songCategories();
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows.first().label, QString("Sin categoria"));
        QVERIFY(rows.first().value.isEmpty());
        QCOMPARE(rows.last().value, QString("general"));
    }

    // Rows show that tags match in any case, with an optional number, colon and surrounding
    // spaces. Lines before the first tag become verse_1, and a tag with no lines under it yields
    // no section. A repeated tag gives a second section, while "Verso 10" and a tab inside "Pre
    // coro" make the line plain lyrics.
    void tags_data()
    {
        using S = QList<TaggedSection>;
        QTest::addColumn<QString>("text");
        QTest::addColumn<S>("sections");
        QTest::newRow("example") << "Coro\nx\nVerso 2:\ny\nPRE-CORO\nz"
                                 << S {{"chorus", "x"}, {"verse_2", "y"}, {"pre_chorus", "z"}};
        QTest::newRow("verso 10 is a lyric line")
            << "Verso 1\na\nVerso 10\nb" << S {{"verse_1", "a\nVerso 10\nb"}};
        QTest::newRow("lines before a tag") << "a\nb\nCoro:\nc" << S {{"verse_1", "a\nb"}, {"chorus", "c"}};
        // "Intro" is followed directly by "Puente", so it has no lines and only the bridge section
        // is left.
        QTest::newRow("tag after tag") << "Intro\nPuente\nx" << S {{"bridge", "x"}};
        QTest::newRow("repeated label") << "Coro\na\nCoro\nb" << S {{"chorus", "a"}, {"chorus", "b"}};
        QTest::newRow("coro 2 and spacing") << "  coro 2 :  \nx" << S {{"chorus_2", "x"}};
        QTest::newRow("pre coro with space") << "Pre coro\nx" << S {{"pre_chorus", "x"}};
        QTest::newRow("pre coro with tab is text") << "Pre\tcoro\nx" << S {{"verse_1", "Pre\tcoro\nx"}};
        QTest::newRow("final is outro") << "Final:\nx" << S {{"outro", "x"}};
        QTest::newRow("english verse") << "verse3\nx" << S {{"verse_3", "x"}};
        QTest::newRow("interludio and tag")
            << "Interludio\nx\nTAG\ny" << S {{"interlude", "x"}, {"tag", "y"}};
        // Section bodies are trimmed only at their ends, so the two spaces before "b" survive.
        QTest::newRow("lines kept untrimmed inside") << "Coro\n  a\n  b  " << S {{"chorus", "a\n  b"}};
        QTest::newRow("blank") << " \n\t" << S {};
    }
    void tags()
    {
        QFETCH(QString, text);
        QFETCH(QList<TaggedSection>, sections);
        QCOMPARE(parseSectionTags(text), sections);
    }
};

// main is built without an application object, which is enough here because every slot only passes
// strings to the helpers.
QTEST_APPLESS_MAIN(TestLyrics)
#include "tst_lyrics.moc"
