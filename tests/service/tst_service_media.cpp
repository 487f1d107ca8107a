// The church's media library and the public files behind it: the demo pictures, video and an
// upload still being prepared, the type filter and its refusals, another organization's items;
// published files fetched bare (type, size, byte ranges) and addresses that name nothing; the demo
// themes of every background kind with their preset texts and library addresses; the church's
// logo; and generated songs searched by folded title and author.
#include "ServiceTestBase.h"

#include "CreativePresets.h"
#include "db/Database.h"
#include "seed/SeedContext.h"
#include "storage/PublicFiles.h"
#include "worship/Media.h"
#include "worship/SongsSeed.h"
#include "worship/WorshipModule.h"

#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString church()
{
    // The id the seed gave the organization keyed "iglesia"; the library's items and themes belong
    // to it.
    return SeedContext::organizationId(u"iglesia"_s);
}

QString ministry()
{
    return SeedContext::organizationId(u"ministerio"_s);
}

QByteArray worshipPath(const QString &suffix, const QString &organization = church())
{
    // For example, suffix "/media" gives "/api/organizations/<church id>/worship/media"; callers
    // append any query after it.
    return (u"/api/organizations/"_s + organization + u"/worship"_s + suffix).toUtf8();
}

QStringList values(const QJsonArray &items, const QString &key)
{
    QStringList list;
    // Going through a variant turns a missing or null field into an empty string, so an absent
    // name still takes a place in the list.
    for (const QJsonValue &item : items)
        list.append(item[key].toVariant().toString());
    return list;
}

// The demo video is there when ffmpeg could make it (as for the lessons).
bool hasVideo()
{
    // Checked at run time on the search path, so it matches the seed only when the tests run where
    // the seed ran.
    return !QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty();
}

const QString imageName = u"Amanecer en la montaña"_s;

} // namespace

// Every test function here shares one running service and its database, which initTestCase starts
// once, so what an earlier function leaves behind stays for the later ones: the ministry's item,
// the patched service list and the generated songs.
class TestServiceMedia : public ServiceTestBase
{
    Q_OBJECT

    QJsonArray media(const QByteArray &query = {}, const QString &organization = church())
    {
        const auto reply
            = call("GET", worshipPath(u"/media"_s, organization) + query, tokenFor(u"manager"_s));
        // A reply without a data array yields an empty array, so a failed call shows up as a wrong
        // list rather than a crash.
        return reply.json()[u"data"_s].toArray();
    }

    // Finds an item of the church's library by its exact name; an unknown name gives an empty
    // object, whose fields then read as null or empty.
    QJsonObject item(const QString &name)
    {
        for (const QJsonValue &value : media()) {
            if (value[u"name"_s].toString() == name)
                return value.toObject();
        }
        return {};
    }

    // A published file fetched as an output window does: no session, no signature.
    ServiceFixture::Reply fetchBare(const QString &address, const QByteArray &range = {})
    {
        // Only the path is kept, fully encoded so percent escapes reach the service unchanged;
        // scheme and host are dropped, and with no token and no signature the file must be
        // readable by anyone.
        ServiceFixture::Request request {
            .path = QUrl(address).path(QUrl::FullyEncoded).toUtf8(), .sign = false};
        if (!range.isEmpty())
            request.headers.append({"Range", range});
        return m_service->send(request);
    }

private slots:
    // Every later function needs the service, so failing here stops the whole run.
    void initTestCase() { QVERIFY(startService()); }
    void cleanupTestCase() { stopService(); }

    void demoLibrary_data();
    void demoLibrary();
    void itemShape();
    void refusedType_data();
    void refusedType();
    void otherOrganization();
    void publicFiles_data();
    void publicFiles();
    void videoRanges();
    void addressesThatNameNothing_data();
    void addressesThatNameNothing();
    void demoThemes();
    void logo();
    void generatedSongs_data();
    void generatedSongs();
};

