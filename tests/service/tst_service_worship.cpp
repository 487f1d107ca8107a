// The church's song repertoire: the demo songs, the song form and its refusals, who may read,
// write and delete, sections following new lyrics, pasted text cut at its tags, and song files
// previewed and imported (duplicates skipped, all or nothing, the size limit).
#include "ServiceTestBase.h"

#include "auth/Users.h"
#include "core/ApiRouter.h"
#include "db/Database.h"
#include "seed/SeedContext.h"
#include "worship/Songs.h"
#include "worship/WorshipModule.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Used both inside the body form() builds and in the Content-Type header; the two must match for
// the service to find the file part.
const QByteArray boundary = "----canto-de-prueba";

// Path of the seeded organization's song collection. suffix appends "/<id>", a query or a
// sub-route such as "/import". The result is UTF-8 bytes because call and send take paths as
// bytes.
QByteArray songsPath(const QString &suffix = {})
{
    return (
        u"/api/organizations/"_s + SeedContext::organizationId(u"iglesia"_s) + u"/worship/songs"_s + suffix)
        .toUtf8();
}

// Id of a seeded song, looked up in SeedContext under "song/iglesia/" plus the slug.
QByteArray demoSongId(const char *slug)
{
    return SeedContext::id(u"song/iglesia/"_s + QLatin1String(slug)).toUtf8();
}

// Builds a multipart/form-data body with a single part: a field named file with the given
// filename, sent as text/plain. Lines end in CRLF and the body closes with "--", the boundary and
// "--".
QByteArray form(const QByteArray &fileName, const QByteArray &content)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
        + "\"\r\nContent-Type: text/plain\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
}

// Collects one member from each section in order, so comparisons check order too; a section
// without the member adds an empty string.
QStringList labels(const QJsonArray &sections)
{
    QStringList list;
    for (const QJsonValue &section : sections)
        list.append(section[u"label"_s].toString());
    return list;
}

QStringList texts(const QJsonArray &sections)
{
    QStringList list;
    for (const QJsonValue &section : sections)
        list.append(section[u"lyrics"_s].toString());
    return list;
}

} // namespace

// All tests share one service. Qt runs slots in declaration order, so demoSongs and list still see
// only the 40 seeded songs. Later tests add songs, so they compare songCount() before and after
// instead of fixed totals.
class TestServiceWorship : public ServiceTestBase
{
    Q_OBJECT

    qint64 songCount()
    {
        // Counts every row of the songs table, whatever its organization.
        return m_service->core().database().scalar(u"SELECT COUNT(*) FROM songs"_s).toLongLong();
    }

    // A new song written by the church's admin; its id.
    QByteArray newSong(const QJsonObject &body)
    {
        const auto reply = call("POST", songsPath(), tokenFor(u"admin"_s), body);
        // A refusal is only logged; the empty id that results is what callers catch with
        // QVERIFY(!id.isEmpty()).
        if (reply.status != 201)
            qWarning("%s", reply.body.constData());
        return reply.data().value(u"id"_s).toString().toUtf8();
    }

    ServiceFixture::Reply upload(
        const QByteArray &query, const QByteArray &fileName, const QByteArray &content)
    {
        // Posts the form as the seeded contributor; query goes straight after the path, for
        // example "?preview=true", or is empty for a real import.
        return m_service->send({.method = "POST",
            .path = songsPath(u"/import-file"_s) + query,
            .body = form(fileName, content),
            .bearer = tokenFor(u"contributor"_s),
            .contentType = "multipart/form-data; boundary=" + boundary,
            .replaceSignedBody = true});
    }

private slots:
    void initTestCase() { QVERIFY(startService()); }
    void cleanupTestCase() { stopService(); }

    void demoSongs();
    void list_data();
    void list();
    void authorsFoldedAtStart();
    void listedTextsKeptExactly();
    void createEditDelete();
    void refusedForm_data();
    void refusedForm();
    void roles_data();
    void roles();
    void sectionsFollowLyrics_data();
    void sectionsFollowLyrics();
    void pastedText();
    void fileImport();
    void fileReaderResults();
    void oversizedFile();
    void guidePage();
};

