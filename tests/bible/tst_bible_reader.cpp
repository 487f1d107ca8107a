/*
 * Tests the Bible reader at three levels. BibleWorkspace holds the chosen book, chapter, verse and
 * view mode and writes them into the address. ReadingPane loads a chapter, its versions, parallel
 * text, highlights, annotations and cross-references from the service. AnnotationDraft and
 * ChapterDocument are tested on their own, and ReaderWindow puts workspace and pane inside a QML
 * window so clicks and popups can be checked. initTestCase fixes the two configured versions and
 * registers the QML modules once. init gives each test a new ClientSession whose fake service
 * already answers the versions list and John 3, and tests wait with QTRY for answers to arrive.
 */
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
#include "QuickWait.h"
#include "ReaderRecords.h"
#include "ReadingPane.h"
#include "RecordListModel.h"
#include "Router.h"
#include "WebSocketContext.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <functional>

namespace {

// Builds a chapter answer in the shape the pane reads: the book's name, the chapter number, verses
// numbered from 1 to the given count with placeholder text, and the book's total chapters, as
// compact JSON. For example, chapterJson("Juan", 3, 36, 21) gives 36 verses and totalChapters 21.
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
    // Every href the workspace passes to replace(), in order; tests expect at most one entry per
    // operation.
    QStringList replaced;
    // Given to setRouter in place of a Router; Q_INVOKABLE makes it callable by name through the
    // meta-object.
    Q_INVOKABLE void replace(const QString &href) { replaced.append(href); }
};

