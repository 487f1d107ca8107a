// The song screens' backends against a scripted service: the editor never saves over a song it
// could not read, sends the loaded notes back, and creates with the form body; the song screen's
// role rules and deletion.
#include "ApiClient.h"
#include "AuthContext.h"
#include "Await.h"
#include "FakeService.h"
#include "OrganizationContext.h"
#include "SongDeleter.h"
#include "SongDetailController.h"
#include "SongFormEditor.h"
#include "SongImportController.h"

#include <QTemporaryDir>

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// Sign-in reply for the scripted login, with the access and refresh tokens and the user nested
// under "data", as the client reads it.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// Base path of organization o1's song endpoints; cases append "/s1", "/zz", "/import" or
// "/import-file" to it.
const QString kSongs = QStringLiteral("/api/organizations/o1/worship/songs");
// Song s1 as the service sends it: top-level lyrics empty and two sections, tempo 0, author null
// and notes padded with blanks. The cases rely on each of these: the form joins the sections into
// its lyrics, shows tempo 0 as empty and trims the notes on save.
const QByteArray kSong = R"({"data":{"id":"s1","title":"Santo","author":null,"musicalKey":"G","tempo":0,
    "category":"hymn","notes":" Ensayar lento ","lyrics":"","sections":[{"id":"a","label":"verse_1","lyrics":"uno"},
    {"id":"b","label":"chorus","lyrics":"dos"}]}})";
} // namespace

// Each private slot is one QtTest case run in declaration order against a single FakeService.
// initTestCase signs in once, and init rescripts the service before each later case.
class TestSongScreens : public QObject
{
    Q_OBJECT

    FakeService m_service;

    // Routes every case needs for the session. The organization's role is "contributor", which
    // detailRolesAndDelete depends on: a contributor may edit but not delete.
    void scriptSession()
    {
        // Each route takes a list of replies; deleteDialog gives two and expects the first call to
        // get the first reply and the retry the second.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations",
            {FakeService::json(200,
                "{\"data\":[{\"id\":\"o1\",\"name\":\"Iglesia\",\"role\":\"contributor\",\"features\":{"
                "\"worship\":true}}]}")});
    }

