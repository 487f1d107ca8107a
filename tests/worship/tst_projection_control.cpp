// The projection control screens' logic: which keys move the congregation's screen from which
// focus, the result list's own keys, what a song click does over a black screen, the starting
// theme, the failed running order that says so, the passage picker's range and the song dialog's
// caret.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "BibleProjectionChoice.h"
#include "FakeService.h"
#include "HostEvents.h"
#include "LyricText.h"
#include "OrganizationContext.h"
#include "ProjectionChannel.h"
#include "ProjectionContext.h"
#include "ProjectionControlController.h"
#include "ProjectionKeyRouter.h"
#include "ProjectionRecorder.h"
#include "QuickProjectController.h"
#include "RecordListModel.h"
#include "SongFormEditor.h"
#include "SongSearch.h"
#include "VerseRange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace marevo::worship;
using marevo::test::Recorder;
using marevo::test::settle;
using marevo::test::slides;

namespace {

// Canned sign-in reply that scriptSession serves for the login call. initTestCase signs in once
// with it, so every later test starts signed in.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Base of every worship endpoint scripted here. It is built for organization o1, the id each
// screen is given through setOrganizationId.
const QString kWorship = QStringLiteral("/api/organizations/o1/worship");

// Builds a song reply whose lyrics are `stanzas` paragraphs joined by blank lines. For id "a" with
// 3 stanzas that gives "Estrofa 1 de a", "Estrofa 2 de a" and "Estrofa 3 de a", which the tests
// expect as three slides. The title "Canto " + id is what headerLabel later shows.
QByteArray songJson(const QString &id, int stanzas)
{
    QStringList lyrics;
    for (int i = 0; i < stanzas; ++i)
        lyrics << QString("Estrofa %1 de %2").arg(i + 1).arg(id);
    return QJsonDocument(QJsonObject {{"data",
                             QJsonObject {{"id", id}, {"title", "Canto " + id}, {"author", "A"},
                                 {"lyrics", lyrics.join("\n\n")}, {"sections", QJsonArray()}}}})
        .toJson(QJsonDocument::Compact);
}

// Each theme name becomes id "t-" + name and a solid background "#" + name. Tests can then tell
// from selectedThemeId and the backgroundColor in themeConfig which theme was picked; for example
// {"Clasico"} yields id "t-Clasico" and color "#Clasico".
QByteArray themesJson(const QStringList &names)
{
    QJsonArray themes;
    for (const QString &name : names)
        themes.append(QJsonObject {{"id", "t-" + name}, {"name", name}, {"isDefault", false},
            {"config", QJsonObject {{"backgroundType", "solid"}, {"backgroundColor", "#" + name}}}});
    return QJsonDocument(QJsonObject {{"data", themes}}).toJson(QJsonDocument::Compact);
}

// A window with one focusable item of each kind the key router tells apart.
class KeyWindow
{
public:
    // Loads the inline scene into a 400x300 window and waits until the window is active, because
    // key clicks reach only the active window's focus item. "plain" holds focus at the start. The
    // color field is a bare TextInput whose parent carries inputKind "color", so the router must
    // recognise the field from a property of its parent.
    KeyWindow()
    {
        m_window.resize(400, 300);
        const QByteArray qml = R"(
            import QtQuick
            import QtQuick.Templates as T
            Item {
                anchors.fill: parent
                Item { objectName: "plain"; focus: true; width: 10; height: 10 }
                TextInput { objectName: "textInput"; width: 100; height: 20 }
                TextEdit { objectName: "textArea"; width: 100; height: 20 }
                T.ComboBox { objectName: "selectionList"; width: 100; height: 20 }
                T.Slider { objectName: "slider"; width: 100; height: 20 }
                Item {
                    readonly property string inputKind: "color"
                    width: 100; height: 20
                    TextInput { objectName: "colorField"; anchors.fill: parent }
                }
                ListView { objectName: "results"; width: 100; height: 20 }
                T.Popup {
                    objectName: "popup"
                    contentItem: Item { objectName: "inPopup"; focus: true }
                }
            })";
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl("qrc:/keys.qml"));
        m_root = qobject_cast<QQuickItem *>(component.create());
        // A QML error leaves m_root null. The assert prints the component's errors instead of
        // letting the test crash later on the null pointer.
        Q_ASSERT_X(m_root, "KeyWindow", qPrintable(component.errorString()));
        m_root->setParentItem(m_window.contentItem());
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }
    // The root has only a visual parent, so it is deleted here. The members are then destroyed in
    // reverse order: the window first, then the engine.
    ~KeyWindow() { delete m_root; }

    QQuickWindow *window() { return &m_window; }
    // "inPopup" is reached through the popup. The popup is opened first so that its content item
    // exists and can take focus. Every other name is looked up by objectName among the root's
    // descendants.
    QQuickItem *item(const QString &name)
    {
        if (name == u"inPopup") {
            QObject *popup = m_root->findChild<QObject *>("popup");
            QMetaObject::invokeMethod(popup, "open");
            return qvariant_cast<QQuickItem *>(popup->property("contentItem"));
        }
        return m_root->findChild<QQuickItem *>(name);
    }
    // A missing item fails the test and reports the name. Focus is forced and then polled, because
    // active focus may arrive only after event processing.
    void focus(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        target->forceActiveFocus();
        QTRY_VERIFY(target->hasActiveFocus());
    }

