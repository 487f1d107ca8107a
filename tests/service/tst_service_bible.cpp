/*
 * Checks the service's Bible endpoints over HTTP, and two parsing helpers that are called
 * directly. initTestCase starts one service with the rv1909 and kjv versions and keeps a member
 * and a viewer session for the whole run, so every test shares one database. Text and
 * cross-reference reads go out signed out, through getJson or through call with no bearer. Marks
 * are written through call with a session and read back through list. The plainText and
 * crossReferencesFromNotes cases never touch the service.
 */
#include "ServiceTestBase.h"

#include "bible/BibleSeed.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestServiceBible : public ServiceTestBase
{
    Q_OBJECT

private:
    // One service for the whole program: the import reads whole modules. Each test of readers'
    // marks works in a chapter of its own.
    QByteArray m_member;
    // The second reader, whose marks must never mix with m_member's.
    QByteArray m_viewer;

    // GET with the given session. On a non-200 status it warns with the body and still returns
    // whatever array the answer holds under data, empty when there is none, so the comparison that
    // follows fails right next to the warning.
    QJsonArray list(const QByteArray &path, const QByteArray &bearer)
    {
        const auto reply = call("GET", path, bearer);
        if (reply.status != 200)
            qWarning("%s answered %d: %s", path.constData(), reply.status, reply.body.constData());
        return reply.json().value(QStringLiteral("data")).toArray();
    }

    // The exact object the service answers for one highlight; tests compare whole objects, so any
    // extra field in an answer would fail them.
    static QJsonObject highlight(int verse, const QString &color)
    {
        return {{QStringLiteral("verse"), verse}, {QStringLiteral("color"), color}};
    }

    // Sends only a path, with no session. Returns the parsed answer when the status is the
    // expected one and an empty object otherwise, so field lookups that follow come back empty and
    // fail.
    QJsonObject getJson(const QByteArray &path, int expectedStatus = 200)
    {
        const auto reply = m_service->send({.path = path});
        if (reply.status != expectedStatus)
            qWarning("%s answered %d: %s", path.constData(), reply.status, reply.body.constData());
        return reply.status == expectedStatus ? reply.json() : QJsonObject();
    }

private slots:
    void initTestCase();
    void versionsList();
    void chapterByVersion_data();
    void chapterByVersion();
    void verseText_data();
    void verseText();
    void unknownAddresses_data();
    void unknownAddresses();
    void chapterWithoutVersionServesBothShapes_data();
    void chapterWithoutVersionServesBothShapes();
    void parallelChapter();
    void plainText_data();
    void plainText();
    void marksNeedSignIn_data();
    void marksNeedSignIn();
    void highlightReplaceListDelete();
    void highlightColor_data();
    void highlightColor();
    void annotationReplaceListDelete();
    void annotationContent_data();
    void annotationContent();
    void marksArePrivate();
    void unknownVerseAddresses_data();
    void unknownVerseAddresses();
    void crossReferences_data();
    void crossReferences();
    void crossReferencesFromNotes_data();
    void crossReferencesFromNotes();
    void collections_data();
    void collections();
};

void TestServiceBible::initTestCase()
{
    // versionsList expects exactly these two back, rv1909 first.
    QVERIFY(startService({QStringLiteral("rv1909"), QStringLiteral("kjv")}));
    // The first part of each session is what every later call sends as its bearer token.
    m_member = m_service->sessionFor(QStringLiteral("member")).first;
    m_viewer = m_service->sessionFor(QStringLiteral("viewer")).first;
}

void TestServiceBible::versionsList()
{
    const QJsonArray versions = getJson("/api/bible/versions").value(QStringLiteral("data")).toArray();
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.at(0).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("rv1909"));
    QCOMPARE(versions.at(0).toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Reina-Valera 1909"));
    QCOMPARE(
        versions.at(0).toObject().value(QStringLiteral("abbreviation")).toString(), QStringLiteral("RV1909"));
    QCOMPARE(versions.at(1).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("kjv"));
}