void TestServiceWorship::demoSongs()
{
    const auto reply = call("GET", songsPath(), tokenFor(u"viewer"_s));
    QCOMPARE(reply.status, 200);
    // The list sits under data as a JSON array, so it is read from json() instead of data().
    const QJsonArray songs = reply.json().value(u"data"_s).toArray();
    QCOMPARE(songs.size(), 40);
    QSet<QString> categories;
    for (const QJsonValue &song : songs)
        categories.insert(song[u"category"_s].toString());
    QCOMPARE(categories.size(), 9); // the eight values and none

    const auto santo
        = call("GET", songsPath(u"/"_s) + demoSongId("santo-santo-santo"), tokenFor(u"viewer"_s));
    QCOMPARE(santo.status, 200);
    const QJsonObject record = santo.data();
    // The full record carries lyrics, notes, sections and tempo, which the list entries leave out;
    // keys() is sorted.
    QCOMPARE(record.keys(),
        QStringList({u"author"_s, u"category"_s, u"id"_s, u"lyrics"_s, u"musicalKey"_s, u"notes"_s,
            u"sections"_s, u"tempo"_s, u"title"_s}));
    QCOMPARE(record[u"title"_s].toString(), u"Santo, Santo, Santo"_s);
    QCOMPARE(record[u"tempo"_s].toInt(), 84);
    QCOMPARE(record[u"category"_s].toString(), u"hymn"_s);
    const QJsonArray sections = record[u"sections"_s].toArray();
    QCOMPARE(labels(sections), QStringList {u"verse_1"_s});
    // Section ids come from the seed key "song-section/<song id>/<index>", so they are the same on
    // every run.
    QCOMPARE(sections[0][u"id"_s].toString(),
        SeedContext::id(u"song-section/%1/0"_s.arg(QString::fromLatin1(demoSongId("santo-santo-santo")))));
    // With a single section, the song's lyrics equal that section's text.
    QCOMPARE(record[u"lyrics"_s].toString(), sections[0][u"lyrics"_s].toString());

    // A song kept only in its sections, and one with no category, tempo or author.
    QVERIFY(call("GET", songsPath(u"/"_s) + demoSongId("mi-refugio"), tokenFor(u"viewer"_s))
                .data()[u"lyrics"_s]
                .isNull());
    const QJsonObject welcome
        = call("GET", songsPath(u"/"_s) + demoSongId("canto-de-bienvenida"), tokenFor(u"viewer"_s)).data();
    // The three members are JSON null, not empty strings or zero.
    QVERIFY(welcome[u"category"_s].isNull() && welcome[u"tempo"_s].isNull() && welcome[u"author"_s].isNull());
}

void TestServiceWorship::list_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QStringList>("firstTitles");
    QTest::addColumn<int>("count");
    // By title without regard to case or accents: "Ante" before "Aquí" before "Alaben" would be wrong.
    QTest::newRow("all, by title") << QByteArray()
                                   << QStringList {u"Alaben las naciones"_s, u"Ante tu trono"_s,
                                          u"Aquí estoy"_s}
                                   << 40;
    // Query values are URL-encoded: %20 is a space.
    QTest::newRow("search without accents or case")
        << QByteArray("?q=TU%20FIDELIDAD") << QStringList {u"Tu fidelidad cada mañana"_s} << 1;
    QTest::newRow("search an accent away")
        << QByteArray("?q=vacia") << QStringList {u"La tumba vacía"_s} << 1;
    // The search text is folded as the titles are: an accent in it matches with or without one.
    QTest::newRow("search with the title's accent")
        << QByteArray("?q=Bel%C3%A9n") << QStringList {u"Luz en Belén"_s} << 1;
    QTest::newRow("search with an accent the title lacks")
        << QByteArray("?q=TR%C3%93NO") << QStringList {u"Ante tu trono"_s} << 1;
    // Two songs match the author, but only the first title by sort order is compared.
    QTest::newRow("search by author")
        << QByteArray("?q=cabrera") << QStringList {u"Castillo fuerte es nuestro Dios"_s} << 2;
    // Five songs are christmas songs; only the first two titles are compared.
    QTest::newRow("category") << QByteArray("?category=christmas")
                              << QStringList {u"Estrella de oriente"_s, u"Luz en Belén"_s} << 5;
    // Both filters must hold: the title matches santo but the song is not in praise, so nothing
    // comes back.
    QTest::newRow("search and category") << QByteArray("?q=santo&category=praise") << QStringList {} << 0;
    // Laura Méndez wrote two worship songs among others.
    QTest::newRow("author search and category, both held")
        << QByteArray("?q=M%C3%89NDEZ&category=worship")
        << QStringList {u"Tu fidelidad cada mañana"_s, u"Tu presencia"_s} << 2;
    // Spaces around the search text are trimmed before matching.
    QTest::newRow("search text trimmed")
        << QByteArray("?q=%20%20santo%20%20") << QStringList {u"Santo, Santo, Santo"_s} << 1;
    // Search text that trims to nothing applies no filter, so all 40 come back.
    QTest::newRow("blank search text")
        << QByteArray("?q=%20%20") << QStringList {u"Alaben las naciones"_s} << 40;
    // Search text is text: a LIKE wildcard in it matches only itself.
    QTest::newRow("a percent sign") << QByteArray("?q=%25") << QStringList {} << 0;
}

