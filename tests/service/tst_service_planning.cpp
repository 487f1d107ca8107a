// The worship team's planning: the demo services, playlists and themes; who may do what; service
// items of each type and their refusals, with the Bible text quoted verse by verse; the list and
// playlist forms (dates kept as sent); their order; copies; songs deleted under items and entries;
// entry edits that change only what is sent; reorders that are all or nothing; the book catalogue.
#include "ServiceTestBase.h"

#include "core/ApiRouter.h"
#include "core/RequestBody.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrgRole.h"
#include "seed/SeedContext.h"
#include "worship/PlanningRoutes.h"
#include "worship/WorshipModule.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// demoId wraps SeedContext::id, which turns a seed name such as "song/iglesia/pan-partido" into
// the id of that seeded record. Every demo lookup below goes through it, so the tests never
// hard-code an id.
QString demoId(const QString &name)
{
    return SeedContext::id(name);
}

// Functions rather than constants: the ids come from another file's static namespace.
QString church()
{
    return SeedContext::organizationId(u"iglesia"_s);
}

// The youth ministry, where the demo "manager" account is an admin and no planning exists yet.
QString ministry()
{
    return SeedContext::organizationId(u"ministerio"_s);
}

// These are the church's two seeded service lists. The list endpoint returns nextSunday first and
// lastSunday second, as demoPlanning checks.
QString nextSunday()
{
    return demoId(u"service-list/iglesia/proximo-domingo"_s);
}

QString lastSunday()
{
    return demoId(u"service-list/iglesia/domingo-anterior"_s);
}

// These are the church's two seeded playlists. demoPlanning checks that sundaySet holds four
// entries and rehearsal holds none.
QString sundaySet()
{
    return demoId(u"playlist/iglesia/domingo-de-adoracion"_s);
}

QString rehearsal()
{
    return demoId(u"playlist/iglesia/ensayo-de-jovenes"_s);
}

// Builds the request path as bytes under an organization's worship routes. For example, suffix
// "/playlists" gives "/api/organizations/<church id>/worship/playlists". The organization defaults
// to the church.
QByteArray worshipPath(const QString &suffix, const QString &organization = church())
{
    return (u"/api/organizations/"_s + organization + u"/worship"_s + suffix).toUtf8();
}

// Looks up only the church's seeded songs by slug. The ministry's song is reached through
// m_ministrySong instead.
QString songId(const char *slug)
{
    return demoId(u"song/iglesia/"_s + QLatin1String(slug));
}

// The seed name is "theme/<organization>/<slug>", so themeId(u"ministerio"_s, "pergamino") names
// the ministry's own Pergamino, a different record from the church's.
QString themeId(const QString &organization, const char *slug)
{
    return demoId(u"theme/%1/%2"_s.arg(organization, QLatin1String(slug)));
}

// Flattens one member of each record to text so a whole column compares as one QStringList. A JSON
// null becomes the word "null" and a number becomes its decimal text, so a chapter of 3 compares
// as "3".
QStringList values(const QJsonArray &records, const QString &key)
{
    QStringList list;
    for (const QJsonValue &record : records)
        list.append(record[key].isNull() ? u"null"_s : record[key].toVariant().toString());
    return list;
}

// The records without their own ids, to compare a copy with its source.
QJsonArray withoutIds(QJsonArray records)
{
    // The array is taken by value, and only each record's top-level "id" is removed. Nested ids,
    // such as an item's song id, stay, so a copy must still point at the same songs as its source.
    for (qsizetype i = 0; i < records.size(); ++i) {
        QJsonObject record = records[i].toObject();
        record.remove(u"id"_s);
        records[i] = record;
    }
    return records;
}

} // namespace

// Drives the running service over HTTP through ServiceTestBase's call and tokenFor. m_ministrySong
// holds the id of a song made in the ministry by initTestCase, and itemTypes uses it to show that
// another organization's song is refused.
class TestServicePlanning : public ServiceTestBase
{
    Q_OBJECT

    QString m_ministrySong;

    // A new service list or playlist of the church, made by its admin; its id.
    QString create(const QString &kind, const QJsonObject &body = {{u"title"_s, u"Prueba"_s}})
    {
        // Creates with the admin token. When creation is refused, the reply body goes to the log
        // so the later failing check shows its cause.
        const auto reply = call("POST", worshipPath(u"/"_s + kind), tokenFor(u"admin"_s), body);
        if (reply.status != 201)
            qWarning("%s", reply.body.constData());
        return reply.data()[u"id"_s].toString();
    }

    QJsonObject read(const QString &kind, const QString &id)
    {
        // Reads with the viewer token. Every check of stored state therefore also relies on a
        // viewer being allowed to read the detail routes, as declaredAccess declares.
        return call("GET", worshipPath(u"/%1/%2"_s.arg(kind, id)), tokenFor(u"viewer"_s)).data();
    }

    // items and entries read the whole record and take its nested array, in the order the service
    // returns it.
    QJsonArray items(const QString &listId) { return read(u"service-lists"_s, listId)[u"items"_s].toArray(); }
    QJsonArray entries(const QString &playlistId)
    {
        return read(u"playlists"_s, playlistId)[u"songs"_s].toArray();
    }

    ServiceFixture::Reply addItem(const QString &listId, const QJsonObject &body)
    {
        // Plans with the contributor token, the lowest role declaredAccess lists for adding items.
        // The reply is returned unchecked so callers can test both acceptance and refusal.
        return call(
            "POST", worshipPath(u"/service-lists/%1/items"_s.arg(listId)), tokenFor(u"contributor"_s), body);
    }

    // A new playlist holding the given songs in order; its id.
    QString playlistWith(const QList<const char *> &slugs)
    {
        // Each song is posted in slug order and the replies are not checked. Callers that depend
        // on the count, such as reorder, verify it afterwards.
        const QString id = create(u"playlists"_s);
        for (const char *slug : slugs) {
            call("POST", worshipPath(u"/playlists/%1/songs"_s.arg(id)), tokenFor(u"contributor"_s),
                QJsonObject {{u"songId"_s, songId(slug)}});
        }
        return id;
    }

private slots:
    // Runs once before every test slot. Each _data slot below feeds rows to the test slot of the
    // same name.
    void initTestCase();
    void cleanupTestCase() { stopService(); }

    void declaredAccess_data();
    void declaredAccess();
    void demoPlanning();
    void bookCatalogue();
    void bibleText_data();
    void bibleText();
    void itemTypes_data();
    void itemTypes();
    void itemsInOrder();
    void forms_data();
    void forms();
    void editKeepsWhatIsNotSent_data();
    void editKeepsWhatIsNotSent();
    void order_data();
    void order();
    void duplicate_data();
    void duplicate();
    void deletedSong();
    void entryEdit_data();
    void entryEdit();
    void reorder_data();
    void reorder();
};

void TestServicePlanning::initTestCase()
{
    // The service starts with the rv1909 version, the one bibleText reads verses back from. The
    // ministry song is created by the manager account, which ministry() describes as an admin
    // there.
    QVERIFY(startService({u"rv1909"_s}));
    const auto song = call("POST", worshipPath(u"/songs"_s, ministry()), tokenFor(u"manager"_s),
        QJsonObject {{u"title"_s, u"Canto del ministerio"_s}});
    QCOMPARE(song.status, 201);
    m_ministrySong = song.data()[u"id"_s].toString();
}

