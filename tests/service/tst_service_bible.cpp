#include "ServiceFixture.h"

#include "seed/BibleSeed.h"

#include <QJsonArray>
#include <QTest>

class TestServiceBible : public QObject
{
    Q_OBJECT

private:
    // One service for the whole program: the import reads whole modules.
    std::unique_ptr<ServiceFixture> m_service;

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
    void chapterWithoutVersionServesBothShapes();
    void parallelChapter();
    void plainText_data();
    void plainText();
};

void TestServiceBible::initTestCase()
{
    m_service = std::make_unique<ServiceFixture>();
    m_service->setBibleVersions({QStringLiteral("rv1909"), QStringLiteral("kjv")});
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
}

void TestServiceBible::versionsList()
{
    const QJsonArray versions = getJson("/api/bible/versions").value(QStringLiteral("data")).toArray();
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.at(0).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("rv1909"));
    QCOMPARE(versions.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Reina-Valera 1909"));
    QCOMPARE(versions.at(0).toObject().value(QStringLiteral("abbreviation")).toString(), QStringLiteral("RV1909"));
    QCOMPARE(versions.at(1).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("kjv"));
}

void TestServiceBible::chapterByVersion_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verseCount");
    QTest::addColumn<int>("totalChapters");

    QTest::newRow("John 3") << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/3") << "Juan" << 3 << 36
                            << 21;
    QTest::newRow("Psalm 119") << QByteArray("/api/bible/versions/rv1909/books/salmos/chapters/119") << "Salmos"
                               << 119 << 176 << 150;
    QTest::newRow("Obadiah, a one-chapter book")
        << QByteArray("/api/bible/versions/rv1909/books/abdias/chapters/1") << "Abdias" << 1 << 21 << 1;
    QTest::newRow("three-letter code PSA") << QByteArray("/api/bible/versions/rv1909/books/PSA/chapters/23")
                                           << "Salmos" << 23 << 6 << 150;
    QTest::newRow("three-letter code 2CO") << QByteArray("/api/bible/versions/kjv/books/2CO/chapters/13")
                                           << "2 Corintios" << 13 << 14 << 13;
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
    QVERIFY(!answer.contains(QStringLiteral("data")));
    QCOMPARE(answer.value(QStringLiteral("book")).toObject().value(QStringLiteral("name")).toString(), bookName);
    QCOMPARE(answer.value(QStringLiteral("chapter")).toInt(), chapter);
    QCOMPARE(answer.value(QStringLiteral("totalChapters")).toInt(), totalChapters);
    const QJsonArray verses = answer.value(QStringLiteral("verses")).toArray();
    QCOMPARE(verses.size(), verseCount);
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
        << QStringLiteral("Porque de tal manera amó Dios al mundo, que ha dado á su Hijo unigénito, para que todo "
                          "aquel que en él cree, no se pierda, mas tenga vida eterna.");
    // The source tags one word with two Strong's numbers here; the colon must follow the word.
    QTest::newRow("John 3:2, two numbers on one word")
        << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/3") << 2
        << QStringLiteral("Este vino á Jesús de noche, y díjole: Rabbí, sabemos que has venido de Dios por maestro; "
                          "porque nadie puede hacer estas señales que tú haces, si no fuere Dios con él.");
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
    QVERIFY(verses.size() >= verse);
    QCOMPARE(verses.at(verse - 1).toObject().value(QStringLiteral("verse")).toInt(), verse);
    QCOMPARE(verses.at(verse - 1).toObject().value(QStringLiteral("text")).toString(), text);
}

void TestServiceBible::unknownAddresses_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("error");

    const QString version = QStringLiteral("No encontramos esa versión de la Biblia");
    const QString book = QStringLiteral("No encontramos ese libro de la Biblia");
    const QString chapter = QStringLiteral("No encontramos ese capítulo");
    QTest::newRow("unknown version") << QByteArray("/api/bible/versions/xyz/books/juan/chapters/3") << version;
    QTest::newRow("version not imported") << QByteArray("/api/bible/versions/web/books/juan/chapters/3")
                                          << version;
    QTest::newRow("unknown book") << QByteArray("/api/bible/versions/rv1909/books/tobias/chapters/1") << book;
    QTest::newRow("unknown code") << QByteArray("/api/bible/versions/rv1909/books/XYZ/chapters/1") << book;
    QTest::newRow("chapter past the end") << QByteArray("/api/bible/versions/rv1909/books/abdias/chapters/2")
                                          << chapter;
    QTest::newRow("chapter zero") << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/0") << chapter;
    QTest::newRow("chapter not a number") << QByteArray("/api/bible/versions/rv1909/books/juan/chapters/tres")
                                          << chapter;
    QTest::newRow("no version: unknown book") << QByteArray("/api/bible/books/tobias/chapters/1") << book;
    QTest::newRow("no version: chapter past the end") << QByteArray("/api/bible/books/juan/chapters/22")
                                                      << chapter;
    QTest::newRow("parallel: unknown second version")
        << QByteArray("/api/bible/parallel/juan/3?v1=rv1909&v2=xyz") << version;
    QTest::newRow("parallel: unknown chapter") << QByteArray("/api/bible/parallel/juan/22?v1=rv1909&v2=kjv")
                                               << chapter;
}