// The reading column as the Bible screen draws it, with its workspace, in a window of its own.
class ReaderWindow
{
public:
    // Builds the window from inline QML that lays a ReadingPaneView over a BibleWorkspace it
    // shares. The URL given to setData only names the component for messages and relative imports.
    explicit ReaderWindow(QQmlEngine *engine)
    {
        QQmlComponent component(engine);
        component.setData(R"(import QtQuick
import Marevo.Bible
Window {
    width: 900; height: 700; visible: true
    property alias workspace: ws
    BibleWorkspace { id: ws }
    ReadingPaneView { objectName: "view"; anchors.fill: parent; workspace: ws }
})",
            QUrl(QStringLiteral("qrc:/tst/ReaderWindow.qml")));
        // create() returns null when the QML fails, so the window stays empty and the errors are
        // logged; every test checks reader.window before using it.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qWarning() << component.errorString();
    }

    // Reads the workspace through the root's alias property.
    BibleWorkspace *workspace() const { return window->property("workspace").value<BibleWorkspace *>(); }
    ReadingPane *pane() const
    {
        // The view publishes its ReadingPane through a property named pane.
        return window->findChild<QObject *>(QStringLiteral("view"))->property("pane").value<ReadingPane *>();
    }
    // Popups and their contents hang from the window's root item, not from the page.
    QObject *find(const char *name) const
    {
        QQuickItem *root = window->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        // Climbing to the topmost item before searching lets find() reach popup contents as well
        // as the page.
        return marevo::test::findNamed(root, QString::fromLatin1(name));
    }
    QQuickItem *visibleItem(const char *name) const
    {
        auto *item = qobject_cast<QQuickItem *>(find(name));
        // Hidden items count as absent, so a closed editor's field returns null and a QTRY on it
        // waits until it is shown.
        return item && item->isVisible() ? item : nullptr;
    }
    bool popoverOpen() const
    {
        QObject *popover = find("verseActionPopover");
        // The popover counts as open only when its opened property is true, not merely when it
        // exists.
        return popover && popover->property("opened").toBool();
    }
    void clickAt(QQuickItem *item, QPointF local) const
    {
        // Item-local points are mapped to scene coordinates because QTest clicks in window
        // coordinates.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }
    void click(QQuickItem *item) const { clickAt(item, {item->width() / 2, item->height() / 2}); }
    // The boxes of a verse's lines in the chapter text's coordinates.
    QList<QRectF> verseLines(int verse) const
    {
        QVariant lines;
        // verseLines is a QML method on the chapter text's parent. It returns a list of
        // rectangles, converted here one by one, and the list is empty until that verse has been
        // laid out.
        QMetaObject::invokeMethod(qobject_cast<QQuickItem *>(find("chapterText"))->parentItem(), "verseLines",
            Q_RETURN_ARG(QVariant, lines), Q_ARG(QVariant, verse));
        QList<QRectF> out;
        for (const QVariant &line : lines.toList())
            out.append(line.toRectF());
        return out;
    }

    // Owns the window, which is destroyed with the ReaderWindow at the end of each test.
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

// The Bible reader's state: the workspace and its address, the reading pane's requests and
// marks, the annotation limit and the chapter's text layout.
class TestBibleReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<marevo::test::ClientSession> m_session;
    FakeService *m_service = nullptr;
    QQmlEngine *m_engine = nullptr;

    // Signs the session in; the highlight and annotation tests need this before opening a pane.
    void signIn() { m_session->signIn(); }
    // Number of requests the fake service has recorded for a path, used to check whether a list
    // was read again.
    int count(const QString &path) const { return int(m_service->requestsTo(path).size()); }

    // A pane on a passage, loaded.
    std::unique_ptr<ReadingPane> openPane(const QString &book, int chapter)
    {
        // The pane is returned before its requests are answered; callers wait with QTRY for its
        // verses or other state.
        auto pane = std::make_unique<ReadingPane>();
        pane->setBookId(book);
        pane->setChapter(chapter);
        // No QML engine builds this pane, so componentComplete is called by hand after the book
        // and chapter are set.
        pane->componentComplete();
        return pane;
    }

private slots:
    void initTestCase()
    {
        // Fixes the primary version as rv1909 and the second as web; the route paths and the
        // parallel query below depend on these.
        marevo::HostSettings settings = marevo::HostSettings::fromBuild();
        settings.bibleVersion = QStringLiteral("rv1909");
        settings.bibleSecondVersion = QStringLiteral("web");
        marevo::HostSettings::setCurrent(settings);
        // Registers the application's QML types once so the inline window's import of the Bible
        // module resolves; the import path points at the module's resource location.
        marevo::app::registerModules();
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void init()
    {
        // A new session per test gives a new fake service with an empty request log.
        m_session = std::make_unique<marevo::test::ClientSession>();
        m_service = m_session->service.get();
        // The versions list has two entries, whose abbreviations versionLabel and versionModel are
        // expected to show.
        m_service->on("GET", "/api/bible/versions",
            {FakeService::json(200,
                R"({"data":[{"id":"rv1909","name":"Reina-Valera 1909","abbreviation":"RV1909"},{"id":"web","name":"World English Bible","abbreviation":"WEB"}]})")});
        // John 3 in the primary version has 36 verses in a book of 21 chapters; most tests read
        // it.
        m_service->on("GET", "/api/bible/versions/rv1909/books/juan/chapters/3",
            {FakeService::json(200, chapterJson("Juan", 3, 36, 21))});
    }
    void cleanup()
    {
        // The service belongs to the session, so the pointer is cleared before the session is
        // destroyed.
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
        // Picking a chapter keeps the book, clears the verse and the count, and writes the
        // chapter's address without a verse.
        QTest::newRow("pick a chapter") << "chapter 5"
                                        << "juan" << 5 << 0 << 0 << "reading"
                                        << "/bible/juan/5";
        // Picking a verse keeps its chapter's count and adds the verse as a query parameter.
        QTest::newRow("pick a verse") << "verse 3"
                                      << "juan" << 3 << 3 << 36 << "reading"
                                      << "/bible/juan/3?verse=3";
        // In navigation mode, a move to another chapter keeps the mode, clears verse and count,
        // and still writes the address.
        QTest::newRow("next chapter keeps the mode") << "navigation, go 4"
                                                     << "juan" << 4 << 0 << 0 << "navigation"
                                                     << "/bible/juan/4";
        // A quick search jumps to the passage in reading mode; a verse of 0, as in the next row,
        // leaves the query out.
        QTest::newRow("quick search with a verse") << "search salmos 23 1"
                                                   << "salmos" << 23 << 1 << 0 << "reading"
                                                   << "/bible/salmos/23?verse=1";
        QTest::newRow("quick search without a verse") << "search salmos 23 0"
                                                      << "salmos" << 23 << 0 << 0 << "reading"
                                                      << "/bible/salmos/23";
        // Searching within the chapter already shown keeps the count of 36, while a search into
        // another chapter clears it to 0.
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
        // Starts on John 3:16 and then supplies the count, as the pane would once the chapter had
        // loaded.
        workspace.start(QStringLiteral("juan"), 3, 16);
        workspace.setVerseCount(36);
        QCOMPARE(workspace.viewMode(), QStringLiteral("reading"));

        // The operation text is split on spaces; "navigation," keeps its comma, which is what the
        // branch below matches.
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
        // Each operation writes at most one address, through replace, and only when the row's
        // expected address is not empty.
        QCOMPARE(log.replaced, address.isEmpty() ? QStringList() : QStringList {address});
    }

    void routesOpenTheWorkspace_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("mode");
        // The path form gives book, chapter and a verse parameter, while the search form uses book
        // and ch. With no chapter the workspace opens in navigation mode, and a book name is taken
        // as written even if unknown.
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
        // The router parses the href into path, parameters and search, which openRoute then reads.
        router.navigate(href);
        BibleWorkspace workspace;
        workspace.setRouter(&router);
        workspace.openRoute(router.path(), router.params(), router.search());
        QTEST(workspace.bookId(), "book");
        QTEST(workspace.chapter(), "chapter");
        QTEST(workspace.verse(), "verse");
        QTEST(workspace.viewMode(), "mode");
        // One openRoute is one fresh start, so generation is 1.
        QCOMPARE(workspace.generation(), 1);
    }

    // The workspace rewrites the current entry, so going back leaves the Bible screens; its own
    // writes do not start it over, a link to another passage does.
    void addressIsReplacedNotPushed()
    {
        // History holds the dashboard and then /bible, so going back after the workspace's writes
        // shows whether those writes replaced the current entry.
        Router router;
        router.navigate(QStringLiteral("/dashboard"));
        router.navigate(QStringLiteral("/bible"));
        BibleWorkspace workspace;
        workspace.setRouter(&router);
        // As in the app, each location change is fed back to openRoute. Generation staying at 1
        // after three picks shows that the workspace recognises its own writes.
        connect(&router, &Router::locationChanged, &workspace,
            [&] { workspace.openRoute(router.path(), router.params(), router.search()); });
        workspace.openRoute(router.path(), router.params(), router.search());
        workspace.pickBook(QStringLiteral("juan"));
        workspace.pickChapter(3);
        workspace.pickVerse(16);
        QCOMPARE(router.href(), QStringLiteral("/bible/juan/3?verse=16"));
        QCOMPARE(workspace.generation(), 1);
        // Back lands on the dashboard at once, so the three picks added no history entries.
        router.back();
        QCOMPARE(router.path(), QStringLiteral("/dashboard"));

        // A navigation the workspace did not write starts it over, with the new passage taken from
        // the address.
        router.navigate(QStringLiteral("/bible/romanos/5?verse=8"));
        QCOMPARE(workspace.generation(), 2);
        QCOMPARE(workspace.bookId(), QStringLiteral("romanos"));
        QCOMPARE(workspace.verse(), 8);
    }

    // Only the workspace's own rewrite of the address leaves the pane as it is; every address
    // opened from outside starts the workspace over from its parameters.
    void outsideRoutesOpenAfresh_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::newRow("search parameters while at /bible") << "/bible"
                                                           << "/bible?book=salmos&ch=23"
                                                           << "salmos" << 23 << 0;
        QTest::newRow("search parameters with a verse") << "/bible"
                                                        << "/bible?book=salmos&ch=23&v=4"
                                                        << "salmos" << 23 << 4;
        // Even a link to the passage already shown counts as opened from outside and bumps the
        // generation.
        QTest::newRow("a link to the passage on screen") << "/bible/juan/3?verse=16"
                                                         << "/bible/juan/3?verse=16"
                                                         << "juan" << 3 << 16;
        QTest::newRow("another passage") << "/bible/juan/3"
                                         << "/bible/romanos/5?verse=8"
                                         << "romanos" << 5 << 8;
    }
    void outsideRoutesOpenAfresh()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Router router;
        router.navigate(from);
        BibleWorkspace workspace;
        workspace.setRouter(&router);
        connect(&router, &Router::locationChanged, &workspace,
            [&] { workspace.openRoute(router.path(), router.params(), router.search()); });
        workspace.openRoute(router.path(), router.params(), router.search());
        QCOMPARE(workspace.generation(), 1);
        // Arriving through locationChanged, the new address must start the workspace over:
        // generation 2, reading mode, and the passage from its parameters.
        router.navigate(to);
        QCOMPARE(workspace.generation(), 2);
        QTEST(workspace.bookId(), "book");
        QTEST(workspace.chapter(), "chapter");
        QTEST(workspace.verse(), "verse");
        QCOMPARE(workspace.viewMode(), QStringLiteral("reading"));
    }

    // The verse grid needs both a passage and a known count. Picking a book clears the chapter, so
    // the grid hides again even for the same book.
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

    // Every chapter the reader moves to shows its verse grid again, also when it has as many
    // verses as the chapter before (the workspace forgets the count on each move).
    void verseGridFollowsEveryChapter_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QList<int>>("chapters"); // read in this order
        QTest::addColumn<QList<int>>("counts"); // each one's verses
        QTest::newRow("Salmos 3 to 4, same count") << "salmos" << QList<int> {3, 4} << QList<int> {8, 8};
        QTest::newRow("Proverbios 15 to 16, same count")
            << "proverbios" << QList<int> {15, 16} << QList<int> {33, 33};
        QTest::newRow("back to a chapter already read")
            << "salmos" << QList<int> {3, 4, 3} << QList<int> {8, 8, 8};
        QTest::newRow("another count") << "juan" << QList<int> {3, 4} << QList<int> {36, 54};
        QTest::newRow("the same chapter picked again") << "salmos" << QList<int> {3, 3} << QList<int> {8, 8};
    }
    void verseGridFollowsEveryChapter()
    {
        QFETCH(QString, book);
        QFETCH(QList<int>, chapters);
        QFETCH(QList<int>, counts);
        // A route per chapter answers with that chapter's count; a total of 150 chapters leaves a
        // next chapter for every move.
        for (int i = 0; i < chapters.size(); ++i) {
            m_service->on("GET",
                QStringLiteral("/api/bible/versions/rv1909/books/%1/chapters/%2").arg(book).arg(chapters[i]),
                {FakeService::json(200, chapterJson("Libro", chapters[i], counts[i], 150))});
        }
        ReaderWindow reader(m_engine);
        QVERIFY(reader.window);
        BibleWorkspace *workspace = reader.workspace();
        workspace->start(book, chapters[0], 0);
        // The count arrives only with the chapter's answer, so the grid is awaited before the
        // count is compared.
        QTRY_VERIFY(workspace->showVerseGrid());
        QCOMPARE(workspace->verseCount(), counts[0]);
        for (int i = 1; i < chapters.size(); ++i) {
            // Picking the same chapter again goes through pickChapter and a move to another
            // through goToChapter, so both paths must bring the grid back.
            if (chapters[i] == chapters[i - 1])
                workspace->pickChapter(chapters[i]);
            else
                workspace->goToChapter(chapters[i]);
            // Waiting first for the pane to show the new chapter keeps the grid check from passing
            // on the previous chapter's count.
            QTRY_COMPARE(reader.pane()->shownChapter(), chapters[i]);
            QTRY_VERIFY2(
                workspace->showVerseGrid(), qPrintable(QStringLiteral("chapter %1").arg(chapters[i])));
            QCOMPARE(workspace->verseCount(), counts[i]);
        }
    }

    void chapterBounds_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("next");
        // 0 means there is no previous or next chapter: chapter 1 has no previous, the last
        // chapter has no next, and a one-chapter book has neither.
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
        // The total comes from the chapter's answer, so it is awaited before the neighbours are
        // read.
        QTRY_COMPARE(pane->totalChapters(), total);
        QTEST(pane->previousChapter(), "previous");
        QTEST(pane->nextChapter(), "next");
    }

    void chapterLoadsAndReportsItsVerses()
    {
        auto pane = openPane(QStringLiteral("juan"), 3);
        // The spy is attached right after openPane, and the test expects exactly one
        // verseCountKnown signal, carrying 36.
        QSignalSpy counts(pane.get(), &ReadingPane::verseCountKnown);
        QTRY_COMPARE(pane->verses().size(), 36);
        QCOMPARE(pane->bookName(), QStringLiteral("Juan"));
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.first().first().toInt(), 36);
        // versionLabel gives the abbreviation once the versions list has arrived; an id missing
        // from the list comes back upper-cased, as nvi shows.
        QTRY_COMPARE(pane->versionLabel(QStringLiteral("rv1909")), QStringLiteral("RV1909"));
        QCOMPARE(pane->versionLabel(QStringLiteral("nvi")), QStringLiteral("NVI"));
    }

    void failedChapterIsReported()
    {
        // A 404 for the chapter makes the pane report failure and keep no verses.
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
        // With the second version equal to the primary one, parallel mode sends nothing and shows
        // no second column; the short wait gives a wrong request time to appear.
        pane->setSecondVersion(QStringLiteral("rv1909"));
        pane->setParallel(true);
        QTest::qWait(50);
        QCOMPARE(count("/api/bible/parallel/juan/3"), 0);
        QVERIFY(!pane->showSecondColumn());

        // A different second version makes the pane request the parallel text once, naming both
        // versions in the query, and fill the second column from the v2 verses.
        pane->setSecondVersion(QStringLiteral("web"));
        QTRY_VERIFY(pane->showSecondColumn());
        QCOMPARE(count("/api/bible/parallel/juan/3"), 1);
        QCOMPARE(m_service->requestsTo("/api/bible/parallel/juan/3").first().query,
            QStringLiteral("v1=rv1909&v2=web"));
        QCOMPARE(pane->secondVerses().size(), 1);
        // Turning parallel off hides the column at once, with no wait.
        pane->setParallel(false);
        QVERIFY(!pane->showSecondColumn());
    }

    void signedOutSendsNoMarks()
    {
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->verses().size(), 36);
        // Every mark action is tried while signed out. The request scan below must find none of
        // them sent, the editor must not open and no highlight may be kept.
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
        // Counts reads of the highlight list: the first read answers empty and every later read
        // returns verse 16 in green.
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
        // The signed-in pane reads both lists on load; the note for verse 16 comes from the
        // annotation list.
        QTRY_COMPARE(highlightReads, 1);
        QTRY_COMPARE(pane->annotationOf(16), QStringLiteral("Amor de Dios"));

        pane->activateVerse(16);
        pane->highlight(16, QStringLiteral("green"));
        // Highlighting also closes the popover that activateVerse opened.
        QCOMPARE(pane->activeVerse(), 0); // every action closes the popover
        QTRY_COMPARE(pane->highlightOf(16), QStringLiteral("green"));
        const auto puts = m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/16/highlight");
        QCOMPARE(puts.size(), 1);
        // The PUT body carries only the colour.
        QCOMPARE(QJsonDocument::fromJson(puts.first().body).object(), (QJsonObject {{"color", "green"}}));

        // A colour outside the five is never sent.
        pane->highlight(16, QStringLiteral("purple"));
        // The wait gives a refused colour time to be sent; the count must stay at one.
        QTest::qWait(30);
        QCOMPARE(m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/16/highlight").size(), 1);
    }

    void annotationSave()
    {
        m_service->on(
            "GET", "/api/bible/books/juan/chapters/3/highlights", {FakeService::json(200, R"({"data":[]})")});
        m_service->on("GET", "/api/bible/books/juan/chapters/3/annotations",
            {FakeService::json(200, R"({"data":[]})")});
        // The annotation route answers 500 first and 200 second, so two saves test both outcomes.
        m_service->on("PUT", "/api/bible/books/juan/chapters/3/verses/2/annotation",
            {FakeService::json(500, R"({"error":"Falló"})"), FakeService::json(200, R"({"data":{}})")});
        signIn();
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->verses().size(), 36);

        pane->editAnnotation(2);
        QCOMPARE(pane->editingVerse(), 2);
        // Text made only of blanks is not sent.
        pane->saveAnnotation(QStringLiteral("   "));
        QTest::qWait(30);
        QCOMPARE(m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/2/annotation").size(), 0);

        // A failed save leaves the editor open.
        pane->saveAnnotation(QStringLiteral("  Nicodemo de noche \n"));
        // savingAnnotation is true while the request is out and false once it has failed. The
        // editor stays on verse 2 so the text can be saved again.
        QVERIFY(pane->savingAnnotation());
        QTRY_VERIFY(!pane->savingAnnotation());
        QCOMPARE(pane->editingVerse(), 2);

        // Reads are counted before the successful save so that exactly one new read of the
        // annotation list can be required after it.
        const int reads = count("/api/bible/books/juan/chapters/3/annotations");
        pane->saveAnnotation(QStringLiteral("  Nicodemo de noche \n"));
        QTRY_COMPARE(pane->editingVerse(), 0);
        const auto puts = m_service->requestsTo("/api/bible/books/juan/chapters/3/verses/2/annotation");
        // The saved content is trimmed of its leading and trailing blanks and the line break.
        QCOMPARE(QJsonDocument::fromJson(puts.last().body).object(),
            (QJsonObject {{"content", "Nicodemo de noche"}}));
        QTRY_COMPARE(count("/api/bible/books/juan/chapters/3/annotations"), reads + 1);
    }

    // Removing a highlight and deleting an annotation: one DELETE each, then the chapter's list
    // of that kind (and only that one) is read again.
    void removalsAreSentAndReRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("remove a highlight") << "highlight";
        QTest::newRow("delete an annotation") << "annotation";
    }
    void removalsAreSentAndReRead()
    {
        QFETCH(QString, kind);
        const QString chapter = QStringLiteral("/api/bible/books/juan/chapters/3");
        // Each list answers with verse 16 marked first and empty afterwards, so the re-read after
        // a removal clears the mark.
        m_service->on("GET", chapter + "/highlights",
            {FakeService::json(200, R"({"data":[{"verse":16,"color":"green"}]})"),
                FakeService::json(200, R"({"data":[]})")});
        m_service->on("GET", chapter + "/annotations",
            {FakeService::json(200, R"({"data":[{"verse":16,"content":"Amor de Dios"}]})"),
                FakeService::json(200, R"({"data":[]})")});
        // A 204 with no body is the removal's answer.
        m_service->on("DELETE", chapter + "/verses/16/" + kind, {FakeService::json(204, {})});
        signIn();
        auto pane = openPane(QStringLiteral("juan"), 3);
        QTRY_COMPARE(pane->highlightOf(16), QStringLiteral("green"));
        QTRY_COMPARE(pane->annotationOf(16), QStringLiteral("Amor de Dios"));
        const int highlightReads = count(chapter + "/highlights");
        const int annotationReads = count(chapter + "/annotations");

        // Removing a highlight also closes the popover; deleteAnnotation is called without
        // activating the verse.
        if (kind == u"highlight") {
            pane->activateVerse(16);
            pane->removeHighlight(16);
            QCOMPARE(pane->activeVerse(), 0);
            QTRY_COMPARE(pane->highlightOf(16), QString());
            QCOMPARE(count(chapter + "/highlights"), highlightReads + 1);
        } else {
            pane->deleteAnnotation(16);
            QTRY_COMPARE(pane->annotationOf(16), QString());
            QCOMPARE(count(chapter + "/annotations"), annotationReads + 1);
        }
        const auto sent = m_service->requestsTo(chapter + "/verses/16/" + kind);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("DELETE"));
        QVERIFY(sent.first().body.isEmpty());
        // The list of the other kind must not have been read again.
        QCOMPARE(count(chapter + (kind == u"highlight" ? "/annotations" : "/highlights")),
            kind == u"highlight" ? annotationReads : highlightReads);
    }

    // Clicking the active verse again closes its popover but keeps its cross-references.
    void activeVerseToggles()
    {
        // The reference answer gives book id, book name, chapter and verse, from which the pane
        // builds a label and an href.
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
        // The label is the book name followed by chapter:verse, and the href is the reader address
        // with a verse parameter. For example, Romanos, 5 and 8 give "Romanos 5:8" and
        // "/bible/romanos/5?verse=8".
        QCOMPARE(reference.value("label").toString(), QStringLiteral("Romanos 5:8"));
        QCOMPARE(reference.value("href").toString(), QStringLiteral("/bible/romanos/5?verse=8"));

        // A second activation of verse 16 closes the popover but keeps its references and sends no
        // second request.
        pane->activateVerse(16);
        QCOMPARE(pane->activeVerse(), 0);
        QCOMPARE(pane->crossReferenceVerse(), 16);
        QCOMPARE(pane->crossReferences().size(), 1);
        QCOMPARE(count("/api/bible/books/juan/chapters/3/verses/16/cross-references"), 1);

        // Only closeCrossReferences clears the reference verse and the list.
        pane->closeCrossReferences();
        QCOMPARE(pane->crossReferenceVerse(), 0);
        QVERIFY(pane->crossReferences().isEmpty());
    }

    // The views' typed lists follow the answers: a row per record, roles named as the fields.
    void typedLists()
    {
        m_service->on("GET", "/api/bible/books/juan/chapters/3/verses/16/cross-references",
            {FakeService::json(
                200, R"({"references":[{"bookId":"romanos","bookName":"Romanos","chapter":5,"verse":8}]})")});
        auto pane = openPane(QStringLiteral("juan"), 3);
        RecordListModel *versions = pane->versionModel();
        RecordListModel *references = pane->crossReferenceModel();
        // The testers check each model's consistency as rows change and report problems as QtTest
        // failures.
        QAbstractItemModelTester versionsTester(
            versions, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester referencesTester(
            references, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_VERIFY(versions->count() > 0);
        QCOMPARE(versions->count(), pane->versions().size());
        const QHash<int, QByteArray> roles = versions->roleNames();
        // The role named versionId holds each record's id field, and get(row) returns the record's
        // fields as a map.
        QCOMPARE(versions->data(versions->index(0), roles.key("versionId")).toString(),
            pane->versions().first().toMap().value("id").toString());
        QCOMPARE(
            versions->get(0).value("abbreviation"), pane->versions().first().toMap().value("abbreviation"));
        pane->activateVerse(16);
        QTRY_COMPARE(references->count(), 1);
        QCOMPARE(references->data(references->index(0), references->roleNames().key("href")).toString(),
            QStringLiteral("/bible/romanos/5?verse=8"));
        // at<T>(row) returns the typed record, here a CrossReferenceRecord carrying its built
        // label.
        QCOMPARE(references->at<CrossReferenceRecord>(0).label, QStringLiteral("Romanos 5:8"));
        pane->closeCrossReferences();
        QCOMPARE(references->count(), 0);
        // After the list is cleared, get on a row that no longer exists returns an empty map.
        QVERIFY(references->get(0).isEmpty());
    }

    // A verse from the address is brought into view and held active for two seconds.
    void targetVerseIsShownThenReleased()
    {
        auto pane = std::make_unique<ReadingPane>();
        // The spy is connected before componentComplete so the scroll request made during loading
        // is caught.
        QSignalSpy scrolls(pane.get(), &ReadingPane::scrollToVerseRequested);
        pane->setBookId(QStringLiteral("juan"));
        pane->setChapter(3);
        pane->setTargetVerse(16);
        pane->componentComplete();
        QTRY_COMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.first().first().toInt(), 16);
        QCOMPARE(pane->activeVerse(), 16);
        // 300 ms before the hold ends, the verse is still active; within a further 1500 ms it must
        // be released to 0.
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
        // An active verse and an open editor exist on chapter 3 before the version and chapter
        // change.
        pane->activateVerse(4);
        pane->editAnnotation(4);
        pane->setVersion(QStringLiteral("web"));
        pane->setChapter(4);
        // The editor, the cross-reference verse and the active verse all reset to 0 on the chapter
        // change.
        QCOMPARE(pane->editingVerse(), 0);
        QCOMPARE(pane->crossReferenceVerse(), 0);
        QCOMPARE(pane->activeVerse(), 0);
        QCOMPARE(pane->version(), QStringLiteral("web")); // the version choice stays with the pane
    }

    // "Anotar" on another verse while the editor is open: the editor shows that verse's own
    // annotation, and "Guardar" writes onto that verse only.
    void editorFollowsTheChosenVerse()
    {
        const QString chapter = QStringLiteral("/api/bible/books/juan/chapters/3");
        m_service->on("GET", chapter + "/highlights", {FakeService::json(200, R"({"data":[]})")});
        m_service->on("GET", chapter + "/annotations",
            {FakeService::json(200,
                R"({"data":[{"verse":2,"content":"Primera nota"},{"verse":5,"content":"Segunda nota"}]})")});
        m_service->on("PUT", chapter + "/verses/5/annotation", {FakeService::json(200, R"({"data":{}})")});
        signIn();
        ReaderWindow reader(m_engine);
        QVERIFY(reader.window);
        reader.workspace()->start(QStringLiteral("juan"), 3, 0);
        ReadingPane *pane = reader.pane();
        // Waits until the annotations have loaded, so the editor text for each verse can be
        // checked against that verse's stored note.
        QTRY_COMPARE(pane->annotationOf(5), QStringLiteral("Segunda nota"));

        pane->editAnnotation(2);
        QTRY_VERIFY(reader.visibleItem("annotationText"));
        QCOMPARE(reader.visibleItem("annotationText")->property("text").toString(),
            QStringLiteral("Primera nota"));

        pane->activateVerse(5);
        QQuickItem *annotate = nullptr;
        // annotate is the button inside the popover; it can be clicked only once the popover is
        // open and the button is visible.
        QTRY_VERIFY(reader.popoverOpen() && (annotate = reader.visibleItem("annotate")));
        reader.click(annotate);
        QTRY_COMPARE(pane->editingVerse(), 5);
        QTRY_VERIFY(reader.visibleItem("annotationText"));
        QCOMPARE(reader.visibleItem("annotationText")->property("text").toString(),
            QStringLiteral("Segunda nota"));

        // Saving the unchanged text writes verse 5's annotation and nothing to verse 2.
        reader.click(reader.visibleItem("saveAnnotation"));
        QTRY_COMPARE(m_service->requestsTo(chapter + "/verses/5/annotation").size(), 1);
        QCOMPARE(QJsonDocument::fromJson(m_service->requestsTo(chapter + "/verses/5/annotation").first().body)
                     .object(),
            (QJsonObject {{"content", "Segunda nota"}}));
        QCOMPARE(m_service->requestsTo(chapter + "/verses/2/annotation").size(), 0);
    }

    // The popover leaves presses on the chapter text to the text; one that hits no verse closes it.
    void popoverClosesOnAPressBesideTheVerses()
    {
        ReaderWindow reader(m_engine);
        QVERIFY(reader.window);
        // Clicks need an exposed window so the scene can deliver the mouse events.
        QVERIFY(QTest::qWaitForWindowExposed(reader.window.get()));
        reader.workspace()->start(QStringLiteral("juan"), 3, 0);
        ReadingPane *pane = reader.pane();
        QTRY_COMPARE(pane->verses().size(), 36);
        auto *text = qobject_cast<QQuickItem *>(reader.find("chapterText"));
        QVERIFY(text);
        // Boxes for the last verse exist only once the whole chapter has been laid out, so this
        // waits for layout before any position is used.
        QTRY_VERIFY(!reader.verseLines(36).isEmpty());

        // On a verse, the popover opens; the same press again would only toggle it.
        reader.clickAt(text, reader.verseLines(16).first().center());
        QTRY_VERIFY(reader.popoverOpen());
        QCOMPARE(pane->activeVerse(), 16);

        // Past the end of the last line: inside the text, on no verse.
        const QRectF last = reader.verseLines(36).last();
        // A point 24 units right of the last line's end, at that line's height, lies inside the
        // text item but on no verse.
        const QPointF beside(last.right() + 24, last.center().y());
        QVERIFY2(beside.x() < text->width(), "the last line leaves room beside it");
        reader.clickAt(text, beside);
        QTRY_VERIFY(!reader.popoverOpen());
        QCOMPARE(pane->activeVerse(), 0);
    }

    void annotationLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("blank");
        // The limit is 5000 units, and remaining counts every unit, so four blanks leave 4996. The
        // warning turns on below 100 remaining, and a refused offer keeps the earlier empty text,
        // so remaining stays 5000 and blank stays true.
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
        // offer returns whether the text was taken; the other values describe the draft after the
        // offer.
        QTEST(draft.offer(text), "accepted");
        QTEST(draft.remaining(), "remaining");
        QTEST(draft.warning(), "warning");
        QTEST(draft.blank(), "blank");
    }

    void refusedEditKeepsTheText()
    {
        AnnotationDraft draft;
        // 4990 plus 11 makes 5001 units, one over the limit, so the offer is refused and the 4990
        // stay; plus 10 reaches exactly 5000 and leaves 0.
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
        // The verses are numbered 1, 2 and 10, so verse numbers must come from the records, not
        // from their positions.
        chapter.setVerses({QVariantMap {{"verse", 1}, {"text", "En el principio"}},
            QVariantMap {{"verse", 2}, {"text", "Y la tierra"}},
            QVariantMap {{"verse", 10}, {"text", "Y llamó"}}});
        // Highlights map verse numbers, written as strings, to colour names, and tints map those
        // names to the background colour drawn.
        chapter.setHighlights({{"2", "yellow"}});
        chapter.setTints({{"yellow", QColor("#fef9c3")}});
        // A verse with an annotation gets a mark after its text.
        chapter.setAnnotations({QVariantMap {{"verse", 10}}});
        QTextDocument document;
        document.setTextWidth(400);
        chapter.writeTo(&document);

        const QString text = document.toRawText(); // keeps the no-break spaces
        // Each verse is written as its number, a no-break space and its text, with plain spaces
        // between verses; verse 10's annotation adds a no-break space and a black circle before
        // the separator.
        QCOMPARE(
            text, QStringLiteral("1\u00A0En el principio 2\u00A0Y la tierra 10\u00A0Y llamó\u00A0\u25CF "));
        // There is one range per verse, and verseAt returns 0 both for the separating spaces and
        // for the position at the very end of the text.
        QCOMPARE(chapter.ranges().size(), 3);
        QCOMPARE(chapter.verseAt(0), 1);
        QCOMPARE(chapter.verseAt(int(text.indexOf(u"principio"))), 1);
        QCOMPARE(chapter.verseAt(int(text.indexOf(u" 2"))), 0); // the space between verses
        QCOMPARE(chapter.verseAt(int(text.indexOf(u"tierra"))), 2);
        QCOMPARE(chapter.verseAt(int(text.indexOf(u"\u25CF"))), 10);
        QCOMPARE(chapter.verseAt(int(text.size())), 0);
        // verseNumbers lists the numbers in reading order.
        QCOMPARE(chapter.verseNumbers(), (QVariantList {1, 2, 10}));

        QTextCursor cursor(&document);
        cursor.setPosition(int(text.indexOf(u"tierra")) + 1);
        // Positions inside a highlighted verse carry its tint as background, a verse number is
        // raised as superscript, and an unhighlighted verse has no background brush.
        QCOMPARE(cursor.charFormat().background().color(), QColor("#fef9c3"));
        cursor.setPosition(int(text.indexOf(u"2\u00A0")) + 1);
        QCOMPARE(cursor.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
        cursor.setPosition(int(text.indexOf(u"principio")) + 1);
        QCOMPARE(cursor.charFormat().background().style(), Qt::NoBrush);
    }
};

// QTEST_MAIN creates the application object the QML windows and text layout need, and runs each
// private slot with init and cleanup around it.
QTEST_MAIN(TestBibleReader)
#include "tst_bible_reader.moc"
