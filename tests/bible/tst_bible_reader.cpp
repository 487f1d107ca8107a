#include "AnnotationDraft.h"
#include "ApiClient.h"
#include "AppModules.h"
#include "AuthContext.h"
#include "Await.h"
#include "BibleWorkspace.h"
#include "ChapterDocument.h"
#include "ClientSession.h"
#include "FakeService.h"
#include "HostSettings.h"
#include "QueryCache.h"
#include "ReadingPane.h"
#include "Router.h"
#include "WebSocketContext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <functional>

namespace {

QByteArray chapterJson(const char *book, int chapter, int verses, int total)
{
    QJsonArray list;
    for (int v = 1; v <= verses; ++v)
        list.append(QJsonObject {{"verse", v}, {"text", QStringLiteral("Texto del versículo %1.").arg(v)}});
    return QJsonDocument(QJsonObject {{"book", QJsonObject {{"name", book}}}, {"chapter", chapter},
                             {"verses", list}, {"totalChapters", total}})
        .toJson(QJsonDocument::Compact);
}

// Records the addresses the workspace writes.
class AddressLog : public QObject
{
    Q_OBJECT
public:
    QStringList replaced;
    Q_INVOKABLE void replace(const QString &href) { replaced.append(href); }
};

} // namespace

// The Bible reader's state: the workspace and its address, the reading pane's requests and
// marks, the annotation limit and the chapter's text layout.
class TestBibleReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<marevo::test::ClientSession> m_session;
    FakeService *m_service = nullptr;

    void signIn() { m_session->signIn(); }
    int count(const QString &path) const { return int(m_service->requestsTo(path).size()); }

    // A pane on a passage, loaded.
    std::unique_ptr<ReadingPane> openPane(const QString &book, int chapter)
    {
        auto pane = std::make_unique<ReadingPane>();
        pane->setBookId(book);
        pane->setChapter(chapter);
        pane->componentComplete();
        return pane;
    }