void TestServiceBible::chapterByVersion_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verseCount");
    QTest::addColumn<int>("totalChapters");

    // Books are found by their Spanish name without accents, or by a three-letter code in any
    // case. The answer carries the Spanish book name even for kjv, and totalChapters is the whole
    // book's count.
    QTest::newRow("John 3") << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/3") << "Juan" << 3
                            << 36 << 21;
    QTest::newRow("Psalm 119") << QByteArray("/api/bible/versions/rv1909/books/salmos/chapters/119")
                               << "Salmos" << 119 << 176 << 150;
    QTest::newRow("Obadiah, a one-chapter book")
        << QByteArray("/api/bible/versions/rv1909/books/abdias/chapters/1") << "Abdias" << 1 << 21 << 1;
    QTest::newRow("three-letter code PSA")
        << QByteArray("/api/bible/versions/rv1909/books/PSA/chapters/23") << "Salmos" << 23 << 6 << 150;
    QTest::newRow("three-letter code 2CO")
        << QByteArray("/api/bible/versions/kjv/books/2CO/chapters/13") << "2 Corintios" << 13 << 14 << 13;
    QTest::newRow("three-letter code in lower case")
        << QByteArray("/api/bible/versions/kjv/books/jhn/chapters/1") << "Juan" << 1 << 51 << 21;
    QTest::newRow("Revelation 22, last chapter")
        << QByteArray("/api/bible/versions/rv1909/books/apocalipsis/chapters/22") << "Apocalipsis" << 22 << 21
        << 22;
}

void TestServiceBible::chapterByVersion()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, bookName);
    QFETCH(int, chapter);
    QFETCH(int, verseCount);
    QFETCH(int, totalChapters);

    const QJsonObject answer = getJson(path);
    // Naming a version gives the bare shape only, with no data wrapper.
    QVERIFY(!answer.contains(QStringLiteral("data")));
    QCOMPARE(
        answer.value(QStringLiteral("book")).toObject().value(QStringLiteral("name")).toString(), bookName);
    QCOMPARE(answer.value(QStringLiteral("chapter")).toInt(), chapter);
    QCOMPARE(answer.value(QStringLiteral("totalChapters")).toInt(), totalChapters);
    const QJsonArray verses = answer.value(QStringLiteral("verses")).toArray();
    QCOMPARE(verses.size(), verseCount);
    // Every verse is numbered from 1 upward with no gap and holds non-empty text free of markup.
    for (int i = 0; i < verses.size(); ++i) {
        const QJsonObject verse = verses.at(i).toObject();
        QCOMPARE(verse.value(QStringLiteral("verse")).toInt(), i + 1);
        const QString text = verse.value(QStringLiteral("text")).toString();
        QVERIFY(!text.isEmpty());
        QVERIFY2(!text.contains(u'<') && !text.contains(u'>'), qPrintable(text));
    }
}

void TestServiceBible::verseText_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("text");

    QTest::newRow("John 3:16 in rv1909")
        << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/3") << 16
        << QStringLiteral(
               "Porque de tal manera amó Dios al mundo, que ha dado á su Hijo unigénito, para que todo "
               "aquel que en él cree, no se pierda, mas tenga vida eterna.");
    // The source tags one word with two Strong's numbers here; the colon must follow the word.
    QTest::newRow("John 3:2, two numbers on one word")
        << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/3") << 2
        << QStringLiteral(
               "Este vino á Jesús de noche, y díjole: Rabbí, sabemos que has venido de Dios por maestro; "
               "porque nadie puede hacer estas señales que tú haces, si no fuere Dios con él.");
    // The kjv text must come out with no leading paragraph sign.
    QTest::newRow("John 3:16 in kjv, no paragraph sign")
        << QByteArray("/api/bible/versions/kjv/books/JHN/chapters/3") << 16
        << QStringLiteral("For God so loved the world, that he gave his only begotten Son, that whosoever "
                          "believeth in him should not perish, but have everlasting life.");
}

void TestServiceBible::verseText()
{
    QFETCH(QByteArray, path);
    QFETCH(int, verse);
    QFETCH(QString, text);

    const QJsonArray verses = getJson(path).value(QStringLiteral("verses")).toArray();
    // Guards the index below when the chapter is shorter than expected.
    QVERIFY(verses.size() >= verse);
    // Verses are listed in order, so verse n sits at index n-1; its number is checked as well.
    QCOMPARE(verses.at(verse - 1).toObject().value(QStringLiteral("verse")).toInt(), verse);
    QCOMPARE(verses.at(verse - 1).toObject().value(QStringLiteral("text")).toString(), text);
}

