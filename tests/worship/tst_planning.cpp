// Service lists and playlists without a screen. Run under several time zones (see CMakeLists):
// a day sent as its midnight in UTC must read as that day everywhere.
#include "PlanningRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace marevo::worship::planning;

class TestPlanning : public QObject
{
    Q_OBJECT

private slots:
    // dayToIso writes a valid date as its UTC midnight with milliseconds and Z, and an invalid
    // date as an empty string.
    void days()
    {
        const QDate sunday(2025, 3, 9);
        QCOMPARE(dayToIso(sunday), "2025-03-09T00:00:00.000Z");
        QCOMPARE(dayToIso(QDate()), QString());
        // The editor, the lists and the detail all name the day that was chosen, in any zone.
        QCOMPARE(dayFromIso(dayToIso(sunday)), sunday);
        QCOMPARE(calendarDay(dayToIso(sunday)), sunday);
        // calendarDay also reads the form without milliseconds and a bare date, while empty or
        // unparsable text gives an invalid QDate.
        QCOMPARE(calendarDay("2025-03-09T00:00:00Z"), sunday);
        QCOMPARE(calendarDay("2025-03-09"), sunday);
        QVERIFY(!calendarDay(QString()).isValid());
        QVERIFY(!dayFromIso("ayer").isValid());
        QVERIFY(!calendarDay("ayer").isValid());
    }

