// Service planning against the real local service: a contributor creates a dated service, adds one
// element of each type through the add menu, the song search and the reference picker, duplicates
// it and projects it (the display window opens); a manager deletes it. A playlist gets three songs,
// a new order and a key, and both hold when it is opened again.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "E2ETest.h"
#include "PlanningDetailController.h"
#include "PlanningRecords.h"
#include "PlaylistEditor.h"
#include "ServiceListEditor.h"
#include "WindowHost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

// The organization whose worship screens and API paths every step uses. kTitle links the two
// phases: the contributor creates a service with it and the manager finds that service by it and
// deletes it.
const QString kOrg = QStringLiteral("af10b706-a34a-5d96-ba99-ec36028504ec");
const QString kWorship = QStringLiteral("/organizations/") + kOrg + QStringLiteral("/worship");
const QString kTitle = QStringLiteral("Vigilia de año nuevo");

// Reads the main router's "path" property. It is used to confirm where projection and deletion
// lead.
QString routerPath()
{
    return marevo::test::mainRouter()->property("path").toString();
}

// The id of the organization's service list or playlist with that title, from the service.
QString idOf(const QString &collection, const QString &title)
{
    // await blocks until the GET answers. An answer that is not an array reads as an empty array,
    // so the result is empty. With duplicate titles, the first row with an exact match wins.
    const QJsonValue rows = marevo::test::await(
        ApiClient::instance()->get(QStringLiteral("/api/organizations/%1/worship/%2").arg(kOrg, collection)));
    for (const QJsonValue &row : rows.toArray())
        if (row[QStringLiteral("title")].toString() == title)
            return row[QStringLiteral("id")].toString();
    return {};
}

// Opens the add menu and picks a type.
bool addThroughMenu(const QString &type)
{
    // Each step returns false at its first failure, so the caller can map the failure to its own
    // return code.
    if (!click(find(QStringLiteral("addItem"))))
        return false;
    if (!waitFor([&] { return showing(QStringLiteral("addItem_") + type); }))
        return false;
    // The same file name is saved on every call, so the shot left is from the last menu opened.
    marevo::test::saveShot(QStringLiteral("planning-add-menu.png"));
    return click(find(QStringLiteral("addItem_") + type));
}

// Chooses the search dialog's result at `row` (the dialog was just opened).
bool chooseSong(int row)
{
    // Results are named "result_0", "result_1" and so on. They may appear after the dialog opens,
    // hence the wait.
    const QString name = QStringLiteral("result_%1").arg(row);
    if (!waitFor([&] { return showing(name); }))
        return false;
    marevo::test::saveShot(QStringLiteral("planning-song-search.png"));
    return click(find(name));
}