void TestServiceBible::unknownAddresses_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("error");

    // A missing version, book or chapter each has its own 404 message. A version that was not
    // imported answers like an unknown one, and a chapter that is not a number answers like one
    // past the end.
    const QString version = QStringLiteral("No encontramos esa versión de la Biblia");
    const QString book = QStringLiteral("No encontramos ese libro de la Biblia");
    const QString chapter = QStringLiteral("No encontramos ese capítulo");
    QTest::newRow("unknown version") << QByteArray("/api/bible/versions/xyz/books/juan/chapters/3")
                                     << version;
    QTest::newRow("version not imported")
        << QByteArray("/api/bible/versions/web/books/juan/chapters/3") << version;
    QTest::newRow("unknown book") << QByteArray("/api/bible/versions/rv1909/books/tobias/chapters/1") << book;
    QTest::newRow("unknown code") << QByteArray("/api/bible/versions/rv1909/books/XYZ/chapters/1") << book;
    QTest::newRow("chapter past the end")
        << QByteArray("/api/bible/versions/rv1909/books/abdias/chapters/2") << chapter;
    QTest::newRow("chapter zero") << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/0")
                                  << chapter;
    QTest::newRow("chapter not a number")
        << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/tres") << chapter;
    QTest::newRow("no version: unknown book") << QByteArray("/api/bible/books/tobias/chapters/1") << book;
    QTest::newRow("no version: chapter past the end")
        << QByteArray("/api/bible/books/juan/chapters/22") << chapter;
    QTest::newRow("parallel: unknown second version")
        << QByteArray("/api/bible/parallel/juan/3?v1=rv1909&v2=xyz") << version;
    QTest::newRow("parallel: unknown chapter")
        << QByteArray("/api/bible/parallel/juan/22?v1=rv1909&v2=kjv") << chapter;
}

void TestServiceBible::unknownAddresses()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, error);

    // Signed out: reading the text needs no session.
    const auto reply = m_service->send({.path = path});
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.error(), error);
}

// The dashboard asks with three-letter codes and reads `data.verses`; the reader reads the bare
// `verses`. One answer carries both, with the same text.
void TestServiceBible::chapterWithoutVersionServesBothShapes_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verseCount");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("text");

    // With no version named, the texts expected here are the rv1909 wording also seen in
    // verseText.
    QTest::newRow("JHN 3") << QByteArray("/api/bible/books/JHN/chapters/3") << "Juan" << 3 << 36 << 16
                           << QStringLiteral("amó Dios al mundo");
    QTest::newRow("PSA 119") << QByteArray("/api/bible/books/PSA/chapters/119") << "Salmos" << 119 << 176
                             << 105
                             << QStringLiteral("Lámpara es á mis pies tu palabra, y lumbrera á mi camino.");
    QTest::newRow("2CO 5") << QByteArray("/api/bible/books/2CO/chapters/5") << "2 Corintios" << 5 << 21 << 17
                           << QStringLiteral("si alguno está en Cristo, nueva criatura es");
}

void TestServiceBible::chapterWithoutVersionServesBothShapes()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, bookName);
    QFETCH(int, chapter);
    QFETCH(int, verseCount);
    QFETCH(int, verse);
    QFETCH(QString, text);

    const QJsonObject answer = getJson(path);
    QCOMPARE(
        answer.value(QStringLiteral("book")).toObject().value(QStringLiteral("name")).toString(), bookName);
    QCOMPARE(answer.value(QStringLiteral("chapter")).toInt(), chapter);
    const QJsonArray verses = answer.value(QStringLiteral("verses")).toArray();
    const QJsonArray dataVerses
        = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("verses")).toArray();
    QCOMPARE(verses.size(), verseCount);
    QCOMPARE(dataVerses.size(), verses.size());
    // The two lists match one for one, but data.verses numbers each verse under number where the
    // bare list uses verse.
    for (int i = 0; i < verses.size(); ++i) {
        const QJsonObject bare = verses.at(i).toObject();
        const QJsonObject dataVerse = dataVerses.at(i).toObject();
        QCOMPARE(bare.value(QStringLiteral("verse")).toInt(), i + 1);
        QCOMPARE(dataVerse.value(QStringLiteral("number")).toInt(), i + 1);
        QCOMPARE(dataVerse.value(QStringLiteral("text")).toString(),
            bare.value(QStringLiteral("text")).toString());
    }
    // The sample verse is looked up in data.verses and only has to contain the given phrase.
    const QString found = dataVerses.at(verse - 1).toObject().value(QStringLiteral("text")).toString();
    QVERIFY2(found.contains(text), qPrintable(found));
}

void TestServiceBible::parallelChapter()
{
    // The v1 and v2 query values pick the two versions, which are answered as the v1 and v2
    // objects in that order.
    const QJsonObject answer = getJson("/api/bible/parallel/salmos/23?v1=rv1909&v2=kjv");
    const QJsonObject first = answer.value(QStringLiteral("v1")).toObject();
    const QJsonObject second = answer.value(QStringLiteral("v2")).toObject();
    QCOMPARE(first.value(QStringLiteral("version")).toString(), QStringLiteral("rv1909"));
    QCOMPARE(second.value(QStringLiteral("version")).toString(), QStringLiteral("kjv"));
    const QJsonArray secondVerses = second.value(QStringLiteral("verses")).toArray();
    QCOMPARE(secondVerses.size(), 6);
    QCOMPARE(first.value(QStringLiteral("verses")).toArray().size(), 6);
    QVERIFY(secondVerses.at(0)
                .toObject()
                .value(QStringLiteral("text"))
                .toString()
                .contains(QStringLiteral("The LORD is my shepherd")));
    QCOMPARE(secondVerses.at(0).toObject().value(QStringLiteral("verse")).toInt(), 1);
}

