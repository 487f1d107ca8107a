// The planning screens' backends against a scripted service: moves and their failures, entry
// fields sent only on a real change, the bodies of added items, the search's wait, a failed list
// told apart from an empty one, and no save over a list that could not be read.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "OrganizationContext.h"
#include "PlanningDetailController.h"
#include "PlanningListController.h"
#include "PlanningRecords.h"
#include "PlaylistEditor.h"
#include "ServiceListEditor.h"
#include "SongSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// Login reply scripted for the sign-in route. initTestCase depends on it to get a session before
// any screen calls the service.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Base of every worship route for organization o1, the organization complete() sets on each
// screen. All routes scripted below are built from it.
const QString kWorship = QStringLiteral("/api/organizations/o1/worship");
const QString kPlaylist = kWorship + QStringLiteral("/playlists/p1");
// The playlist read by openPlaylist has three entries. The first has its own key and tempo 92, the
// second has a null key and tempo 0, and the third has a null song, which entriesAsShown expects
// to be shown as a removed song.
const QByteArray kPlaylistJson
    = R"({"data":{"id":"p1","title":"Domingo","serviceDate":"2025-03-09T00:00:00.000Z",
    "description":null,"songs":[
    {"id":"e1","song":{"id":"s1","title":"Uno","author":"A","tempo":92,"musicalKey":"G"},"musicalKey":"A","notes":null},
    {"id":"e2","song":{"id":"s2","title":"Dos","author":"B","tempo":0,"musicalKey":"D"},"musicalKey":null,"notes":"coro"},
    {"id":"e3","song":null,"musicalKey":null,"notes":null}]}})";

// QJsonDocument gives an empty object for an empty or non-object body, so checks on such a body
// fail on their values instead of crashing.
QJsonObject bodyOf(const FakeService::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Does the first half of the QML component lifecycle and picks organization o1. Each caller then
// sets its own ids or properties and calls componentComplete itself.
template<typename Screen> void complete(Screen &screen)
{
    screen.classBegin();
    screen.setOrganizationId("o1");
}
} // namespace

class TestPlanningScreens : public QObject
{
    Q_OBJECT

    FakeService m_service;