private:
    // Declared before the window, so it outlives the window and the scene it built.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem *m_root = nullptr;
};

// The screen whose context the router drives, with a result list that records its keys.
class KeyScreen : public ProjectionScreen
{
public:
    // Every key the router handed to the result list, in order. windowKeys expects this list to
    // stay empty, and resultKeysGoFirst checks its exact sequence.
    QList<ResultKey> resultKeys;
    // Records the key and reports it as handled.
    bool resultKey(ResultKey key) override
    {
        resultKeys << key;
        return true;
    }

protected:
    // Loads nothing; the tests fill the context with slides directly.
    void reload() override { }
};

} // namespace

// All tests share one fake service. initTestCase signs in once; init then wipes the scripts before
// each test and re-adds only the session calls, so each test scripts just the endpoints it reads.
class TestProjectionControl : public QObject
{
    Q_OBJECT

    FakeService m_service;

    // Scripts the login and an organization list holding only o1, with worship enabled.
    void scriptSession()
    {
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations",
            {FakeService::json(200,
                "{\"data\":[{\"id\":\"o1\",\"name\":\"Iglesia\",\"role\":\"viewer\",\"features\":{"
                "\"worship\":true}}]}")});
    }

    // A quick-project screen showing three results, the first highlighted.
    void openQuickProject(QuickProjectController &screen)
    {
        // The only theme is "Clasico", so the screen settles on t-Clasico. Each of the three
        // results also gets a three-stanza song reply, so a click or Enter on any of them can load
        // it.
        m_service.on("GET", kWorship + "/themes", {FakeService::json(200, themesJson({"Clasico"}))});
        m_service.on("GET", kWorship + "/songs",
            {FakeService::json(200,
                R"({"data":[{"id":"a","title":"Uno","author":"A","category":"adoracion"},
                {"id":"b","title":"Dos","author":"B","category":null},{"id":"c","title":"Tres","author":"C"}]})")});
        for (const QString id : {"a", "b", "c"})
            m_service.on("GET", kWorship + "/songs/" + id, {FakeService::json(200, songJson(id, 3))});
        // The organization id is set between classBegin and componentComplete, as QML would set
        // it, so the first loads already run for o1.
        screen.classBegin();
        screen.setOrganizationId("o1");
        screen.componentComplete();
        // Waits for both the first search and the theme list, so every caller starts from a fully
        // loaded screen.
        QTRY_COMPARE_WITH_TIMEOUT(screen.search()->results()->count(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(screen.selectedThemeId(), QString("t-Clasico"), 20000);
    }

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        scriptSession();
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        // The screens need o1 from this list, so setup waits until it arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!OrganizationContext::instance()->organizations().isEmpty(), 20000);
    }
    void init()
    {
        // Drops the previous test's scripts, so a reply a test relied on cannot leak into the next
        // one.
        m_service.clear();
        scriptSession();
    }

    // Where the focus is, a key, the slide before (of six) and after; -1 after: nothing moved.
    void windowKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("black");

        // Down jumps straight to the last slide (5) and Up to the first (0), whatever the starting
        // slide. Right and Space advance by one, and Left goes back by one.
        QTest::newRow("Down at 3 of 6 goes to 6") << "plain" << int(Qt::Key_Down) << 2 << 5 << false;
        QTest::newRow("Up at 2 goes to 1") << "plain" << int(Qt::Key_Up) << 1 << 0 << false;
        QTest::newRow("Right") << "plain" << int(Qt::Key_Right) << 2 << 3 << false;
        QTest::newRow("Space") << "plain" << int(Qt::Key_Space) << 2 << 3 << false;
        QTest::newRow("Left") << "plain" << int(Qt::Key_Left) << 2 << 1 << false;
        // At the last slide, Right stays on 5 instead of wrapping around.
        QTest::newRow("Right at the end") << "plain" << int(Qt::Key_Right) << 5 << 5 << false;
        // Escape keeps slide 2 and turns the black screen on.
        QTest::newRow("Escape blacks") << "plain" << int(Qt::Key_Escape) << 2 << 2 << true;
        // A `to` of -1 makes the check compare against `from`, so an unused key must leave slide 2
        // in place.
        QTest::newRow("other keys pass") << "plain" << int(Qt::Key_A) << 2 << -1 << false;
        // The result list keeps only its own keys; the rest still move slides.
        QTest::newRow("Right on the results") << "results" << int(Qt::Key_Right) << 2 << 3 << false;
        // Inputs and dialogs keep every key.
        for (const char *focus :
            {"textInput", "textArea", "selectionList", "slider", "colorField", "inPopup"}) {
            // Each input kind, and the item inside the open popup, keeps Space, Right and Escape:
            // the slide stays at 2 and black stays off.
            QTest::addRow("Space in %s", focus) << focus << int(Qt::Key_Space) << 2 << -1 << false;
            QTest::addRow("Right in %s", focus) << focus << int(Qt::Key_Right) << 2 << -1 << false;
            QTest::addRow("Escape in %s", focus) << focus << int(Qt::Key_Escape) << 2 << -1 << false;
        }
    }
    void windowKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, black);

        KeyWindow window;
        KeyScreen screen;
        ProjectionKeyRouter router;
        // The screen is set through its "screen" property. Registering the results item lets the
        // router tell when the result list has focus, and attach puts the router on the window's
        // key path.
        router.setProperty("screen", QVariant::fromValue(&screen));
        router.setResultList(window.item("results"));
        router.attach(window.window());
        // Six slides let the rows reach both ends, 0 and 5. The start slide is set before focus
        // moves.
        screen.context()->setSlides(slides(6));
        screen.context()->goToSlide(from);
        window.focus(focus);

        QTest::keyClick(window.window(), Qt::Key(key));
        QCOMPARE(screen.context()->currentSlideIndex(), to < 0 ? from : to);
        QCOMPARE(screen.context()->isBlackScreen(), black);
        // No row ever reaches the result list: with the results focused, only Right is pressed,
        // and Right is not one of the list's keys.
        QVERIFY(screen.resultKeys.isEmpty());
        // In a TextInput, Space must still arrive as typed text, proving the router let the key
        // through.
        if (focus == u"textInput" && key == Qt::Key_Space) // the blank is typed
            QCOMPARE(window.item(focus)->property("text").toString(), QString(" "));
    }

    // With the result list focused, Down, Up and Return reach the screen as Down, Up and Enter, in
    // that order. The slide stays at 0 even though Down would otherwise jump to 5.
    void resultKeysGoFirst()
    {
        KeyWindow window;
        KeyScreen screen;
        ProjectionKeyRouter router;
        router.setProperty("screen", QVariant::fromValue(&screen));
        router.setResultList(window.item("results"));
        router.attach(window.window());
        screen.context()->setSlides(slides(6));
        window.focus("results");
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return})
            QTest::keyClick(window.window(), key);
        QCOMPARE(screen.resultKeys, (QList<ResultKey> {ResultKey::Down, ResultKey::Up, ResultKey::Enter}));
        QCOMPARE(screen.context()->currentSlideIndex(), 0);
        // Elsewhere Down is a slide jump again.
        window.focus("plain");
        QTest::keyClick(window.window(), Qt::Key_Down);
        QCOMPARE(screen.context()->currentSlideIndex(), 5);
    }

    void highlightMoves_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("highlight");
        // From -1 (nothing highlighted), the first Down lands on 0.
        QTest::newRow("first Down") << QList<int> {int(ResultKey::Down)} << 0;
        // Five Downs over three results go 0, 1, 2, 2, 2: the highlight stops at the last index.
        QTest::newRow("stops at the last") << QList<int>(5, int(ResultKey::Down)) << 2;
        // Two Downs reach 1, then three Ups go 0, 0, 0: the highlight stops at 0 and never returns
        // to -1.
        QTest::newRow("stops at the first") << QList<int> {int(ResultKey::Down), int(ResultKey::Down),
            int(ResultKey::Up), int(ResultKey::Up), int(ResultKey::Up)}
                                            << 0;
    }
    void highlightMoves()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, highlight);
        int at = -1;
        for (int key : keys)
            at = movedHighlight(at, 3, ResultKey(key));
        QCOMPARE(at, highlight);
        // With no results, Down leaves the highlight at -1.
        QCOMPARE(movedHighlight(-1, 0, ResultKey::Down), -1);
    }

    // Enter projects the highlighted result: its slides at once, and 100 ms later (shortened
    // here) theme, slide and black screen again.
    void enterProjectsAndResyncs()
    {
        QuickProjectController screen;
        // 50 ms replaces the screen's resync delay so the wait stays short.
        screen.setResyncDelay(50);
        openQuickProject(screen);
        Recorder recorder;
        QVERIFY(!screen.resultKey(ResultKey::Enter)); // nothing highlighted yet
        // Two Downs move the highlight from -1 to 0 to 1, which is "b", the second result.
        QVERIFY(screen.resultKey(ResultKey::Down));
        QVERIFY(screen.resultKey(ResultKey::Down));
        QCOMPARE(screen.highlightedIndex(), 1);
        QVERIFY(screen.resultKey(ResultKey::Enter));
        QTRY_COMPARE_WITH_TIMEOUT(screen.loadedSongId(), QString("b"), 20000);
        QCOMPARE(screen.headerLabel(), QString("Canto b"));
        // "b" was scripted with three stanzas, so it makes three slides.
        QCOMPARE(screen.context()->totalSlides(), 3);
        QStringList sent;
        // The sent messages accumulate across polls until the delayed resync shows up.
        // "blackscreen:false" must then appear exactly once.
        QTRY_VERIFY_WITH_TIMEOUT((sent += settle(recorder)).contains("blackscreen:false"), 20000);
        QCOMPARE(sent.count("blackscreen:false"), 1);
    }

    // A click over a black screen sends the song's first slide (the outputs show it) while the
    // control stays black; a double click then turns the outputs black again.
    void songOverBlackScreen()
    {
        QuickProjectController screen;
        screen.setResyncDelay(50);
        openQuickProject(screen);
        // Black is turned on before the recorder exists, and the first settle drops whatever is
        // still pending. Later comparisons therefore see only what the songs send.
        screen.context()->toggleBlackScreen();
        Recorder recorder;
        settle(recorder);

        // A single click: the outputs get exactly the three slides and slide song-a-0, while the
        // control's own black flag stays on.
        screen.showSong("a");
        QTRY_COMPARE_WITH_TIMEOUT(screen.loadedSongId(), QString("a"), 20000);
        QVERIFY(screen.context()->isBlackScreen());
        QCOMPARE(settle(recorder), (QStringList {"slides:3", "slide:song-a-0"}));

        // A double click sends the same two messages first. Its resync then sends
        // blackscreen:true, turning the outputs black again.
        screen.projectSong("b");
        QTRY_COMPARE_WITH_TIMEOUT(screen.loadedSongId(), QString("b"), 20000);
        QStringList sent;
        QTRY_VERIFY_WITH_TIMEOUT((sent += settle(recorder)).contains("blackscreen:true"), 20000);
        QCOMPARE(sent.mid(0, 2), (QStringList {"slides:3", "slide:song-b-0"}));
        QVERIFY(screen.context()->isBlackScreen());
    }

    void deletingTheLoadedSong()
    {
        QuickProjectController screen;
        openQuickProject(screen);
        screen.showSong("a");
        QTRY_COMPARE_WITH_TIMEOUT(screen.loadedSongId(), QString("a"), 20000);
        // Baseline count of song searches. Deleting the loaded song is followed by waiting for two
        // more search requests than this.
        const int searches = m_service.requestsTo(kWorship + "/songs").size();

        screen.songDeleted("b"); // another song: the slides stay
        QCOMPARE(screen.context()->totalSlides(), 3);
        // Deleting the loaded song clears its slides, its id and the header.
        screen.songDeleted("a");
        QCOMPARE(screen.context()->totalSlides(), 0);
        QCOMPARE(screen.loadedSongId(), QString());
        QCOMPARE(screen.headerLabel(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(kWorship + "/songs").size(), searches + 2, 20000);

        // A saved song is searched again and loaded like a click.
        screen.songSaved("c");
        QTRY_COMPARE_WITH_TIMEOUT(screen.loadedSongId(), QString("c"), 20000);
    }

    void searchSendsTextAndCategory()
    {
        QuickProjectController screen;
        openQuickProject(screen);
        // A short debounce so the search fires quickly.
        screen.search()->setDelay(10);
        // The outer blanks are trimmed and the inner space is percent-encoded, giving
        // "q=cuan%20grande&category=adoracion".
        screen.search()->setText("  cuan grande ");
        screen.search()->setCategory("adoracion");
        // The poll waits for the last song request to carry the category, not just for any request
        // made after the text changed.
        QTRY_VERIFY_WITH_TIMEOUT(!m_service.requestsTo(kWorship + "/songs").isEmpty()
                && m_service.requestsTo(kWorship + "/songs").last().query.contains("category"),
            20000);
        const QString query = m_service.requestsTo(kWorship + "/songs").last().query;
        QCOMPARE(query, QString("q=cuan%20grande&category=adoracion"));
        // The first category option is the one labelled "Todas".
        QCOMPARE(screen.categoryOptions().first().toMap().value("label").toString(), QString("Todas"));
    }

    void passageProjected()
    {
        QuickProjectController screen;
        openQuickProject(screen);
        // The chapter reply holds verses 15 to 18, so asking for 16-18 must leave verse 15 out.
        m_service.on("GET", "/api/bible/books/juan/chapters/3",
            {FakeService::json(200,
                R"({"book":{"id":"juan","name":"Juan"},"chapter":3,"verses":[{"verse":15,"text":"a"},
                {"verse":16,"text":"Porque de tal manera"},{"verse":17,"text":"b"},{"verse":18,"text":"c"}]})")});
        screen.showSong("a");
        QTRY_COMPARE_WITH_TIMEOUT(screen.loadedSongId(), QString("a"), 20000);
        // Projecting a passage over a loaded song drops the song id and sets the header to the
        // book, chapter and range.
        screen.projectPassage("juan", 3, 16, 18);
        QTRY_COMPARE_WITH_TIMEOUT(screen.headerLabel(), QString("Juan 3:16-18"), 20000);
        QCOMPARE(screen.loadedSongId(), QString());
        QVERIFY(screen.context()->totalSlides() > 0);
        QVERIFY(screen.context()->slideList().at(0)["content"].toString().contains("Porque de tal manera"));
        QVERIFY(!screen.context()->slideList().at(0)["content"].toString().contains("15 a"));
        QVERIFY(!screen.passageLoading());
    }

    // The theme at the start: the service list's own, else "Clasico", else the first, else none.
    void startingTheme_data()
    {
        QTest::addColumn<QStringList>("themes");
        QTest::addColumn<bool>("listTheme");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("color");
        // When the service list carries its own theme, t-propio wins even though "Clasico" is in
        // the theme list.
        QTest::newRow("the list's own") << QStringList {"Clasico", "Otro"} << true << "t-propio"
                                        << "#propio";
        // "Clasico" is chosen even when it is not first in the list.
        QTest::newRow("Clasico") << QStringList {"Otro", "Clasico"} << false << "t-Clasico"
                                 << "#Clasico";
        QTest::newRow("else the first") << QStringList {"Otro", "Mas"} << false << "t-Otro"
                                        << "#Otro";
        // With no themes, the selected id is empty and there is no theme config.
        QTest::newRow("none") << QStringList {} << false << ""
                              << "";
    }
    void startingTheme()
    {
        QFETCH(QStringList, themes);
        QFETCH(bool, listTheme);
        QFETCH(QString, selected);
        QFETCH(QString, color);
        const QJsonValue theme = listTheme
            ? QJsonValue(QJsonObject {{"id", "t-propio"}, {"name", "Propio"},
                {"config", QJsonObject {{"backgroundType", "solid"}, {"backgroundColor", "#propio"}}}})
            : QJsonValue();
        // The service list has one blank item, hence exactly one slide.
        m_service.on("GET", kWorship + "/service-lists/l1",
            {FakeService::json(200,
                QJsonDocument(
                    QJsonObject {{"data",
                        QJsonObject {{"title", "Domingo"}, {"theme", theme},
                            {"items", QJsonArray {QJsonObject {{"id", "i1"}, {"type", "blank"}}}}}}})
                    .toJson())});
        m_service.on("GET", kWorship + "/themes", {FakeService::json(200, themesJson(themes))});
        ProjectionControlController screen;
        screen.classBegin();
        screen.setOrganizationId("o1");
        screen.setServiceListId("l1");
        screen.componentComplete();
        // Loading is already true right after componentComplete, before any reply arrives.
        QVERIFY(screen.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 20000);
        QCOMPARE(screen.title(), QString("Domingo"));
        QCOMPARE(screen.context()->totalSlides(), 1);
        QCOMPARE(screen.selectedThemeId(), selected);
        QCOMPARE(screen.themeConfig().toMap().value("backgroundColor").toString(), color);
        // The config is null or invalid exactly when no theme was chosen.
        QCOMPARE(screen.themeConfig().isNull() || !screen.themeConfig().isValid(), color.isEmpty());
    }

    // A running order that could not be read says so, and a retry recovers; a failed theme read
    // leaves the screen without themes and no error.
    void failedRunningOrder()
    {
        // The first read of the running order fails with 500 and the second succeeds. Both theme
        // reads fail, so the retry still gets no themes.
        m_service.on("GET", kWorship + "/service-lists/l1",
            {FakeService::json(500, "{}"),
                FakeService::json(200,
                    R"({"data":{"title":"Domingo","theme":null,"items":[{"id":"i1","type":"blank"}]}})")});
        m_service.on(
            "GET", kWorship + "/themes", {FakeService::json(500, "{}"), FakeService::json(500, "{}")});
        ProjectionControlController screen;
        screen.classBegin();
        screen.setOrganizationId("o1");
        screen.setServiceListId("l1");
        screen.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loading(), 20000);
        // After the failure there is an error text and no slides.
        QVERIFY(!screen.loadError().isEmpty());
        QCOMPARE(screen.context()->totalSlides(), 0);

        screen.retry();
        QTRY_COMPARE_WITH_TIMEOUT(screen.context()->totalSlides(), 1, 20000);
        QCOMPARE(screen.loadError(), QString());
        QVERIFY(screen.themes().isEmpty());
    }

    void verseRanges_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("caption");
        // 5 starts the range, 3 lies below it and becomes the new start, and 8 ends the range at
        // 3-8.
        QTest::newRow("5, 3, 8 gives 3-8") << QList<int> {5, 3, 8} << 3 << 8 << "3-8";
        // Clicking the same verse twice gives a one-verse range whose caption still shows both
        // ends.
        QTest::newRow("5, 5 gives 5 alone") << QList<int> {5, 5} << 5 << 5 << "5-5";
        // Once 2-4 is complete, 9 starts a new range with no end, and the caption asks for the
        // end.
        QTest::newRow("a whole range starts again")
            << QList<int> {2, 4, 9} << 9 << 0 << "Selecciona el final";
        QTest::newRow("nothing") << QList<int> {} << 0 << 0 << "";
    }
    void verseRanges()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, caption);
        VerseRange range;
        for (int v : clicks)
            range.click(v);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
        QCOMPARE(range.caption(), caption);
        // The start is marked only when there is one.
        QCOMPARE(range.marks(first), first > 0);
        // The verse just past the range is never marked. For 3-8 that is verse 9; with no end it
        // is the start plus one.
        QVERIFY(!range.marks(first + (last ? last - first + 1 : 1)));
    }

    void passagePicker()
    {
        // The label keeps both ends even when they are equal.
        QCOMPARE(passageLabel("Juan", 3, 5, 5), QString("Juan 3:5-5"));
        m_service.on("GET", "/api/bible/books/juan/chapters/3",
            {FakeService::json(
                200, R"({"book":{"name":"Juan"},"verses":[{"verse":1},{"verse":2},{"verse":3}]})")});
        BibleProjectionChoice choice;
        // The book list has 66 entries, and "juan" offers 21 chapters.
        QCOMPARE(choice.books().size(), 66);
        choice.chooseBook("juan");
        QCOMPARE(choice.chapterCount(), 21);
        choice.chooseChapter(3);
        // The verse count comes from the three verses in the scripted reply.
        QTRY_COMPARE_WITH_TIMEOUT(choice.verseCount(), 3, 20000);
        QSignalSpy chosen(&choice, &BibleProjectionChoice::chosen);
        // Clicking 3, then the lower 2, moves the start to 2, and no range is chosen yet. The next
        // click on 3 completes 2-3, and chosen fires once with book, chapter, first and last.
        choice.clickVerse(3);
        choice.clickVerse(2);
        QCOMPARE(chosen.size(), 0);
        choice.clickVerse(3);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first(), (QVariantList {"juan", 3, 2, 3}));
        // Another book clears chapter, verses and the count.
        choice.chooseBook("genesis");
        QCOMPARE(choice.chapter(), 0);
        QCOMPARE(choice.verseCount(), 0);
        QCOMPARE(choice.firstVerse(), 0);
    }

    void caretToSlide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("slide");
        // Three stanzas: "uno\nuno" covers 0-6, "dos" covers 9-11 and "tres" covers 15-18 (size
        // 19). The line holding only a space still separates stanzas, so caret 5 maps to 0, caret
        // 10 to 1 and caret 19 to 2.
        const QString three = "uno\nuno\n\ndos\n \ntres";
        QTest::newRow("start") << three << 0 << 0;
        QTest::newRow("first stanza") << three << 5 << 0;
        QTest::newRow("second") << three << 10 << 1;
        QTest::newRow("third") << three << int(three.size()) << 2;
        // The text has size 12, so caret 13 lies beyond its end and still maps to the last stanza,
        // 1.
        QTest::newRow("past the last stanza") << QString("uno\n\ndos\n\n\n\n") << 13 << 1;
        // Empty text maps to stanza 0.
        QTest::newRow("empty") << QString() << 0 << 0;
    }
    void caretToSlide()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, slide);
        QCOMPARE(stanzaIndexAtCaret(text, caret), slide);
    }

    // The dialog opened for a new song after an edit starts empty; the caret picks the slide.
    void songDialogForm()
    {
        // Song "a" has three stanzas, so the preview holds three slides with ids "preview-0" to
        // "preview-2".
        m_service.on("GET", kWorship + "/songs/a", {FakeService::json(200, songJson("a", 3))});
        SongFormEditor form;
        form.classBegin();
        form.setOrganizationId("o1");
        form.setProperty("keepsNotes", false);
        form.componentComplete();
        form.start("a");
        QTRY_VERIFY_WITH_TIMEOUT(form.loaded(), 20000);
        QCOMPARE(form.previewSlides().size(), 3);
        QCOMPARE(form.previewSlides().at(1).toMap().value("id").toString(), QString("preview-1"));
        // A caret at the end of the lyrics selects the last stanza, index 2.
        form.caretAt(int(form.lyrics().size()));
        QCOMPARE(form.selectedStanza(), 2);

        // An empty id starts a new song: title, lyrics and selected stanza are reset, and the form
        // can be saved.
        form.start(QString());
        QCOMPARE(form.title(), QString());
        QCOMPARE(form.lyrics(), QString());
        QCOMPARE(form.selectedStanza(), 0);
        QVERIFY(form.canSave());
        form.setLyrics("uno");
        // A song without a title previews as "Sin titulo".
        QCOMPARE(form.previewSlides().first().toMap().value("title").toString(), QString("Sin titulo"));
    }
};

QTEST_MAIN(TestProjectionControl)
#include "tst_projection_control.moc"