void TestServiceBible::plainText_data()
{
    QTest::addColumn<QString>("osis");
    QTest::addColumn<QString>("plain");

    // Word tags go but their words stay, even with two numbers in one lemma. A note goes with its
    // contents and leaves a space between words (born Son) but none before punctuation (world,
    // and). A section heading goes while a canonical title keeps its text, and the paragraph sign
    // goes while entities are decoded.
    QTest::newRow("word tags") << QStringLiteral(
        "<w lemma=\"strong:G1063\">Porque</w> <w lemma=\"strong:G2316 "
        "G5547\">Dios</w>.") << QStringLiteral("Porque Dios.");
    QTest::newRow("note between words")
        << QStringLiteral("only born</q><note placement=\"foot\">The phrase</note><q who=\"Jesus\">Son, that")
        << QStringLiteral("only born Son, that");
    QTest::newRow("note before punctuation")
        << QStringLiteral("world<note n=\"a\">see</note>, and") << QStringLiteral("world, and");
    QTest::newRow("heading dropped, canonical title kept") << QStringLiteral(
        "<title type=\"section\">A heading</title><title canonical=\"true\" type=\"psalm\">A "
        "Psalm.</title> Text") << QStringLiteral("A Psalm. Text");
    QTest::newRow("paragraph sign and entities")
        << QStringLiteral("¶ Bread &amp; wine &lt;x&gt;") << QStringLiteral("Bread & wine <x>");
}

void TestServiceBible::plainText()
{
    QFETCH(QString, osis);
    QFETCH(QString, plain);
    // A static call; no service is involved.
    QCOMPARE(BibleSeed::plainText(osis), plain);
}

void TestServiceBible::marksNeedSignIn_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("bearer");
    QTest::addColumn<QString>("error");

    // Every mark endpoint answers 401 without a session; an unknown token gets a different message
    // from a missing one.
    const QString missing = QStringLiteral("Inicia sesión para continuar");
    const QByteArray verse = "/api/bible/books/juan/chapters/3/verses/16";
    QTest::newRow("highlights") << QByteArray("GET")
                                << QByteArray("/api/bible/books/juan/chapters/3/highlights") << QByteArray()
                                << missing;
    QTest::newRow("annotations") << QByteArray("GET")
                                 << QByteArray("/api/bible/books/juan/chapters/3/annotations") << QByteArray()
                                 << missing;
    QTest::newRow("put highlight") << QByteArray("PUT") << verse + "/highlight" << QByteArray() << missing;
    QTest::newRow("delete highlight")
        << QByteArray("DELETE") << verse + "/highlight" << QByteArray() << missing;
    QTest::newRow("put annotation") << QByteArray("PUT") << verse + "/annotation" << QByteArray() << missing;
    QTest::newRow("delete annotation")
        << QByteArray("DELETE") << verse + "/annotation" << QByteArray() << missing;
    QTest::newRow("unknown token") << QByteArray("PUT") << verse + "/highlight" << QByteArray("desconocido")
                                   << QStringLiteral("Sesión expirada, inicia sesión de nuevo");
}

void TestServiceBible::marksNeedSignIn()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, bearer);
    QFETCH(QString, error);

    // One body with both fields suits highlights and annotations alike, so the refusal comes from
    // the session and not from the body.
    const QJsonObject body {{QStringLiteral("color"), QStringLiteral("yellow")},
        {QStringLiteral("content"), QStringLiteral("Nota")}};
    const auto reply = call(method, path, bearer, body);
    QCOMPARE(reply.status, 401);
    QCOMPARE(reply.error(), error);
}