void TestServicePlanning::declaredAccess_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("minimum");
    // Anyone who reaches the screens reads; contributors plan; managers delete a whole list.
    const QString list = u"/service-lists/{serviceListId}"_s;
    const QString playlist = u"/playlists/{playlistId}"_s;
    // Each row is method, path suffix and the lowest role code. Placeholders in braces must match
    // the router's declared pattern text exactly, because declaredAccess compares patterns as
    // strings rather than routing a real URL.
    const QList<std::tuple<const char *, QString, const char *>> routes {
        {"GET", u"/themes"_s, "viewer"},
        {"GET", u"/service-lists"_s, "viewer"},
        {"GET", list, "viewer"},
        {"POST", u"/service-lists"_s, "contributor"},
        {"PATCH", list, "contributor"},
        {"POST", list + u"/duplicate"_s, "contributor"},
        {"POST", list + u"/items"_s, "contributor"},
        {"DELETE", list + u"/items/{itemId}"_s, "contributor"},
        {"DELETE", list, "manager"},
        {"GET", u"/playlists"_s, "viewer"},
        {"GET", playlist, "viewer"},
        {"POST", u"/playlists"_s, "contributor"},
        {"PATCH", playlist, "contributor"},
        {"POST", playlist + u"/duplicate"_s, "contributor"},
        {"POST", playlist + u"/songs"_s, "contributor"},
        {"PATCH", playlist + u"/songs/{entryId}"_s, "contributor"},
        {"DELETE", playlist + u"/songs/{entryId}"_s, "contributor"},
        {"PATCH", playlist + u"/reorder"_s, "contributor"},
        {"DELETE", playlist, "manager"},
    };
    // Each row is named "<method> <suffix>", so a failure names the route it concerns.
    for (const auto &[method, suffix, minimum] : routes)
        QTest::addRow("%s %s", method, qPrintable(suffix))
            << QByteArray(method) << suffix << QString::fromLatin1(minimum);
}

void TestServicePlanning::declaredAccess()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, suffix);
    QFETCH(QString, minimum);
    // Registered patterns carry the {orgId} placeholder, so the full pattern is rebuilt in that
    // form before comparing.
    const QString pattern = u"/api/organizations/{orgId}/worship"_s + suffix;
    // Checks the route's declaration instead of calling it. The first route with the same method
    // and pattern must be a member route of the worship feature, with the listed lowest role. If
    // no route matches, the loop ends and QFAIL reports it.
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        if (route.method != method || route.pattern != pattern)
            continue;
        QVERIFY(route.access);
        QCOMPARE(route.access->kind(), RouteAccess::Kind::Member);
        QCOMPARE(route.access->minimum(), *OrgRoles::fromCode(minimum));
        QCOMPARE(route.access->feature(), OrgFeatures::worship);
        return;
    }
    QFAIL("no such route");
}

void TestServicePlanning::demoPlanning()
{
    const QByteArray viewer = tokenFor(u"viewer"_s);
    // Next Sunday after the world's moment, as the client sends a day.
    QDate sunday = QDateTime::fromMSecsSinceEpoch(m_service->now(), Qt::UTC).date().addDays(1);
    // Starts from the day after the service clock's UTC date and walks forward to a Sunday, so a
    // run on a Sunday expects the following week. With now on Sunday 2025-03-09, the loop yields
    // 2025-03-16.
    while (sunday.dayOfWeek() != Qt::Sunday)
        sunday = sunday.addDays(1);
    // The expected date is midnight UTC with milliseconds, in the text form the client sends for a
    // day.
    const QString sundayText = sunday.toString(u"yyyy-MM-dd"_s) + u"T00:00:00.000Z"_s;

    const QJsonArray lists
        = call("GET", worshipPath(u"/service-lists"_s), viewer).json()[u"data"_s].toArray();
    // The list endpoint orders the latest day first, so the upcoming Sunday precedes the one a
    // week earlier.
    QCOMPARE(values(lists, u"id"_s), QStringList({nextSunday(), lastSunday()}));
    // QJsonObject::keys returns names sorted, so these key lists are alphabetical. The summary
    // shape has no items or themeId, and its theme holds only id and name.
    QCOMPARE(
        lists[0].toObject().keys(), QStringList({u"date"_s, u"id"_s, u"notes"_s, u"theme"_s, u"title"_s}));
    QCOMPARE(lists[0][u"date"_s].toString(), sundayText);
    QCOMPARE(lists[0][u"theme"_s].toObject(),
        QJsonObject({{u"id"_s, themeId(u"iglesia"_s, "amanecer")}, {u"name"_s, u"Amanecer"_s}}));
    QCOMPARE(
        lists[1][u"date"_s].toString(), sunday.addDays(-7).toString(u"yyyy-MM-dd"_s) + u"T00:00:00.000Z"_s);

    const QJsonObject next = read(u"service-lists"_s, nextSunday());
    QCOMPARE(next.keys(),
        QStringList({u"date"_s, u"id"_s, u"items"_s, u"notes"_s, u"theme"_s, u"themeId"_s, u"title"_s}));
    QCOMPARE(next[u"title"_s].toString(), u"Servicio dominical"_s);
    // Only the detail read carries the theme's config, here a gradient background.
    QCOMPARE(next[u"theme"_s][u"config"_s][u"backgroundType"_s].toString(), u"gradient"_s);
    const QJsonArray sundayItems = next[u"items"_s].toArray();
    QCOMPARE(values(sundayItems, u"type"_s),
        QStringList({u"song"_s, u"bible"_s, u"song"_s, u"blank"_s, u"custom"_s}));
    // Each item carries the members of every item type, with those of other types left null. That
    // is why a song item still has the Bible members and a null bibleText.
    QCOMPARE(sundayItems[0].toObject().keys(),
        QStringList(
            {u"bibleBookId"_s, u"bibleBookName"_s, u"bibleChapter"_s, u"bibleText"_s, u"bibleVerseEnd"_s,
                u"bibleVerseStart"_s, u"customContent"_s, u"customTitle"_s, u"id"_s, u"song"_s, u"type"_s}));
    QCOMPARE(sundayItems[0][u"song"_s].toObject().keys(),
        QStringList({u"author"_s, u"id"_s, u"lyrics"_s, u"sections"_s, u"title"_s}));
    QCOMPARE(sundayItems[0][u"song"_s][u"title"_s].toString(), u"Santo, Santo, Santo"_s);
    QCOMPARE(sundayItems[0][u"bibleText"_s], QJsonValue(QJsonValue::Null));
    const QJsonObject passage = sundayItems[1].toObject();
    QCOMPARE(passage[u"bibleBookName"_s].toString(), u"Juan"_s);
    // Three single-record calls of values are concatenated so chapter, first verse and last verse
    // compare as text in one check: 3, 16, 18.
    QCOMPARE(values({passage}, u"bibleChapter"_s) + values({passage}, u"bibleVerseStart"_s)
            + values({passage}, u"bibleVerseEnd"_s),
        QStringList({u"3"_s, u"16"_s, u"18"_s}));
    // The quoted passage opens with the verse number before its text, the format bibleText checks
    // in full.
    QVERIFY2(passage[u"bibleText"_s].toString().startsWith(u"16 Porque de tal manera"_s),
        qPrintable(passage[u"bibleText"_s].toString()));
    QVERIFY(sundayItems[3][u"song"_s].isNull() && sundayItems[3][u"customTitle"_s].isNull());
    QCOMPARE(sundayItems[4][u"customTitle"_s].toString(), u"Anuncios"_s);

    // The song deleted after it was planned leaves its item in place.
    const QJsonArray pastItems = items(lastSunday());
    QCOMPARE(values(pastItems, u"type"_s), QStringList({u"song"_s, u"song"_s, u"bible"_s, u"song"_s}));
    QVERIFY(pastItems[1][u"song"_s].isNull());

    const QJsonArray playlists
        = call("GET", worshipPath(u"/playlists"_s), viewer).json()[u"data"_s].toArray();
    QCOMPARE(values(playlists, u"id"_s), QStringList({sundaySet(), rehearsal()}));
    QCOMPARE(playlists[0].toObject().keys(),
        QStringList({u"description"_s, u"id"_s, u"serviceDate"_s, u"songCount"_s, u"title"_s}));
    // songCount counts entries, including the third one whose song is null, so the Sunday set
    // shows 4. rehearsal shows 0 and has a null serviceDate.
    QCOMPARE(values(playlists, u"songCount"_s), QStringList({u"4"_s, u"0"_s}));
    QCOMPARE(values(playlists, u"serviceDate"_s), QStringList({sundayText, u"null"_s}));
    const QJsonArray set = entries(sundaySet());
    QCOMPARE(set[0].toObject().keys(), QStringList({u"id"_s, u"musicalKey"_s, u"notes"_s, u"song"_s}));
    QCOMPARE(set[0][u"song"_s].toObject().keys(),
        QStringList({u"author"_s, u"id"_s, u"musicalKey"_s, u"tempo"_s, u"title"_s}));
    // An entry's musicalKey is its own, separate from its song's key: the first entry is planned
    // in D while its song is in E. A null means the entry sets no key.
    QCOMPARE(values(set, u"musicalKey"_s), QStringList({u"D"_s, u"A"_s, u"null"_s, u"null"_s}));
    QCOMPARE(set[0][u"song"_s][u"musicalKey"_s].toString(), u"E"_s); // the song's own key
    QVERIFY(set[2][u"song"_s].isNull());
    QCOMPARE(set[2][u"notes"_s].toString(), u"Solo piano"_s);

    const QJsonArray themes = call("GET", worshipPath(u"/themes"_s), viewer).json()[u"data"_s].toArray();
    // The default first, then by name; the church has one theme for each other kind of background
    // (the video's when ffmpeg could make the demo video).
    QStringList names {u"Clasico"_s, u"Alto contraste"_s, u"Amanecer"_s, u"Dorado"_s, u"Esmeralda"_s,
        u"Medianoche"_s, u"Montaña al amanecer"_s, u"Pergamino"_s};
    // findExecutable looks ffmpeg up on the search path, so the expected list gains the video
    // theme only on machines where it is found.
    if (!QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty())
        names.append(u"Video de fondo"_s);
    QCOMPARE(values(themes, u"name"_s), names);
    // Exactly one theme, the first, is expected to be marked as default; every other entry must
    // read false.
    QStringList defaults(names.size(), u"false"_s);
    defaults[0] = u"true"_s;
    QCOMPARE(values(themes, u"isDefault"_s), defaults);
    QCOMPARE(themes[0].toObject().keys(), QStringList({u"config"_s, u"id"_s, u"isDefault"_s, u"name"_s}));
    const QJsonObject classic = themes[0][u"config"_s].toObject();
    QCOMPARE(classic[u"backgroundColor"_s].toString(), u"#1a1a2e"_s);
    QCOMPARE(classic[u"fontFamily"_s].toString(), u"Lora"_s);
    QCOMPARE(classic[u"fontWeight"_s].toInt(), 700);
    // Every organization has its own starting themes.
    const QJsonArray ministryThemes
        = call("GET", worshipPath(u"/themes"_s, ministry()), tokenFor(u"manager"_s))
              .json()[u"data"_s]
              .toArray();
    // The ministry gets four starting themes of its own, whose ids come from its own seed names
    // rather than the church's.
    QCOMPARE(values(ministryThemes, u"name"_s),
        QStringList({u"Clasico"_s, u"Alto contraste"_s, u"Amanecer"_s, u"Pergamino"_s}));
    QCOMPARE(ministryThemes[0][u"id"_s].toString(), themeId(u"ministerio"_s, "clasico"));
}

