/*
 * Checks the non-GUI functions that turn service items, songs, Bible passages and themes into
 * slides, display backgrounds, logo placement and default themes. Fixtures are JSON written with
 * single quotes, turned into double quotes before parsing. Slide lists are compared as pipe-joined
 * summary strings, so each expected slide reads as one line. Most cases are data-driven: each
 * _data slot adds rows and its partner fetches them and compares one function's output.
 */
#include "DisplayRules.h"
#include "SlideBuilders.h"
#include "ThemeConfig.h"

#include <QJsonDocument>
#include <QtTest>

using namespace marevo::worship;

namespace {

// Fixtures are written with single quotes for readability.
QJsonDocument parse(const char *json)
{
    // Every single quote becomes a double quote, so a literal quote inside a JSON string has to be
    // written as \' in the fixture, which becomes \" after replacement. Malformed JSON gives a
    // null document, so array() and object() return empty values.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"'));
}

QJsonArray array(const char *json)
{
    return parse(json).array();
}

QJsonObject object(const char *json)
{
    return parse(json).object();
}

// Slides written compactly as "id|itemId|type|title|content|subtitle" ("-" marks an absent subtitle).
QStringList summary(const QList<Slide> &slides)
{
    QStringList out;
    for (const Slide &s : slides)
        out << QStringList {s.id, s.itemId, s.type, s.title, s.content, s.subtitle.value_or("-")}.join(u'|');
    return out;
}

} // namespace

class TestSlides : public QObject
{
    Q_OBJECT

private slots:
    void service_data()
    {
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QStringList>("slides");

        // Lyrics split at the blank line into two slides, ids i1-lyrics-0 and i1-lyrics-1, and the
        // sections are ignored.
        QTest::newRow("lyrics win over sections")
            << array("[{'id':'i1','type':'song','song':{'title':'Santo','lyrics':'A\\n\\nB',"
                     "'sections':[{'id':'s1','label':'chorus','lyrics':'x'}]}}]")
            << QStringList {"i1-lyrics-0|i1|song|Santo|A|-", "i1-lyrics-1|i1|song|Santo|B|-"};
        // Service lyrics keep chord marks in the content.
        QTest::newRow("chords kept in service lyrics")
            << array("[{'id':'i1','type':'song','song':{'title':'T','lyrics':'[G]Santo'}}]")
            << QStringList {"i1-lyrics-0|i1|song|T|[G]Santo|-"};
        // Section ids become itemId-sectionId. bridge_2 is shown as "Puente 2", while an unknown
        // label like custom passes through unchanged.
        QTest::newRow("sections with full label table") << array(
            "[{'id':'i2','type':'song','song':{'title':'T','lyrics':'',"
            "'sections':[{'id':'a','label':'bridge_2','lyrics':'p'},{'id':'b','label':'custom','lyrics':'q'}]"
            "}}]") << QStringList {"i2-a|i2|song|T|p|Puente 2", "i2-b|i2|song|T|q|custom"};
        // Null lyrics with no sections, and a null song, both produce no slides.
        QTest::newRow("song without words or song")
            << array("[{'id':'i3','type':'song','song':{'title':'T','lyrics':null,'sections':[]}},"
                     "{'id':'i4','type':'song','song':null}]")
            << QStringList {};
        // Verses are grouped three per slide, with "10" read as one number. Group ids carry the
        // index of the group's first verse, 0 and 3, and title and subtitle are the full
        // reference.
        QTest::newRow("bible in groups of three, number 10 whole")
            << array("[{'id':'b','type':'bible','bibleBookName':'Juan','bibleChapter':3,'bibleVerseStart':1,"
                     "'bibleVerseEnd':10,'bibleText':'1 aaa 2 bbb 3 ccc 4 ddd 10 eee'}]")
            << QStringList {"b-bible-0|b|bible|Juan 3:1-10|1 aaa 2 bbb 3 ccc|Juan 3:1-10",
                   "b-bible-3|b|bible|Juan 3:1-10|4 ddd 10 eee|Juan 3:1-10"};
        // bibleBookId stands in when there is no book name, and a single verse drops the range.
        QTest::newRow("bible single verse, book id fallback")
            << array("[{'id':'b','type':'bible','bibleBookId':'JHN','bibleChapter':3,'bibleVerseStart':16,"
                     "'bibleVerseEnd':16,'bibleText':'16 Porque de tal manera'}]")
            << QStringList {"b-bible-0|b|bible|JHN 3:16|16 Porque de tal manera|JHN 3:16"};
        // Without a chapter, the reference keeps the colon with nothing before it: "Salmos :1".
        QTest::newRow("bible without end or chapter")
            << array(
                   "[{'id':'b','type':'bible','bibleBookName':'Salmos','bibleVerseStart':1,'bibleText':'x'}]")
            << QStringList {"b-bible-0|b|bible|Salmos :1|x|Salmos :1"};
        QTest::newRow("bible without text")
            << array("[{'id':'b','type':'bible','bibleBookName':'A','bibleText':''}]") << QStringList {};
        // A blank item yields one slide with empty title and content; a null customTitle also
        // becomes empty.
        QTest::newRow("blank and custom")
            << array("[{'id':'k','type':'blank'},{'id':'c','type':'custom','customTitle':'Anuncios',"
                     "'customContent':'Cena\\nSabado'},{'id':'d','type':'custom','customTitle':null}]")
            << QStringList {"k-blank|k|blank|||-", "c-custom|c|custom|Anuncios|Cena\nSabado|-",
                   "d-custom|d|custom|||-"};
    }
    void service()
    {
        QFETCH(QJsonArray, items);
        QFETCH(QStringList, slides);
        QCOMPARE(summary(buildServiceSlides(items)), slides);
    }