void TestServiceWorship::list()
{
    QFETCH(QByteArray, query);
    QFETCH(QStringList, firstTitles);
    QFETCH(int, count);
    const auto reply = call("GET", songsPath() + query, tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    const QJsonArray songs = reply.json().value(u"data"_s).toArray();
    QCOMPARE(songs.size(), count);
    QStringList titles;
    // Only as many titles as both lists hold are compared; with no songs and no expected titles,
    // nothing is.
    for (qsizetype i = 0; i < std::min(songs.size(), firstTitles.size()); ++i)
        titles.append(songs[i][u"title"_s].toString());
    QCOMPARE(titles, firstTitles);
    if (!songs.isEmpty()) {
        // List entries carry exactly these five members.
        QCOMPARE(songs[0].toObject().keys(),
            QStringList({u"author"_s, u"category"_s, u"id"_s, u"musicalKey"_s, u"title"_s}));
    }
}

void TestServiceWorship::authorsFoldedAtStart()
{
    // Songs stored before the folded author existed are not found by author until the service
    // folds theirs, as it does when it starts.
    Database &db = m_service->core().database();
    // Clears the folded author of every song, as if the rows had been stored before that column
    // was filled.
    db.exec(u"UPDATE songs SET folded_author = NULL"_s);
    const auto byAuthor = [this] {
        return call("GET", songsPath(u"?q=cabrera"_s), tokenFor(u"member"_s))
            .json()[u"data"_s]
            .toArray()
            .size();
    };
    QCOMPARE(byAuthor(), 0);
    // foldAuthors() fills folded_author again for every song, after which the author search finds
    // both songs.
    Songs(db).foldAuthors();
    QCOMPARE(byAuthor(), 2);
    // The stored value is the author lower-cased with its accents removed.
    QCOMPARE(db.scalar(u"SELECT folded_author FROM songs WHERE id = ?"_s,
                   {QString::fromLatin1(demoSongId("tu-fidelidad-cada-manana"))})
                 .toString(),
        u"laura mendez"_s);
}

void TestServiceWorship::listedTextsKeptExactly()
{
    // Quotes, backslashes, control characters and characters beyond the basic plane come back as
    // they were written.
    const QString title = u"Canto \"nuevo\" \\ de\tla\u0001 mañana 🎵"_s;
    // A newline inside the author is part of the text the list must return unchanged.
    const QString author = u"Ana \"la\" Pérez\nRuiz"_s;
    const QByteArray id = newSong({{u"title"_s, title}, {u"author"_s, author}, {u"musicalKey"_s, u"G"_s}});
    QVERIFY(!id.isEmpty());
    // %22 is a double quote, so the search text is canto "nuevo with the quote kept.
    const auto reply = call("GET", songsPath(u"?q=canto%20%22nuevo"_s), tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    // The list entry must equal the written values exactly, with category as JSON null because
    // none was sent.
    QCOMPARE(reply.json()[u"data"_s].toArray(),
        QJsonArray({QJsonObject {{u"id"_s, QString::fromLatin1(id)}, {u"title"_s, title},
            {u"author"_s, author}, {u"musicalKey"_s, u"G"_s}, {u"category"_s, QJsonValue::Null}}}));
    // Deleted again with the admin, so the song table is back as before.
    QCOMPARE(call("DELETE", songsPath(u"/"_s) + id, tokenFor(u"admin"_s)).status, 204);
}

void TestServiceWorship::createEditDelete()
{
    // Title and author carry outer blanks that must be trimmed; 400 is the largest tempo accepted,
    // as the tempo 401 row of refusedForm shows.
    const QJsonObject full {{u"title"_s, u"  Canto de prueba  "_s}, {u"author"_s, u" Ana "_s},
        {u"musicalKey"_s, u"Am"_s}, {u"tempo"_s, 400}, {u"category"_s, u"general"_s},
        {u"lyrics"_s, u"[Am]Uno\n\nDos"_s}, {u"notes"_s, u"Suave"_s}};
    const auto created = call("POST", songsPath(), tokenFor(u"contributor"_s), full);
    QCOMPARE(created.status, 201);
    const QByteArray id = created.data()[u"id"_s].toString().toUtf8();
    QVERIFY(!id.isEmpty());
    const QJsonObject expected {{u"id"_s, QString::fromLatin1(id)}, {u"title"_s, u"Canto de prueba"_s},
        {u"author"_s, u"Ana"_s}, {u"musicalKey"_s, u"Am"_s}, {u"tempo"_s, 400}, {u"category"_s, u"general"_s},
        {u"lyrics"_s, u"[Am]Uno\n\nDos"_s}, {u"notes"_s, u"Suave"_s}, {u"sections"_s, QJsonArray {}}};
    QCOMPARE(created.data(), expected);
    QCOMPARE(call("GET", songsPath(u"/"_s) + id, tokenFor(u"viewer"_s)).data(), expected);

    // The quick dialog sends no notes: they stay. Empty texts and null clear.
    const auto edited = call("PATCH", songsPath(u"/"_s) + id, tokenFor(u"contributor"_s),
        QJsonObject {{u"title"_s, u"Otro título"_s}, {u"author"_s, u""_s}, {u"musicalKey"_s, QJsonValue()},
            {u"tempo"_s, QJsonValue()}, {u"category"_s, QJsonValue()}, {u"lyrics"_s, QJsonValue()}});
    // The empty author clears to null like the explicit nulls, while notes, which this body leaves
    // out, keep their value.
    QCOMPARE(edited.status, 200);
    QJsonObject after = expected;
    after[u"title"_s] = u"Otro título"_s;
    for (const QString &key : {u"author"_s, u"musicalKey"_s, u"tempo"_s, u"category"_s, u"lyrics"_s})
        after[key] = QJsonValue();
    QCOMPARE(edited.data(), after);
    // Sending notes as null clears them.
    QCOMPARE(call("PATCH", songsPath(u"/"_s) + id, tokenFor(u"contributor"_s),
                 QJsonObject {{u"notes"_s, QJsonValue()}})
                 .data()[u"notes"_s],
        QJsonValue());

    // The manager deletes; afterwards GET and PATCH both answer 404 with the not-found message,
    // and no section rows of the song remain.
    QCOMPARE(call("DELETE", songsPath(u"/"_s) + id, tokenFor(u"manager"_s)).status, 204);
    const auto gone = call("GET", songsPath(u"/"_s) + id, tokenFor(u"manager"_s));
    QCOMPARE(gone.status, 404);
    QCOMPARE(gone.error(), WorshipModule::songNotFound);
    QCOMPARE(call("PATCH", songsPath(u"/"_s) + id, tokenFor(u"manager"_s), QJsonObject {{u"title"_s, u"x"_s}})
                 .status,
        404);
    QCOMPARE(m_service->core()
                 .database()
                 .scalar(u"SELECT COUNT(*) FROM song_sections WHERE song_id = ?"_s, {QString::fromLatin1(id)})
                 .toInt(),
        0);
}

void TestServiceWorship::refusedForm_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("error");
    const QJsonObject ok {{u"title"_s, u"Canto"_s}};
    // Returns the valid body with one member added or replaced, so each row breaks just one rule.
    const auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject body = ok;
        body.insert(key, value);
        return body;
    };
    QTest::newRow("no title") << QJsonObject {} << WorshipModule::titleRequired;
    QTest::newRow("blank title") << with(u"title"_s, u"   "_s) << WorshipModule::titleRequired;
    // Limits shown by these rows: 200 for title and author, 20 for the key, 50000 for lyrics and
    // 5000 for notes, each exceeded by one.
    QTest::newRow("title 201") << with(u"title"_s, QString(201, u'a')) << WorshipModule::titleTooLong;
    QTest::newRow("author 201") << with(u"author"_s, QString(201, u'a')) << WorshipModule::authorTooLong;
    QTest::newRow("key 21") << with(u"musicalKey"_s, QString(21, u'C')) << WorshipModule::keyTooLong;
    // Tempo must be a whole JSON number from 0 to 400: -1, 401, 120.5 and the text "120" are all
    // refused.
    QTest::newRow("tempo -1") << with(u"tempo"_s, -1) << WorshipModule::tempoInvalid;
    QTest::newRow("tempo 401") << with(u"tempo"_s, 401) << WorshipModule::tempoInvalid;
    QTest::newRow("tempo with a fraction") << with(u"tempo"_s, 120.5) << WorshipModule::tempoInvalid;
    QTest::newRow("tempo as text") << with(u"tempo"_s, u"120"_s) << WorshipModule::tempoInvalid;
    QTest::newRow("unknown category") << with(u"category"_s, u"rock"_s) << WorshipModule::categoryInvalid;
    // The category must be one of the stored values, not a display label.
    QTest::newRow("category label, not value")
        << with(u"category"_s, u"Himno"_s) << WorshipModule::categoryInvalid;
    QTest::newRow("lyrics 50001") << with(u"lyrics"_s, QString(50001, u'a')) << WorshipModule::lyricsTooLong;
    QTest::newRow("notes 5001") << with(u"notes"_s, QString(5001, u'a')) << WorshipModule::notesTooLong;
    // A body breaking several rules gets the title message, so the title is checked before tempo
    // and category.
    QTest::newRow("first broken rule wins")
        << QJsonObject {{u"tempo"_s, 900}, {u"category"_s, u"rock"_s}} << WorshipModule::titleRequired;
}