void TestServicePlanning::bookCatalogue()
{
    // Called with no token, so the book catalogue is shown to be readable without a user.
    const auto reply = call("GET", "/api/bible/books");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().keys(), QStringList {u"books"_s});
    const QJsonArray books = reply.json()[u"books"_s].toArray();
    // Besides 66 books, the test checks the chapter total, John as "juan" at index 42 with 21
    // chapters, and 22 chapters for the last book. The 21 chapters explain why itemTypes refuses
    // chapter 22.
    QCOMPARE(books.size(), 66);
    QCOMPARE(books[0].toObject(),
        QJsonObject({{u"id"_s, u"genesis"_s}, {u"name"_s, u"Genesis"_s}, {u"chapters"_s, 50}}));
    int chapters = 0;
    for (const QJsonValue &book : books)
        chapters += book[u"chapters"_s].toInt();
    QCOMPARE(chapters, 1189);
    QCOMPARE(values(books, u"id"_s).indexOf(u"juan"_s), 42);
    QCOMPARE(books[42][u"chapters"_s].toInt(), 21);
    QCOMPARE(books[65][u"chapters"_s].toInt(), 22);
}

void TestServicePlanning::bibleText_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("verses");
    // Each row names a requested range and the verses expected in the text. Asking for 35 to 40 of
    // John 3 yields only 35 and 36. "JHN" shows a three-letter code accepted in place of the book
    // id.
    QTest::newRow("three verses") << u"juan"_s << 3 << 16 << 18 << QList {16, 17, 18};
    QTest::newRow("one verse") << u"salmos"_s << 23 << 1 << 1 << QList {1};
    QTest::newRow("past the chapter's end") << u"juan"_s << 3 << 35 << 40 << QList {35, 36};
    QTest::newRow("a three-letter code") << u"JHN"_s << 1 << 1 << 2 << QList {1, 2};
}

void TestServicePlanning::bibleText()
{
    QFETCH(QString, book);
    QFETCH(int, chapter);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, verses);
    // Each row uses a fresh list, so the passage just added is that list's last item.
    const QString listId = create(u"service-lists"_s);
    const auto added = addItem(listId,
        {{u"type"_s, u"bible"_s}, {u"bibleBookId"_s, book}, {u"bibleChapter"_s, chapter},
            {u"bibleVerseStart"_s, first}, {u"bibleVerseEnd"_s, last}});
    QCOMPARE(added.status, 201);
    const QJsonObject item = items(listId).last().toObject();

    // The same verses as the reader shows them, each after its number.
    const auto read
        = call("GET", u"/api/bible/versions/rv1909/books/%1/chapters/%2"_s.arg(book).arg(chapter).toUtf8());
    // The expected text is built from the reader's own chapter: each wanted verse as "<number>
    // <text>", joined by single spaces. For 16 to 18 that reads "16 ... 17 ... 18 ...".
    QStringList expected;
    for (const QJsonValue &verse : read.json()[u"verses"_s].toArray()) {
        if (verses.contains(verse[u"verse"_s].toInt()))
            expected.append(u"%1 %2"_s.arg(verse[u"verse"_s].toInt()).arg(verse[u"text"_s].toString()));
    }
    // Guards that the reader returned every verse the row names. Otherwise the join would compare
    // against a shorter text and could pass wrongly.
    QCOMPARE(expected.size(), verses.size());
    QCOMPARE(item[u"bibleText"_s].toString(), expected.join(u' '));
    // The book id is compared with the reader's, so "JHN" is expected to be stored under the id
    // the reader resolves, not as it was sent.
    QCOMPARE(item[u"bibleBookId"_s].toString(), read.json()[u"book"_s][u"id"_s].toString());
    QCOMPARE(item[u"bibleBookName"_s].toString(), read.json()[u"book"_s][u"name"_s].toString());
    QCOMPARE(item[u"bibleVerseEnd"_s].toInt(), last);
}