    void verses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // A piece starts at a number followed by whitespace.
        QTest::newRow("numbers followed by blanks") << "1 a 10 b" << QStringList {"1 a", "10 b"};
        // "2000," is followed by a comma, not a blank, so it does not start a verse.
        QTest::newRow("number before a comma stays")
            << "1 el 2000, dijo 2 x" << QStringList {"1 el 2000, dijo", "2 x"};
        QTest::newRow("line breaks count as blanks") << "1\na\n2\tb" << QStringList {"1\na", "2\tb"};
        // Leading text before any number becomes its own piece, trimmed.
        QTest::newRow("text before the first number") << "  intro 3 c" << QStringList {"intro", "3 c"};
        QTest::newRow("no number") << "texto" << QStringList {"texto"};
        // Whitespace alone gives no pieces at all.
        QTest::newRow("only blanks") << "   " << QStringList {};
    }
    void verses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(splitVerses(text), pieces);
    }

    void serviceSectionLabelKept()
    {
        const auto slides
            = buildServiceSlides(array("[{'id':'i','type':'song','song':{'title':'T',"
                                       "'sections':[{'id':'a','label':'chorus','lyrics':'x'}]}}]"));
        QCOMPARE(slides.size(), 1);
        // The raw label "chorus" is kept beside the translated subtitle, and service slides carry
        // no chords.
        QCOMPARE(slides.first().sectionLabel, std::optional<QString>("chorus"));
        QVERIFY(!slides.first().chords);
    }

    void song_data()
    {
        QTest::addColumn<QJsonObject>("song");
        QTest::addColumn<QStringList>("slides");
        // Song slides take the ids song-<songId>-<sectionId>, with the song id as itemId, and
        // prefer sections over lyrics. Chords are stripped from content, e.g. "[G]Santo [D]es"
        // becomes "Santo es". This label table maps verse_1 to "Verso 1" but passes verse_5 and
        // interlude through unchanged.
        QTest::newRow("sections win, chords stripped, short labels")
            << object("{'id':'s','title':'T','musicalKey':'G','lyrics':'A\\n\\nB','sections':["
                      "{'id':'1','label':'verse_1','lyrics':'[G]Santo [D]es'},"
                      "{'id':'2','label':'verse_5','lyrics':'x'},"
                      "{'id':'3','label':'interlude','lyrics':'y'}]}")
            << QStringList {"song-s-1|s|song|T|Santo es|Verso 1", "song-s-2|s|song|T|x|verse_5",
                   "song-s-3|s|song|T|y|interlude"};
        // A chord-only section stays as a slide with empty content, while a whitespace-only
        // section is skipped.
        QTest::newRow("chord-only section kept, empty section skipped")
            << object(
                   "{'id':'s','title':'T','sections':["
                   "{'id':'1','label':'intro','lyrics':'[G] [D]'},{'id':'2','label':'outro','lyrics':'  '}]}")
            << QStringList {"song-s-1|s|song|T||Intro"};
        // Chords are removed before splitting, so the line "[C] [D]" leaves no extra slide: the
        // result is "Uno" and "Dos".
        QTest::newRow("lyrics stripped then split")
            << object("{'id':'s','title':'T','lyrics':'[G]Uno\\n[C] [D]\\n\\nDos','sections':[]}")
            << QStringList {"song-s-0|s|song|T|Uno|-", "song-s-1|s|song|T|Dos|-"};
        QTest::newRow("nothing") << object("{'id':'s','title':'T'}") << QStringList {};
    }
    void song()
    {
        QFETCH(QJsonObject, song);
        QFETCH(QStringList, slides);
        QCOMPARE(summary(buildSongSlides(song)), slides);
    }

    void songFieldsForStage()
    {
        const auto withSections
            = buildSongSlides(object("{'id':'s','title':'T','musicalKey':'Am','sections':[{'id':'1','label':'"
                                     "chorus','lyrics':'[G] [D]'}]}"));
        // The stage fields keep the raw chord text, the key and the untranslated label.
        QCOMPARE(withSections.first().chords, std::optional<QString>("[G] [D]"));
        QCOMPARE(withSections.first().musicalKey, std::optional<QString>("Am"));
        QCOMPARE(withSections.first().sectionLabel, std::optional<QString>("chorus"));

        // Slides built from lyrics carry none of the stage fields, and a null musicalKey stays
        // absent.
        const auto fromLyrics
            = buildSongSlides(object("{'id':'s','title':'T','musicalKey':null,'lyrics':'a'}"));
        QVERIFY(!fromLyrics.first().chords);
        QVERIFY(!fromLyrics.first().musicalKey);
        QVERIFY(!fromLyrics.first().sectionLabel);
    }

    void passage_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("slides");
        QTest::newRow("one verse") << 16 << 16
                                   << QStringList {"bible-3-0|bible|bible|Juan 3:16|16 q|Juan 3:16"};
        // Verses 14 to 18 split into 14-16 and 17-18; the id includes chapter 3 and the group's
        // start index 0 or 3, and the itemId is "bible".
        QTest::newRow("range") << 14 << 18
                               << QStringList {
                                      "bible-3-0|bible|bible|Juan 3:14-18|14 o 15 p 16 q|Juan 3:14-18",
                                      "bible-3-3|bible|bible|Juan 3:14-18|17 r 18 s|Juan 3:14-18"};
        // A range outside the given verses yields no slides.
        QTest::newRow("outside the chapter") << 40 << 41 << QStringList {};
    }
    void passage()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, slides);
        QJsonArray verses;
        // Verses 13 to 19 with one-letter texts from 'a' + v: 14 is "o", 16 is "q", 18 is "s".
        for (int v = 13; v <= 19; ++v)
            verses.append(QJsonObject {{"verse", v}, {"text", QString(QChar(u'a' + v))}});
        QCOMPARE(summary(buildPassageSlides("Juan", 3, first, last, verses)), slides);
    }

    void slideJsonRoundTrip()
    {
        // An optional field set to an empty string is still written to JSON, a nullopt field is
        // left out, and fromJson rebuilds an equal Slide.
        Slide s {"id", "item", "song", "T", "c", QString(), "chorus", "[G]", std::nullopt};
        const QJsonObject json = s.toJson();
        QVERIFY(json.contains("subtitle")); // present though empty
        QVERIFY(!json.contains("musicalKey"));
        QCOMPARE(Slide::fromJson(json), s);
    }

    void defaults()
    {
        // Panel and renderer defaults differ only in background colour, font family and font
        // weight.
        const QJsonObject panel = panelDefaultTheme();
        const QJsonObject renderer = rendererDefaultTheme();
        QCOMPARE(panel.value("backgroundColor").toString(), QString("#1a1a2e"));
        QCOMPARE(renderer.value("backgroundColor").toString(), QString("#000000"));
        QCOMPARE(panel.value("fontFamily").toString(), QString("Lora"));
        QCOMPARE(renderer.value("fontFamily").toString(), QString("Source Sans 3"));
        QCOMPARE(panel.value("fontWeight").toInt(), 700);
        QCOMPARE(renderer.value("fontWeight").toInt(), 600);
        // Everything else is shared.
        QJsonObject a = panel, b = renderer;
        for (const char *k : {"backgroundColor", "fontFamily", "fontWeight"}) {
            a.remove(k);
            b.remove(k);
        }
        QCOMPARE(a, b);
        // Eight keys are shared, so each default theme has eleven keys.
        QCOMPARE(a.size(), 8);
    }

    void startingTheme_data()
    {
        QTest::addColumn<QJsonArray>("themes");
        QTest::addColumn<QString>("id");
        // A theme named exactly "Clasico" is preferred over the first one.
        QTest::newRow("clasico wins")
            << array("[{'id':'1','name':'Noche'},{'id':'2','name':'Clasico'}]") << "2";
        // The accented "Clásico" does not match, so the first theme is chosen.
        QTest::newRow("exact name only")
            << array("[{'id':'1','name':'Noche'},{'id':'2','name':'Clásico'}]") << "1";
        QTest::newRow("first otherwise") << array("[{'id':'1','name':'a'},{'id':'2','name':'b'}]") << "1";
        // With no themes the result is empty, compared here as an empty id.
        QTest::newRow("none") << QJsonArray {} << "";
    }
    void startingTheme()
    {
        QFETCH(QJsonArray, themes);
        QFETCH(QString, id);
        const auto theme = marevo::worship::startingTheme(themes);
        QCOMPARE(theme ? theme->id : QString(), id);
    }

    void background_data()
    {
        QTest::addColumn<QJsonObject>("theme");
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("video");
        // An empty theme falls back to black and no video.
        QTest::newRow("nothing") << QJsonObject {} << "#000000"
                                 << "";
        QTest::newRow("solid") << object("{'backgroundType':'solid','backgroundColor':'#123'}") << "#123"
                               << "";
        // Without gradientDirection the gradient runs "to bottom".
        QTest::newRow("gradient") << object(
            "{'backgroundType':'gradient','gradientFrom':'red','gradientTo':'#00f'}")
                                  << "linear-gradient(to bottom, red, #00f)"
                                  << "";
        QTest::newRow("gradient with direction") << object(
            "{'backgroundType':'gradient','gradientFrom':'red','gradientTo':'blue','"
            "gradientDirection':'45deg'}") << "linear-gradient(45deg, red, blue)"
                                                 << "";
        // A gradient lacking gradientTo falls back to backgroundColor.
        QTest::newRow("gradient with one colour")
            << object("{'backgroundType':'gradient','gradientFrom':'red','backgroundColor':'#222'}") << "#222"
            << "";
        QTest::newRow("creative") << object("{'backgroundType':'creative','creativeBackground':'red'}")
                                  << "red"
                                  << "";
        // A creative theme with no text also falls back to backgroundColor.
        QTest::newRow("creative without text")
            << object("{'backgroundType':'creative','backgroundColor':'#111'}") << "#111"
            << "";
        // The fixture's \\' becomes a double quote inside the URL, and the CSS escapes it as \"
        // inside url("...") with center/cover no-repeat.
        QTest::newRow("image") << object(
            "{'backgroundType':'image','backgroundImageUrl':'https://x.org/a b\\'c.png'}")
                               << "url(\"https://x.org/a b\\\"c.png\") center/cover no-repeat"
                               << "";
        // A video theme keeps its colour as the CSS behind the video and returns the video URL
        // separately.
        QTest::newRow("video keeps colour behind") << object(
            "{'backgroundType':'video','backgroundColor':'#010203','backgroundVideoUrl':'https://v/x.m3u8'}")
                                                   << "#010203"
                                                   << "https://v/x.m3u8";
        // The video URL counts only when backgroundType is video; with no colour the CSS is
        // #000000.
        QTest::newRow("video url without video type")
            << object("{'backgroundType':'solid','backgroundVideoUrl':'https://v/x.mp4'}") << "#000000"
            << "";
    }
    void background()
    {
        QFETCH(QJsonObject, theme);
        QFETCH(QString, css);
        QFETCH(QString, video);
        QCOMPARE(displayBackgroundCss(theme), css);
        QCOMPARE(displayVideoUrl(theme), video);
    }

    void logo_data()
    {
        QTest::addColumn<QJsonObject>("theme");
        QTest::addColumn<QString>("corner");
        QTest::addColumn<double>("offset");
        // Offsets fit inset + width + 12 with a frame: 40 + 5 + 12 = 57. Without a frame the
        // offset is 24 whatever the inset.
        QTest::newRow("frame defaults")
            << object("{'frameEnabled':true,'logoPosition':'top-left'}") << "top-left" << 34.0;
        QTest::newRow("frame given") << object(
            "{'frameEnabled':true,'frameInset':40,'frameWidth':5,'logoPosition':'top-right'}")
                                     << "top-right" << 57.0;
        QTest::newRow("no frame") << object("{'frameInset':40,'logoPosition':'bottom-left'}") << "bottom-left"
                                  << 24.0;
        // An unrecognised position falls back to bottom-right.
        QTest::newRow("unknown corner") << object("{'logoPosition':'middle'}") << "bottom-right" << 24.0;
    }
    void logo()
    {
        QFETCH(QJsonObject, theme);
        QFETCH(QString, corner);
        QFETCH(double, offset);
        const LogoPlacement p = logoPlacement(theme);
        QCOMPARE(p.corner, corner);
        QCOMPARE(p.offset, offset);
        // Size 60 and opacity 0.7 hold for every row.
        QCOMPARE(p.size, 60.0);
        QCOMPARE(p.opacity, 0.7);
    }
};

// No application object is created, since nothing here needs a window or an event loop.
QTEST_APPLESS_MAIN(TestSlides)
#include "tst_slides.moc"