void TestServiceWorship::refusedForm()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, error);
    // The count is taken first so the test can show nothing was stored.
    const qint64 before = songCount();
    const auto created = call("POST", songsPath(), tokenFor(u"contributor"_s), body);
    QCOMPARE(created.status, 422);
    QCOMPARE(created.error(), error);
    // An edit is judged alike and changes nothing.
    const QByteArray santo = demoSongId("santo-santo-santo");
    const QJsonObject stored = call("GET", songsPath(u"/"_s) + santo, tokenFor(u"viewer"_s)).data();
    // Only bodies with a title, or the empty one, are sent as an edit: an edit leaving the title
    // out would keep the stored title and not break that rule. For the empty body, a null title is
    // added, which clears it and draws titleRequired.
    if (body.contains(u"title"_s) || body.isEmpty()) {
        QJsonObject edit = body;
        if (body.isEmpty())
            edit.insert(u"title"_s, QJsonValue());
        const auto edited = call("PATCH", songsPath(u"/"_s) + santo, tokenFor(u"contributor"_s), edit);
        QCOMPARE(edited.status, 422);
        QCOMPARE(edited.error(), error);
    }
    // The demo song must be unchanged after the refused edit.
    QCOMPARE(call("GET", songsPath(u"/"_s) + santo, tokenFor(u"viewer"_s)).data(), stored);
    QCOMPARE(songCount(), before);
}