private slots:
    // Runs once before all cases, so every case shares the signed-in session and the loaded
    // organization list.
    void initTestCase()
    {
        // Qt's test mode points QStandardPaths at test locations, so anything the client stores
        // during the run stays apart from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        scriptSession();
        // Points the ApiClient singleton at the fake service, so every request below reaches
        // m_service.
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        // Blocks until the sign-in call finishes, so the organization fetch it triggers can be
        // waited on next.
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        // The organization list arrives after sign-in by a separate request; cases need o1 loaded,
        // so wait for it for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!OrganizationContext::instance()->organizations().isEmpty(), 20000);
    }
    // Each case counts its own requests.
    void init()
    {
        // The session routes are scripted again after clear, so they are present in every case
        // whatever clear removed.
        m_service.clear();
        scriptSession();
    }

    // A song whose read fails with 500 must never be saved, even once the user has edited it.
    void noSaveAfterAFailedRead()
    {
        m_service.on("GET", kSongs + "/s1", {FakeService::json(500, "{}")});
        SongFormEditor form;
        // Properties are set between classBegin and componentComplete, as QML would set them, and
        // the read of s1 is expected to go out once completion runs.
        form.classBegin();
        form.setOrganizationId("o1");
        form.setSongId("s1");
        form.componentComplete();
        QVERIFY(!form.canSave()); // not before it has loaded either
        // Wait for the read to end before checking the error it left.
        QTRY_VERIFY_WITH_TIMEOUT(!form.loading(), 20000);
        QCOMPARE(form.errorText(), "No se pudo cargar el canto");
        form.setTitle("Otro");
        QVERIFY(!form.canSave());
        // save is ignored here: saving never turns on and the service saw only the one GET.
        form.save();
        QVERIFY(!form.saving()); // nothing went out
        QCOMPARE(m_service.requestsTo(kSongs + "/s1").size(), 1); // the read only
    }

    // Loads kSong and saves it unchanged; the PATCH body must carry the joined lyrics, the trimmed
    // notes, a null tempo and the category that was read.
    void editKeepsNotesAndJoinsSections()
    {
        m_service.on("GET", kSongs + "/s1", {FakeService::json(200, kSong)});
        m_service.on("PATCH", kSongs + "/s1", {FakeService::json(200, "{\"data\":{}}")});
        SongFormEditor form;
        form.classBegin();
        form.setOrganizationId("o1");
        form.setSongId("s1");
        form.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(form.loaded(), 20000);
        // The sections' lyrics "uno" and "dos" joined by one blank line give "uno\n\ndos", and
        // stanzas splits that back into the two parts.
        QCOMPARE(form.lyrics(), "uno\n\ndos");
        QCOMPARE(form.stanzas(), (QStringList {"uno", "dos"}));
        // Tempo 0 from the service shows as empty text, and is sent back as null.
        QCOMPARE(form.tempo(), "");
        QSignalSpy saved(&form, &SongFormEditor::saved);
        form.save();
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 20000);
        // The saved signal's first argument is the id of the saved song.
        QCOMPARE(saved.first().first().toString(), "s1");
        // The last request to this path is the PATCH, because the GET of the same path went first.
        const QJsonObject body
            = QJsonDocument::fromJson(m_service.requestsTo(kSongs + "/s1").last().body).object();
        QCOMPARE(body.value("lyrics").toString(), "uno\n\ndos");
        // The loaded " Ensayar lento " goes back trimmed.
        QCOMPARE(body.value("notes").toString(), "Ensayar lento");
        QVERIFY(body.value("tempo").isNull());
        QCOMPARE(body.value("category").toString(), "hymn");
    }

    // With no song id the form creates: save sends a POST to kSongs, and the reply's id (s9) is
    // reported.
    void createChecksTheTitle()
    {
        m_service.on("POST", kSongs, {FakeService::json(201, "{\"data\":{\"id\":\"s9\"}}")});
        SongFormEditor form;
        form.classBegin();
        form.setOrganizationId("o1");
        form.componentComplete();
        // A new form can save at once; the title is only checked when save runs.
        QVERIFY(form.canSave());
        form.setTitle("   ");
        // The blank title "   " fails the check on save, so no request goes out.
        form.save();
        QCOMPARE(form.titleError(), "El titulo es requerido");
        QVERIFY(m_service.requestsTo(kSongs).isEmpty());
        form.setTitle("Nuevo");
        // Setting a non-blank title clears the error straight away, without another save.
        QVERIFY(form.titleError().isEmpty());
        // In "a\n \nb\n\nc" the line holding only a space counts as blank, so there are three
        // stanzas.
        form.setLyrics("a\n \nb\n\nc");
        QCOMPARE(form.stanzas().size(), 3);
        // Select the third stanza (index 2), then cut the lyrics to a single stanza: the selection
        // clamps to 0, by the rule clampSelection checks in tst_songs.
        form.setSelectedStanza(2);
        form.setLyrics("a");
        QCOMPARE(form.selectedStanza(), 0);
        QSignalSpy saved(&form, &SongFormEditor::saved);
        form.save();
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 20000);
        QCOMPARE(saved.first().first().toString(), "s9");
        // A created song has no loaded notes, so notes goes out as null.
        QVERIFY(QJsonDocument::fromJson(m_service.requestsTo(kSongs).last().body)
                    .object()
                    .value("notes")
                    .isNull());
    }

    // Reads song s1 into the detail screen, checks its shown labels and the contributor's rights,
    // then reloads with another id.
    void detailRolesAndDelete()
    {
        m_service.on("GET", kSongs + "/s1", {FakeService::json(200, kSong)});
        SongDetailController song;
        song.classBegin();
        song.setOrganizationId("o1");
        song.setSongId("s1");
        song.componentComplete();
        QTRY_VERIFY_WITH_TIMEOUT(!song.loading(), 20000);
        QCOMPARE(song.title(), "Santo");
        // The stored category "hymn" shows as "Himno", and the section label "verse_1" as "Verso
        // 1".
        QCOMPARE(song.categoryLabel(), "Himno");
        QCOMPARE(song.tempo(), "");
        QCOMPARE(song.sections().size(), 2);
        QCOMPARE(song.sections().first().toMap().value("label").toString(), "Verso 1");
        // A contributor edits and does not delete.
        QVERIFY(song.canEdit());
        QVERIFY(!song.canDelete());
        // With canDelete false, remove does nothing and deleting stays false.
        song.remove();
        QVERIFY(!song.deleting());

        // Changing the song id after completion loads again; a 404 for "zz" sets notFound.
        m_service.on("GET", kSongs + "/zz", {FakeService::json(404, "{}")});
        song.setSongId("zz");
        QTRY_VERIFY_WITH_TIMEOUT(song.notFound(), 20000);
    }

    void deleteDialog()
    {
        // A refused delete shows its reason and stays retryable; a press while the request runs
        // sends nothing more; success reports the song that was deleted.
        SongDeleter deleter;
        QSignalSpy deleted(&deleter, &SongDeleter::deleted);
        // SongDeleter is used without classBegin or componentComplete; its inputs are set by
        // property name through the meta-object.
        deleter.setProperty("organizationId", "o1");
        deleter.setProperty("songId", "s1");
        deleter.setProperty("songTitle", "Santo, Santo, Santo");
        // The question puts the title between typographic quotes, so commas in the title read as
        // part of the name.
        QCOMPARE(deleter.question(),
            QString::fromUtf8("¿Eliminar ‘Santo, Santo, Santo’? Esta accion no se puede deshacer."));

        // The first DELETE gets the 403 and the retry gets the 200.
        m_service.on("DELETE", kSongs + "/s1",
            {FakeService::json(403, R"({"error":"Sin permiso"})"),
                FakeService::json(200, R"({"data":null})")});
        deleter.remove();
        QVERIFY(deleter.deleting());
        // A second press while the first request is still running sends nothing; the count of 1
        // below proves it.
        deleter.remove();
        QTRY_VERIFY_WITH_TIMEOUT(!deleter.deleting(), 20000);
        // The dialog shows its own fixed message, not the "error" text of the 403 body.
        QCOMPARE(deleter.errorText(), "No se pudo eliminar el canto");
        QCOMPARE(deleted.size(), 0);
        QCOMPARE(m_service.requestsTo(kSongs + "/s1").size(), 1);

        deleter.remove();
        // A new attempt clears the last error at once, before its reply comes.
        QVERIFY(deleter.errorText().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(deleted.size(), 1, 20000);
        QCOMPARE(deleted.first().first().toString(), "s1");
        // Two DELETE requests in all: the refused one and the retry.
        QCOMPARE(m_service.requestsTo(kSongs + "/s1").size(), 2);
    }

    void pasteImport()
    {
        SongImportController importer;
        importer.setProperty("organizationId", "o1");
        // Sections are parsed as the text is set. "Coro", "Verso 2:" and "PRE-CORO" each open a
        // section, and the upper-case header is shown as "Pre-coro".
        importer.setRawText("Coro\nx\nVerso 2:\ny\nPRE-CORO\nz");
        QCOMPARE(importer.sections().size(), 3);
        QCOMPARE(importer.sections().at(2).toMap().value("label").toString(), "Pre-coro");
        // No title is set yet, so the title error is reported and nothing is sent.
        importer.importText();
        QCOMPARE(importer.pasteError(), "El titulo es requerido");
        importer.setProperty("title", "Santo");
        // Text holding only blanks and line breaks counts as missing.
        importer.setRawText("  \n ");
        importer.importText();
        QCOMPARE(importer.pasteError(), "El texto de la cancion es requerido");
        QVERIFY(!importer.pasting());
        QVERIFY(m_service.requestsTo(kSongs + "/import").isEmpty());

        // The service's 500 is reported with the importer's fixed text.
        m_service.on("POST", kSongs + "/import", {FakeService::json(500, "{}")});
        importer.setRawText("Coro:\nSanto");
        importer.importText();
        QTRY_COMPARE_WITH_TIMEOUT(importer.pasteError(), "No se pudo importar el canto", 20000);
        // The retry is answered with 201 and the new song's id, s5.
        m_service.on("POST", kSongs + "/import", {FakeService::json(201, "{\"data\":{\"id\":\"s5\"}}")});
        QSignalSpy imported(&importer, &SongImportController::imported);
        importer.importText();
        QTRY_COMPARE_WITH_TIMEOUT(imported.size(), 1, 20000);
        QCOMPARE(imported.first().first().toString(), "s5");
        // rawText goes out exactly as typed, with no trimming.
        QCOMPARE(QJsonDocument::fromJson(m_service.requestsTo(kSongs + "/import").last().body)
                     .object()
                     .value("rawText"),
            "Coro:\nSanto");
    }

    void fileTab()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath("uno.cho");
        const QString second = dir.filePath("dos.txt");
        // Both files get the same ChordPro text, so only the filename in the upload shows which
        // one was sent.
        for (const QString &path : {first, second}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{title: Santo}\n[G]Santo es el Señor\n");
        }
        const QString preview = kSongs + "/import-file";
        // The reply is chosen by query: "preview=true" gets the analysis, and any other request to
        // this path, the import itself, gets a 422 with an error text.
        m_service.on("POST", preview, [](const FakeService::Request &request) {
            if (request.query == u"preview=true")
                return FakeService::json(200,
                    "{\"data\":{\"total\":1,\"songs\":[{\"title\":\"Santo\",\"author\":null,\"sections\":1,"
                    "\"hasChords\":true}]}}");
            return FakeService::json(422, "{\"error\":\"ChordPro: no hay cantos\"}");
        });
        SongImportController importer;
        importer.setProperty("organizationId", "o1");
        // Two dropped files: only the first is analysed.
        importer.chooseFiles({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        // choose sets "analysing" before the reply arrives.
        QCOMPARE(importer.fileState(), "analysing");
        QTRY_COMPARE_WITH_TIMEOUT(importer.fileState(), "previewing", 20000);
        QCOMPARE(m_service.requestsTo(preview).size(), 1);
        // The multipart body names the first file, proving the second was dropped.
        QVERIFY(m_service.requestsTo(preview).first().body.contains("filename=\"uno.cho\""));
        // A total of 1 gives the singular "canto" while "detectados" stays plural, the same line
        // detectedLine gives in tst_songs.
        QCOMPARE(importer.detectedLine(), "1 canto detectados");
        QCOMPARE(importer.importButtonText(), "Importar 1 canto");
        // A failed import keeps the preview and shows the service's text.
        importer.importFile();
        QTRY_COMPARE_WITH_TIMEOUT(importer.fileState(), "previewing", 20000);
        // Unlike the delete dialog and the paste import, the file tab shows the service's own
        // "error" text.
        QCOMPARE(importer.fileError(), "ChordPro: no hay cantos");
        QVERIFY(importer.hasPreview());
        // "Cancelar" sends nothing.
        const qsizetype sent = m_service.requestsTo(preview).size();
        importer.cancelFile();
        QCOMPARE(importer.fileState(), "idle");
        QVERIFY(!importer.hasPreview() && importer.fileError().isEmpty() && importer.fileName().isEmpty());
        QCOMPARE(m_service.requestsTo(preview).size(), sent);

        // A failed analysis leaves no preview; a successful import reports and clears.
        m_service.on("POST", preview, [](const FakeService::Request &request) {
            if (request.query == u"preview=true")
                return FakeService::json(200,
                    "{\"data\":{\"total\":3,\"songs\":[{\"title\":\"a\",\"sections\":2},"
                    "{\"title\":\"b\",\"sections\":1},{\"title\":\"c\",\"sections\":1}]}}");
            return FakeService::json(200, "{\"data\":{\"imported\":1,\"total\":3,\"skipped\":2}}");
        });
        importer.chooseFiles({QUrl::fromLocalFile(second)});
        QTRY_COMPARE_WITH_TIMEOUT(importer.fileState(), "previewing", 20000);
        importer.importFile();
        QTRY_COMPARE_WITH_TIMEOUT(importer.fileState(), "idle", 20000);
        // The line is built from the import reply's imported, total and skipped counts: 1, 3 and
        // 2.
        QCOMPARE(importer.resultLine(), "Se importaron 1 de 3 cantos (2 omitidos).");
        QVERIFY(!importer.hasPreview() && importer.fileName().isEmpty());
        // The handler route is removed before a plain 500 reply is scripted for the same path.
        m_service.forget("POST", preview);
        m_service.on("POST", preview, {FakeService::json(500, "{}")});
        importer.chooseFiles({QUrl::fromLocalFile(second)});
        // A failed analysis ends in idle with no preview, clears the previous result line, and
        // shows the generic message because the 500 body has no "error" field.
        QTRY_COMPARE_WITH_TIMEOUT(importer.fileState(), "idle", 20000);
        QVERIFY(!importer.hasPreview());
        QVERIFY(importer.resultLine().isEmpty());
        QCOMPARE(importer.fileError(), "Algo salió mal, inténtalo de nuevo en un momento");
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order; the .moc include
// supplies the meta-object for a QObject class declared in a .cpp.
QTEST_MAIN(TestSongScreens)
#include "tst_song_screens.moc"