void TestServicePlanning::itemTypes_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // What the added item holds; `song` stands for its song's id.
    QTest::addColumn<QJsonObject>("expected");
    const QJsonValue null(QJsonValue::Null);
    // Sets every item member to null. The with lambda overlays a row's fields on it, so each
    // expected item also states that every other member stays null.
    const QJsonObject nothing {{u"song"_s, null}, {u"bibleBookId"_s, null}, {u"bibleBookName"_s, null},
        {u"bibleChapter"_s, null}, {u"bibleVerseStart"_s, null}, {u"bibleVerseEnd"_s, null},
        {u"bibleText"_s, null}, {u"customTitle"_s, null}, {u"customContent"_s, null}};
    const auto with = [&nothing](const QJsonObject &fields) {
        QJsonObject item = nothing;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            item.insert(it.key(), it.value());
        return item;
    };
    const QJsonObject john {{u"type"_s, u"bible"_s}, {u"bibleBookId"_s, u"juan"_s}, {u"bibleChapter"_s, 3},
        {u"bibleVerseStart"_s, 16}, {u"bibleVerseEnd"_s, 18}};
    // john316 overlays changes on the valid John 3:16-18 body. john316Without drops one member
    // from it. Each refusal row thus differs from a valid passage by a single thing.
    const auto john316 = [&john](const QJsonObject &changes) {
        QJsonObject body = john;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            body.insert(it.key(), it.value());
        return body;
    };
    const auto john316Without = [&john](const QString &member) {
        QJsonObject body = john;
        body.remove(member);
        return body;
    };
    // The passage's text is compared in bibleText().
    QJsonObject oneVerse
        = with({{u"type"_s, u"bible"_s}, {u"bibleBookId"_s, u"juan"_s}, {u"bibleBookName"_s, u"Juan"_s},
            {u"bibleChapter"_s, 3}, {u"bibleVerseStart"_s, 16}, {u"bibleVerseEnd"_s, 16}});
    // With no bibleVerseEnd, the item ends at its first verse, so 16 to 16. bibleText is removed
    // so this table does not compare passage text.
    oneVerse.remove(u"bibleText"_s);

    QTest::newRow("song") << QJsonObject {{u"type"_s, u"song"_s}, {u"songId"_s, songId("pan-partido")}} << 201
                          << QString() << with({{u"type"_s, u"song"_s}, {u"song"_s, songId("pan-partido")}});
    QTest::newRow("blank") << QJsonObject {{u"type"_s, u"blank"_s}} << 201 << QString()
                           << with({{u"type"_s, u"blank"_s}});
    // A title of spaces is stored as null. The content is trimmed at both ends while its inner
    // newline is kept.
    QTest::newRow("custom, trimmed, blank as none")
        << QJsonObject {{u"type"_s, u"custom"_s}, {u"customTitle"_s, u"   "_s},
               {u"customContent"_s, u"  Bienvenidos\na casa  "_s}}
        << 201 << QString()
        << with({{u"type"_s, u"custom"_s}, {u"customContent"_s, u"Bienvenidos\na casa"_s}});
    // An explicit null title is accepted as no title rather than refused as a wrong type.
    QTest::newRow("custom, nothing sent") << QJsonObject {{u"type"_s, u"custom"_s}, {u"customTitle"_s, null}}
                                          << 201 << QString() << with({{u"type"_s, u"custom"_s}});
    QTest::newRow("bible, no last verse: one verse")
        << john316Without(u"bibleVerseEnd"_s) << 201 << QString() << oneVerse;

    // Every refusal row expects 422 with a named error code and an empty expected object, since
    // itemTypes then checks that nothing was stored.
    const QString typeInvalid = PlanningRoutes::itemTypeInvalid;
    QTest::newRow("unknown type") << QJsonObject {{u"type"_s, u"video"_s}} << 422 << typeInvalid
                                  << QJsonObject();
    QTest::newRow("no type") << QJsonObject {{u"customTitle"_s, u"Hola"_s}} << 422 << typeInvalid
                             << QJsonObject();
    QTest::newRow("song without song")
        << QJsonObject {{u"type"_s, u"song"_s}} << 422 << PlanningRoutes::songRequired << QJsonObject();
    QTest::newRow("song of no one") << QJsonObject {{u"type"_s, u"song"_s}, {u"songId"_s, u"no-existe"_s}}
                                    << 422 << WorshipModule::songNotFound << QJsonObject();
    // A song of another organization is refused with the same code as a song that does not exist.
    // From the church's side, the two cases look alike.
    QTest::newRow("song of another organization")
        << QJsonObject {{u"type"_s, u"song"_s}, {u"songId"_s, m_ministrySong}} << 422
        << WorshipModule::songNotFound << QJsonObject();
    // Members of another type are refused rather than ignored, whether a title on a blank item or
    // a songId on a passage.
    QTest::newRow("another type's member")
        << QJsonObject {{u"type"_s, u"blank"_s}, {u"customTitle"_s, u"Hola"_s}} << 422
        << RequestBody::invalidField << QJsonObject();
    QTest::newRow("a song id on a passage") << john316({{u"songId"_s, songId("pan-partido")}}) << 422
                                            << RequestBody::invalidField << QJsonObject();
    QTest::newRow("unknown book") << john316({{u"bibleBookId"_s, u"hechos-2"_s}}) << 422
                                  << PlanningRoutes::bookInvalid << QJsonObject();
    QTest::newRow("no book") << john316Without(u"bibleBookId"_s) << 422 << PlanningRoutes::bookInvalid
                             << QJsonObject();
    // John has 21 chapters in the catalogue, so chapter 22 is refused; chapter 0 is refused with
    // the same code.
    QTest::newRow("chapter past the book")
        << john316({{u"bibleChapter"_s, 22}}) << 422 << PlanningRoutes::chapterInvalid << QJsonObject();
    QTest::newRow("chapter 0") << john316({{u"bibleChapter"_s, 0}}) << 422 << PlanningRoutes::chapterInvalid
                               << QJsonObject();
    QTest::newRow("last verse before the first")
        << john316({{u"bibleVerseEnd"_s, 15}}) << 422 << PlanningRoutes::versesInvalid << QJsonObject();
    QTest::newRow("no first verse") << john316Without(u"bibleVerseStart"_s) << 422
                                    << PlanningRoutes::versesInvalid << QJsonObject();
    QTest::newRow("verse 0") << john316({{u"bibleVerseStart"_s, 0}, {u"bibleVerseEnd"_s, 1}}) << 422
                             << PlanningRoutes::versesInvalid << QJsonObject();
    // Verses 37 to 40 lie wholly past the chapter's end. Unlike 35 to 40, no verse of the range
    // remains, so the passage itself is refused.
    QTest::newRow("no verse in the chapter")
        << john316({{u"bibleVerseStart"_s, 37}, {u"bibleVerseEnd"_s, 40}}) << 422
        << PlanningRoutes::passageNotFound << QJsonObject();
    // A 201-character title and 5001-character content are refused. Different modules own the two
    // codes: WorshipModule for the title, PlanningRoutes for the content.
    QTest::newRow("custom title too long")
        << QJsonObject {{u"type"_s, u"custom"_s}, {u"customTitle"_s, QString(201, u'a')}} << 422
        << WorshipModule::titleTooLong << QJsonObject();
    QTest::newRow("custom content too long")
        << QJsonObject {{u"type"_s, u"custom"_s}, {u"customContent"_s, QString(5001, u'a')}} << 422
        << PlanningRoutes::contentTooLong << QJsonObject();
}