void TestServiceWorship::roles_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    // Viewers and members only read; contributors create and edit but may not delete; managers and
    // admins delete.
    QTest::newRow("viewer reads") << u"viewer"_s << QByteArray("GET") << 200;
    QTest::newRow("viewer creates") << u"viewer"_s << QByteArray("POST") << 403;
    QTest::newRow("member reads") << u"member"_s << QByteArray("GET") << 200;
    QTest::newRow("member creates") << u"member"_s << QByteArray("POST") << 403;
    QTest::newRow("member edits") << u"member"_s << QByteArray("PATCH") << 403;
    QTest::newRow("contributor creates") << u"contributor"_s << QByteArray("POST") << 201;
    QTest::newRow("contributor edits") << u"contributor"_s << QByteArray("PATCH") << 200;
    QTest::newRow("contributor deletes") << u"contributor"_s << QByteArray("DELETE") << 403;
    QTest::newRow("manager deletes") << u"manager"_s << QByteArray("DELETE") << 204;
    QTest::newRow("admin deletes") << u"admin"_s << QByteArray("DELETE") << 204;
}

void TestServiceWorship::roles()
{
    QFETCH(QString, caller);
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    // Each row gets a fresh song written by the admin, so deleting rows don't take away another
    // row's song.
    const QByteArray id = newSong({{u"title"_s, u"Canto de los roles"_s}});
    QVERIFY(!id.isEmpty());
    // POST goes to the collection, every other method to the new song.
    const QByteArray path = method == "POST" ? songsPath() : songsPath(u"/"_s) + id;
    const QJsonObject body
        = method == "GET" || method == "DELETE" ? QJsonObject {} : QJsonObject {{u"title"_s, u"Cambiado"_s}};
    const auto reply = call(method, path, tokenFor(caller), body);
    QCOMPARE(reply.status, status);
    if (status == 403)
        QCOMPARE(reply.error(), ApiErrors::forbidden);
    const auto stored = call("GET", songsPath(u"/"_s) + id, tokenFor(u"admin"_s));
    // The song is gone only after a delete that succeeded; a POST creates a separate song, so the
    // first one keeps its title.
    QCOMPARE(stored.status, method == "DELETE" && status == 204 ? 404 : 200);
    if (stored.status == 200)
        QCOMPARE(stored.data()[u"title"_s].toString(),
            method == "PATCH" && status == 200 ? u"Cambiado"_s : u"Canto de los roles"_s);
}