// Each row gives a type filter and the names expected, in order; without ffmpeg the video rows
// lose one name, so "all" expects four names instead of five.
void TestServiceMedia::demoLibrary_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QStringList>("names");
    const QStringList pictures {u"Cruz en la luz"_s, u"Campo en primavera"_s, imageName};
    QStringList videos {u"Ensayo del coro"_s};
    if (hasVideo())
        videos.append(u"Video de demostración"_s);
    // Newest first: the upload of yesterday, the video, then the pictures.
    QTest::newRow("all") << QByteArray() << videos + pictures;
    QTest::newRow("pictures") << QByteArray("?mediaType=image") << pictures;
    QTest::newRow("videos") << QByteArray("?mediaType=video") << videos;
}

void TestServiceMedia::demoLibrary()
{
    QFETCH(QByteArray, query);
    QFETCH(QStringList, names);
    // Any member reads the library.
    const auto reply = call("GET", worshipPath(u"/media"_s) + query, tokenFor(u"viewer"_s));
    QCOMPARE(reply.status, 200);
    // The comparison covers order as well as membership, so it checks the newest-first sort.
    QCOMPARE(values(reply.json()[u"data"_s].toArray(), u"name"_s), names);
}

void TestServiceMedia::itemShape()
{
    const QJsonObject picture = item(imageName);
    // The keys come back sorted, so this fixes the exact set of six fields: no field is added or
    // dropped.
    QCOMPARE(picture.keys(),
        QStringList({u"id"_s, u"mediaType"_s, u"name"_s, u"status"_s, u"thumbnailUrl"_s, u"url"_s}));
    // The id is derived from the seed key, so it is the same on every run.
    QCOMPARE(picture[u"id"_s].toString(), SeedContext::id(u"worship-media/iglesia/amanecer-en-la-montana"_s));
    QCOMPARE(picture[u"mediaType"_s].toString(), u"image"_s);
    QCOMPARE(picture[u"status"_s].toString(), u"ready"_s);
    // Full addresses on the service's own address, each with a random id of its own.
    const QRegularExpression address(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(m_service->core().baseUrl())
            + uR"(/files/public/[0-9a-f]{32}/[a-z0-9.-]+)"_s));
    // On failure the address itself is printed, which shows which part of the pattern it broke.
    QVERIFY2(
        address.match(picture[u"url"_s].toString()).hasMatch(), qPrintable(picture[u"url"_s].toString()));
    QVERIFY(address.match(picture[u"thumbnailUrl"_s].toString()).hasMatch());
    // Picture and thumbnail each get their own id, so the two addresses never coincide.
    QVERIFY(picture[u"url"_s] != picture[u"thumbnailUrl"_s]);

    // Still being prepared: listed, with neither address.
    const QJsonObject upload = item(u"Ensayo del coro"_s);
    QCOMPARE(upload[u"status"_s].toString(), u"processing"_s);
    QCOMPARE(upload[u"mediaType"_s].toString(), u"video"_s);
    // Both addresses are JSON null rather than absent or empty while the status is processing.
    QVERIFY(upload[u"url"_s].isNull());
    QVERIFY(upload[u"thumbnailUrl"_s].isNull());
}

void TestServiceMedia::refusedType_data()
{
    QTest::addColumn<QByteArray>("query");
    // Only the exact lower-case words are accepted: an empty value is refused rather than read as
    // no filter, and so are other capitalizations and other types.
    QTest::newRow("another type") << QByteArray("?mediaType=audio");
    QTest::newRow("empty") << QByteArray("?mediaType=");
    QTest::newRow("upper case") << QByteArray("?mediaType=IMAGE");
    QTest::newRow("plural") << QByteArray("?mediaType=images");
}

void TestServiceMedia::refusedType()
{
    QFETCH(QByteArray, query);
    const auto reply = call("GET", worshipPath(u"/media"_s) + query, tokenFor(u"viewer"_s));
    // Each row fails with the same status and the module's own error code, not with an empty list.
    QCOMPARE(reply.status, 422);
    QCOMPARE(reply.error(), WorshipModule::mediaTypeInvalid);
}