void TestServicePlanning::itemTypes()
{
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QJsonObject, expected);
    // A fresh list per row lets a refusal be checked as leaving the list with no items at all.
    const QString listId = create(u"service-lists"_s);
    const auto reply = addItem(listId, body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    const QJsonArray stored = items(listId);
    if (status != 201) {
        QCOMPARE(stored.size(), 0);
        return;
    }
    QCOMPARE(stored.size(), 1);
    const QJsonObject item = stored[0].toObject();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // For the song key, the nested song's id is compared, because the expected column holds an
        // id. A null song is compared directly with the expected null.
        const QJsonValue value
            = it.key() == u"song" && !item[u"song"_s].isNull() ? item[u"song"_s][u"id"_s] : item[it.key()];
        QVERIFY2(value == it.value(), qPrintable(it.key()));
    }
}

void TestServicePlanning::itemsInOrder()
{
    const QString listId = create(u"service-lists"_s);
    // Adds blank, custom, blank, so the middle item can be removed and the survivors identified by
    // id.
    for (const char *type : {"blank", "custom", "blank"})
        QCOMPARE(addItem(listId, {{u"type"_s, QString::fromLatin1(type)}}).status, 201);
    // The ids are taken before the removal to follow which items survive it.
    QStringList ids = values(items(listId), u"id"_s);
    const QByteArray contributor = tokenFor(u"contributor"_s);
    QCOMPARE(
        call("DELETE", worshipPath(u"/service-lists/%1/items/%2"_s.arg(listId, ids[1])), contributor).status,
        204);
    // Added after a removal, still at the end.
    QCOMPARE(addItem(listId, {{u"type"_s, u"custom"_s}}).status, 201);
    const QJsonArray after = items(listId);
    // With the middle custom item gone, the list reads blank, blank, then the new custom. The
    // first two keep ids[0] and ids[2].
    QCOMPARE(values(after, u"type"_s), QStringList({u"blank"_s, u"blank"_s, u"custom"_s}));
    QCOMPARE(values(after, u"id"_s).mid(0, 2), QStringList({ids[0], ids[2]}));

    // An item is removed only through its own list.
    const QString sundayItem = items(nextSunday())[0][u"id"_s].toString();
    // The church's next-Sunday item is addressed through the test list's path. The 404 and the
    // unchanged first item show that the removal did not reach the other list.
    const auto foreign
        = call("DELETE", worshipPath(u"/service-lists/%1/items/%2"_s.arg(listId, sundayItem)), contributor);
    QCOMPARE(foreign.status, 404);
    QCOMPARE(foreign.error(), PlanningRoutes::itemNotFound);
    QCOMPARE(items(nextSunday())[0][u"id"_s].toString(), sundayItem);
}

void TestServicePlanning::forms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // What the record holds afterwards; `theme` stands for its theme's name.
    QTest::addColumn<QJsonObject>("expected");
    const QJsonValue null(QJsonValue::Null);
    const QString lists = u"service-lists"_s;
    const QString playlists = u"playlists"_s;
    // A plain day string that the rows expect back exactly as sent.
    const QString day = u"2025-03-09T00:00:00.000Z"_s;

    QTest::newRow("list: a day as sent, title trimmed, blank notes as none")
        << lists
        << QJsonObject {{u"title"_s, u"  Vigilia  "_s}, {u"date"_s, day}, {u"notes"_s, u"   "_s},
               {u"themeId"_s, null}}
        << 201 << QString()
        << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"date"_s, day}, {u"notes"_s, null},
               {u"themeId"_s, null}, {u"theme"_s, null}};
    // A date with an offset comes back with that offset, not converted to UTC.
    QTest::newRow("list: an offset kept as sent")
        << lists << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"date"_s, u"2025-03-09T00:00:00+02:00"_s}}
        << 201 << QString() << QJsonObject {{u"date"_s, u"2025-03-09T00:00:00+02:00"_s}};
    QTest::newRow("list: a theme of the church")
        << lists
        << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"themeId"_s, themeId(u"iglesia"_s, "pergamino")}} << 201
        << QString()
        << QJsonObject {{u"themeId"_s, themeId(u"iglesia"_s, "pergamino")}, {u"theme"_s, u"Pergamino"_s}};
    // The ministry's Pergamino exists but belongs to another organization, and it is refused with
    // the same code as an unknown theme id.
    QTest::newRow("list: a theme of another organization")
        << lists
        << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"themeId"_s, themeId(u"ministerio"_s, "pergamino")}}
        << 422 << PlanningRoutes::themeNotFound << QJsonObject();
    QTest::newRow("list: no such theme")
        << lists << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"themeId"_s, u"tema"_s}} << 422
        << PlanningRoutes::themeNotFound << QJsonObject();
    QTest::newRow("list: blank title") << lists << QJsonObject {{u"title"_s, u"   "_s}} << 422
                                       << WorshipModule::titleRequired << QJsonObject();
    QTest::newRow("list: title too long") << lists << QJsonObject {{u"title"_s, QString(201, u'a')}} << 422
                                          << WorshipModule::titleTooLong << QJsonObject();
    QTest::newRow("list: notes too long")
        << lists << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"notes"_s, QString(5001, u'a')}} << 422
        << WorshipModule::notesTooLong << QJsonObject();
    // Each bad date yields two rows, a list row on date and a playlist row on serviceDate, both
    // with dateInvalid. The bad values are words, an empty string, 30 February, and a number.
    for (const auto &[what, date] :
        QList<QPair<const char *, QJsonValue>> {{"words", u"9 de marzo"_s}, {"empty", u""_s},
            {"a day past the month", u"2025-02-30T00:00:00.000Z"_s}, {"a number", 20250309}}) {
        QTest::addRow("list: date is %s", what)
            << lists << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"date"_s, date}} << 422
            << PlanningRoutes::dateInvalid << QJsonObject();
        QTest::addRow("playlist: date is %s", what)
            << playlists << QJsonObject {{u"title"_s, u"Ensayo"_s}, {u"serviceDate"_s, date}} << 422
            << PlanningRoutes::dateInvalid << QJsonObject();
    }

    QTest::newRow("playlist: a day as sent, blank description as none")
        << playlists
        << QJsonObject {{u"title"_s, u" Ensayo "_s}, {u"serviceDate"_s, day}, {u"description"_s, u"  "_s}}
        << 201 << QString()
        << QJsonObject {{u"title"_s, u"Ensayo"_s}, {u"serviceDate"_s, day}, {u"description"_s, null},
               {u"songs"_s, QJsonArray()}};
    // A null serviceDate is accepted and stored as null.
    QTest::newRow("playlist: no day")
        << playlists << QJsonObject {{u"title"_s, u"Ensayo"_s}, {u"serviceDate"_s, null}} << 201 << QString()
        << QJsonObject {{u"serviceDate"_s, null}};
    QTest::newRow("playlist: blank title") << playlists << QJsonObject {{u"title"_s, u""_s}} << 422
                                           << WorshipModule::titleRequired << QJsonObject();
    QTest::newRow("playlist: description too long")
        << playlists << QJsonObject {{u"title"_s, u"Ensayo"_s}, {u"description"_s, QString(5001, u'a')}}
        << 422 << PlanningRoutes::descriptionTooLong << QJsonObject();
}