void TestServiceWorship::sectionsFollowLyrics_data()
{
    QTest::addColumn<QJsonObject>("edit");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("texts");
    const QStringList pasted {u"uno"_s, u"dos"_s, u"tres"_s};
    const QStringList tags {u"verse_1"_s, u"chorus"_s, u"bridge"_s};
    // The pasted song has three sections, verse_1, chorus and bridge. New lyrics are cut into
    // stanzas at blank lines; a line of blanks counts, and several blank lines count as one. Three
    // stanzas keep the labels and take the new texts; two or four drop every section.
    QTest::newRow("as many stanzas: labels kept")
        << QJsonObject {{u"lyrics"_s, u"a\n \nb\n\n\n\nc"_s}} << tags << QStringList {u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("fewer stanzas: dropped")
        << QJsonObject {{u"lyrics"_s, u"a\n\nb"_s}} << QStringList {} << QStringList {};
    QTest::newRow("more stanzas: dropped")
        << QJsonObject {{u"lyrics"_s, u"a\n\nb\n\nc\n\nd"_s}} << QStringList {} << QStringList {};
    // Clearing the lyrics or leaving them out keeps the sections as pasted.
    QTest::newRow("lyrics cleared: kept") << QJsonObject {{u"lyrics"_s, QJsonValue()}} << tags << pasted;
    QTest::newRow("lyrics not sent: kept") << QJsonObject {{u"title"_s, u"Otro"_s}} << tags << pasted;
}

void TestServiceWorship::sectionsFollowLyrics()
{
    QFETCH(QJsonObject, edit);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, texts);
    // Tag lines are recognised with or without a colon: "Coro:" starts the chorus and "Puente" the
    // bridge.
    const auto pasted = call("POST", songsPath(u"/import"_s), tokenFor(u"contributor"_s),
        QJsonObject {{u"title"_s, u"Con secciones"_s}, {u"rawText"_s, u"uno\nCoro:\ndos\nPuente\ntres"_s}});
    QCOMPARE(pasted.status, 201);
    const QByteArray id = pasted.data()[u"id"_s].toString().toUtf8();
    const auto edited = call("PATCH", songsPath(u"/"_s) + id, tokenFor(u"contributor"_s), edit);
    QCOMPARE(edited.status, 200);
    const QJsonArray sections = edited.data()[u"sections"_s].toArray();
    QCOMPARE(::labels(sections), labels);
    QCOMPARE(::texts(sections), texts);
    // Kept sections keep their ids.
    if (!sections.isEmpty())
        QCOMPARE(sections[0][u"id"_s], pasted.data()[u"sections"_s][0][u"id"_s]);
    // A later GET returns exactly what the PATCH answered.
    QCOMPARE(call("GET", songsPath(u"/"_s) + id, tokenFor(u"viewer"_s)).data(), edited.data());
}

void TestServiceWorship::pastedText()
{
    // Traced: text before any tag becomes verse_1 "antes"; "Coro" opens chorus "x"; "Verso 2:"
    // opens verse_2, whose text is "y" with its indent trimmed plus the line "Verso 10", kept as
    // lyrics; "PRE-CORO" opens pre_chorus "z"; "Final:" with nothing after it adds no section.
    const auto reply = call("POST", songsPath(u"/import"_s), tokenFor(u"contributor"_s),
        QJsonObject {{u"title"_s, u" Pegado "_s}, {u"author"_s, u""_s}, {u"category"_s, u"praise"_s},
            {u"rawText"_s, u"antes\n\nCoro\nx\nVerso 2:\n  y\nVerso 10\nPRE-CORO\nz\nFinal:\n"_s}});
    QCOMPARE(reply.status, 201);
    const QJsonObject song = reply.data();
    QCOMPARE(song[u"title"_s].toString(), u"Pegado"_s);
    // An empty author is stored as null.
    QVERIFY(song[u"author"_s].isNull());
    QCOMPARE(song[u"category"_s].toString(), u"praise"_s);
    const QJsonArray sections = song[u"sections"_s].toArray();
    QCOMPARE(labels(sections), QStringList({u"verse_1"_s, u"chorus"_s, u"verse_2"_s, u"pre_chorus"_s}));
    QCOMPARE(texts(sections), QStringList({u"antes"_s, u"x"_s, u"y\nVerso 10"_s, u"z"_s}));
    // The song's lyrics are the section texts joined by a blank line.
    QCOMPARE(song[u"lyrics"_s].toString(), u"antes\n\nx\n\ny\nVerso 10\n\nz"_s);

    const qint64 before = songCount();
    // Text of blanks only, or of tags with no words under them, is refused and nothing is stored.
    for (const QString &raw : {u"  \n\t"_s, u"Coro:\nPuente:"_s}) {
        const auto refused = call("POST", songsPath(u"/import"_s), tokenFor(u"contributor"_s),
            QJsonObject {{u"title"_s, u"Vacío"_s}, {u"rawText"_s, raw}});
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.error(), WorshipModule::rawTextRequired);
    }
    const auto untitled = call("POST", songsPath(u"/import"_s), tokenFor(u"contributor"_s),
        QJsonObject {{u"title"_s, u" "_s}, {u"rawText"_s, u""_s}});
    // A blank title and empty text together get the title message.
    QCOMPARE(untitled.error(), WorshipModule::titleRequired);
    QCOMPARE(songCount(), before);
}