void TestServiceBible::highlightReplaceListDelete()
{
    const QByteArray chapter = "/api/bible/books/juan/chapters/3";
    const auto put = [&](const QByteArray &path, const QString &color) {
        return call("PUT", path + "/highlight", m_member, {{QStringLiteral("color"), color}});
    };
    auto reply = put(chapter + "/verses/16", QStringLiteral("yellow"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.data(), highlight(16, QStringLiteral("yellow")));
    // A second colour on verse 16 replaces the first instead of adding a row.
    QCOMPARE(put(chapter + "/verses/16", QStringLiteral("green")).status, 200);
    // The same chapter by its three-letter code.
    QCOMPARE(put("/api/bible/books/JHN/chapters/3/verses/1", QStringLiteral("blue")).status, 200);
    // Listed by verse, not by when they were written: verse 1 was painted last but comes first.
    QCOMPARE(list(chapter + "/highlights", m_member),
        QJsonArray({highlight(1, QStringLiteral("blue")), highlight(16, QStringLiteral("green"))}));

    // Deleting twice answers 204 with an empty body both times, so removing a highlight that is
    // already gone is not an error.
    for (int round = 0; round < 2; ++round) {
        reply = call("DELETE", chapter + "/verses/16/highlight", m_member);
        QCOMPARE(reply.status, 204);
        QVERIFY(reply.body.isEmpty());
    }
    // Only verse 1's highlight is left.
    QCOMPARE(list(chapter + "/highlights", m_member), QJsonArray({highlight(1, QStringLiteral("blue"))}));
}

void TestServiceBible::highlightColor_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("accepted");

    // Exactly these five lower-case names are accepted. The check is case-sensitive, and an empty,
    // non-string or missing colour is refused with the same message.
    for (const char *color : {"yellow", "green", "blue", "pink", "orange"})
        QTest::newRow(color) << QJsonObject {{QStringLiteral("color"), QString::fromLatin1(color)}} << true;
    QTest::newRow("another colour") << QJsonObject {{QStringLiteral("color"), QStringLiteral("red")}}
                                    << false;
    QTest::newRow("capitalised") << QJsonObject {{QStringLiteral("color"), QStringLiteral("Yellow")}}
                                 << false;
    QTest::newRow("empty") << QJsonObject {{QStringLiteral("color"), QString()}} << false;
    QTest::newRow("a number") << QJsonObject {{QStringLiteral("color"), 1}} << false;
    QTest::newRow("missing") << QJsonObject() << false;
}

void TestServiceBible::highlightColor()
{
    QFETCH(QJsonObject, body);
    QFETCH(bool, accepted);

    const QByteArray verse = "/api/bible/books/filipenses/chapters/4/verses/13/highlight";
    // Every row uses the same verse, so it is cleared first; that relies on a delete of nothing
    // answering 204.
    QCOMPARE(call("DELETE", verse, m_member).status, 204);
    const auto reply = call("PUT", verse, m_member, body);
    const QJsonArray stored = list("/api/bible/books/filipenses/chapters/4/highlights", m_member);
    if (accepted) {
        QCOMPARE(reply.status, 200);
        QCOMPARE(stored, QJsonArray({highlight(13, body.value(QStringLiteral("color")).toString())}));
    } else {
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.error(), QStringLiteral("Color de resaltado no válido"));
        // A refused colour leaves nothing stored.
        QCOMPARE(stored, QJsonArray());
    }
}

void TestServiceBible::annotationReplaceListDelete()
{
    const QByteArray chapter = "/api/bible/books/salmos/chapters/23";
    const auto put = [&](int verse, const QString &content) {
        return call("PUT", chapter + "/verses/" + QByteArray::number(verse) + "/annotation", m_member,
            {{QStringLiteral("content"), content}});
    };
    QCOMPARE(put(4, QStringLiteral("Primera")).status, 200);
    QCOMPARE(put(1, QStringLiteral("El Señor es mi pastor")).status, 200);
    // Writing verse 4 again replaces its note, so the chapter keeps two.
    QCOMPARE(put(4, QStringLiteral("Segunda")).status, 200);

    const QJsonArray stored = list(chapter + "/annotations", m_member);
    QCOMPARE(stored.size(), 2);
    // Listed by verse, so verse 1 comes first although it was written after verse 4.
    QCOMPARE(stored.at(0).toObject().value(QStringLiteral("verse")).toInt(), 1);
    QCOMPARE(stored.at(1).toObject().value(QStringLiteral("verse")).toInt(), 4);
    QCOMPARE(stored.at(1).toObject().value(QStringLiteral("content")).toString(), QStringLiteral("Segunda"));

    // A second delete of the same note still answers 204.
    for (int round = 0; round < 2; ++round)
        QCOMPARE(call("DELETE", chapter + "/verses/4/annotation", m_member).status, 204);
    const QJsonArray left = list(chapter + "/annotations", m_member);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).toObject().value(QStringLiteral("verse")).toInt(), 1);
}