    // The organization list has only o1, with a contributor role and the worship feature on. init
    // scripts both routes again after every clear.
    void scriptSession()
    {
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations",
            {FakeService::json(200,
                "{\"data\":[{\"id\":\"o1\",\"name\":\"Iglesia\",\"role\":\"contributor\",\"features\":{"
                "\"worship\":true}}]}")});
    }

    // A playlist editor with the three entries loaded.
    void openPlaylist(PlaylistEditor &form)
    {
        // The same reply serves every read, so a read made after a refused change gets the
        // original order back.
        m_service.on("GET", kPlaylist, {FakeService::json(200, kPlaylistJson)});
        complete(form);
        form.setPlaylistId("p1");
        form.componentComplete();
        // canSave turning true marks the read as done. The entry count is checked only after that.
        QTRY_VERIFY_WITH_TIMEOUT(form.canSave(), 20000);
        QCOMPARE(form.entries()->count(), 3);
    }

    // Lists the shown entry ids, so a whole order can be compared in one QCOMPARE.
    QStringList order(PlaylistEditor &form)
    {
        QStringList ids;
        for (int i = 0; i < form.entries()->count(); ++i)
            ids.append(form.entries()->at<PlaylistEntryRow>(i).id);
        return ids;
    }

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths locations to test folders, so anything the sign-in stores
        // stays out of the user's real data.
        QStandardPaths::setTestModeEnabled(true);
        scriptSession();
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // Signs in once for the whole run. The singleton contexts keep the session for every test
        // function after this one.
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        // Waits for the organization list, so no test starts before the context knows o1.
        QTRY_VERIFY_WITH_TIMEOUT(!OrganizationContext::instance()->organizations().isEmpty(), 20000);
    }
    void init()
    {
        // Dropping the previous test's routes and recorded requests is what lets later checks
        // compare requestsTo sizes with small absolute counts.
        m_service.clear();
        scriptSession();
    }

    void entriesAsShown()
    {
        PlaylistEditor form;
        openPlaylist(form);
        // day is only the date part of serviceDate, with the midnight time left off.
        QCOMPARE(form.property("day").toString(), "2025-03-09");
        const auto first = form.entries()->at<PlaylistEntryRow>(0);
        QCOMPARE(first.keyText, "A"); // the entry's key wins over the song's
        // A tempo above zero is shown with its unit. The second entry's tempo of 0 gives empty
        // text instead.
        QCOMPARE(first.tempoText, "92 BPM");
        QVERIFY(first.first && !first.last);
        const auto second = form.entries()->at<PlaylistEntryRow>(1);
        // The entry's null key falls back to the song's D.
        QCOMPARE(second.keyText, "D");
        QCOMPARE(second.tempoText, "");
        const auto gone = form.entries()->at<PlaylistEntryRow>(2);
        // A null song gets a placeholder title and an empty songId. As the third row it is also
        // marked last.
        QCOMPARE(gone.title, "Canto eliminado");
        QVERIFY(gone.songId.isEmpty() && gone.last);
    }

    void moves()
    {
        PlaylistEditor form;
        openPlaylist(form);
        const QString reorder = kPlaylist + "/reorder";
        // Replies are used in order: the first reorder gets 200 and the second gets 500.
        m_service.on("PATCH", reorder, {FakeService::json(200, "{}"), FakeService::json(500, "{}")});

        // The first entry cannot go up: nothing changes and nothing is sent.
        form.move(0, -1);
        QCOMPARE(order(form), (QStringList {"e1", "e2", "e3"}));
        QCOMPARE(m_service.requestsTo(reorder).size(), 0);

        // Entry 2 of 3 down: shown at once, every entry sent with its new position.
        form.move(1, +1);
        QCOMPARE(order(form), (QStringList {"e1", "e3", "e2"}));
        QVERIFY(form.entries()->at<PlaylistEntryRow>(2).last);
        // The local order changes at once, but the PATCH is sent asynchronously, so the test waits
        // for it.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(reorder).size(), 1, 20000);
        const QJsonArray items = bodyOf(m_service.requestsTo(reorder).first()).value("items").toArray();
        QCOMPARE(items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(items.at(i)["id"].toString(), (QStringList {"e1", "e3", "e2"}).at(i));
            // sortOrder is the zero-based index in the new order, so e3 goes out as 1 and e2 as 2.
            QCOMPARE(items.at(i)["sortOrder"].toInt(), i);
        }

        // A refused reorder says so and reads the stored order back.
        const int reads = m_service.requestsTo(kPlaylist).size();
        // Moving e1 down shows e3, e1, e2. The 500 reply then causes an error and a re-read, which
        // restores e1, e2, e3 from kPlaylistJson.
        form.move(0, +1);
        QTRY_COMPARE_WITH_TIMEOUT(form.errorText(), "No se pudo reordenar", 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(kPlaylist).size(), reads + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(order(form), (QStringList {"e1", "e2", "e3"}), 20000);
    }

    void entryFields()
    {
        PlaylistEditor form;
        openPlaylist(form);
        const QString entry = kPlaylist + "/songs/e1";
        // Three replies in order: clearing the key succeeds, the first notes save fails and the
        // retry succeeds.
        m_service.on("PATCH", entry,
            {FakeService::json(200, "{}"), FakeService::json(500, "{}"), FakeService::json(200, "{}")});

        // Typing changes the row at once; leaving without a change sends nothing.
        form.commitEntry(0, "musicalKey");
        QCOMPARE(m_service.requestsTo(entry).size(), 0);
        // Clearing the key sends null, and the pill falls back to the song's key.
        form.editEntry(0, "musicalKey", "");
        QCOMPARE(form.entries()->at<PlaylistEntryRow>(0).keyText, "G");
        form.commitEntry(0, "musicalKey");
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(entry).size(), 1, 20000);
        const QJsonObject cleared = bodyOf(m_service.requestsTo(entry).first());
        // Only the committed field is in the body, with no other fields of the entry.
        QCOMPARE(cleared.keys(), QStringList {"musicalKey"});
        QVERIFY(cleared.value("musicalKey").isNull());

        // Only the changed field goes out, trimmed; a failure says so and the next leave retries.
        form.editEntry(0, "notes", " repetir 2x ");
        form.commitEntry(0, "notes");
        QTRY_COMPARE_WITH_TIMEOUT(form.errorText(), "No se pudieron guardar los cambios del canto", 20000);
        // The second request carries the notes with the surrounding spaces trimmed and nothing
        // else.
        QCOMPARE(bodyOf(m_service.requestsTo(entry).at(1)), (QJsonObject {{"notes", "repetir 2x"}}));
        // The value has not changed since the failed leave, yet a third PATCH is expected. A
        // failed save therefore leaves the field marked as unsaved.
        form.commitEntry(0, "notes");
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(entry).size(), 3, 20000);
        // A key longer than ten characters is cut as the field cuts it.
        form.editEntry(0, "musicalKey", "Do sostenido menor");
        // "Do sostenido menor" has 18 characters and only the first 10 are kept.
        QCOMPARE(form.entries()->at<PlaylistEntryRow>(0).musicalKey.size(), 10);
    }

    void serviceItems()
    {
        const QString list = kWorship + "/service-lists/l1";
        // The service list has no items, no notes and no theme, so only added items are checked
        // below.
        m_service.on("GET", list,
            {FakeService::json(200,
                R"({"data":{"id":"l1","title":"Domingo","date":"2025-03-09T00:00:00.000Z","notes":null,"themeId":null,"theme":null,"items":[]}})")});
        m_service.on("GET", kWorship + "/themes",
            {FakeService::json(200, R"({"data":[{"id":"t1","name":"Noche"}]})")});
        m_service.on("POST", list + "/items", {FakeService::json(201, R"({"data":{"id":"i1"}})")});
        ServiceListEditor form;
        QSignalSpy added(&form, &ServiceListEditor::itemAdded);
        complete(form);
        form.setServiceListId("l1");
        form.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(form.canSave(), 20000);
        QCOMPARE(form.property("day").toString(), "2025-03-09");
        // The server sends one theme. The form shows two because it puts a "Sin tema" choice
        // first.
        QTRY_COMPARE_WITH_TIMEOUT(form.themes().size(), 2, 20000);
        QCOMPARE(form.themes().first().toMap().value("name").toString(), "Sin tema");

        // Empty custom fields send nulls; the picker's value goes with a bible item.
        form.addCustom("  ", "");
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 20000);
        const QJsonObject custom = bodyOf(m_service.requestsTo(list + "/items").first());
        QVERIFY(custom.value("customTitle").isNull() && custom.value("customContent").isNull());
        form.reference()->setChapter("3");
        form.reference()->setVerseStart("16");
        QCOMPARE(form.reference()->chapter(), 1); // the books are not known here: chapter 1 only
        form.addBible();
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 2, 20000);
        const QJsonObject bible = bodyOf(m_service.requestsTo(list + "/items").at(1));
        // The chapter stays at 1 and the book at "genesis", but the verse start typed earlier is
        // sent as 16.
        QCOMPARE(bible.value("bibleBookId").toString(), "genesis");
        QCOMPARE(bible.value("bibleVerseStart").toInt(), 16);
        // itemAdded's first argument names the kind of item that was added.
        QCOMPARE(added.last().first().toString(), "bible");

        // A refused add says so.
        m_service.forget("POST", list + "/items");
        m_service.on("POST", list + "/items", {FakeService::json(500, "{}")});
        form.addBlank();
        QTRY_COMPARE_WITH_TIMEOUT(form.errorText(), "No se pudo agregar el elemento", 20000);
        // A refused add emits no itemAdded, so the count stays at the two successful adds.
        QCOMPARE(added.size(), 2);
    }

    void editorsGuardTheirSave()
    {
        const QString list = kWorship + "/service-lists/l1";
        // The read of the list fails, so the editor never has a stored list to save over.
        m_service.on("GET", list, {FakeService::json(500, "{}")});
        ServiceListEditor form;
        complete(form);
        form.setServiceListId("l1");
        form.componentComplete();
        // canSave is already false right after componentComplete, before the failed reply arrives.
        QVERIFY(!form.canSave());
        QTRY_COMPARE_WITH_TIMEOUT(form.errorText(), "No se pudo cargar el servicio", 20000);
        form.setProperty("title", "Otro");
        form.save();
        // The save after the failed read sends nothing, so the only request to the list is its
        // GET.
        QCOMPARE(m_service.requestsTo(list).size(), 1); // the read only

        // Creating: the title is checked, the day goes out as its midnight in UTC.
        ServiceListEditor create;
        QSignalSpy created(&create, &ServiceListEditor::created);
        complete(create);
        create.componentComplete();
        // A save with no title is refused before any request, with the message set at once.
        create.save();
        QCOMPARE(create.errorText(), "El titulo es requerido");
        m_service.on(
            "POST", kWorship + "/service-lists", {FakeService::json(201, R"({"data":{"id":"l9"}})")});
        create.setProperty("title", " Santa Cena ");
        create.setProperty("day", "2025-03-09");
        create.save();
        // The old error is cleared in the same call, before the POST is answered.
        QVERIFY(create.errorText().isEmpty()); // a new save clears the box first
        QTRY_COMPARE_WITH_TIMEOUT(created.size(), 1, 20000);
        const QJsonObject body = bodyOf(m_service.requestsTo(kWorship + "/service-lists").first());
        QCOMPARE(body.value("title").toString(), "Santa Cena");
        // The day "2025-03-09" goes out as that date's midnight in UTC, in ISO form with
        // milliseconds.
        QCOMPARE(body.value("date").toString(), "2025-03-09T00:00:00.000Z");
        // Theme and notes were never set, so they go out as null.
        QVERIFY(body.value("themeId").isNull() && body.value("notes").isNull());

        PlaylistEditor playlist;
        complete(playlist);
        playlist.componentComplete();
        playlist.save();
        // The playlist editor also refuses an empty title, with a message of its own.
        QCOMPARE(playlist.errorText(), "El título es requerido");
    }

    void listsTellFailureFromEmpty()
    {
        // The first read fails and the retry gets an empty list.
        m_service.on("GET", kWorship + "/service-lists",
            {FakeService::json(500, "{}"), FakeService::json(200, R"({"data":[]})")});
        PlanningListController lists;
        complete(lists);
        lists.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(lists.failed(), 20000);
        lists.retry();
        // After the retry, loading and failed are both false and there are no rows, so an empty
        // list shows differently from a failed read.
        QTRY_VERIFY_WITH_TIMEOUT(!lists.loading() && !lists.failed(), 20000);
        QCOMPARE(lists.rows()->count(), 0);

        m_service.on("GET", kWorship + "/playlists",
            {FakeService::json(200,
                R"({"data":[{"id":"p1","title":"Uno","serviceDate":null,"description":null,"songCount":1}]})")});
        PlanningListController playlists;
        complete(playlists);
        // kind switches the controller to the playlists route. The first controller, with no kind
        // set, read service-lists.
        playlists.setProperty("kind", "playlists");
        playlists.componentComplete();
        QTRY_COMPARE_WITH_TIMEOUT(playlists.rows()->count(), 1, 20000);
        const auto row = playlists.rows()->at<PlaylistRow>(0);
        // A count of 1 uses the singular form, and a null serviceDate is shown as "Sin fecha".
        QCOMPARE(row.countText, "1 canto");
        QCOMPARE(row.dateText, "Sin fecha");
    }

    void searchWaits()
    {
        const QString songs = kWorship + "/songs";
        // A handler instead of a reply list answers every search the same way, however many are
        // made.
        m_service.on("GET", songs, [](const FakeService::Request &) {
            return FakeService::json(
                200, R"({"data":[{"id":"s1","title":"Santo","author":null,"category":null}]})");
        });
        SongSearch search;
        search.setProperty("organizationId", "o1");
        // Sets a 150 ms wait, so the 300 ms qWait below spans two full waits.
        search.setDelay(150);
        // Closed: typing searches nothing.
        search.setText("san");
        QTest::qWait(300);
        QCOMPARE(m_service.requestsTo(songs).size(), 0);
        // Opening searches the kept text at once; quick typing makes one search, for the last text.
        search.setActive(true);
        QTRY_COMPARE_WITH_TIMEOUT(search.results()->count(), 1, 20000);
        QCOMPARE(m_service.requestsTo(songs).size(), 1);
        // The kept text goes out as the q parameter.
        QCOMPARE(m_service.requestsTo(songs).first().query, "q=san");
        search.setText("sant");
        search.setText("santo señor ");
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(songs).size(), 2, 20000);
        // The trailing space is trimmed before sending. The space becomes %20 and the ñ becomes
        // its two UTF-8 bytes.
        QCOMPARE(m_service.requestsTo(songs).last().query, "q=santo%20se%C3%B1or");
        search.setText("");
        QTRY_COMPARE_WITH_TIMEOUT(m_service.requestsTo(songs).size(), 3, 20000);
        // Clearing the text still searches, but with no query at all.
        QVERIFY(m_service.requestsTo(songs).last().query.isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs each private slot in order, calling init
// before each test function.
QTEST_MAIN(TestPlanningScreens)
#include "tst_planning_screens.moc"