void TestServiceMedia::otherOrganization()
{
    // The ministry has no library yet; an item of its own stays its own.
    QCOMPARE(media({}, ministry()), QJsonArray());
    // The item is written straight into the database, without the API, and it stays there for
    // later tests.
    Media store(m_service->core().database());
    store.create(u"medio-del-ministerio"_s, ministry(),
        {u"Fondo del ministerio"_s, u"image"_s, u"processing"_s, {}, {}, {}, std::nullopt, {}},
        m_service->now());
    // The filter on the organization holds both ways: the ministry sees its item, while the church
    // sees it neither in the full list nor in the filtered one.
    QCOMPARE(values(media({}, ministry()), u"name"_s), QStringList {u"Fondo del ministerio"_s});
    QVERIFY(!values(media(), u"name"_s).contains(u"Fondo del ministerio"_s));
    QVERIFY(!values(media("?mediaType=image"), u"name"_s).contains(u"Fondo del ministerio"_s));
}

void TestServiceMedia::publicFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QSize>("size");
    for (const QString &name : {u"Cruz en la luz"_s, u"Campo en primavera"_s, imageName}) {
        // Full pictures are 1920x1080 and thumbnails 384x216, each side one fifth, so both keep
        // the same 16:9 shape.
        QTest::addRow("%s", qPrintable(name)) << name << u"url"_s << QSize(1920, 1080);
        QTest::addRow("%s, thumbnail", qPrintable(name)) << name << u"thumbnailUrl"_s << QSize(384, 216);
    }
}

void TestServiceMedia::publicFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QSize, size);
    // The address comes from the listing, so this also checks that the listed address really
    // serves the file.
    const auto reply = fetchBare(item(name)[key].toString());
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("image/jpeg"));
    // Besides the type, every public file must forbid the client from guessing another one.
    QCOMPARE(reply.header("X-Content-Type-Options"), QByteArray("nosniff"));
    const QImage image = QImage::fromData(reply.body, "JPEG");
    QCOMPARE(image.size(), size);
}

void TestServiceMedia::videoRanges()
{
    if (!hasVideo())
        QSKIP("ffmpeg is not installed: the demo video was not made");
    const QString address = item(u"Video de demostración"_s)[u"url"_s].toString();
    // The whole body serves as the reference for the range checks below.
    const auto whole = fetchBare(address);
    QCOMPARE(whole.status, 200);
    QCOMPARE(whole.header("Content-Type"), QByteArray("video/mp4"));
    QCOMPARE(whole.header("Accept-Ranges"), QByteArray("bytes"));
    QVERIFY(whole.body.size() > 1000);
    // Its poster is a thumbnail like the pictures'.
    const auto poster = fetchBare(item(u"Video de demostración"_s)[u"thumbnailUrl"_s].toString());
    QCOMPARE(poster.status, 200);
    QCOMPARE(QImage::fromData(poster.body, "JPEG").size(), QSize(384, 216));
    // A player seeks by ranges.
    const auto part = fetchBare(address, "bytes=100-199");
    QCOMPARE(part.status, 206);
    QCOMPARE(part.body, whole.body.mid(100, 100));
    // The total after the slash is the full length; with a 5000-byte file the header reads "bytes
    // 100-199/5000".
    QCOMPARE(part.header("Content-Range"), "bytes 100-199/" + QByteArray::number(whole.body.size()));
    // Starting at the file's length asks for the byte just past the last one: with 5000 bytes the
    // last offset is 4999, so "bytes=5000-" has nothing to return.
    const auto outside = fetchBare(address, "bytes=" + QByteArray::number(whole.body.size()) + "-");
    QCOMPARE(outside.status, 416);
    QCOMPARE(outside.error(), PublicFiles::rangeInvalid);
}

void TestServiceMedia::addressesThatNameNothing_data()
{
    QTest::addColumn<QByteArray>("path");
    // This data function calls the service, which already runs because initTestCase is done before
    // any row is built.
    const QString real = QUrl(item(imageName)[u"url"_s].toString()).path();
    // A path "/files/public/<id>/<name>" splits on "/" into "", "files", "public", id and name, so
    // section 3 is the id.
    const QString id = real.section(u'/', 3, 3);
    QTest::newRow("unknown id") << QByteArray("/files/public/0123456789abcdef0123456789abcdef/amanecer.jpg");
    QTest::newRow("another name under a real id") << (u"/files/public/"_s + id + u"/logo.png"_s).toUtf8();
    // Ids are lower-case hex and matched exactly, so upper case names nothing.
    QTest::newRow("the id in upper case")
        << (u"/files/public/"_s + id.toUpper() + u"/amanecer-en-la-montana.jpg"_s).toUtf8();
    // A real id serves only the one name it was made for; a related file's name under it is not
    // found.
    QTest::newRow("a thumbnail's name under the picture's id")
        << (u"/files/public/"_s + id + u"/amanecer-en-la-montana-miniatura.jpg"_s).toUtf8();
    QTest::newRow("an encoded path as the name")
        << (u"/files/public/"_s + id + u"/..%2F..%2Fmarevo.sqlite"_s).toUtf8();
    // The store's own object path must not work as an address: only an id plus a name does.
    QTest::newRow("an object key as the id")
        << QByteArray("/files/public/organizations/amanecer-en-la-montana.jpg");
}