void TestServiceWorship::fileImport()
{
    // Lines end in CRLF. The first non-blank line becomes the title, two tagged sections follow,
    // and the bracketed chords make hasChords true.
    const QByteArray text = "\xEF\xBB\xBF\r\nMi canto nuevo\r\n\r\nVerso 1:\r\n[G]Santo es el [D]Señor\r\n"
                            "Coro\r\nAleluya\r\n";
    const qint64 before = songCount();
    // A preview reports what would be imported and stores nothing.
    const auto preview = upload("?preview=true", "canto.txt", text);
    QCOMPARE(preview.status, 200);
    const QJsonObject expected {{u"total"_s, 1},
        {u"songs"_s,
            QJsonArray {QJsonObject {{u"title"_s, u"Mi canto nuevo"_s}, {u"author"_s, QJsonValue()},
                {u"sections"_s, 2}, {u"hasChords"_s, true}}}}};
    // The preview gives each song's title, author, number of sections and whether it has chords.
    QCOMPARE(preview.data(), expected);
    QCOMPARE(songCount(), before);

    // No query means a real import.
    const auto imported = upload({}, "canto.txt", text);
    QCOMPARE(imported.status, 200);
    QCOMPARE(imported.data(), QJsonObject({{u"imported"_s, 1}, {u"total"_s, 1}, {u"skipped"_s, 0}}));
    QCOMPARE(songCount(), before + 1);
    const QJsonArray found = call("GET", songsPath(u"?q=mi%20canto%20nuevo"_s), tokenFor(u"viewer"_s))
                                 .json()[u"data"_s]
                                 .toArray();
    QCOMPARE(found.size(), 1);
    const QJsonObject song
        = call("GET", songsPath(u"/"_s) + found[0][u"id"_s].toString().toUtf8(), tokenFor(u"viewer"_s))
              .data();
    QCOMPARE(labels(song[u"sections"_s].toArray()), QStringList({u"verse_1"_s, u"chorus"_s}));
    // The stored lyrics use plain newlines, with sections joined by a blank line.
    QCOMPARE(song[u"lyrics"_s].toString(), u"[G]Santo es el [D]Señor\n\nAleluya"_s);

    // Duplicates by folded title (case, accents, blanks), and songs without words, are skipped.
    const QList<QByteArray> skipped {
        text, "  SANTO,   santo, SANTÓ \nVerso 1\nOtra letra", "Solo acordes\n[G] [D] [Em]"};
    // Three files, each reported as one song seen and one skipped, with status 200. The first
    // repeats the title just imported. The second folds to the seeded "Santo, Santo, Santo"
    // through case, accents and extra blanks. The third holds only chords.
    for (const QByteArray &file : skipped) {
        const auto again = upload({}, "otro.txt", file);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.data(), QJsonObject({{u"imported"_s, 0}, {u"total"_s, 1}, {u"skipped"_s, 1}}));
    }
    // A title without words is no song at all: refused, like any file the reader refuses, with
    // its text and nothing stored.
    const auto wordless = upload({}, "otro.txt", "Solo un título\n\n");
    QCOMPARE(wordless.status, 422);
    QCOMPARE(songCount(), before + 1);
    // A file the reader refuses answers 422 with an error message and stores nothing.
    const auto refused = upload({}, "cantos.xml", "<song/>");
    QCOMPARE(refused.status, 422);
    QVERIFY(!refused.error().isEmpty());
    QCOMPARE(songCount(), before + 1);
    // A preview value other than true is refused before anything is read or stored.
    const auto badMode = upload("?preview=si", "canto.txt", text);
    QCOMPARE(badMode.status, 422);
    QCOMPARE(badMode.error(), WorshipModule::previewInvalid);
    QCOMPARE(songCount(), before + 1);
}