void TestServiceBible::unknownAddresses()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, error);

    const auto reply = m_service->send({.path = path});
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.error(), error);
}

void TestServiceBible::chapterWithoutVersionServesBothShapes()
{
    const QJsonObject answer = getJson("/api/bible/books/JHN/chapters/3");
    QCOMPARE(answer.value(QStringLiteral("book")).toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Juan"));
    QCOMPARE(answer.value(QStringLiteral("chapter")).toInt(), 3);
    const QJsonArray verses = answer.value(QStringLiteral("verses")).toArray();
    const QJsonArray dataVerses
        = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("verses")).toArray();
    QCOMPARE(verses.size(), 36);
    QCOMPARE(dataVerses.size(), verses.size());
    for (int i = 0; i < verses.size(); ++i) {
        const QJsonObject verse = verses.at(i).toObject();
        const QJsonObject dataVerse = dataVerses.at(i).toObject();
        QCOMPARE(verse.value(QStringLiteral("verse")).toInt(), i + 1);
        QCOMPARE(dataVerse.value(QStringLiteral("number")).toInt(), i + 1);
        QCOMPARE(dataVerse.value(QStringLiteral("text")).toString(), verse.value(QStringLiteral("text")).toString());
    }
    QVERIFY(verses.at(15).toObject().value(QStringLiteral("text")).toString().contains(
        QStringLiteral("amó Dios al mundo")));
}

void TestServiceBible::parallelChapter()
{
    const QJsonObject answer = getJson("/api/bible/parallel/salmos/23?v1=rv1909&v2=kjv");
    const QJsonObject first = answer.value(QStringLiteral("v1")).toObject();
    const QJsonObject second = answer.value(QStringLiteral("v2")).toObject();
    QCOMPARE(first.value(QStringLiteral("version")).toString(), QStringLiteral("rv1909"));
    QCOMPARE(second.value(QStringLiteral("version")).toString(), QStringLiteral("kjv"));
    const QJsonArray secondVerses = second.value(QStringLiteral("verses")).toArray();
    QCOMPARE(secondVerses.size(), 6);
    QCOMPARE(first.value(QStringLiteral("verses")).toArray().size(), 6);
    QVERIFY(secondVerses.at(0).toObject().value(QStringLiteral("text")).toString().contains(
        QStringLiteral("The LORD is my shepherd")));
    QCOMPARE(secondVerses.at(0).toObject().value(QStringLiteral("verse")).toInt(), 1);
}

void TestServiceBible::plainText_data()
{
    QTest::addColumn<QString>("osis");
    QTest::addColumn<QString>("plain");

    QTest::newRow("word tags") << QStringLiteral("<w lemma=\"strong:G1063\">Porque</w> <w lemma=\"strong:G2316 "
                                                 "G5547\">Dios</w>.")
                               << QStringLiteral("Porque Dios.");
    QTest::newRow("note between words")
        << QStringLiteral("only born</q><note placement=\"foot\">The phrase</note><q who=\"Jesus\">Son, that")
        << QStringLiteral("only born Son, that");
    QTest::newRow("note before punctuation") << QStringLiteral("world<note n=\"a\">see</note>, and")
                                             << QStringLiteral("world, and");
    QTest::newRow("heading dropped, canonical title kept")
        << QStringLiteral("<title type=\"section\">A heading</title><title canonical=\"true\" type=\"psalm\">A "
                          "Psalm.</title> Text")
        << QStringLiteral("A Psalm. Text");
    QTest::newRow("paragraph sign and entities") << QStringLiteral("¶ Bread &amp; wine &lt;x&gt;")
                                                 << QStringLiteral("Bread & wine <x>");
}

void TestServiceBible::plainText()
{
    QFETCH(QString, osis);
    QFETCH(QString, plain);
    QCOMPARE(BibleSeed::plainText(osis), plain);
}

QTEST_MAIN(TestServiceBible)
#include "tst_service_bible.moc"