    // Rows fix the fallbacks. A missing song or custom title shows the badge, and an unknown type
    // shows the type itself. A Bible title drops the range when end equals start, drops verses
    // when the first is null, and uses the book id when the name is missing.
    void itemTitles_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::newRow("song") << R"({"type":"song","song":{"title":"Santo"}})"
                              << "Santo"
                              << "Canto";
        QTest::newRow("deleted song") << R"({"type":"song","song":null})"
                                      << "Canto"
                                      << "Canto";
        QTest::newRow("verse 16-16")
            << R"({"type":"bible","bibleBookId":"JHN","bibleBookName":"Juan","bibleChapter":3,"bibleVerseStart":16,"bibleVerseEnd":16})"
            << "Juan 3:16"
            << "Biblia";
        QTest::newRow("16-18")
            << R"({"type":"bible","bibleBookId":"JHN","bibleBookName":"Juan","bibleChapter":3,"bibleVerseStart":16,"bibleVerseEnd":18})"
            << "Juan 3:16-18"
            << "Biblia";
        QTest::newRow("no first verse")
            << R"({"type":"bible","bibleBookId":"JHN","bibleBookName":"Juan","bibleChapter":3,"bibleVerseStart":null,"bibleVerseEnd":18})"
            << "Juan 3"
            << "Biblia";
        QTest::newRow("no book name")
            << R"({"type":"bible","bibleBookId":"JHN","bibleChapter":3,"bibleVerseStart":16})"
            << "JHN 3:16"
            << "Biblia";
        QTest::newRow("custom") << R"({"type":"custom","customTitle":"Anuncios"})"
                                << "Anuncios"
                                << "Personalizado";
        QTest::newRow("untitled custom") << R"({"type":"custom","customTitle":null})"
                                         << "Personalizado"
                                         << "Personalizado";
        QTest::newRow("blank") << R"({"type":"blank"})"
                               << "Pantalla en blanco"
                               << "Pantalla en blanco";
        QTest::newRow("unknown type") << R"({"type":"video"})"
                                      << "video"
                                      << "video";
    }

    void itemTitles()
    {
        QFETCH(QString, json);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        const QJsonObject item = QJsonDocument::fromJson(json.toUtf8()).object();
        QCOMPARE(itemTitle(item), title);
        QCOMPARE(itemBadgeLabel(item.value("type").toString()), badge);
        // These lookups take fixed keys, so every row checks the same result; an unknown type gets
        // the "description" icon.
        QCOMPARE(itemIcon("video"), "description");
        QCOMPARE(itemMenuLabel("bible"), "Pasaje biblico");
    }

    // The setters take picker text and keep verseEnd at or above verseStart; setting the first
    // verse to 16 while the last is 1 lifts the last to 16.
    void referencePicker()
    {
        Reference r;
        QCOMPARE(r, (Reference {"genesis", 1, 1, 1}));
        r.setChapter("3", 50);
        r.setVerseStart("16");
        QCOMPARE(r, (Reference {"genesis", 3, 16, 16}));
        // The last verse offers values from the first up; a larger first verse carries it along.
        r.setVerseEnd("18");
        r.setVerseStart("17");
        QCOMPARE(r, (Reference {"genesis", 3, 17, 18}));
        r.setVerseStart("20");
        QCOMPARE(r, (Reference {"genesis", 3, 20, 20}));
        // A last verse below the first, or empty text, is ignored rather than clamped, and bad
        // text for the first verse resets it to 1 without touching the last.
        r.setVerseEnd("5");
        QCOMPARE(r.verseEnd, 20);
        r.setVerseEnd("");
        QCOMPARE(r.verseEnd, 20);
        r.setVerseStart("x");
        QCOMPARE(r, (Reference {"genesis", 3, 1, 20}));
        // Chapters stay within the book, 1 until the books are known; no upper bound on verses.
        r.setChapter("51", 50);
        QCOMPARE(r.chapter, 50);
        r.setChapter("0", 50);
        QCOMPARE(r.chapter, 1);
        r.setChapter("7", 0);
        QCOMPARE(r.chapter, 1);
        r.setChapter("", 50);
        QCOMPARE(r.chapter, 1);
        r.setVerseStart("999");
        QCOMPARE(r.verseStart, 999);
        // A new book starts over even where the old chapter exists.
        r.setChapter("2", 50);
        r.setBook("exodus");
        QCOMPARE(r, (Reference {"exodus", 1, 1, 1}));
    }

    // moveEntry yields a value that tests false when the step would leave the list or the list is
    // empty. Otherwise it yields the list with the entry swapped with its neighbour. reorderBody
    // then numbers the ids from 0 in the given order.
    void moves()
    {
        const QStringList ids = {"a", "b", "c"};
        QVERIFY(!moveEntry(ids, 0, -1));
        QVERIFY(!moveEntry(ids, 2, +1));
        QVERIFY(!moveEntry({}, 0, +1));
        QCOMPARE(*moveEntry(ids, 1, +1), (QStringList {"a", "c", "b"}));
        // Moving "c" up gives the same order as moving "b" down, since both swap the last two
        // entries.
        QCOMPARE(*moveEntry(ids, 2, -1), (QStringList {"a", "c", "b"}));
        const QJsonArray items = reorderBody({"a", "c", "b"}).value("items").toArray();
        QCOMPARE(items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(items.at(i)["id"].toString(), QStringList({"a", "c", "b"}).at(i));
            QCOMPARE(items.at(i)["sortOrder"].toInt(), i);
        }
    }

    // The body builders trim text and send blank strings and invalid dates as JSON null; valid
    // dates go out in the dayToIso form.
    void bodies()
    {
        const QJsonObject list = serviceListBody("  Domingo ", QDate(2025, 3, 9), "   ", QString());
        QCOMPARE(list.value("title").toString(), "Domingo");
        QCOMPARE(list.value("date").toString(), "2025-03-09T00:00:00.000Z");
        QVERIFY(list.value("notes").isNull());
        QVERIFY(list.value("themeId").isNull());
        QVERIFY(playlistBody("P", QDate(), " x ").value("serviceDate").isNull());
        QCOMPARE(playlistBody("P", QDate(), " x ").value("description").toString(), "x");
        const QJsonObject custom = customItemBody("  ", "");
        QCOMPARE(custom.value("type").toString(), "custom");
        QVERIFY(custom.value("customTitle").isNull() && custom.value("customContent").isNull());
        QCOMPARE(blankItemBody(), (QJsonObject {{"type", "blank"}}));
        const QJsonObject bible = bibleItemBody(Reference {"JHN", 3, 16, 18});
        QCOMPARE(bible.value("bibleBookId").toString(), "JHN");
        QCOMPARE(bible.value("bibleVerseEnd").toInt(), 18);
        // Only exactly 1 takes the singular; 0 uses the plural.
        QCOMPARE(songCountText(1), "1 canto");
        QCOMPARE(songCountText(0), "0 cantos");
        QCOMPARE(songCountText(3), "3 cantos");
    }
};

// main starts a core application without widgets, enough for date and JSON checks.
QTEST_GUILESS_MAIN(TestPlanning)
#include "tst_planning.moc"