void TestServiceMedia::addressesThatNameNothing()
{
    QFETCH(QByteArray, path);
    const auto reply = m_service->send({.path = path, .sign = false});
    // Every row gives the same status and error, so a reply never shows whether the id exists.
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.error(), ApiErrors::notFound);
}

void TestServiceMedia::demoThemes()
{
    const auto reply = call("GET", worshipPath(u"/themes"_s), tokenFor(u"viewer"_s));
    QCOMPARE(reply.status, 200);
    QHash<QString, QJsonObject> byName;
    QSet<QString> kinds;
    // Names map to their config objects; a name that is missing later gives an empty object, and
    // its checks then fail.
    for (const QJsonValue &theme : reply.json()[u"data"_s].toArray()) {
        byName.insert(theme[u"name"_s].toString(), theme[u"config"_s].toObject());
        kinds.insert(theme[u"config"_s][u"backgroundType"_s].toString());
    }
    QSet<QString> expectedKinds {u"solid"_s, u"gradient"_s, u"creative"_s, u"image"_s};
    if (hasVideo())
        expectedKinds.insert(u"video"_s);
    // The set is compared whole, so a kind that is missing or unexpected fails, and the video kind
    // depends on ffmpeg as in the library.
    QCOMPARE(kinds, expectedKinds);

    // Three creative themes, each with a different preset's text exactly as the client writes it.
    QHash<QString, QString> presets;
    // Keyed by text, a theme's background is traced back to a preset only when the text matches
    // exactly; any difference gives an empty id.
    for (const marevo::worship::CreativePreset &preset : marevo::worship::creativePresets())
        presets.insert(preset.text, preset.id);
    QStringList used;
    for (const QString &name : {u"Medianoche"_s, u"Esmeralda"_s, u"Dorado"_s}) {
        QCOMPARE(byName.value(name)[u"backgroundType"_s].toString(), u"creative"_s);
        used.append(presets.value(byName.value(name)[u"creativeBackground"_s].toString()));
    }
    // The order of the names above fixes which preset each theme must use.
    QCOMPARE(used, QStringList({u"midnight-orbs"_s, u"emerald-mist"_s, u"golden-warmth"_s}));
    // The fine grain, encoded, on top: the text as the client's presets begin.
    const QString fineGrain
        = u"url(\"data:image/svg+xml,%3Csvg%20xmlns%3D%22http%3A%2F%2Fwww.w3.org%2F2000%2Fsvg%22"
          u"%20width%3D%22300%22"_s;
    QVERIFY(byName.value(u"Medianoche"_s)[u"creativeBackground"_s].toString().startsWith(fineGrain));

    // The picture and video themes name the library's own addresses, full and fetched bare.
    const QJsonObject picture = byName.value(u"Montaña al amanecer"_s);
    QCOMPARE(picture[u"backgroundType"_s].toString(), u"image"_s);
    // The theme's address equals the listed item's, so the random id is stable between reads and
    // is not made again on each call.
    QCOMPARE(picture[u"backgroundImageUrl"_s].toString(), item(imageName)[u"url"_s].toString());
    QCOMPARE(picture[u"logoEnabled"_s].toBool(), true);
    QCOMPARE(fetchBare(picture[u"backgroundImageUrl"_s].toString()).status, 200);
    if (hasVideo()) {
        const QJsonObject video = byName.value(u"Video de fondo"_s);
        QCOMPARE(
            video[u"backgroundVideoUrl"_s].toString(), item(u"Video de demostración"_s)[u"url"_s].toString());
    }

    // A service list carries its theme with the same full address.
    const QString list = SeedContext::id(u"service-list/iglesia/proximo-domingo"_s);
    // A contributor may set the theme, and the reply embeds the whole theme config, not just its
    // id; the change stays on the seeded list.
    const auto planned = call("PATCH", worshipPath(u"/service-lists/"_s + list), tokenFor(u"contributor"_s),
        QJsonObject {{u"themeId"_s, SeedContext::id(u"theme/iglesia/montana-al-amanecer"_s)}});
    QCOMPARE(planned.status, 200);
    QCOMPARE(planned.data()[u"theme"_s][u"config"_s][u"backgroundImageUrl"_s].toString(),
        picture[u"backgroundImageUrl"_s].toString());
}

