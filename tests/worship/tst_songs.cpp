// The song form and import rules: loading a song into the form, the body a save sends, the pasted
// import's checks, preview selection, the file tab's states and its lines.
#include "SongForm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace marevo::worship;

namespace {
// Parses literal text into an object; invalid text or a non-object gives an empty QJsonObject.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TestSongs : public QObject
{
    Q_OBJECT

private slots:
    // Top-level lyrics are used when not empty, otherwise the sections are joined; tempo 72 shows
    // as "72", while 0 or null show as "".
    void load_data()
    {
        QTest::addColumn<QByteArray>("song");
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<QString>("tempo");
        // The top-level lyrics are kept and the section "x" is ignored.
        QTest::newRow("lyrics win") << QByteArray(
            R"({"lyrics":"a\n\nb","sections":[{"lyrics":"x"}],"tempo":72})")
                                    << "a\n\nb"
                                    << "72";
        QTest::newRow("sections joined by one blank line") << QByteArray(
            R"({"lyrics":"","sections":[{"lyrics":"uno"},{"lyrics":"dos"},{"lyrics":"tres"}],"tempo":0})")
                                                           << "uno\n\ndos\n\ntres"
                                                           << "";
        // Null lyrics with no sections give empty lyrics, and a null tempo gives empty text.
        QTest::newRow("nothing") << QByteArray(R"({"lyrics":null,"sections":[],"tempo":null})") << ""
                                 << "";
    }
    void load()
    {
        QFETCH(QByteArray, song);
        // loadSong takes the bare song object, not the reply wrapped in "data".
        const SongFields fields = loadSong(QJsonDocument::fromJson(song).object());
        QTEST(fields.lyrics, "lyrics");
        QTEST(fields.tempo, "tempo");
    }

    void sectionsOnlySongSavesItsLyrics()
    {
        SongFields fields = loadSong(json(R"({"title":" Santo ","author":null,"musicalKey":"G","tempo":0,
            "category":null,"notes":" ensayar ","lyrics":"","sections":[{"lyrics":"a"},{"lyrics":"b"}]})"));
        // The second argument true puts notes in the body; the lyrics joined from the sections are
        // the lyrics sent.
        const QJsonObject body = formBody(fields, true);
        QCOMPARE(body.value("lyrics").toString(), "a\n\nb");
        QVERIFY(body.value("tempo").isNull());
        QCOMPARE(body.value("notes").toString(), "ensayar");
    }

    // The expected body is compact JSON with keys in alphabetical order, the order in which
    // QJsonDocument writes an object.
    void body_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tempo");
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<bool>("withNotes");
        QTest::addColumn<QByteArray>("expected");
        // Title and key are trimmed, and a blank author and an empty tempo become null. Lyrics
        // keep their leading blank and trailing newline, and the empty and unset fields come out
        // as null.
        QTest::newRow("trims and nulls")
            << "  Cuán grande es Él "
            << "  "
            << " Am "
            << ""
            << " [G]Santo\n"
            << true
            << QByteArray(
                   R"({"author":null,"category":null,"lyrics":" [G]Santo\n","musicalKey":"Am","notes":null,"tempo":null,"title":"Cuán grande es Él"})");
        // With withNotes false the body has no "notes" key at all; the tempo text "120" goes out
        // as the number 120, and empty lyrics as null.
        QTest::newRow("dialog: no notes field")
            << "Santo"
            << "Anónimo"
            << ""
            << "120"
            << "" << false
            << QByteArray(
                   R"({"author":"Anónimo","category":null,"lyrics":null,"musicalKey":null,"tempo":120,"title":"Santo"})");
    }
    void body()
    {
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, key);
        QFETCH(QString, tempo);
        QFETCH(QString, lyrics);
        QFETCH(bool, withNotes);
        QFETCH(QByteArray, expected);
        // Aggregate initialisation in the struct's declaration order; the last field is left
        // unset.
        const SongFields fields {title, author, key, tempo, QString(), lyrics, std::nullopt};
        QCOMPARE(QJsonDocument(formBody(fields, withNotes)).toJson(QJsonDocument::Compact), expected);
    }

    void titleRequired()
    {
        // A title of only blanks fails the same way an empty one would.
        QCOMPARE(formError({.title = "   "}), "El titulo es requerido");
        QVERIFY(formError({.title = "Santo"}).isEmpty());
    }

    void paste_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // The title is checked before the text, so with both blank only the title error is
        // reported.
        QTest::newRow("both missing: the title first") << " "
                                                       << " \n "
                                                       << "El titulo es requerido";
        QTest::newRow("blank text") << "Santo"
                                    << " \n\t"
                                    << "El texto de la cancion es requerido";
        QTest::newRow("fine") << "Santo"
                              << "Coro:\nx"
                              << "";
    }
    void paste()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QTEST(pasteError(title, text), "error");
    }

    void pasteBodyKeepsTheText()
    {
        // The title is trimmed and the blank author and category become null, while the raw text
        // keeps its blanks and newlines.
        const QJsonObject body = pasteBody(" Santo ", " ", "", "  Coro:\n x \n");
        QCOMPARE(body.value("title").toString(), "Santo");
        QVERIFY(body.value("author").isNull());
        QVERIFY(body.value("category").isNull());
        QCOMPARE(body.value("rawText").toString(), "  Coro:\n x \n");
    }

    // A selection still inside the stanzas is kept; past the end it clamps to the last (4 with 2
    // stanzas gives 1); with no stanzas it gives 0.
    void selection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("stanzas");
        QTest::addColumn<int>("shown");
        QTest::newRow("still there") << 1 << 3 << 1;
        QTest::newRow("past the end") << 4 << 2 << 1;
        QTest::newRow("no stanzas") << 2 << 0 << 0;
    }
    void selection()
    {
        QFETCH(int, selected);
        QFETCH(int, stanzas);
        QTEST(clampSelection(selected, stanzas), "shown");
    }

    // The skipped count appears in parentheses only when it is not zero; the section and button
    // texts switch between singular and plural, and detectedLine keeps "detectados" plural even
    // for 1.
    void lines()
    {
        QCOMPARE(importResultLine(3, 3, 0), "Se importaron 3 de 3 cantos.");
        QCOMPARE(importResultLine(1, 3, 2), "Se importaron 1 de 3 cantos (2 omitidos).");
        QCOMPARE(detectedLine(1), "1 canto detectados");
        QCOMPARE(detectedLine(4), "4 cantos detectados");
        QCOMPARE(sectionCountText(1), "1 seccion");
        QCOMPARE(sectionCountText(3), "3 secciones");
        QCOMPARE(importButtonText(1), "Importar 1 canto");
        QCOMPARE(importButtonText(2), "Importar 2 cantos");
    }

    // FileImportFlow on its own, with no network. choose leads to Analysing, then analysed to
    // Previewing or analysisFailed to Idle with the error. startImport runs only from a preview
    // with songs; importFailed returns to Previewing and imported to Idle with a result.
    void fileTab()
    {
        using State = FileImportFlow::State;
        FileImportFlow flow;
        // With no preview there is nothing to import, so startImport refuses.
        QVERIFY(!flow.startImport()); // nothing to import
        QVERIFY(flow.choose("/tmp/a.xml", "a.xml"));
        QCOMPARE(flow.state(), State::Analysing);
        flow.analysisFailed("OpenLyrics: XML mal formado en la línea 3");
        QCOMPARE(flow.state(), State::Idle);
        QVERIFY(!flow.hasPreview());
        QCOMPARE(flow.error(), "OpenLyrics: XML mal formado en la línea 3");

        // A new file clears the error; its analysis gives a preview.
        QVERIFY(flow.choose("/tmp/b.cho", "b.cho"));
        QVERIFY(flow.error().isEmpty());
        flow.analysed(2, {{"Santo", "", 3, true}, {"Gloria", "Anónimo", 2, false}});
        QCOMPARE(flow.state(), State::Previewing);
        QVERIFY(flow.startImport());
        // choose is refused while an import runs.
        QVERIFY(!flow.choose("/tmp/c.txt", "c.txt")); // not while importing
        flow.importFailed("Error");
        QCOMPARE(flow.state(), State::Previewing);
        QVERIFY(flow.hasPreview()); // kept to try again
        QCOMPARE(flow.songs().size(), 2);
        QVERIFY(flow.startImport());
        flow.imported(1, 2, 1);
        QCOMPARE(flow.state(), State::Idle);
        QCOMPARE(flow.result(), "Se importaron 1 de 2 cantos (1 omitidos).");
        QVERIFY(!flow.hasPreview() && flow.fileName().isEmpty());

        // "Cancelar" clears everything without a request; an answer after it is ignored.
        QVERIFY(flow.choose("/tmp/d.txt", "d.txt"));
        flow.analysed(1, {{"Uno", "", 1, false}});
        flow.cancel();
        QCOMPARE(flow.state(), State::Idle);
        QVERIFY(!flow.hasPreview() && flow.fileName().isEmpty() && flow.error().isEmpty());
        // An analysis that answers after cancel is ignored and leaves no preview.
        flow.analysed(1, {{"Tarde", "", 1, false}});
        QVERIFY(!flow.hasPreview());

        // Nothing detected: a preview without songs, and no import.
        QVERIFY(flow.choose("/tmp/e.txt", "e.txt"));
        // Zero songs detected still gives a preview, but startImport refuses.
        flow.analysed(0, {});
        QVERIFY(flow.hasPreview());
        QVERIFY(!flow.startImport());
    }
};

// Only a QCoreApplication is needed, since these cases call plain functions and a flow object.
QTEST_GUILESS_MAIN(TestSongs)
#include "tst_songs.moc"