void TestServicePlanning::forms()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QJsonObject, expected);
    const QByteArray contributor = tokenFor(u"contributor"_s);
    // count reads the collection's size with the contributor token. Comparing it before and after
    // a refused POST shows nothing was stored.
    const auto count = [&] {
        return call("GET", worshipPath(u"/"_s + kind), contributor).json()[u"data"_s].toArray().size();
    };
    const qsizetype before = count();
    const auto created = call("POST", worshipPath(u"/"_s + kind), contributor, body);
    QCOMPARE(created.status, status);
    QCOMPARE(created.error(), error);
    if (status != 201) {
        QCOMPARE(count(), before);
        return;
    }
    // The answer is the record as it is read back.
    const QJsonObject record = read(kind, created.data()[u"id"_s].toString());
    // The whole creation reply must equal the detail read, not just carry the id.
    QCOMPARE(created.data(), record);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // For the theme key, the expected name is compared with the nested theme's name. When the
        // theme is null, the record's null is compared directly.
        const QJsonValue value = it.key() == u"theme" && record[u"theme"_s].isObject()
            ? record[u"theme"_s][u"name"_s]
            : record[it.key()];
        QVERIFY2(value == it.value(), qPrintable(it.key()));
    }

    // The same rules when editing.
    const auto edited
        = call("PATCH", worshipPath(u"/%1/%2"_s.arg(kind, record[u"id"_s].toString())), contributor, body);
    // PATCHing the new record with its own creation body must succeed and return the identical
    // record. Trimming, blank-as-null and kept dates therefore behave the same on edit.
    QCOMPARE(edited.status, 200);
    QCOMPARE(edited.data(), record);
}

void TestServicePlanning::editKeepsWhatIsNotSent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonValue null(QJsonValue::Null);
    const QString day = u"2025-03-09T00:00:00.000Z"_s;
    // Each record starts with title Vigilia, the day, notes or description "Notas", and for lists
    // the clasico theme. Each row sends one member and expects the others untouched.
    const QString theme = themeId(u"iglesia"_s, "clasico");
    QTest::newRow("list: only the notes")
        << u"service-lists"_s << QJsonObject {{u"notes"_s, u"Nuevas notas"_s}}
        << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"date"_s, day}, {u"notes"_s, u"Nuevas notas"_s},
               {u"themeId"_s, theme}};
    // Sending themeId as null removes the theme, unlike leaving themeId out, which keeps it.
    QTest::newRow("list: the theme taken away") << u"service-lists"_s << QJsonObject {{u"themeId"_s, null}}
                                                << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"date"_s, day},
                                                       {u"notes"_s, u"Notas"_s}, {u"themeId"_s, null}};
    QTest::newRow("list: only the title")
        << u"service-lists"_s << QJsonObject {{u"title"_s, u"Vigilia de año nuevo"_s}}
        << QJsonObject {{u"title"_s, u"Vigilia de año nuevo"_s}, {u"date"_s, day}, {u"notes"_s, u"Notas"_s},
               {u"themeId"_s, theme}};
    QTest::newRow("playlist: only the day cleared")
        << u"playlists"_s << QJsonObject {{u"serviceDate"_s, null}}
        << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"serviceDate"_s, null}, {u"description"_s, u"Notas"_s}};
    QTest::newRow("playlist: only the description")
        << u"playlists"_s << QJsonObject {{u"description"_s, u"Otra"_s}}
        << QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"serviceDate"_s, day}, {u"description"_s, u"Otra"_s}};
}

void TestServicePlanning::editKeepsWhatIsNotSent()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, change);
    QFETCH(QJsonObject, expected);
    const bool list = kind == u"service-lists";
    const QString day = u"2025-03-09T00:00:00.000Z"_s;
    // Lists and playlists name their day and text members differently, so the starting body
    // depends on the kind.
    const QString id = create(kind,
        list ? QJsonObject {{u"title"_s, u"Vigilia"_s}, {u"date"_s, day}, {u"notes"_s, u"Notas"_s},
            {u"themeId"_s, themeId(u"iglesia"_s, "clasico")}}
             : QJsonObject {
                 {u"title"_s, u"Vigilia"_s}, {u"serviceDate"_s, day}, {u"description"_s, u"Notas"_s}});
    // Only the members in change are sent; everything else must come back from the read as it was
    // created.
    const auto reply
        = call("PATCH", worshipPath(u"/%1/%2"_s.arg(kind, id)), tokenFor(u"contributor"_s), change);
    QCOMPARE(reply.status, 200);
    const QJsonObject record = read(kind, id);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(record[it.key()] == it.value(), qPrintable(it.key()));
}

void TestServicePlanning::order_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("dateKey");
    // The second column names the day member each kind uses: date for lists, serviceDate for
    // playlists.
    QTest::newRow("service lists") << u"service-lists"_s << u"date"_s;
    QTest::newRow("playlists") << u"playlists"_s << u"serviceDate"_s;
}

void TestServicePlanning::order()
{
    QFETCH(QString, kind);
    QFETCH(QString, dateKey);
    // In the ministry, which has none yet: the latest day first (an offset counts), those without
    // a day last, then by title without regard to case.
    const QByteArray admin = tokenFor(u"manager"_s);
    const QList<QPair<QString, QJsonValue>> made {{u"Sin fecha"_s, QJsonValue::Null},
        {u"Zeta"_s, u"2025-03-09T00:00:00.000Z"_s}, {u"Nuevo"_s, u"2025-04-01T00:00:00.000Z"_s},
        {u"alfa"_s, u"2025-03-09T00:00:00.000Z"_s}, {u"Con desfase"_s, u"2025-03-09T12:00:00+02:00"_s},
        {u"Antiguo"_s, u"2024-12-29T00:00:00.000Z"_s}};
    for (const auto &[title, date] : made) {
        QCOMPARE(call("POST", worshipPath(u"/"_s + kind, ministry()), admin,
                     QJsonObject {{u"title"_s, title}, {dateKey, date}})
                     .status,
            201);
    }
    const QJsonArray listed
        = call("GET", worshipPath(u"/"_s + kind, ministry()), admin).json()[u"data"_s].toArray();
    // Worked order: 12:00+02:00 is 10:00 UTC on 9 March, later than that day's midnight, so "Con
    // desfase" precedes "alfa" and "Zeta". Those two tie on the day and sort case-insensitively,
    // alfa first. "Sin fecha" comes last though created first.
    QCOMPARE(values(listed, u"title"_s),
        QStringList({u"Nuevo"_s, u"Con desfase"_s, u"alfa"_s, u"Zeta"_s, u"Antiguo"_s, u"Sin fecha"_s}));
}

void TestServicePlanning::duplicate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("childKey");
    // The rows cover a list with items of every type, a list with a song-less item, a full
    // playlist and an empty one.
    QTest::newRow("next Sunday's service") << u"service-lists"_s << nextSunday() << u"items"_s;
    QTest::newRow("a service with a deleted song") << u"service-lists"_s << lastSunday() << u"items"_s;
    QTest::newRow("the Sunday playlist") << u"playlists"_s << sundaySet() << u"songs"_s;
    QTest::newRow("an empty playlist") << u"playlists"_s << rehearsal() << u"songs"_s;
    // Stored in another order than it was added in (empty: made by the test).
    QTest::newRow("a reordered playlist") << u"playlists"_s << QString() << u"songs"_s;
}