// Each return code from 30 to 47 marks the step that failed.
int serviceList()
{
    marevo::test::navigate(kWorship + QStringLiteral("/services/new"));
    ServiceListEditor *form = nullptr;
    if (!waitFor([&] {
            form = controller<ServiceListEditor>("serviceListEditorPage", "serviceForm");
            return form && showing(QStringLiteral("saveService"));
        }))
        return 30;
    // Set through the meta-object. The day is an ISO date string, which the detail page later
    // shows as a Sunday in March.
    form->setProperty("title", kTitle);
    form->setProperty("day", QStringLiteral("2025-03-09"));
    click(find(QStringLiteral("saveService")));
    // Created, it opens in its editor to build the running order.
    if (!waitFor([&] {
            // Looked up again instead of reusing the earlier pointer, so the controller of the
            // page showing the created record is the one checked.
            form = controller<ServiceListEditor>("serviceListEditorPage", "serviceForm");
            return form && form->editing() && form->canSave() && showing(QStringLiteral("addItem"));
        }))
        return 31;
    // Kept to reopen this service for projection and to tell it apart from its duplicate.
    const QString id = form->serviceListId();

    if (!addThroughMenu(QStringLiteral("song")) || !chooseSong(0))
        return 32;
    // Each addition is confirmed by the item count: 1 after the song, 2 after the passage, 3 after
    // the blank, 4 after the custom item.
    if (!waitFor([&] { return form->items()->count() == 1; }))
        return 33;
    if (!addThroughMenu(QStringLiteral("bible"))
        || !waitFor([] { return showing(QStringLiteral("bibleCard")); }))
        return 34;
    form->reference()->setBook(QStringLiteral("juan"));
    // The chapter is set only once the chosen book reports its 21 chapters.
    if (!waitFor([&] { return form->reference()->chapterCount() == 21; }))
        return 35;
    form->reference()->setChapter(QStringLiteral("3"));
    form->reference()->setVerseStart(QStringLiteral("16"));
    form->reference()->setVerseEnd(QStringLiteral("18"));
    marevo::test::saveShot(QStringLiteral("planning-picker.png"));
    click(find(QStringLiteral("addBible")));
    if (!waitFor([&] { return form->items()->count() == 2 && !showing(QStringLiteral("bibleCard")); }))
        return 36;
    // The passage is the second item (index 1). Its title joins book, chapter and verses 16 to 18.
    if (form->items()->at<ServiceItemRow>(1).title != u"Juan 3:16-18")
        return 37;
    if (!addThroughMenu(QStringLiteral("blank")) || !waitFor([&] { return form->items()->count() == 3; }))
        return 38;
    if (!addThroughMenu(QStringLiteral("custom"))
        || !waitFor([] { return showing(QStringLiteral("customCard")); }))
        return 39;
    // The title is written straight into the field's text property before the add button is
    // pressed.
    find(QStringLiteral("customTitle"))->setProperty("text", QStringLiteral("Bienvenida"));
    click(find(QStringLiteral("addCustom")));
    if (!waitFor([&] { return form->items()->count() == 4; }))
        return 40;
    marevo::test::saveShot(QStringLiteral("planning-service-editor.png"));

    // Saved, the detail names the chosen day whatever the machine's time zone.
    click(find(QStringLiteral("saveService")));
    PlanningDetailController *detail = nullptr;
    if (!waitFor([&] {
            detail = controller<PlanningDetailController>("serviceListDetailPage", "serviceDetail");
            // Matching the title makes sure the detail shows this record, not one still loading.
            return detail && !detail->loading() && detail->title() == kTitle;
        }))
        return 41;
    if (detail->dateText() != u"domingo, 9 de marzo de 2025" || detail->items()->count() != 4)
        return 42;
    marevo::test::saveShot(QStringLiteral("planning-service-detail.png"));

    click(find(QStringLiteral("duplicateService")));
    // The copy opens in place. The " (copia)" suffix, four items and a record id different from
    // `id` show it is a new record.
    if (!waitFor([&] {
            detail = controller<PlanningDetailController>("serviceListDetailPage", "serviceDetail");
            return detail && !detail->loading() && detail->title() == kTitle + QStringLiteral(" (copia)");
        }))
        return 43;
    if (detail->items()->count() != 4 || detail->recordId() == id)
        return 44;

    // Projection opens the display window, then the service's projection screen.
    marevo::test::navigate(kWorship + QStringLiteral("/services/") + id);
    if (!waitFor([] { return showing(QStringLiteral("projectService")); }))
        return 45;
    click(find(QStringLiteral("projectService")));
    // The route must end in "<id>/project".
    if (!waitFor([&] { return routerPath().endsWith(id + QStringLiteral("/project")); }))
        return 46;
    // The display window is looked up by name from the window host. Null means it never opened.
    if (!WindowHost::instance()->window(QStringLiteral("projection")))
        return 47;
    return 0;
}

// Ids in displayed order, so that reordering can be compared as lists.
QStringList entryIds(PlaylistEditor *form)
{
    QStringList ids;
    for (int i = 0; i < form->entries()->count(); ++i)
        ids.append(form->entries()->at<PlaylistEntryRow>(i).id);
    return ids;
}