void TestServiceBible::annotationContent_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    // The stored text, or the refusal's.
    QTest::addColumn<QString>("expected");

    // Wraps a text as the request body.
    const auto content = [](const QString &text) { return QJsonObject {{QStringLiteral("content"), text}}; };
    const QString empty = QStringLiteral("La anotación no puede estar vacía");
    const QString tooLong = QStringLiteral("La anotación no puede superar 5000 caracteres");
    // Each is two UTF-16 code units: the limit counts units, not characters.
    const QString faces = QStringLiteral("😀").repeated(2500);

    // Content is trimmed before it is checked and stored. Blank, missing and non-string content
    // all get the empty message. The 5000 limit applies to the trimmed text, so two spaces and a
    // newline around 5000 units still pass.
    QTest::newRow("trimmed") << content(QStringLiteral("  Dios es amor \n\t")) << 200
                             << QStringLiteral("Dios es amor");
    QTest::newRow("blank") << content(QStringLiteral(" \n ")) << 422 << empty;
    QTest::newRow("missing") << QJsonObject() << 422 << empty;
    QTest::newRow("not text") << QJsonObject {{QStringLiteral("content"), 5}} << 422 << empty;
    QTest::newRow("5000 units in 2500 characters") << content(faces) << 200 << faces;
    QTest::newRow("5000 units once trimmed")
        << content(QStringLiteral("  ") + faces + QStringLiteral("\n")) << 200 << faces;
    QTest::newRow("5001 units in 2501 characters") << content(faces + QStringLiteral("a")) << 422 << tooLong;
}

void TestServiceBible::annotationContent()
{
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, expected);

    const QByteArray verse = "/api/bible/books/proverbios/chapters/3/verses/5/annotation";
    // Every row uses the same verse, so it is cleared first.
    QCOMPARE(call("DELETE", verse, m_member).status, 204);
    const auto reply = call("PUT", verse, m_member, body);
    QCOMPARE(reply.status, status);
    const QJsonArray stored = list("/api/bible/books/proverbios/chapters/3/annotations", m_member);
    if (status != 200) {
        QCOMPARE(reply.error(), expected);
        QCOMPARE(stored, QJsonArray());
        return;
    }
    const QJsonObject answer = reply.data();
    QCOMPARE(answer.value(QStringLiteral("verse")).toInt(), 5);
    QCOMPARE(answer.value(QStringLiteral("content")).toString(), expected);
    // updatedAt must be an ISO date with milliseconds.
    QVERIFY(QDateTime::fromString(answer.value(QStringLiteral("updatedAt")).toString(), Qt::ISODateWithMs)
                .isValid());
    // The list holds exactly the object the PUT answered, timestamp included.
    QCOMPARE(stored, QJsonArray({answer}));
}

void TestServiceBible::marksArePrivate()
{
    const QByteArray chapter = "/api/bible/books/romanos/chapters/5";
    const QByteArray verse = chapter + "/verses/8";
    const auto paint = [&](const QByteArray &bearer, const QString &color) {
        return call("PUT", verse + "/highlight", bearer, {{QStringLiteral("color"), color}}).status;
    };
    QCOMPARE(paint(m_member, QStringLiteral("yellow")), 200);
    QCOMPARE(
        call("PUT", verse + "/annotation", m_member, {{QStringLiteral("content"), QStringLiteral("Gracia")}})
            .status,
        200);

    // The viewer sees none of the member's marks.
    QCOMPARE(list(chapter + "/highlights", m_viewer), QJsonArray());
    QCOMPARE(list(chapter + "/annotations", m_viewer), QJsonArray());
    // Another reader's removals and marks touch only their own.
    QCOMPARE(call("DELETE", verse + "/highlight", m_viewer).status, 204);
    QCOMPARE(call("DELETE", verse + "/annotation", m_viewer).status, 204);
    // The viewer's own colour on the same verse is accepted and kept apart from the member's.
    QCOMPARE(paint(m_viewer, QStringLiteral("pink")), 200);

    QCOMPARE(list(chapter + "/highlights", m_member), QJsonArray({highlight(8, QStringLiteral("yellow"))}));
    const QJsonArray annotations = list(chapter + "/annotations", m_member);
    QCOMPARE(annotations.size(), 1);
    QCOMPARE(
        annotations.at(0).toObject().value(QStringLiteral("content")).toString(), QStringLiteral("Gracia"));
    QCOMPARE(list(chapter + "/highlights", m_viewer), QJsonArray({highlight(8, QStringLiteral("pink"))}));
}