void TestServiceWorship::fileReaderResults()
{
    // The module with a reader that stands for the file formats, on a router of its own.
    SongFileResult result;
    // The reader lambda captures result by reference, so each send() gets whatever result holds at
    // that moment; the test sets it twice.
    WorshipModule module([&result](const QByteArray &, const QString &) { return result; });
    ApiRouter router({}, [] { return qint64(0); });
    const auto admin = m_service->core().context().users.findById(SeedContext::userId(u"admin"_s));
    QVERIFY(admin);
    // The authenticator always returns the seeded admin, whatever token is sent, and the first
    // access check returns no response for any call.
    router.setAuthenticator(
        [&](const QByteArray &, QString *) -> std::optional<UserRecord> { return admin; });
    router.setAccessChecks([](const UserRecord &, const QString &, OrgRole, const QString &,
                               const QString &) { return std::optional<ApiResponse>(); },
        [](const UserRecord &, const QString &) { return false; });
    // The module is installed on this router with the service's own context, so imported songs
    // land in the database songCount() reads.
    module.install(router, m_service->core().context());
    // The request has no signature headers and goes straight to this router's dispatch.
    const auto send = [&] {
        ApiRequest request("POST",
            QUrl(u"http://127.0.0.1"_s + QString::fromUtf8(songsPath(u"/import-file"_s))),
            {{"Authorization", "Bearer x"}, {"Content-Type", "multipart/form-data; boundary=" + boundary}},
            form("cantos.xml", "<songs/>"));
        return router.dispatch(request);
    };
    const auto song = [](const QString &title, const QString &words) {
        // Every song has tempo 500, outside the accepted range, and a single verse_1 section
        // holding words.
        return ImportedSong {title, u"Autor"_s, u"G"_s, 500, {{u"verse_1"_s, u"Verso 1"_s, words}}, false};
    };

    const qint64 before = songCount();
    // Five songs. The first is stored. The second folds to the first's title, ignoring case and
    // the double blank, and the third to a seeded title, so both are skipped. The fourth has only
    // blanks for words and is skipped. The fifth is stored. That gives imported 2, skipped 3,
    // total 5.
    result = {{song(u"Primero del archivo"_s, u"letra"_s), song(u"PRIMERO  del archivo"_s, u"otra"_s),
                  song(u"Castillo fuerte es nuestro Dios"_s, u"letra"_s), song(u"Sin letra"_s, u"  "_s),
                  song(u"Segundo del archivo"_s, u"letra"_s)},
        {}};
    const ApiResponse imported = send();
    QCOMPARE(imported.status(), 200);
    QCOMPARE(QJsonDocument::fromJson(imported.body()).object()[u"data"_s].toObject(),
        QJsonObject({{u"imported"_s, 2}, {u"total"_s, 5}, {u"skipped"_s, 3}}));
    QCOMPARE(songCount(), before + 2);
    // A tempo out of range is left out.
    QVERIFY(m_service->core()
                .database()
                .scalar(u"SELECT tempo FROM songs WHERE title = ?"_s, {u"Segundo del archivo"_s})
                .isNull());

    // A result carrying an error message refuses the whole file with that text, and the song
    // listed alongside it is not stored.
    result = {{song(u"Nunca guardado"_s, u"letra"_s)}, u"El archivo no tiene el formato esperado"_s};
    const ApiResponse refused = send();
    QCOMPARE(refused.status(), 422);
    QCOMPARE(QJsonDocument::fromJson(refused.body()).object()[u"error"_s].toString(),
        u"El archivo no tiene el formato esperado"_s);
    QCOMPARE(songCount(), before + 2);
}

void TestServiceWorship::oversizedFile()
{
    // The declared length alone refuses it: the body itself is small.
    const QByteArray path = songsPath(u"/import-file"_s);
    // The timestamp comes from the fixture's clock and the signature from the fixture's key.
    const QByteArray timestamp = QByteArray::number(m_service->now());
    // Content-Length declares maxImportFormBytes + 1 bytes, one over the limit, while the body
    // sent holds a single short song.
    ApiRequest request("POST", QUrl(u"http://127.0.0.1"_s + QString::fromUtf8(path)),
        {{"Authorization", "Bearer " + tokenFor(u"contributor"_s)},
            {"Content-Type", "multipart/form-data; boundary=" + boundary},
            {"Content-Length", QByteArray::number(WorshipModule::maxImportFormBytes + 1)},
            {"X-App-Timestamp", timestamp},
            {"X-App-Signature",
                ServiceFixture::signature(ServiceFixture::signingKey, timestamp, "POST", path, {})}},
        form("canto.txt", "Canto\nletra"));
    const qint64 before = songCount();
    // Dispatched straight to the service's own router with the headers exactly as written.
    const ApiResponse refused = m_service->core().router().dispatch(request);
    QCOMPARE(refused.status(), 413);
    QCOMPARE(
        QJsonDocument::fromJson(refused.body()).object()[u"error"_s].toString(), WorshipModule::fileTooLarge);
    QCOMPARE(songCount(), before);
}

void TestServiceWorship::guidePage()
{
    // Opened by a browser: no signature, no sign-in.
    const auto page = m_service->get(m_service->url("/docs/guides/migrate-songs"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.header("Content-Type").startsWith("text/html"));
    const QString html = QString::fromUtf8(page.body);
    // The guide must mention the 25 MB limit, the .cho, .txt and .xml extensions and the word
    // omitido.
    for (const QString &word : {u"25 MB"_s, u".cho"_s, u".txt"_s, u".xml"_s, u"omitido"_s})
        QVERIFY2(html.contains(word), qPrintable(word));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestServiceWorship)
#include "tst_service_worship.moc"