void TestServicePlanning::duplicate()
{
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(QString, childKey);
    // For the made row, builds a three-song playlist and reverses it by sortOrder. The copy must
    // then follow the stored order, not the order of addition.
    if (source.isEmpty()) {
        source = playlistWith({"pan-partido", "aqui-estoy", "celebremos"});
        const QStringList ids = values(entries(source), u"id"_s);
        const QJsonArray reversed {QJsonObject {{u"id"_s, ids[2]}, {u"sortOrder"_s, 0}},
            QJsonObject {{u"id"_s, ids[1]}, {u"sortOrder"_s, 1}},
            QJsonObject {{u"id"_s, ids[0]}, {u"sortOrder"_s, 2}}};
        QCOMPARE(call("PATCH", worshipPath(u"/playlists/%1/reorder"_s.arg(source)),
                     tokenFor(u"contributor"_s), QJsonObject {{u"items"_s, reversed}})
                     .status,
            200);
    }
    const QJsonObject original = read(kind, source);
    const auto reply
        = call("POST", worshipPath(u"/%1/%2/duplicate"_s.arg(kind, source)), tokenFor(u"contributor"_s));
    QCOMPARE(reply.status, 201);
    const QString copyId = reply.data()[u"id"_s].toString();
    QVERIFY(!copyId.isEmpty() && copyId != source);
    const QJsonObject copy = read(kind, copyId);
    QCOMPARE(copy[u"title"_s].toString(), original[u"title"_s].toString() + u" (copia)"_s);

    // Everything else as it was, the items or entries in order under new ids.
    QJsonObject same = copy;
    // Makes the copy comparable to its source: id and title are set back to the source's and child
    // ids are stripped. Everything left, including child order and song references, must match.
    same[u"id"_s] = source;
    same[u"title"_s] = original[u"title"_s];
    same[childKey] = withoutIds(copy[childKey].toArray());
    QJsonObject expected = original;
    expected[childKey] = withoutIds(original[childKey].toArray());
    QCOMPARE(same, expected);
    // Collects the child ids of both records. A size of twice the original count proves every
    // copied child got a new id, distinct from every original and from each other; an empty
    // playlist gives 0.
    QSet<QString> ids;
    for (const QString &id :
        values(original[childKey].toArray(), u"id"_s) + values(copy[childKey].toArray(), u"id"_s))
        ids.insert(id);
    QCOMPARE(ids.size(), original[childKey].toArray().size() * 2);
    // Reading the source again shows that copying left it untouched.
    QCOMPARE(read(kind, source), original);

    // A title at the limit keeps within it.
    const QString longId = create(kind, {{u"title"_s, QString(200, u'a')}});
    // A 200-character title is accepted. The suffix " (copia)" is 8 characters, so the copy keeps
    // 192 of the title to stay at 200.
    const auto longCopy
        = call("POST", worshipPath(u"/%1/%2/duplicate"_s.arg(kind, longId)), tokenFor(u"contributor"_s));
    QCOMPARE(longCopy.data()[u"title"_s].toString(), QString(192, u'a') + u" (copia)"_s);
}

void TestServicePlanning::deletedSong()
{
    const QByteArray admin = tokenFor(u"admin"_s);
    // A throwaway song, used by one list item and one playlist entry, then deleted.
    const QString song
        = call("POST", worshipPath(u"/songs"_s), admin, QJsonObject {{u"title"_s, u"Canto pasajero"_s}})
              .data()[u"id"_s]
              .toString();
    const QString listId = create(u"service-lists"_s);
    QCOMPARE(addItem(listId, {{u"type"_s, u"song"_s}, {u"songId"_s, song}}).status, 201);
    const QString playlistId = create(u"playlists"_s);
    const auto added = call("POST", worshipPath(u"/playlists/%1/songs"_s.arg(playlistId)), admin,
        QJsonObject {{u"songId"_s, song}});
    QCOMPARE(added.status, 201);
    // Adding an entry replies with the whole playlist, so the new entry is the first of its songs.
    const QString entry = added.data()[u"songs"_s][0][u"id"_s].toString();
    // The entry gets key G before the deletion, to show that the entry's own fields survive losing
    // its song.
    QCOMPARE(call("PATCH", worshipPath(u"/playlists/%1/songs/%2"_s.arg(playlistId, entry)), admin,
                 QJsonObject {{u"musicalKey"_s, u"G"_s}})
                 .status,
        200);
    QCOMPARE(items(listId)[0][u"song"_s][u"id"_s].toString(), song);

    // Deleting a song that items and entries still refer to succeeds with 204.
    QCOMPARE(call("DELETE", worshipPath(u"/songs/"_s + song), admin).status, 204);
    const QJsonArray after = items(listId);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after[0][u"type"_s].toString(), u"song"_s);
    QVERIFY(after[0][u"song"_s].isNull());
    const QJsonArray set = entries(playlistId);
    QCOMPARE(set.size(), 1);
    // The entry keeps its id and its key; only its song becomes null.
    QCOMPARE(set[0][u"id"_s].toString(), entry);
    QVERIFY(set[0][u"song"_s].isNull());
    QCOMPARE(set[0][u"musicalKey"_s].toString(), u"G"_s);
    // Still counted, and copied as it is.
    const QJsonArray playlists = call("GET", worshipPath(u"/playlists"_s), admin).json()[u"data"_s].toArray();
    // The playlist summary still counts the entry whose song is null.
    QCOMPARE(playlists[values(playlists, u"id"_s).indexOf(playlistId)][u"songCount"_s].toInt(), 1);
}

void TestServicePlanning::entryEdit_data()
{
    QTest::addColumn<QJsonObject>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QJsonValue>("key");
    QTest::addColumn<QJsonValue>("notes");
    const QJsonValue null(QJsonValue::Null);
    // Every row starts from key D and notes Intro on both entries. The key and notes columns give
    // what the first entry holds after the row's PATCH.
    const QJsonValue key(u"D"_s);
    const QJsonValue notes(u"Intro"_s);
    QTest::newRow("the key alone") << QJsonObject {{u"musicalKey"_s, u"G"_s}} << 200 << QString()
                                   << QJsonValue(u"G"_s) << notes;
    QTest::newRow("the notes alone") << QJsonObject {{u"notes"_s, u"Repetir 2x"_s}} << 200 << QString() << key
                                     << QJsonValue(u"Repetir 2x"_s);
    // A null clears the key, and a key of spaces is treated the same way.
    QTest::newRow("the key cleared") << QJsonObject {{u"musicalKey"_s, null}} << 200 << QString() << null
                                     << notes;
    QTest::newRow("a blank key is none")
        << QJsonObject {{u"musicalKey"_s, u"  "_s}} << 200 << QString() << null << notes;
    QTest::newRow("notes trimmed") << QJsonObject {{u"notes"_s, u"  Solo voz  "_s}} << 200 << QString() << key
                                   << QJsonValue(u"Solo voz"_s);
    // An empty body succeeds and changes nothing.
    QTest::newRow("nothing sent") << QJsonObject() << 200 << QString() << key << notes;
    // A ten-character key is accepted and an eleven-character one is refused. Notes of 2001
    // characters are refused.
    QTest::newRow("a key of 10") << QJsonObject {{u"musicalKey"_s, u"C#m/G# alt"_s}} << 200 << QString()
                                 << QJsonValue(u"C#m/G# alt"_s) << notes;
    QTest::newRow("a key of 11") << QJsonObject {{u"musicalKey"_s, u"C#m/G# alto"_s}} << 422
                                 << PlanningRoutes::entryKeyTooLong << key << notes;
    QTest::newRow("notes of 2001") << QJsonObject {{u"notes"_s, QString(2001, u'a')}} << 422
                                   << PlanningRoutes::entryNotesTooLong << key << notes;
    // A valid key sent with notes that are not text is refused as a whole. The key stays D, so no
    // part of the change is applied.
    QTest::newRow("a good key with bad notes") << QJsonObject {{u"musicalKey"_s, u"G"_s}, {u"notes"_s, 7}}
                                               << 422 << RequestBody::invalidField << key << notes;
}