void TestServiceBible::unknownVerseAddresses_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("error");

    const QString book = QStringLiteral("No encontramos ese libro de la Biblia");
    const QString chapter = QStringLiteral("No encontramos ese capítulo");
    const QString verse = QStringLiteral("No encontramos ese versículo");
    QTest::newRow("highlights: unknown book")
        << QByteArray("GET") << QByteArray("/api/bible/books/tobias/chapters/1/highlights") << book;
    QTest::newRow("annotations: chapter past the end")
        << QByteArray("GET") << QByteArray("/api/bible/books/juan/chapters/22/annotations") << chapter;
    QTest::newRow("highlight: verse zero")
        << QByteArray("PUT") << QByteArray("/api/bible/books/juan/chapters/3/verses/0/highlight") << verse;
    QTest::newRow("highlight: past the chapter's 36 verses")
        << QByteArray("PUT") << QByteArray("/api/bible/books/juan/chapters/3/verses/37/highlight") << verse;
    QTest::newRow("annotation: verse not a number")
        << QByteArray("DELETE") << QByteArray("/api/bible/books/juan/chapters/3/verses/x/annotation")
        << verse;
    QTest::newRow("annotation: past a one-chapter book's end")
        << QByteArray("PUT") << QByteArray("/api/bible/books/abdias/chapters/1/verses/22/annotation")
        << verse;
    QTest::newRow("cross-references: unknown code")
        << QByteArray("GET") << QByteArray("/api/bible/books/XYZ/chapters/1/verses/1/cross-references")
        << book;
    QTest::newRow("cross-references: past the chapter's end")
        << QByteArray("GET") << QByteArray("/api/bible/books/juan/chapters/3/verses/37/cross-references")
        << verse;
}

void TestServiceBible::unknownVerseAddresses()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QString, error);

    // The member's session is used so that the 404 comes from the address and not from a missing
    // sign-in.
    const QJsonObject body {{QStringLiteral("color"), QStringLiteral("yellow")},
        {QStringLiteral("content"), QStringLiteral("Nota")}};
    const auto reply = call(method, path, m_member, body);
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.error(), error);
}

void TestServiceBible::crossReferences_data()
{
    QTest::addColumn<QByteArray>("path");
    // "<bookId> <chapter>:<verse> <bookName>"
    QTest::addColumn<QStringList>("references");

    const auto verse = [](const char *book, int chapter, int number) {
        return QByteArray("/api/bible/books/") + book + "/chapters/" + QByteArray::number(chapter)
            + "/verses/" + QByteArray::number(number) + "/cross-references";
    };
    // A code and a name for the same book give the same list. Several references from one note, or
    // from several notes, keep their order. A range counts as its first verse, and a verse with
    // only a footnote or with no notes has none.
    QTest::newRow("Romans 1:17") << verse("romanos", 1, 17) << QStringList {"habacuc 2:4 Habacuc"};
    QTest::newRow("three-letter code") << verse("ROM", 1, 17) << QStringList {"habacuc 2:4 Habacuc"};
    QTest::newRow("Matthew 5:33, one note naming three books")
        << verse("mateo", 5, 33)
        << QStringList {
               "numeros 30:2 Numeros", "deuteronomio 23:21 Deuteronomio", "eclesiastes 5:4 Eclesiastes"};
    QTest::newRow("John 7:42, two notes in order")
        << verse("juan", 7, 42) << QStringList {"2-samuel 7:12 2 Samuel", "miqueas 5:2 Miqueas"};
    QTest::newRow("Hebrews 11:34, ranges by their first verse") << verse("hebreos", 11,
        34) << QStringList {"daniel 3:1 Daniel", "1-reyes 19:1 1 Reyes", "2-reyes 6:31 2 Reyes"};
    QTest::newRow("John 3:16, a footnote only") << verse("juan", 3, 16) << QStringList();
    QTest::newRow("Genesis 1:1, no notes") << verse("genesis", 1, 1) << QStringList();
}

void TestServiceBible::crossReferences()
{
    QFETCH(QByteArray, path);
    QFETCH(QStringList, references);

    // Signed out: the references are no reader's own.
    const QJsonObject answer = getJson(path);
    // Signed out, the answer has no key other than references, and each reference has exactly four
    // fields.
    QCOMPARE(answer.keys(), QStringList {QStringLiteral("references")});
    QStringList found;
    for (const QJsonValue &value : answer.value(QStringLiteral("references")).toArray()) {
        const QJsonObject reference = value.toObject();
        QCOMPARE(reference.size(), 4);
        found.append(QStringLiteral("%1 %2:%3 %4")
                         .arg(reference.value(QStringLiteral("bookId")).toString())
                         .arg(reference.value(QStringLiteral("chapter")).toInt())
                         .arg(reference.value(QStringLiteral("verse")).toInt())
                         .arg(reference.value(QStringLiteral("bookName")).toString()));
    }
    QCOMPARE(found, references);
}