int playlist()
{
    marevo::test::navigate(kWorship + QStringLiteral("/playlists/new"));
    PlaylistEditor *form = nullptr;
    if (!waitFor([&] {
            form = controller<PlaylistEditor>("playlistEditorPage", "playlistForm");
            return form && showing(QStringLiteral("savePlaylist"));
        }))
        return 60;
    form->setProperty("title", QStringLiteral("Set de Año Nuevo"));
    click(find(QStringLiteral("savePlaylist")));
    if (!waitFor([&] {
            form = controller<PlaylistEditor>("playlistEditorPage", "playlistForm");
            return form && form->editing() && form->canSave() && showing(QStringLiteral("addSong"));
        }))
        return 61;
    const QString id = form->playlistId();
    // Rows 0, 1 and 2 are picked in turn, so three different results are added. The count must
    // reach row + 1 each time.
    for (int row = 0; row < 3; ++row) {
        click(find(QStringLiteral("addSong")));
        if (!chooseSong(row) || !waitFor([&] { return form->entries()->count() == row + 1; }))
            return 62;
    }
    const QStringList before = entryIds(form);
    // The last song goes up one place, by its button.
    QQuickItem *last = find(QStringLiteral("entry_2"));
    // Looked up inside the entry_2 item, so that the last row's own button is pressed.
    QQuickItem *up = last
        ? qobject_cast<QQuickItem *>(marevo::test::findNamed(last, QStringLiteral("moveUp")))
        : nullptr;
    if (!click(up))
        return 63;
    // With before = [a, b, c], moving the third entry up one place gives [a, c, b].
    const QStringList moved = {before.at(0), before.at(2), before.at(1)};
    if (entryIds(form) != moved)
        return 64;
    // A key typed into the first entry goes out when the field is left.
    auto *key = qobject_cast<QQuickItem *>(
        marevo::test::findNamed(find(QStringLiteral("entry_0")), QStringLiteral("entryKey")));
    if (!key)
        return 65;
    // The search dialog may still be closing; the field takes the focus once it has gone.
    if (!waitFor([&] {
            // Focus is forced again on each poll until it holds.
            key->forceActiveFocus();
            return key->hasActiveFocus();
        }))
        return 70;
    QQuickWindow *window = marevo::test::mainWindow();
    // QByteArray("Eb") has two bytes, 'E' and 'b'; the terminating zero is not included. Tab then
    // moves focus out of the field.
    for (const char c : QByteArray("Eb"))
        QTest::keyClick(window, c);
    QTest::keyClick(window, Qt::Key_Tab);
    if (form->entries()->at<PlaylistEntryRow>(0).keyText != u"Eb")
        return 66;
    marevo::test::saveShot(QStringLiteral("planning-playlist-editor.png"));

    // Opened again, the order and the key are the stored ones.
    const auto stored = [&] {
        const QJsonObject p = marevo::test::await(
            ApiClient::instance()->get(
                QStringLiteral("/api/organizations/%1/worship/playlists/%2").arg(kOrg, id)))
                                  .toObject();
        return p;
    };
    if (!waitFor([&] {
            const QJsonArray songs = stored().value(u"songs").toArray();
            return songs.size() == 3 && songs.at(0)[u"musicalKey"].toString() == u"Eb";
        }))
        return 67;
    marevo::test::navigate(kWorship + QStringLiteral("/playlists/") + id);
    PlanningDetailController *detail = nullptr;
    if (!waitFor([&] {
            detail = controller<PlanningDetailController>("playlistDetailPage", "playlistDetail");
            return detail && !detail->loading() && detail->entries()->count() == 3;
        }))
        return 68;
    // The detail page must list the entries in the same order as the editor after the move.
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown.append(detail->entries()->at<PlaylistEntryRow>(i).id);
    if (shown != moved || detail->entries()->at<PlaylistEntryRow>(0).keyText != u"Eb")
        return 69;
    marevo::test::saveShot(QStringLiteral("planning-playlist-detail.png"));
    return 0;
}

// This runs in a later phase than the contributor. It finds the service by exact title, so the "
// (copia)" duplicate is left alone.
int manager()
{
    const QString id = idOf(QStringLiteral("service-lists"), kTitle);
    if (id.isEmpty())
        return 80;
    marevo::test::navigate(kWorship + QStringLiteral("/services/") + id);
    if (!waitFor([] { return showing(QStringLiteral("deleteService")); }))
        return 81;
    // Deletion goes through a confirmation dialog. Only after it is accepted does the route return
    // to the services list.
    click(find(QStringLiteral("deleteService")));
    if (!waitFor([] { return showing(QStringLiteral("confirmAccept")); }))
        return 82;
    click(find(QStringLiteral("confirmAccept")));
    if (!waitFor([] { return routerPath() == kWorship + QStringLiteral("/services"); }))
        return 83;
    // The service no longer lists the title, so the record is gone and not just hidden.
    if (!idOf(QStringLiteral("service-lists"), kTitle).isEmpty())
        return 84;
    return 0;
}

int runPhase(const QString &phase, const QString &)
{
    // The manager phase signs in as the manager; any other phase signs in as the contributor. An
    // unknown phase returns 2 once signed in.
    const bool manages = phase == u"manager";
    return marevo::test::runSignedIn(
        manages ? QStringLiteral("manager@marevo.test") : QStringLiteral("contributor@marevo.test"), [&] {
            if (manages)
                return manager();
            if (phase != u"contributor")
                return 2;
            // The playlist first: projecting opens the display window, which takes the keyboard.
            const int result = playlist();
            // The service list runs only if the playlist passed; otherwise the playlist's code is
            // returned.
            return result == 0 ? serviceList() : result;
        });
}

} // namespace

// Each slot runs a phase through the base class and expects 0.
class TestE2EPlanning : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    // The service at SERVICE_PATH is started once for the whole test case.
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    // The order matters: the manager phase deletes the service that the contributor phase created.
    void contributorThenManager()
    {
        QCOMPARE(phase({"contributor"}), 0);
        QCOMPARE(phase({"manager"}), 0);
    }
};

// runPhase is handed to e2eMain, which dispatches by phase name.
int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EPlanning>(argc, argv, runPhase);
}
#include "tst_e2e_planning.moc"