void TestServicePlanning::entryEdit()
{
    QFETCH(QJsonObject, change);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QJsonValue, key);
    QFETCH(QJsonValue, notes);
    // A fresh two-entry playlist per row, so the second entry can show it was left alone.
    const QString playlistId = playlistWith({"pan-partido", "aqui-estoy"});
    const QStringList ids = values(entries(playlistId), u"id"_s);
    const QByteArray contributor = tokenFor(u"contributor"_s);
    const auto path = [&](const QString &entry) {
        return worshipPath(u"/playlists/%1/songs/%2"_s.arg(playlistId, entry));
    };
    // Both entries get the same baseline, so any change seen on the second would come from the
    // PATCH meant for the first.
    for (const QString &entry : ids) {
        QCOMPARE(call("PATCH", path(entry), contributor,
                     QJsonObject {{u"musicalKey"_s, u"D"_s}, {u"notes"_s, u"Intro"_s}})
                     .status,
            200);
    }
    // Only the first entry is patched.
    const auto reply = call("PATCH", path(ids[0]), contributor, change);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error(), error);
    const QJsonArray after = entries(playlistId);
    QCOMPARE(after[0][u"musicalKey"_s], key);
    QCOMPARE(after[0][u"notes"_s], notes);
    // The other entry is left alone.
    QCOMPARE(after[1][u"musicalKey"_s].toString(), u"D"_s);
    QCOMPARE(after[1][u"notes"_s].toString(), u"Intro"_s);

    // An entry is reached only through its own playlist.
    const QString foreign = entries(sundaySet())[0][u"id"_s].toString();
    // The church's Sunday-set entry is addressed through this playlist's path. PATCH and DELETE
    // both answer 404, and the entry still heads the Sunday set.
    const auto other = call("PATCH", path(foreign), contributor, QJsonObject {{u"notes"_s, u"x"_s}});
    QCOMPARE(other.status, 404);
    QCOMPARE(other.error(), PlanningRoutes::entryNotFound);
    QCOMPARE(call("DELETE", path(foreign), contributor).status, 404);
    QCOMPARE(entries(sundaySet())[0][u"id"_s].toString(), foreign);
}

void TestServicePlanning::reorder_data()
{
    // Each item as "<entry>:<sortOrder>", the entries of a three-song playlist by their position (x:
    // an entry of another playlist); or a body as it is. Refused: the order stays 0, 1, 2.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QList<int>>("order");
    // The unchanged order 0, 1, 2 doubles as the sign of refusal in reorder. No row expects
    // success with the original order.
    const QList<int> refused {0, 1, 2};
    QTest::newRow("reversed") << u"2:0 1:1 0:2"_s << QJsonObject() << QList {2, 1, 0};
    // Worked example: entry 0 goes to position 1, entry 2 to position 0, and entry 1 to position
    // 2. Read by position, that gives 2, 0, 1.
    QTest::newRow("the last first, listed in any order")
        << u"0:1 2:0 1:2"_s << QJsonObject() << QList {2, 0, 1};
    QTest::newRow("one missing") << u"1:0 0:1"_s << QJsonObject() << refused;
    QTest::newRow("one named twice") << u"1:0 0:1 0:2"_s << QJsonObject() << refused;
    QTest::newRow("all, one twice") << u"2:0 1:1 0:2 0:2"_s << QJsonObject() << refused;
    QTest::newRow("another playlist's entry") << u"2:0 1:1 x:2"_s << QJsonObject() << refused;
    QTest::newRow("an extra foreign entry") << u"2:0 1:1 0:2 x:3"_s << QJsonObject() << refused;
    // Positions must be 0 to n-1, each used once. Starting at 1, repeating a position or going
    // negative is refused.
    QTest::newRow("positions from 1") << u"2:1 1:2 0:3"_s << QJsonObject() << refused;
    QTest::newRow("a position twice") << u"2:0 1:0 0:1"_s << QJsonObject() << refused;
    QTest::newRow("a negative position") << u"2:-1 1:0 0:1"_s << QJsonObject() << refused;
    // These bodies are sent as written: one with no items member, one whose items is not an array,
    // and one whose item has no sortOrder.
    QTest::newRow("no items") << QString() << QJsonObject {{u"orden"_s, QJsonArray()}} << refused;
    QTest::newRow("items not a list") << QString() << QJsonObject {{u"items"_s, QJsonObject()}} << refused;
    QTest::newRow("an item without its position")
        << QString() << QJsonObject {{u"items"_s, QJsonArray {QJsonObject {{u"id"_s, u"e"_s}}}}} << refused;
}

void TestServicePlanning::reorder()
{
    QFETCH(QString, items);
    QFETCH(QJsonObject, body);
    QFETCH(QList<int>, order);
    const QString playlistId = playlistWith({"pan-partido", "aqui-estoy", "celebremos"});
    const QStringList ids = values(entries(playlistId), u"id"_s);
    QCOMPARE(ids.size(), 3);
    if (!items.isEmpty()) {
        QJsonArray list;
        // Each token is split at the colon. The part before it is an index into ids or "x", and
        // section(u':', 1) takes the rest, so "-1" parses as -1.
        for (const QString &item : items.split(u' ')) {
            const QString entry = item.section(u':', 0, 0);
            // "x" resolves to the first entry of the Sunday set, a real entry of another playlist.
            list.append(QJsonObject {
                {u"id"_s, entry == u"x" ? entries(sundaySet())[0][u"id"_s].toString() : ids[entry.toInt()]},
                {u"sortOrder"_s, item.section(u':', 1).toInt()}});
        }
        body = {{u"items"_s, list}};
    }
    const auto reply = call(
        "PATCH", worshipPath(u"/playlists/%1/reorder"_s.arg(playlistId)), tokenFor(u"contributor"_s), body);
    // The expected ids follow the row's order. For a refused row that is the original order.
    QStringList expected;
    for (int index : order)
        expected.append(ids[index]);
    // The original order marks a refused row: 422 with reorderInvalid.
    if (order == QList {0, 1, 2}) {
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.error(), PlanningRoutes::reorderInvalid);
    } else {
        QCOMPARE(reply.status, 200);
        // A successful reply already carries the playlist in its new order.
        QCOMPARE(values(reply.data()[u"songs"_s].toArray(), u"id"_s), expected);
    }
    // The stored order is read back after both outcomes. A refused request must leave 0, 1, 2, so
    // a partly valid list changes nothing.
    QCOMPARE(values(entries(playlistId), u"id"_s), expected);
}

// QTEST_GUILESS_MAIN runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestServicePlanning)
#include "tst_service_planning.moc"