void TestServiceBible::crossReferencesFromNotes_data()
{
    QTest::addColumn<QString>("osis");
    // "<bookId> <chapter>:<verse>"
    QTest::addColumn<QStringList>("passages");

    // Wraps a reference list in a cross-reference note whose first reference, 5:4, marks the verse
    // the note belongs to. No expected list contains it, so that marker must not be counted.
    const auto note = [](const QString &references) {
        return QStringLiteral("Text<note type=\"crossReference\"><reference subType=\"x-origin\" "
                              "type=\"annotateRef\">5:4 </reference><reference>%1</reference></note> more.")
            .arg(references);
    };
    // 66:10,13 continues Isaiah, and a verse after a comma reuses the chapter before it.
    QTest::newRow("a book continued, verses after commas")
        << note(QStringLiteral("Isaiah 61:2; 66:10,13"))
        << QStringList {"isaias 61:2", "isaias 66:10", "isaias 66:13"};
    // A leading See and a trailing LXX are skipped.
    QTest::newRow("pointer word and source marker")
        << note(QStringLiteral("See Job 9:8; Deuteronomy 32:43 LXX"))
        << QStringList {"job 9:8", "deuteronomio 32:43"};
    // Only the first verse of a range is kept, whether the range stays inside a chapter (11-12) or
    // crosses chapters with an en dash.
    QTest::newRow("ranges by their first verse, across chapters with a dash")
        << note(QStringLiteral("Ezekiel 34:11-12,15; 2 Kings 6:31\u20137:20"))
        << QStringList {"ezequiel 34:11", "ezequiel 34:15", "2-reyes 6:31"};
    // Wisdom is not among the 66 books, so it and the 2:1 that continues it are dropped, while the
    // next named book counts again.
    QTest::newRow("a book outside the 66, and what continues it")
        << note(QStringLiteral("Wisdom 14:21; 2:1; Psalm 16:4")) << QStringList {"salmos 16:4"};
    // Psalm 23:7 and Jude 1:30 lie past their chapter's end and Malachi 5 past the book's end, so
    // only 23:6 remains.
    QTest::newRow("past a chapter's or a book's end")
        << note(QStringLiteral("Psalm 23:7; Jude 1:30; Malachi 5:1; Psalm 23:6"))
        << QStringList {"salmos 23:6"};
    // The same passage in two notes is listed once, at its first appearance.
    QTest::newRow("repeated once") << note(QStringLiteral("Psalm 22:1"))
            + note(QStringLiteral("Psalm 22:1; 22:2"))
                                   << QStringList {"salmos 22:1", "salmos 22:2"};
    // Footnotes are skipped even when they name a passage.
    QTest::newRow("footnotes are not cross-references") << QStringLiteral(
        "Text<note placement=\"foot\"><reference type=\"annotateRef\">1:1 </reference>Compare "
        "Psalm 2:1</note>") << QStringList();
    // osisRef is read instead of the reference text. A range keeps its first verse, the Bible:
    // prefix is dropped, and Tob, outside the 66, is left out.
    QTest::newRow("osisRef") << QStringLiteral(
        "<note type=\"crossReference\"><reference osisRef=\"Isa.57.15-Isa.57.16 "
        "Bible:Ps.23.1 Tob.1.1\">Is 57:15</reference></note>")
                             << QStringList {"isaias 57:15", "salmos 23:1"};
}

void TestServiceBible::crossReferencesFromNotes()
{
    QFETCH(QString, osis);
    QFETCH(QStringList, passages);

    QStringList found;
    // bookId takes the same form as the bookId the cross-references endpoint answers with.
    for (const BibleSeed::Passage &passage : BibleSeed::crossReferences(osis))
        found.append(QStringLiteral("%1 %2:%3").arg(passage.bookId).arg(passage.chapter).arg(passage.verse));
    QCOMPARE(found, passages);
}

// Each reader sees only their own collections, newest first, with the number of verses in each.
void TestServiceBible::collections_data()
{
    QTest::addColumn<QString>("reader");
    // "name itemCount" of each collection.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two collections") << QStringLiteral(
        "member") << QStringList {QStringLiteral("Para orar 3"), QStringLiteral("Promesas de Dios 4")};
    QTest::newRow("none") << QStringLiteral("viewer") << QStringList {};
    // A reader in no organization gets an empty list too, not an error.
    QTest::newRow("none, in no organization") << QStringLiteral("nuevo") << QStringList {};
}

void TestServiceBible::collections()
{
    QFETCH(QString, reader);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (const QJsonValue &value : list("/api/bible/collections", m_service->sessionFor(reader).first)) {
        const QJsonObject collection = value.toObject();
        // keys() comes back sorted, so this asks for exactly these five fields and no others.
        QCOMPARE(collection.keys(),
            (QStringList {QStringLiteral("createdAt"), QStringLiteral("description"), QStringLiteral("id"),
                QStringLiteral("itemCount"), QStringLiteral("name")}));
        actual.append(QStringLiteral("%1 %2")
                          .arg(collection.value(QStringLiteral("name")).toString())
                          .arg(collection.value(QStringLiteral("itemCount")).toInt()));
    }
    QCOMPARE(actual, expected);
}

QTEST_MAIN(TestServiceBible)
#include "tst_service_bible.moc"