private slots:
    void initTestCase()
    {
        marevo::HostSettings settings = marevo::HostSettings::fromBuild();
        settings.bibleVersion = QStringLiteral("rv1909");
        settings.bibleSecondVersion = QStringLiteral("web");
        marevo::HostSettings::setCurrent(settings);
        marevo::app::registerModules();
    }
    void init()
    {
        m_session = std::make_unique<marevo::test::ClientSession>();
        m_service = m_session->service.get();
        m_service->on("GET", "/api/bible/versions",
            {FakeService::json(200,
                R"({"data":[{"id":"rv1909","name":"Reina-Valera 1909","abbreviation":"RV1909"},{"id":"web","name":"World English Bible","abbreviation":"WEB"}]})")});
        m_service->on("GET", "/api/bible/versions/rv1909/books/juan/chapters/3",
            {FakeService::json(200, chapterJson("Juan", 3, 36, 21))});
    }
    void cleanup()
    {
        m_service = nullptr;
        m_session.reset();
    }

    void workspaceOperations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<int>("verseCount");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("address"); // empty: the address is not written

        // Every row starts reading John 3:16 with its 36 verses known.
        QTest::newRow("pick a book") << "book romanos"
                                     << "romanos" << 0 << 0 << 0 << "navigation"
                                     << "";
        QTest::newRow("pick a chapter") << "chapter 5"
                                        << "juan" << 5 << 0 << 0 << "reading"
                                        << "/bible/juan/5";
        QTest::newRow("pick a verse") << "verse 3"
                                      << "juan" << 3 << 3 << 36 << "reading"
                                      << "/bible/juan/3?verse=3";
        QTest::newRow("next chapter keeps the mode") << "navigation, go 4"
                                                     << "juan" << 4 << 0 << 0 << "navigation"
                                                     << "/bible/juan/4";
        QTest::newRow("quick search with a verse") << "search salmos 23 1"
                                                   << "salmos" << 23 << 1 << 0 << "reading"
                                                   << "/bible/salmos/23?verse=1";
        QTest::newRow("quick search without a verse") << "search salmos 23 0"
                                                      << "salmos" << 23 << 0 << 0 << "reading"
                                                      << "/bible/salmos/23";
        QTest::newRow("quick search in the same chapter keeps the count")
            << "search juan 3 20"
            << "juan" << 3 << 20 << 36 << "reading"
            << "/bible/juan/3?verse=20";
    }
    void workspaceOperations()
    {
        QFETCH(QString, operation);
        AddressLog log;
        BibleWorkspace workspace;
        workspace.setRouter(&log);
        workspace.start(QStringLiteral("juan"), 3, 16);
        workspace.setVerseCount(36);
        QCOMPARE(workspace.viewMode(), QStringLiteral("reading"));

        const QStringList words = operation.split(u' ');
        if (words[0] == u"book") {
            workspace.pickBook(words[1]);
        } else if (words[0] == u"chapter") {
            workspace.pickChapter(words[1].toInt());
        } else if (words[0] == u"verse") {
            workspace.pickVerse(words[1].toInt());
        } else if (words[0] == u"navigation,") {
            workspace.setViewMode(QStringLiteral("navigation"));
            workspace.goToChapter(words[2].toInt());
        } else if (words[0] == u"search") {
            workspace.openSearch();
            workspace.navigateTo(words[1], words[2].toInt(), words[3].toInt());
        }

        QTEST(workspace.bookId(), "book");
        QTEST(workspace.chapter(), "chapter");
        QTEST(workspace.verse(), "verse");
        QTEST(workspace.verseCount(), "verseCount");
        QTEST(workspace.viewMode(), "mode");
        QFETCH(QString, address);
        QCOMPARE(log.replaced, address.isEmpty() ? QStringList() : QStringList {address});
    }

    void routesOpenTheWorkspace_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("mode");
        QTest::newRow("reader address") << "/bible/juan/3?verse=16"
                                        << "juan" << 3 << 16 << "reading";
        QTest::newRow("search parameters") << "/bible?book=salmos&ch=23"
                                           << "salmos" << 23 << 0 << "reading";
        QTest::newRow("nothing chosen") << "/bible"
                                        << "" << 0 << 0 << "navigation";
        QTest::newRow("book only") << "/bible?book=genesis"
                                   << "genesis" << 0 << 0 << "navigation";
        QTest::newRow("unknown book is still read") << "/bible/libro/2"
                                                    << "libro" << 2 << 0 << "reading";
    }
    void routesOpenTheWorkspace()
    {
        QFETCH(QString, href);
        Router router;
        router.navigate(href);
        BibleWorkspace workspace;
        workspace.setRouter(&router);
        workspace.openRoute(router.path(), router.params(), router.search());
        QTEST(workspace.bookId(), "book");
        QTEST(workspace.chapter(), "chapter");
        QTEST(workspace.verse(), "verse");
        QTEST(workspace.viewMode(), "mode");
        QCOMPARE(workspace.generation(), 1);
    }

    // The workspace rewrites the current entry, so going back leaves the Bible screens; its own
    // writes do not start it over, a link to another passage does.
    void addressIsReplacedNotPushed()
    {
        Router router;
        router.navigate(QStringLiteral("/dashboard"));
        router.navigate(QStringLiteral("/bible"));
        BibleWorkspace workspace;
        workspace.setRouter(&router);
        connect(&router, &Router::locationChanged, &workspace,
            [&] { workspace.openRoute(router.path(), router.params(), router.search()); });
        workspace.openRoute(router.path(), router.params(), router.search());
        workspace.pickBook(QStringLiteral("juan"));
        workspace.pickChapter(3);
        workspace.pickVerse(16);
        QCOMPARE(router.href(), QStringLiteral("/bible/juan/3?verse=16"));
        QCOMPARE(workspace.generation(), 1);
        router.back();
        QCOMPARE(router.path(), QStringLiteral("/dashboard"));

        router.navigate(QStringLiteral("/bible/romanos/5?verse=8"));
        QCOMPARE(workspace.generation(), 2);
        QCOMPARE(workspace.bookId(), QStringLiteral("romanos"));
        QCOMPARE(workspace.verse(), 8);
    }

    void verseGridNeedsTheCount()
    {
        BibleWorkspace workspace;
        workspace.start(QStringLiteral("juan"), 3, 0);
        QVERIFY(!workspace.showVerseGrid());
        workspace.setVerseCount(36);
        QVERIFY(workspace.showVerseGrid());
        workspace.pickBook(QStringLiteral("juan"));
        QVERIFY(!workspace.hasPassage());
        QVERIFY(!workspace.showVerseGrid());
    }

    void chapterBounds_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("next");
        QTest::newRow("first chapter") << "juan" << 1 << 21 << 0 << 2;
        QTest::newRow("middle") << "juan" << 3 << 21 << 2 << 4;
        QTest::newRow("last chapter") << "juan" << 21 << 21 << 20 << 0;
        QTest::newRow("one-chapter book") << "judas" << 1 << 1 << 0 << 0;
    }
    void chapterBounds()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, total);
        m_service->on("GET",
            QStringLiteral("/api/bible/versions/rv1909/books/%1/chapters/%2").arg(book).arg(chapter),
            {FakeService::json(200, chapterJson("Libro", chapter, 5, total))});
        auto pane = openPane(book, chapter);
        QTRY_COMPARE(pane->totalChapters(), total);
        QTEST(pane->previousChapter(), "previous");
        QTEST(pane->nextChapter(), "next");
    }

    void chapterLoadsAndReportsItsVerses()
    {
        auto pane = openPane(QStringLiteral("juan"), 3);
        QSignalSpy counts(pane.get(), &ReadingPane::verseCountKnown);
        QTRY_COMPARE(pane->verses().size(), 36);
        QCOMPARE(pane->bookName(), QStringLiteral("Juan"));
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.first().first().toInt(), 36);
        QTRY_COMPARE(pane->versionLabel(QStringLiteral("rv1909")), QStringLiteral("RV1909"));
        QCOMPARE(pane->versionLabel(QStringLiteral("nvi")), QStringLiteral("NVI"));
    }

    void failedChapterIsReported()
    {
        m_service->on("GET", "/api/bible/versions/rv1909/books/libro/chapters/2",
            {FakeService::json(404, R"({"error":"No encontramos ese libro de la Biblia"})")});
        auto pane = openPane(QStringLiteral("libro"), 2);
        QTRY_VERIFY(pane->failed());
        QVERIFY(pane->verses().isEmpty());
    }

    void parallelNeedsTwoVersions()
    {
        m_service->on("GET", "/api/bible/parallel/juan/3",
            {FakeService::json(200, R"({"v2":{"verses":[{"verse":1,"text":"Now there was a man"}]}})")});
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->verses().size(), 36);
        pane->setSecondVersion(QStringLiteral("rv1909"));
        pane->setParallel(true);
        QTest::qWait(50);
        QCOMPARE(count("/api/bible/parallel/juan/3"), 0);
        QVERIFY(!pane->showSecondColumn());

        pane->setSecondVersion(QStringLiteral("web"));
        QTRY_VERIFY(pane->showSecondColumn());
        QCOMPARE(count("/api/bible/parallel/juan/3"), 1);
        QCOMPARE(m_service->requestsTo("/api/bible/parallel/juan/3").first().query,
            QStringLiteral("v1=rv1909&v2=web"));
        QCOMPARE(pane->secondVerses().size(), 1);
        pane->setParallel(false);
        QVERIFY(!pane->showSecondColumn());
    }

    void signedOutSendsNoMarks()
    {
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->verses().size(), 36);
        pane->activateVerse(16);
        pane->highlight(16, QStringLiteral("yellow"));
        pane->editAnnotation(16);
        pane->saveAnnotation(QStringLiteral("Una nota"));
        pane->deleteAnnotation(16);
        QTest::qWait(50);
        for (const FakeService::Request &request : m_service->requests())
            QVERIFY2(!request.path.contains(u"highlight") && !request.path.contains(u"annotation"),
                qPrintable(request.path));
        QCOMPARE(pane->editingVerse(), 0);
        QVERIFY(pane->highlights().isEmpty());
    }

    void highlightsAndAnnotationsForTheSignedIn()
    {
        int highlightReads = 0;
        m_service->on(
            "GET", "/api/bible/books/juan/chapters/3/highlights", [&](const FakeService::Request &) {
                ++highlightReads;
                return FakeService::json(200,
                    highlightReads == 1 ? R"({"data":[]})" : R"({"data":[{"verse":16,"color":"green"}]})");
            });
        m_service->on("GET", "/api/bible/books/juan/chapters/3/annotations",
            {FakeService::json(200, R"({"data":[{"verse":16,"content":"Amor de Dios"}]})")});
        m_service->on("PUT", "/api/bible/books/juan/chapters/3/verses/16/highlight",
            {FakeService::json(200, R"({"data":{"verse":16,"color":"green"}})")});
        signIn();
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(highlightReads, 1);
        QTRY_COMPARE(pane->annotationOf(16), QStringLiteral("Amor de Dios"));

        pane->activateVerse(16);
        pane->highlight(16, QStringLiteral("green"));
        QCOMPARE(pane->activeVerse(), 0); // every action closes the popover
        QTRY_COMPARE(pane->highlightOf(16), QStringLiteral("green"));
        const auto puts = m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/16/highlight");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(puts.first().body).object(), (QJsonObject {{"color", "green"}}));

        // A colour outside the five is never sent.
        pane->highlight(16, QStringLiteral("purple"));
        QTest::qWait(30);
        QCOMPARE(m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/16/highlight").size(), 1);
    }

    void annotationSave()
    {
        m_service->on(
            "GET", "/api/bible/books/juan/chapters/3/highlights", {FakeService::json(200, R"({"data":[]})")});
        m_service->on("GET", "/api/bible/books/juan/chapters/3/annotations",
            {FakeService::json(200, R"({"data":[]})")});
        m_service->on("PUT", "/api/bible/books/juan/chapters/3/verses/2/annotation",
            {FakeService::json(500, R"({"error":"Falló"})"), FakeService::json(200, R"({"data":{}})")});
        signIn();
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->verses().size(), 36);

        pane->editAnnotation(2);
        QCOMPARE(pane->editingVerse(), 2);
        pane->saveAnnotation(QStringLiteral("   "));
        QTest::qWait(30);
        QCOMPARE(m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/2/annotation").size(), 0);

        // A failed save leaves the editor open.
        pane->saveAnnotation(QStringLiteral("  Nicodemo de noche \n"));
        QVERIFY(pane->savingAnnotation());
        QTRY_VERIFY(!pane->savingAnnotation());
        QCOMPARE(pane->editingVerse(), 2);

        const int reads = count("/api/bible/books/juan/chapters/3/annotations");
        pane->saveAnnotation(QStringLiteral("  Nicodemo de noche \n"));
        QTRY_COMPARE(pane->editingVerse(), 0);
        const auto puts = m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/2/annotation");
        QCOMPARE(QJsonDocument::fromJson(puts.last().body).object(),
            (QJsonObject {{"content", "Nicodemo de noche"}}));
        QTRY_COMPARE(count("/api/bible/books/juan/chapters/3/annotations"), reads + 1);
    }

    // Clicking the active verse again closes its popover but keeps its cross-references.
    void activeVerseToggles()
    {
        m_service->on("GET", "/api/bible/books/juan/chapters/3/verses/16/cross-references",
            {FakeService::json(
                200, R"({"references":[{"bookId":"romanos","bookName":"Romanos","chapter":5,"verse":8}]})")});
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->verses().size(), 36);
        pane->activateVerse(16);
        QCOMPARE(pane->activeVerse(), 16);
        QCOMPARE(pane->crossReferenceVerse(), 16);
        QTRY_COMPARE(pane->crossReferences().size(), 1);
        const QVariantMap reference = pane->crossReferences().first().toMap();
        QCOMPARE(reference.value("label").toString(), QStringLiteral("Romanos 5:8"));
        QCOMPARE(reference.value("href").toString(), QStringLiteral("/bible/romanos/5?verse=8"));

        pane->activateVerse(16);
        QCOMPARE(pane->activeVerse(), 0);
        QCOMPARE(pane->crossReferenceVerse(), 16);
        QCOMPARE(pane->crossReferences().size(), 1);
        QCOMPARE(count("/api/bible/books/juan/chapters/3/verses/16/cross-references"), 1);

        pane->closeCrossReferences();
        QCOMPARE(pane->crossReferenceVerse(), 0);
        QVERIFY(pane->crossReferences().isEmpty());
    }

    // A verse from the address is brought into view and held active for two seconds.
    void targetVerseIsShownThenReleased()
    {
        auto pane = std::make_unique<ReadingPane>();
        QSignalSpy scrolls(pane.get(), &ReadingPane::scrollToVerseRequested);
        pane->setBookId(QStringLiteral("juan"));
        pane->setChapter(3);
        pane->setTargetVerse(16);
        pane->componentComplete();
        QTRY_COMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.first().first().toInt(), 16);
        QCOMPARE(pane->activeVerse(), 16);
        QTest::qWait(ReadingPane::kTargetHoldMs - 300);
        QCOMPARE(pane->activeVerse(), 16);
        QTRY_COMPARE_WITH_TIMEOUT(pane->activeVerse(), 0, 1500);
    }

    // Verse numbers of one chapter mean nothing in the next: an open editor closes.
    void changingChapterClearsTheVerseChoices()
    {
        signIn();
        m_service->on(
            "GET", "/api/bible/books/juan/chapters/3/highlights", {FakeService::json(200, R"({"data":[]})")});
        m_service->on("GET", "/api/bible/books/juan/chapters/3/annotations",
            {FakeService::json(200, R"({"data":[]})")});
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->verses().size(), 36);
        pane->activateVerse(4);
        pane->editAnnotation(4);
        pane->setVersion(QStringLiteral("web"));
        pane->setChapter(4);
        QCOMPARE(pane->editingVerse(), 0);
        QCOMPARE(pane->crossReferenceVerse(), 0);
        QCOMPARE(pane->activeVerse(), 0);
        QCOMPARE(pane->version(), QStringLiteral("web")); // the version choice stays with the pane
    }

    void annotationLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << QString() << true << 5000 << false << true;
        QTest::newRow("blanks") << QStringLiteral(" \n\t ") << true << 4996 << false << true;
        QTest::newRow("100 left") << QString(4900, u'a') << true << 100 << false << false;
        QTest::newRow("99 left") << QString(4901, u'a') << true << 99 << true << false;
        QTest::newRow("exactly the limit") << QString(5000, u'a') << true << 0 << true << false;
        QTest::newRow("one past") << QString(5001, u'a') << false << 5000 << false << true;
        // Counted in UTF-16 units: each of these takes two.
        QTest::newRow("2500 faces") << QString::fromUtf8("😀").repeated(2500) << true << 0 << true << false;
        QTest::newRow("2500 faces and a letter")
            << QString::fromUtf8("😀").repeated(2500) + u'a' << false << 5000 << false << true;
    }
    void annotationLimit()
    {
        QFETCH(QString, text);
        AnnotationDraft draft;
        QTEST(draft.offer(text), "accepted");
        QTEST(draft.remaining(), "remaining");
        QTEST(draft.warning(), "warning");
        QTEST(draft.blank(), "blank");
    }

    void refusedEditKeepsTheText()
    {
        AnnotationDraft draft;
        QVERIFY(draft.offer(QString(4990, u'a')));
        QVERIFY(!draft.offer(QString(4990, u'a') + QString(11, u'b'))); // a paste that does not fit
        QCOMPARE(draft.text().size(), 4990);
        QVERIFY(draft.offer(QString(4990, u'a') + QString(10, u'b')));
        QCOMPARE(draft.remaining(), 0);
    }

    // The chapter is written as running text: numbers raised, tints behind highlighted verses,
    // and every character position maps back to its verse.
    void chapterDocumentLayout()
    {
        ChapterDocument chapter;
        chapter.setVerses({QVariantMap {{"verse", 1}, {"text", "En el principio"}},
            QVariantMap {{"verse", 2}, {"text", "Y la tierra"}},
            QVariantMap {{"verse", 10}, {"text", "Y llamó"}}});
        chapter.setHighlights({{"2", "yellow"}});
        chapter.setTints({{"yellow", QColor("#fef9c3")}});
        chapter.setAnnotations({QVariantMap {{"verse", 10}}});
        QTextDocument document;
        document.setTextWidth(400);
        chapter.writeTo(&document);

        const QString text = document.toRawText(); // keeps the no-break spaces
        QCOMPARE(
            text, QStringLiteral("1\u00A0En el principio 2\u00A0Y la tierra 10\u00A0Y llamó\u00A0\u25CF "));
        QCOMPARE(chapter.ranges().size(), 3);
        QCOMPARE(chapter.verseAt(0), 1);
        QCOMPARE(chapter.verseAt(int(text.indexOf(u"principio"))), 1);
        QCOMPARE(chapter.verseAt(int(text.indexOf(u" 2"))), 0); // the space between verses
        QCOMPARE(chapter.verseAt(int(text.indexOf(u"tierra"))), 2);
        QCOMPARE(chapter.verseAt(int(text.indexOf(u"\u25CF"))), 10);
        QCOMPARE(chapter.verseAt(int(text.size())), 0);
        QCOMPARE(chapter.verseNumbers(), (QVariantList {1, 2, 10}));

        QTextCursor cursor(&document);
        cursor.setPosition(int(text.indexOf(u"tierra")) + 1);
        QCOMPARE(cursor.charFormat().background().color(), QColor("#fef9c3"));
        cursor.setPosition(int(text.indexOf(u"2\u00A0")) + 1);
        QCOMPARE(cursor.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
        cursor.setPosition(int(text.indexOf(u"principio")) + 1);
        QCOMPARE(cursor.charFormat().background().style(), Qt::NoBrush);
    }
};

QTEST_MAIN(TestBibleReader)
#include "tst_bible_reader.moc"
