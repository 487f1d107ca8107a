// Songs against the real local service: the manager imports one file of each format through the
// file tab, opens an imported song, edits its words by keyboard in the editor, deletes it from its
// screen and deletes another through the delete dialog; a contributor may edit but sees no
// "Eliminar".
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "E2ETest.h"
#include "SongDetailController.h"
#include "SongFormEditor.h"
#include "SongImportController.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

// The organization that every route and every service call below is scoped to; kWorship is the
// prefix of each worship screen path navigated to.
const QString kOrg = QStringLiteral("af10b706-a34a-5d96-ba99-ec36028504ec");
const QString kWorship = QStringLiteral("/organizations/") + kOrg + QStringLiteral("/worship");
// A song that the contributor phase opens by id without importing it, so it must already be in the
// service's data.
const QString kSanto = QStringLiteral("21dc2a38-40e0-5b7c-81fe-c9d603619e92");

// A database in the accepted layout with the words in their own table, as RTF.
QString writeDatabase(const QString &folder)
{
    // The connection gets its own name so that removeDatabase below drops only this one.
    const QString path = folder + QStringLiteral("/Songs.db");
    {
        // db and q live in an inner block so both are gone before removeDatabase runs; removing a
        // connection that a QSqlDatabase or QSqlQuery still refers to is not clean.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e"));
        db.setDatabaseName(path);
        // Any failure returns an empty path, and manager() turns that into status 30 before it
        // imports anything.
        if (!db.open())
            return {};
        QSqlQuery q(db);
        // The word row's song_id 1 points at the first song row. The RTF text carries paragraph
        // breaks and an escaped character that must come out as the "Cantamos al Señor" that
        // manager() looks for.
        for (const char *sql : {
                 "CREATE TABLE song (title TEXT, author TEXT)",
                 "CREATE TABLE word (song_id INTEGER, words TEXT)",
                 "INSERT INTO song VALUES ('Alba de gracia', 'Autor de prueba')",
                 "INSERT INTO word VALUES (1, '{\\rtf1{\\fonttbl{\\f0 Arial;}}Verse 1\\par Amanece tu "
                 "gracia\\par "
                 "\\par Chorus\\par Cantamos al Se\\''f1or}')",
             }) {
            // Every statement runs on the same query, and the first one that fails stops the loop
            // with an empty path.
            if (!q.exec(QString::fromLatin1(sql)))
                return {};
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e"));
    return path;
}

// Imports one file through the file tab: the preview lists `songs`, and the import reports them.
int importFile(const QString &path, int songs)
{
    // Returns 0, or the step from 1 to 7 whose wait or check failed; manager() adds 30 to it.
    marevo::test::navigate(kWorship + QStringLiteral("/songs/import"));
    if (!waitFor([] { return showing(QStringLiteral("tab:file")); }))
        return 1;
    click(find(QStringLiteral("tab:file")));
    if (!waitFor([] { return showing(QStringLiteral("dropZone")); }))
        return 2;
    auto *importer = controller<SongImportController>("songImportPage", "songImport");
    // chooseFiles hands the file straight to the controller and skips the drop zone; the
    // controller must then reach the previewing state.
    importer->chooseFiles({QUrl::fromLocalFile(path)});
    // Both the controller's state and the drawn preview are required, so the screenshot below
    // shows a preview that is really on screen.
    if (!waitFor(
            [&] { return importer->fileState() == u"previewing" && showing(QStringLiteral("filePreview")); }))
        return 3;
    // The preview must list exactly the expected number of songs with no file error; for example,
    // two-songs.cho needs 2.
    if (importer->previewSongs().size() != songs || !importer->fileError().isEmpty())
        return 4;
    marevo::test::saveShot(
        QStringLiteral("songs-import-preview-") + QFileInfo(path).suffix() + QStringLiteral(".png"));
    if (!click(find(QStringLiteral("importFile"))))
        return 5;
    if (!waitFor([&] { return showing(QStringLiteral("importResult")); }))
        return 6;
    // %1 appears twice, so both numbers are the same count; for songs = 2 the line must read "Se
    // importaron 2 de 2 cantos.".
    if (importer->resultLine() != QStringLiteral("Se importaron %1 de %1 cantos.").arg(songs))
        return 7;
    marevo::test::saveShot(
        QStringLiteral("songs-import-result-") + QFileInfo(path).suffix() + QStringLiteral(".png"));
    return 0;
}

// The id of the organization's song with that title, from the service.
QString songId(const QString &title)
{
    // Blocks on the service's song list and matches titles one by one. The first match wins, and
    // an empty string means no match, which callers read both as "import failed" and as "delete
    // succeeded".
    const QJsonValue songs = marevo::test::await(
        ApiClient::instance()->get(QStringLiteral("/api/organizations/%1/worship/songs").arg(kOrg)));
    for (const QJsonValue &song : songs.toArray())
        if (song[QStringLiteral("title")].toString() == title)
            return song[QStringLiteral("id")].toString();
    return {};
}

// Returns null if the wait times out. The lookup repeats inside the wait because the page and its
// controller appear only after navigation, and the songId check rejects a controller that still
// shows an earlier song.
SongDetailController *openDetail(const QString &id)
{
    marevo::test::navigate(kWorship + QStringLiteral("/songs/") + id);
    SongDetailController *song = nullptr;
    waitFor([&] {
        song = controller<SongDetailController>("songDetailPage", "songDetail");
        return song && !song->loading() && song->songId() == id;
    });
    return song;
}

// Returns 0, or a code grouped by stage: 30 to 37 for importing, 35 and 36 for the malformed file,
// 40 to 47 for opening and editing, and 48 to 56 for the two ways of deleting.
int manager()
{
    // scratch must outlive the import loop, because the generated database file lives inside it.
    QTemporaryDir scratch;
    const QDir fixtures(QStringLiteral(FIXTURES_DIR));
    struct File
    {
        QString path;
        int songs;
    };
    // The database file is written while this array is built, so an empty path from a failed write
    // is caught as 30 before any file is imported.
    const File files[] = {
        {fixtures.filePath(QStringLiteral("verse-order.xml")), 1},
        {fixtures.filePath(QStringLiteral("two-songs.cho")), 2},
        {fixtures.filePath(QStringLiteral("windows-1252.txt")), 1},
        {writeDatabase(scratch.path()), 1},
    };
    for (const File &file : files) {
        if (file.path.isEmpty())
            return 30;
        if (const int failed = importFile(file.path, file.songs))
            return 30 + failed;
    }

    // A malformed file is refused whole, with the reason, and the tab can take another file.
    marevo::test::navigate(kWorship + QStringLiteral("/songs/import"));
    if (!waitFor([] { return showing(QStringLiteral("tab:file")); }))
        return 35;
    click(find(QStringLiteral("tab:file")));
    auto *importer = controller<SongImportController>("songImportPage", "songImport");
    importer->chooseFiles({QUrl::fromLocalFile(fixtures.filePath(QStringLiteral("bad-line.xml")))});
    // The refusal must leave no preview, and its reason must name the OpenLyrics format.
    if (!waitFor([&] { return showing(QStringLiteral("fileError")); }) || importer->hasPreview()
        || !importer->fileError().contains(u"OpenLyrics"))
        return 36;
    marevo::test::saveShot(QStringLiteral("songs-import-error.png"));

    // The database's song arrives with its sections and its words.
    const QString imported = songId(QStringLiteral("Alba de gracia"));
    if (imported.isEmpty())
        return 40;
    // The author and the decoded last line show that both tables of the database were read.
    SongDetailController *song = openDetail(imported);
    if (!song || song->author() != u"Autor de prueba" || !song->lyrics().contains(u"Cantamos al Señor"))
        return 41;
    // A manager sees both edit and delete; contributor() checks that delete is hidden for that
    // role.
    if (!showing(QStringLiteral("editSong")) || !showing(QStringLiteral("deleteSong")))
        return 42;
    marevo::test::saveShot(QStringLiteral("songs-detail.png"));

    // The editor shows the loaded words; a line typed at their end is saved with them.
    click(find(QStringLiteral("editSong")));
    SongFormEditor *form = nullptr;
    if (!waitFor([&] {
            form = controller<SongFormEditor>("songEditorPage", "songForm");
            return form && form->loaded() && showing(QStringLiteral("songLyrics"));
        }))
        return 43;
    auto *lyrics = find(QStringLiteral("songLyrics"));
    // The field must hold the form's words exactly and be at least as tall as its content, so all
    // of the words are visible without scrolling.
    if (lyrics->property("text").toString() != form->lyrics()
        || lyrics->height() < lyrics->property("contentHeight").toReal())
        return 44;
    // The keys below go to the window, so the field must have focus first; Ctrl+End puts the
    // cursor after the last loaded character.
    lyrics->forceActiveFocus();
    QQuickWindow *window = marevo::test::mainWindow();
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Return);
    // A QByteArray built from a literal has no terminating zero, so exactly the 16 characters are
    // typed.
    for (const char key : QByteArray("Amen por siempre"))
        QTest::keyClick(window, key);
    // The two Return presses make an empty line, which starts a new stanza, so there must now be
    // at least three: the two loaded sections plus the typed line.
    if (!form->lyrics().endsWith(u"\n\nAmen por siempre") || form->stanzas().size() < 3)
        return 45;
    marevo::test::saveShot(QStringLiteral("songs-editor.png"));
    if (!click(find(QStringLiteral("saveSong"))))
        return 46;
    // After saving, the detail controller is fetched again until it shows the saved words.
    song = nullptr;
    if (!waitFor([&] {
            song = controller<SongDetailController>("songDetailPage", "songDetail");
            return song && !song->loading() && song->lyrics().endsWith(u"Amen por siempre");
        }))
        return 47;

    // Deleted from its screen after the confirmation, it is gone.
    click(find(QStringLiteral("deleteSong")));
    if (!waitFor([] { return showing(QStringLiteral("confirmDeleteButton")); }))
        return 48;
    click(find(QStringLiteral("confirmDeleteButton")));
    // Success means the router is back on the worship root, and then that the service no longer
    // lists the title.
    if (!waitFor([] { return marevo::test::mainRouter()->property("path").toString() == kWorship; }))
        return 49;
    if (!songId(QStringLiteral("Alba de gracia")).isEmpty())
        return 50;

    // The delete dialog, as the song lists open it, for one of the ChordPro songs.
    const QString second = songId(QStringLiteral("Segundo canto"));
    if (second.isEmpty())
        return 51;
    // Builds the dialog from inline QML in the application's own engine, so it can be tested apart
    // from the lists that normally host it; an empty URL is acceptable for inline data.
    QQmlComponent component(qmlEngine(marevo::test::rootItem(window)));
    component.setData("import Marevo.Worship\nSongDeleteDialog {}", QUrl());
    auto *dialog = qobject_cast<QQuickItem *>(component.create());
    if (!dialog)
        return 52;
    // Parenting it to the window's content item draws it in the window and lets find() reach its
    // children.
    dialog->setParentItem(window->contentItem());
    // The spy is attached before the dialog opens, so no deleted signal can be missed.
    QSignalSpy deleted(dialog, SIGNAL(deleted(QString)));
    dialog->setProperty("organizationId", kOrg);
    dialog->setProperty("songId", second);
    dialog->setProperty("songTitle", QStringLiteral("Segundo canto"));
    dialog->setProperty("open", true);
    if (!waitFor([] { return showing(QStringLiteral("songDeleteConfirm")); }))
        return 53;
    // The question must quote the title given in songTitle.
    if (find(QStringLiteral("songDeleteQuestion"))->property("text").toString()
        != QStringLiteral("¿Eliminar ‘Segundo canto’? Esta accion no se puede deshacer."))
        return 54;
    marevo::test::saveShot(QStringLiteral("songs-delete-dialog.png"));
    click(find(QStringLiteral("songDeleteConfirm")));
    // Exactly one deleted signal must arrive, and it must carry the id that was passed in songId.
    if (!waitFor([&] { return deleted.size() == 1; }) || deleted.first().first().toString() != second)
        return 55;
    dialog->setProperty("open", false);
    // The object came from component.create(), so the caller owns it and deletes it here after
    // closing it.
    delete dialog;
    if (!songId(QStringLiteral("Segundo canto")).isEmpty())
        return 56;
    return 0;
}

int contributor()
{
    // Runs as the contributor on a song that exists without any import, so it does not depend on
    // the manager phase.
    SongDetailController *song = openDetail(kSanto);
    if (!song || song->title().isEmpty())
        return 60;
    if (!showing(QStringLiteral("editSong")) || showing(QStringLiteral("deleteSong")))
        return 61;
    return 0;
}

// Chooses the account by phase name: any name other than "manager" signs in as the contributor,
// and an unknown phase still signs in but returns 2.
int runPhase(const QString &phase, const QString &)
{
    // The next run signs in as someone else.
    return marevo::test::runSignedIn(phase == u"manager" ? QStringLiteral("manager@marevo.test")
                                                         : QStringLiteral("contributor@marevo.test"),
        [&] { return phase == u"manager"    ? manager()
                  : phase == u"contributor" ? contributor()
                                            : 2; });
}

} // namespace

class TestE2ESongs : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    // All later slots need the service, so a failed start fails the whole case here.
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void managerThenContributor()
    {
        // Each phase must return 0; any other value is the code of the step that failed in
        // manager() or contributor().
        QCOMPARE(phase({"manager"}), 0);
        QCOMPARE(phase({"contributor"}), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2ESongs>(argc, argv, runPhase);
}
#include "tst_e2e_songs.moc"