void TestServiceMedia::logo()
{
    const auto reply = call("GET", (u"/api/organizations/"_s + church()).toUtf8(), tokenFor(u"viewer"_s));
    QCOMPARE(reply.status, 200);
    const QString address = reply.data()[u"logoUrl"_s].toString();
    // The address is built like the media addresses, on the service's own base, with the file name
    // last.
    QVERIFY2(address.startsWith(m_service->core().baseUrl() + u"/files/public/"_s)
            && address.endsWith(u"/logo.png"_s),
        qPrintable(address));
    const auto file = fetchBare(address);
    QCOMPARE(file.status, 200);
    QCOMPARE(file.header("Content-Type"), QByteArray("image/png"));
    const QImage logo = QImage::fromData(file.body, "PNG");
    QCOMPARE(logo.size(), QSize(256, 256));
    // Transparent around the mark, opaque on it.
    QVERIFY(logo.hasAlphaChannel());
    // The corner is fully transparent and the center pixel of the 256x256 image fully opaque.
    QCOMPARE(qAlpha(logo.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(logo.pixel(128, 128)), 255);

    // The other organizations have none.
    const auto ministryRecord
        = call("GET", (u"/api/organizations/"_s + ministry()).toUtf8(), tokenFor(u"manager"_s));
    // Without a logo the field is JSON null, not an empty string.
    QVERIFY(ministryRecord.data()[u"logoUrl"_s].isNull());
}

void TestServiceMedia::generatedSongs_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    // 300 generated songs: every one's title is its own, so a whole title finds one song.
    QTest::newRow("all") << QByteArray() << 340 << u"Adoración a la luz del alba"_s;
    QTest::newRow("a whole generated title")
        << QByteArray("?q=c%C3%A1ntico%20del%20pastor%20fiel") << 1 << u"Cántico del pastor fiel"_s;
    // An unaccented query matches an author whose name carries accents; adding a category narrows
    // the 26 matches down to 3.
    QTest::newRow("an author without accents") << QByteArray("?q=nunez") << 26 << u"Adoración al Cordero"_s;
    QTest::newRow("an author and a category")
        << QByteArray("?q=nunez&category=hymn") << 3 << u"Alabanza de la montaña santa"_s;
    // Percent and underscore must match only as the literal characters; as no title contains them,
    // the result is empty rather than every song.
    QTest::newRow("wildcards are text") << QByteArray("?q=%25") << 0 << QString();
    QTest::newRow("an underscore is text") << QByteArray("?q=_") << 0 << QString();
}

void TestServiceMedia::generatedSongs()
{
    QFETCH(QByteArray, query);
    QFETCH(int, count);
    QFETCH(QString, first);
    if (QTest::currentDataTag() == QByteArrayLiteral("all")) {
        SeedContext context(m_service->core().database(), m_service->now(), {});
        // Running inside the first row keeps the generation to once per run.
        SongsSeed::generate(context, 300);
    }
    const auto reply = call("GET", worshipPath(u"/songs"_s) + query, tokenFor(u"viewer"_s));
    QCOMPARE(reply.status, 200);
    const QJsonArray songs = reply.json()[u"data"_s].toArray();
    QCOMPARE(songs.size(), count);
    // An empty result has no first title to check, so those rows check only the count.
    if (!songs.isEmpty())
        QCOMPARE(songs[0][u"title"_s].toString(), first);
    const QStringList titles = values(songs, u"title"_s);
    // A set the same size as the list means no title repeats within any result.
    QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());
}

QTEST_GUILESS_MAIN(TestServiceMedia)
#include "tst_service_media.moc"
