// Devotionals over the demo world (thirty readings published one a day up to the moment the world
// was loaded, one scheduled a day later, four plans, Miguel's progress): today's reading as the
// clock moves, the library and its categories, a reading with the caller's marks, bookmarks and
// read marks, the plans and each reader's progress through them.
#include "ServiceTestBase.h"

#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "core/ApiRouter.h"
#include "db/Database.h"
#include "devotionals/Devotionals.h"
#include "devotionals/DevotionalsModule.h"
#include "seed/SeedContext.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Tests name seeded plans and readings by slug and compare against the id that SeedContext::id
// gives for this key.
QString planId(const QString &slug)
{
    return SeedContext::id(u"devotional-plan/"_s + slug);
}

QString devotionalId(const QString &slug)
{
    return SeedContext::id(u"devotional/"_s + slug);
}

// Keeps item order; an item without a slug gives an empty string.
QStringList slugsOf(const QJsonArray &items)
{
    QStringList slugs;
    for (const QJsonValue &item : items)
        slugs.append(item.toObject().value(u"slug"_s).toString());
    return slugs;
}
} // namespace

class TestServiceDevotionals : public ServiceTestBase
{
    Q_OBJECT

private:
    static constexpr qint64 Day = 24 * Hour;

    // Today's reading with the clock moved by `offset` for the one request (a fresh session, so
    // its token is valid at that moment); an empty object for `data: null`.
    QJsonObject todayAt(qint64 offset, bool *isNull = nullptr)
    {
        m_service->advance(offset);
        const auto back = qScopeGuard([&] { m_service->advance(-offset); });
        const auto reply = call("GET", "/api/devotionals/today", tokenFor(u"nuevo"_s));
        if (reply.status != 200)
            qWarning("answered %d: %s", reply.status, reply.body.constData());
        const QJsonValue data = reply.json().value(u"data"_s);
        // This lets callers tell a `data: null` answer apart from a reading whose slug is empty.
        if (isNull)
            *isNull = data.isNull();
        return data.toObject();
    }

    // A session of a new account with no plans, marks or organization.
    QByteArray freshReader()
    {
        // Goes straight to the user store and the token store instead of through HTTP. Each call
        // draws a new id, which also makes the email unique.
        UserRecord user;
        user.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        user.email = user.id + u"@ejemplo.org"_s;
        user.firstName = u"Ana"_s;
        user.lastName = u"Pérez"_s;
        user.role = u"user"_s;
        m_service->core().context().users.insert(user, "sin-contraseña", m_service->now());
        return m_service->core().context().tokens.startSession(user.id).accessToken.toUtf8();
    }

    // The day is passed as raw bytes, so malformed day strings reach the service unchanged.
    ServiceFixture::Reply complete(const QByteArray &token, const QString &plan, const QByteArray &day)
    {
        return call(
            "POST", "/api/devotionals/plans/" + planId(plan).toUtf8() + "/days/" + day + "/complete", token);
    }

    // Table names are concatenated into the SQL; every caller passes a fixed table name.
    qint64 rows(const QString &table)
    {
        return m_service->core().database().scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    }

private slots:
    // One service serves every test slot, and the slots run in declaration order. Rows inserted by
    // an earlier slot, such as the organization's reading and the draft, are still there for the
    // later ones that expect them.
    void initTestCase() { QVERIFY(startService()); }
    void cleanupTestCase() { stopService(); }
    void today_data();
    void today();
    void todaysRecord();
    void organizationAndUnpublishedReadingsStayOut();
    void library_data();
    void library();
    void categories();
    void reading();
    void unknownReadings_data();
    void unknownReadings();
    void unusableSlugsRefusedAtInsert_data();
    void unusableSlugsRefusedAtInsert();
    void fixedWordsWinOverSlugs_data();
    void fixedWordsWinOverSlugs();
    void bookmarkToggles();
    void markReadIsIdempotent();
    void plans();
    void planDetail();
    void myPlans();
    void startIsIdempotent();
    void completeDay_data();
    void completeDay();
    void lastDayCompletesThePlan();
    void doublePressCompletesOnce();
    void signedOut();
};

void TestServiceDevotionals::today_data()
{
    QTest::addColumn<qint64>("offset");
    // Empty: none published yet.
    QTest::addColumn<QString>("slug");
    // Offsets are milliseconds from the load moment. Thirty readings, one a day, end at offset 0,
    // so the oldest is at -29 days and the scheduled one at +1 day.
    QTest::newRow("the moment the world was loaded") << qint64(0) << u"una-nueva-creacion"_s;
    // One millisecond before the newest reading's time, the reading from the day before is
    // today's.
    QTest::newRow("a millisecond earlier") << qint64(-1) << u"nuevas-cada-manana"_s;
    QTest::newRow("just before the scheduled one") << Day - 1 << u"una-nueva-creacion"_s;
    QTest::newRow("the scheduled one, once its time comes") << Day << u"el-descanso-que-dios-ofrece"_s;
    QTest::newRow("the first one's moment") << -29 * Day << u"la-fe-de-abraham"_s;
    // An empty slug expects null data; the empty object's slug then reads as an empty string as
    // well.
    QTest::newRow("before the first one") << -29 * Day - 1 << QString();
}

void TestServiceDevotionals::today()
{
    QFETCH(qint64, offset);
    QFETCH(QString, slug);
    bool isNull = false;
    const QJsonObject reading = todayAt(offset, &isNull);
    QCOMPARE(isNull, slug.isEmpty());
    QCOMPARE(reading.value(u"slug"_s).toString(), slug);
}

void TestServiceDevotionals::todaysRecord()
{
    const QJsonObject reading = todayAt(0);
    // QJsonObject::keys is sorted, so the expected list is alphabetical. Today's reading lacks
    // content, isRead and isBookmarked.
    QCOMPARE(reading.keys(),
        (QStringList {u"author"_s, u"bibleReference"_s, u"category"_s, u"excerpt"_s, u"id"_s, u"imageUrl"_s,
            u"publishedAt"_s, u"readingTimeMinutes"_s, u"slug"_s, u"title"_s}));
    QCOMPARE(reading.value(u"id"_s).toString(), devotionalId(u"una-nueva-creacion"_s));
    QCOMPARE(reading.value(u"title"_s).toString(), u"Una nueva creación"_s);
    QCOMPARE(reading.value(u"category"_s).toString(), u"Fe"_s);
    QCOMPARE(reading.value(u"author"_s).toString(), u"Samuel Ortiz Vega"_s);
    QCOMPARE(reading.value(u"readingTimeMinutes"_s), QJsonValue(4));
    QCOMPARE(reading.value(u"bibleReference"_s).toString(), u"2 Corintios 5:17"_s);
    QVERIFY(reading.value(u"excerpt"_s).toString().startsWith(u"En Cristo no somos"_s));
    // The newest reading was published at the load moment, and todayAt puts the clock back, so the
    // time equals now().
    QCOMPARE(QDateTime::fromString(reading.value(u"publishedAt"_s).toString(), Qt::ISODateWithMs)
                 .toMSecsSinceEpoch(),
        m_service->now());

    // The cover: a full address of this service, fetched bare like an image element does.
    const QUrl cover(reading.value(u"imageUrl"_s).toString());
    QCOMPARE(cover.host(), u"127.0.0.1"_s);
    QCOMPARE(cover.port(), int(m_service->core().port()));
    QVERIFY2(cover.path().startsWith(u"/files/public/"_s), qPrintable(cover.toString()));
    QVERIFY(cover.path().endsWith(u"/una-nueva-creacion.jpg"_s));
    // Fetched without a token, as an image element would.
    const auto image = m_service->get(cover);
    QCOMPARE(image.status, 200);
    QCOMPARE(image.header("Content-Type"), QByteArray("image/jpeg"));
    QImage decoded;
    QVERIFY(decoded.loadFromData(image.body, "JPEG"));
    QCOMPARE(decoded.size(), QSize(1200, 630));
}

// Newer than today's reading, but one belongs to an organization and the other is not published.
void TestServiceDevotionals::organizationAndUnpublishedReadingsStayOut()
{
    // Inserted straight through the store, bypassing the API. Neither row is removed, and later
    // slots rely on both.
    Devotionals store(m_service->core().database());
    Devotionals::Reading reading;
    reading.title = u"Solo para la iglesia"_s;
    reading.category = u"Fe"_s;
    reading.excerpt = u"Resumen"_s;
    reading.content = u"<p>Texto</p>"_s;
    reading.author = u"Laura Méndez"_s;
    reading.readingTimeMinutes = 2;

    reading.id = u"de-la-iglesia"_s;
    reading.slug = u"de-la-iglesia"_s;
    reading.organizationId = SeedContext::organizationId(u"iglesia"_s);
    // Published one minute after load, so at todayAt(Hour) it would be the newest reading if
    // organization readings were counted.
    reading.publishedAt = m_service->now() + Minute;
    store.insert(reading, m_service->now());

    reading.id = u"borrador"_s;
    reading.slug = u"borrador"_s;
    // A category held only by this draft, used by the library row that expects no match.
    reading.category = u"Borradores"_s;
    reading.organizationId.clear();
    reading.publishedAt.reset();
    store.insert(reading, m_service->now());

    // An hour on, neither the organization's reading nor the draft displaces the newest public
    // one.
    QCOMPARE(todayAt(Hour).value(u"slug"_s).toString(), u"una-nueva-creacion"_s);
}

void TestServiceDevotionals::library_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("category");
    // The 30 public readings published by the load moment; the scheduled one is not yet out.
    QTest::newRow("all") << QByteArray() << 30 << QString();
    QTest::newRow("an empty category is no filter") << QByteArray("?category=") << 30 << QString();
    // The query value is percent-decoded as UTF-8 before matching.
    QTest::newRow("percent-encoded, with its accent")
        << QByteArray("?category=Oraci%C3%B3n") << 6 << u"Oración"_s;
    QTest::newRow("another") << QByteArray("?category=Familia") << 6 << u"Familia"_s;
    // Matching is exact: a missing accent, another case or a prefix matches nothing.
    QTest::newRow("without the accent") << QByteArray("?category=Oracion") << 0 << QString();
    QTest::newRow("another case") << QByteArray("?category=familia") << 0 << QString();
    QTest::newRow("a prefix") << QByteArray("?category=Fa") << 0 << QString();
    // An encoded "%" is taken literally, not as a pattern wildcard, so it matches nothing.
    QTest::newRow("a wildcard") << QByteArray("?category=%25") << 0 << QString();
    // Only an organization's or an unpublished reading has it.
    QTest::newRow("an unpublished reading's") << QByteArray("?category=Borradores") << 0 << QString();
}

void TestServiceDevotionals::library()
{
    QFETCH(QByteArray, query);
    QFETCH(int, count);
    QFETCH(QString, category);
    const auto reply = call("GET", "/api/devotionals" + query, tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    const QJsonArray items = reply.json().value(u"data"_s).toArray();
    QCOMPARE(items.size(), count);
    QString previous;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        // Library items never carry the reading's content.
        QVERIFY(!item.contains(u"content"_s));
        if (!category.isEmpty())
            QCOMPARE(item.value(u"category"_s).toString(), category);
        // Newest first.
        const QString published = item.value(u"publishedAt"_s).toString();
        // ISO timestamps in one format sort as strings in time order; the strict comparison also
        // requires that no two items share a time.
        QVERIFY2(previous.isEmpty() || published < previous, qPrintable(published));
        previous = published;
    }
    const QStringList slugs = slugsOf(items);
    QVERIFY(!slugs.contains(u"el-descanso-que-dios-ofrece"_s));
    QVERIFY(!slugs.contains(u"de-la-iglesia"_s));
    QVERIFY(!slugs.contains(u"borrador"_s));
    // First and last are checked only on the unfiltered list: newest and oldest of the thirty.
    if (count == 30) {
        QCOMPARE(slugs.first(), u"una-nueva-creacion"_s);
        QCOMPARE(slugs.last(), u"la-fe-de-abraham"_s);
    }
}

void TestServiceDevotionals::categories()
{
    const QByteArray token = tokenFor(u"member"_s);
    auto reply = call("GET", "/api/devotionals/categories", token);
    QCOMPARE(reply.status, 200);
    // Distinct categories of public published readings, sorted; "Borradores", held only by the
    // draft, is absent.
    QCOMPARE(reply.json().value(u"data"_s).toArray(),
        QJsonArray({u"Esperanza"_s, u"Familia"_s, u"Fe"_s, u"Gratitud"_s, u"Oración"_s}));

    // A name with an accent on its first letter sorts among its letter, not after "Z".
    Devotionals store(m_service->core().database());
    Devotionals::Reading reading;
    reading.id = u"animo"_s;
    reading.slug = u"animo"_s;
    reading.title = u"Ánimo"_s;
    reading.category = u"Ánimo"_s;
    reading.excerpt = u"Resumen"_s;
    reading.content = u"<p>Texto</p>"_s;
    reading.author = u"Laura Méndez"_s;
    // Published 40 days back, so today's reading is unchanged while the extra row exists.
    reading.publishedAt = m_service->now() - 40 * Day;
    store.insert(reading, m_service->now());
    // The guard deletes the extra row on any return, including a failed compare, so later slots
    // see the seeded categories.
    const auto remove = qScopeGuard(
        [&] { m_service->core().database().exec(u"DELETE FROM devotionals WHERE id = 'animo'"_s); });
    reply = call("GET", "/api/devotionals/categories", token);
    QCOMPARE(reply.json().value(u"data"_s).toArray(),
        QJsonArray({u"Ánimo"_s, u"Esperanza"_s, u"Familia"_s, u"Fe"_s, u"Gratitud"_s, u"Oración"_s}));
}

// Miguel read "nuevas-cada-manana" in the demo world and saved nothing.
void TestServiceDevotionals::reading()
{
    const auto reply = call("GET", "/api/devotionals/nuevas-cada-manana", tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    // A single reading also carries content, isBookmarked and isRead, set for the calling user.
    const QJsonObject reading = reply.data();
    QCOMPARE(reading.keys(),
        (QStringList {u"author"_s, u"bibleReference"_s, u"category"_s, u"content"_s, u"excerpt"_s, u"id"_s,
            u"imageUrl"_s, u"isBookmarked"_s, u"isRead"_s, u"publishedAt"_s, u"readingTimeMinutes"_s,
            u"slug"_s, u"title"_s}));
    QCOMPARE(reading.value(u"id"_s).toString(), devotionalId(u"nuevas-cada-manana"_s));
    QCOMPARE(reading.value(u"isRead"_s), QJsonValue(true));
    QCOMPARE(reading.value(u"isBookmarked"_s), QJsonValue(false));
    const QString content = reading.value(u"content"_s).toString();
    // The content is HTML and keeps its headings, paragraphs, lists, emphasis and links.
    for (const QString &tag : {u"<h2>"_s, u"<p>"_s, u"<ul><li>"_s, u"<em>"_s, u"<a href=\"https://"_s})
        QVERIFY2(content.contains(tag), qPrintable(tag));
    QVERIFY(content.contains(u"Lamentaciones 3:22-23"_s));

    // Another reader's marks are their own.
    QCOMPARE(
        call("GET", "/api/devotionals/nuevas-cada-manana", tokenFor(u"viewer"_s)).data().value(u"isRead"_s),
        QJsonValue(false));

    // A reading without a cover or a reference in its record (one is still cited in its text).
    const QJsonObject plain
        = call("GET", "/api/devotionals/honra-a-tus-padres", tokenFor(u"member"_s)).data();
    // A missing reference comes back as JSON null, not as an empty string.
    QCOMPARE(plain.value(u"bibleReference"_s), QJsonValue(QJsonValue::Null));
    QVERIFY(plain.value(u"content"_s).toString().contains(u"Éxodo 20:12"_s));
    const QJsonObject bare = call("GET", "/api/devotionals/orar-en-lo-secreto", tokenFor(u"member"_s)).data();
    // A reading without a cover has a null imageUrl.
    QCOMPARE(bare.value(u"imageUrl"_s), QJsonValue(QJsonValue::Null));
}

void TestServiceDevotionals::unknownReadings_data()
{
    QTest::addColumn<QByteArray>("slug");
    QTest::newRow("unknown") << QByteArray("no-existe");
    // A reading scheduled for tomorrow is as unknown as one that does not exist.
    QTest::newRow("scheduled for tomorrow") << QByteArray("el-descanso-que-dios-ofrece");
    QTest::newRow("never published") << QByteArray("borrador");
    QTest::newRow("an organization's") << QByteArray("de-la-iglesia");
    // "my" is the first segment of /my/plans, yet read as a slug it names no reading.
    QTest::newRow("the bare \"my\"") << QByteArray("my");
}

void TestServiceDevotionals::unknownReadings()
{
    QFETCH(QByteArray, slug);
    const QByteArray token = tokenFor(u"member"_s);
    auto reply = call("GET", "/api/devotionals/" + slug, token);
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.error(), DevotionalsModule::devotionalNotFound);

    // Nor can it be saved or marked read by its id.
    const qint64 before = rows(u"devotional_bookmarks"_s) + rows(u"devotional_reads"_s);
    // The two rows inserted earlier have their slug as id. The others use the derived id, which
    // exists only for the scheduled reading, so that one must be refused because it is not yet
    // published.
    const QByteArray id = slug == "de-la-iglesia" || slug == "borrador"
        ? slug
        : devotionalId(QString::fromLatin1(slug)).toUtf8();
    for (const QByteArray action : {"bookmark", "mark-read"}) {
        reply = call("POST", "/api/devotionals/" + id + '/' + action, token);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.error(), DevotionalsModule::devotionalNotFound);
    }
    // Neither action may leave a row behind, even though both answered 404.
    QCOMPARE(rows(u"devotional_bookmarks"_s) + rows(u"devotional_reads"_s), before);
}

void TestServiceDevotionals::unusableSlugsRefusedAtInsert_data()
{
    QTest::addColumn<QString>("slug");
    // Every reserved word is refused, along with the malformed shapes in the rows below.
    for (const QString &word : Devotionals::reservedSlugs)
        QTest::addRow("%s", qPrintable(word)) << word;
    QTest::newRow("empty") << QString();
    QTest::newRow("upper case") << u"Fe-Viva"_s;
    QTest::newRow("an accent") << u"oración"_s;
    QTest::newRow("a slash") << u"fe/viva"_s;
    QTest::newRow("a doubled hyphen") << u"fe--viva"_s;
    QTest::newRow("101 characters") << QString(101, u'a');
}

void TestServiceDevotionals::unusableSlugsRefusedAtInsert()
{
    QFETCH(QString, slug);
    Devotionals store(m_service->core().database());
    Devotionals::Reading reading;
    // A fixed id, so any row that did get written would show in the count.
    reading.id = u"rechazado"_s;
    reading.slug = slug;
    reading.title = u"Rechazado"_s;
    reading.excerpt = u"Resumen"_s;
    reading.content = u"<p>Texto</p>"_s;
    reading.author = u"Laura Méndez"_s;
    reading.publishedAt = m_service->now();
    const qint64 before = rows(u"devotionals"_s);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, store.insert(reading, m_service->now()));
    // The exception comes before any write: the table's row count is unchanged.
    QCOMPARE(rows(u"devotionals"_s), before);
}

void TestServiceDevotionals::fixedWordsWinOverSlugs_data()
{
    QTest::addColumn<QByteArray>("path");
    // A member every answer of that address has (and no reading has).
    QTest::addColumn<QString>("member");
    // Each of these paths also fits /api/devotionals/{slug}; the answer must come from the fixed
    // route. The member column names a field that only that route's answer has.
    QTest::newRow("today") << QByteArray("/api/devotionals/today") << u"excerpt"_s;
    // Categories are plain strings, marked by an empty member.
    QTest::newRow("categories") << QByteArray("/api/devotionals/categories") << QString();
    QTest::newRow("plans") << QByteArray("/api/devotionals/plans") << u"durationDays"_s;
    QTest::newRow("my/plans") << QByteArray("/api/devotionals/my/plans") << u"currentDay"_s;
}

void TestServiceDevotionals::fixedWordsWinOverSlugs()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, member);
    const auto reply = call("GET", path, tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    const QJsonValue data = reply.json().value(u"data"_s);
    // Today's answer is one object, and unlike a single reading it has no content.
    if (path.endsWith("today")) {
        QVERIFY(data.toObject().contains(member));
        QVERIFY(!data.toObject().contains(u"content"_s));
        return;
    }
    QVERIFY(!data.toArray().isEmpty());
    for (const QJsonValue &item : data.toArray())
        QVERIFY(member.isEmpty() ? item.isString() : item.toObject().contains(member));
}

void TestServiceDevotionals::bookmarkToggles()
{
    const QByteArray token = freshReader();
    const QByteArray id = devotionalId(u"gracias-en-todo"_s).toUtf8();
    // Each press flips the bookmark: on, off, on. The read mark stays untouched throughout.
    for (const bool expected : {true, false, true}) {
        const auto reply = call("POST", "/api/devotionals/" + id + "/bookmark", token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.data(), (QJsonObject {{u"isBookmarked"_s, expected}}));
        const QJsonObject reading = call("GET", "/api/devotionals/gracias-en-todo", token).data();
        QCOMPARE(reading.value(u"isBookmarked"_s), QJsonValue(expected));
        QCOMPARE(reading.value(u"isRead"_s), QJsonValue(false));
    }
    // Someone else's bookmark stays theirs.
    QCOMPARE(call("GET", "/api/devotionals/gracias-en-todo", tokenFor(u"member"_s))
                 .data()
                 .value(u"isBookmarked"_s),
        QJsonValue(false));
}

void TestServiceDevotionals::markReadIsIdempotent()
{
    const QByteArray token = freshReader();
    const QByteArray id = devotionalId(u"pan-para-hoy"_s).toUtf8();
    const qint64 before = rows(u"devotional_reads"_s);
    for (int i = 0; i < 2; ++i) {
        const auto reply = call("POST", "/api/devotionals/" + id + "/mark-read", token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.data(), (QJsonObject {{u"isRead"_s, true}}));
    }
    // Two mark-read calls add a single row and both answer isRead true.
    QCOMPARE(rows(u"devotional_reads"_s), before + 1);
    const QJsonObject reading = call("GET", "/api/devotionals/pan-para-hoy", token).data();
    QCOMPARE(reading.value(u"isRead"_s), QJsonValue(true));
    QCOMPARE(reading.value(u"isBookmarked"_s), QJsonValue(false));
}

void TestServiceDevotionals::plans()
{
    const auto reply = call("GET", "/api/devotionals/plans", tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    const QJsonArray plans = reply.json().value(u"data"_s).toArray();
    // Plans come back in a fixed order, and each one's keys are listed alphabetically.
    QCOMPARE(slugsOf(plans),
        (QStringList {u"siete-dias-de-esperanza"_s, u"una-semana-de-oracion"_s, u"21-dias-de-fe"_s,
            u"gratitud-en-familia"_s}));
    const QJsonObject first = plans.first().toObject();
    QCOMPARE(first.keys(),
        (QStringList {u"category"_s, u"description"_s, u"durationDays"_s, u"id"_s, u"imageUrl"_s, u"slug"_s,
            u"title"_s}));
    QCOMPARE(first.value(u"id"_s).toString(), planId(u"siete-dias-de-esperanza"_s));
    QCOMPARE(first.value(u"title"_s).toString(), u"Siete días de esperanza"_s);
    QCOMPARE(first.value(u"category"_s).toString(), u"Esperanza"_s);
    QCOMPARE(first.value(u"durationDays"_s), QJsonValue(7));
    QCOMPARE(m_service->get(QUrl(first.value(u"imageUrl"_s).toString())).status, 200);
    QCOMPARE(plans.at(2).toObject().value(u"durationDays"_s), QJsonValue(21));
    // A plan without days reports 0 days and a null imageUrl.
    QCOMPARE(plans.at(3).toObject().value(u"durationDays"_s), QJsonValue(0));
    QCOMPARE(plans.at(3).toObject().value(u"imageUrl"_s), QJsonValue(QJsonValue::Null));
}

void TestServiceDevotionals::planDetail()
{
    const QByteArray token = tokenFor(u"member"_s);
    auto reply = call("GET", "/api/devotionals/plans/siete-dias-de-esperanza", token);
    QCOMPARE(reply.status, 200);
    QJsonObject plan = reply.data();
    QCOMPARE(plan.value(u"id"_s).toString(), planId(u"siete-dias-de-esperanza"_s));
    QJsonArray days = plan.value(u"days"_s).toArray();
    QCOMPARE(days.size(), 7);
    // Days are numbered 1 to 7 in order.
    for (int i = 0; i < days.size(); ++i)
        QCOMPARE(days.at(i).toObject().value(u"dayNumber"_s), QJsonValue(i + 1));
    QCOMPARE(days.at(0).toObject(),
        (QJsonObject {{u"dayNumber"_s, 1}, {u"title"_s, u"Un refugio seguro"_s},
            {u"devotionalSlug"_s, u"un-refugio-en-la-tormenta"_s}}));
    // A day without a title.
    QCOMPARE(days.at(2).toObject().value(u"title"_s).toString(), QString());
    // Day 6's reading comes out the next day: named only from then on.
    QCOMPARE(days.at(5).toObject().value(u"devotionalSlug"_s), QJsonValue(QJsonValue::Null));
    {
        // One day later the scheduled reading is out and day 6 names it; the guard puts the clock
        // back.
        m_service->advance(Day);
        const auto back = qScopeGuard([&] { m_service->advance(-Day); });
        days = call("GET", "/api/devotionals/plans/siete-dias-de-esperanza", tokenFor(u"member"_s))
                   .data()
                   .value(u"days"_s)
                   .toArray();
        QCOMPARE(
            days.at(5).toObject().value(u"devotionalSlug"_s).toString(), u"el-descanso-que-dios-ofrece"_s);
    }

    // A day without a reading, and a plan without days.
    days = call("GET", "/api/devotionals/plans/una-semana-de-oracion", token)
               .data()
               .value(u"days"_s)
               .toArray();
    // Day 7 of the prayer week has no reading.
    QCOMPARE(days.at(6).toObject().value(u"devotionalSlug"_s), QJsonValue(QJsonValue::Null));
    plan = call("GET", "/api/devotionals/plans/gratitud-en-familia", token).data();
    QCOMPARE(plan.value(u"durationDays"_s), QJsonValue(0));
    QCOMPARE(plan.value(u"days"_s), QJsonValue(QJsonArray()));

    // An unknown plan is null, not a failure: the plan screen says so itself.
    reply = call("GET", "/api/devotionals/plans/no-existe", token);
    QCOMPARE(reply.status, 200);
    // The whole body is checked: status 200 with null data and no error member.
    QCOMPARE(reply.body, QByteArray(R"({"data":null})"));
}

void TestServiceDevotionals::myPlans()
{
    const auto reply = call("GET", "/api/devotionals/my/plans", tokenFor(u"member"_s));
    QCOMPARE(reply.status, 200);
    const QJsonArray plans = reply.json().value(u"data"_s).toArray();
    // The member has two user plans in the demo world.
    QCOMPARE(plans.size(), 2);
    // Latest started first: the prayer week at day 3, then the finished week of hope.
    const QJsonObject active = plans.at(0).toObject();
    QCOMPARE(active,
        (QJsonObject {{u"id"_s, SeedContext::id(u"user-devotional-plan/member/una-semana-de-oracion"_s)},
            {u"planId"_s, planId(u"una-semana-de-oracion"_s)}, {u"currentDay"_s, 3},
            {u"completedAt"_s, QJsonValue::Null},
            {u"plan"_s,
                QJsonObject {{u"slug"_s, u"una-semana-de-oracion"_s},
                    {u"title"_s, u"Una semana de oración"_s}, {u"durationDays"_s, 7}}}}));
    const QJsonObject done = plans.at(1).toObject();
    QCOMPARE(done.value(u"planId"_s).toString(), planId(u"siete-dias-de-esperanza"_s));
    QCOMPARE(done.value(u"currentDay"_s), QJsonValue(7));
    // The finished plan was completed 12 days before the load moment.
    QCOMPARE(
        QDateTime::fromString(done.value(u"completedAt"_s).toString(), Qt::ISODateWithMs).toMSecsSinceEpoch(),
        m_service->now() - 12 * Day);

    // Nobody else's.
    QCOMPARE(call("GET", "/api/devotionals/my/plans", freshReader()).json().value(u"data"_s),
        QJsonValue(QJsonArray()));
}

void TestServiceDevotionals::startIsIdempotent()
{
    const QByteArray token = freshReader();
    const QByteArray path = "/api/devotionals/plans/" + planId(u"21-dias-de-fe"_s).toUtf8() + "/start";
    const auto first = call("POST", path, token);
    // The first start answers 201 with day 0. Starting again answers 200 with the same id and
    // keeps the day-1 progress, and the reader still has one user plan.
    QCOMPARE(first.status, 201);
    QCOMPARE(first.data().value(u"planId"_s).toString(), planId(u"21-dias-de-fe"_s));
    QCOMPARE(first.data().value(u"currentDay"_s), QJsonValue(0));
    QCOMPARE(first.data().value(u"completedAt"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(first.data().value(u"plan"_s).toObject().value(u"durationDays"_s), QJsonValue(21));
    QCOMPARE(complete(token, u"21-dias-de-fe"_s, "1").status, 200);

    // Started again: the same user plan, its progress untouched.
    const auto again = call("POST", path, token);
    QCOMPARE(again.status, 200);
    QCOMPARE(again.data().value(u"id"_s), first.data().value(u"id"_s));
    QCOMPARE(again.data().value(u"currentDay"_s), QJsonValue(1));
    QCOMPARE(call("GET", "/api/devotionals/my/plans", token).json().value(u"data"_s).toArray().size(), 1);

    // This path names the plan by slug, not by its id, and is answered 404 with planNotFound.
    const auto unknown = call("POST", "/api/devotionals/plans/no-existe/start", token);
    QCOMPARE(unknown.status, 404);
    QCOMPARE(unknown.error(), DevotionalsModule::planNotFound);
}

void TestServiceDevotionals::completeDay_data()
{
    QTest::addColumn<QString>("plan");
    // -1: not started; else started and that many days completed in order first.
    QTest::addColumn<int>("done");
    QTest::addColumn<QByteArray>("day");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    const QString week = u"una-semana-de-oracion"_s;
    QTest::newRow("the first day") << week << 0 << QByteArray("1") << 200 << QString();
    QTest::newRow("the next day") << week << 3 << QByteArray("4") << 200 << QString();
    // Without a start, any day is refused with planNotStarted.
    QTest::newRow("not started") << week << -1 << QByteArray("1") << 409 << DevotionalsModule::planNotStarted;
    QTest::newRow("skipping the first day")
        << week << 0 << QByteArray("2") << 409 << DevotionalsModule::dayOutOfOrder.arg(1);
    QTest::newRow("skipping a day") << week << 3 << QByteArray("5") << 409
                                    << DevotionalsModule::dayOutOfOrder.arg(4);
    // A day at or below the current one is refused as already done.
    QTest::newRow("repeating the last day")
        << week << 3 << QByteArray("3") << 409 << DevotionalsModule::dayAlreadyDone;
    QTest::newRow("repeating an earlier day")
        << week << 3 << QByteArray("1") << 409 << DevotionalsModule::dayAlreadyDone;
    // Day 8 of a 7-day plan is outside the plan while the plan is unfinished.
    QTest::newRow("past the last day")
        << week << 3 << QByteArray("8") << 409 << DevotionalsModule::dayNotInPlan;
    // Once all 7 days are done, both day 7 and day 8 are refused with planFinished.
    QTest::newRow("after completion")
        << week << 7 << QByteArray("8") << 409 << DevotionalsModule::planFinished;
    QTest::newRow("the last day again")
        << week << 7 << QByteArray("7") << 409 << DevotionalsModule::planFinished;
    QTest::newRow("a plan without days")
        << u"gratitud-en-familia"_s << 0 << QByteArray("1") << 409 << DevotionalsModule::dayNotInPlan;
    // Each of these strings is refused with 422 on a freshly started plan where "1" would succeed:
    // zero, a negative, a leading zero, a sign, a decimal, a word, a large number and one past 64
    // bits.
    for (const char *bad : {"0", "-1", "01", "+1", "1.0", "uno", "1000000", "99999999999999999999"}) {
        QTest::addRow("day \"%s\"", bad)
            << week << 0 << QByteArray(bad) << 422 << DevotionalsModule::dayInvalid;
    }
}

void TestServiceDevotionals::completeDay()
{
    QFETCH(QString, plan);
    QFETCH(int, done);
    QFETCH(QByteArray, day);
    QFETCH(int, status);
    QFETCH(QString, error);
    const QByteArray token = freshReader();
    if (done >= 0) {
        QCOMPARE(
            call("POST", "/api/devotionals/plans/" + planId(plan).toUtf8() + "/start", token).status, 201);
        for (int i = 1; i <= done; ++i)
            QCOMPARE(complete(token, plan, QByteArray::number(i)).status, 200);
    }
    // A refused completion must leave the reader's plans byte for byte as they were.
    const QByteArray before = call("GET", "/api/devotionals/my/plans", token).body;

    const auto reply = complete(token, plan, day);
    QCOMPARE(reply.status, status);
    if (status == 200) {
        // A success moves currentDay on to done + 1 and leaves the plan unfinished.
        QCOMPARE(reply.data().value(u"currentDay"_s), QJsonValue(done + 1));
        QCOMPARE(reply.data().value(u"completedAt"_s), QJsonValue(QJsonValue::Null));
        return;
    }
    QCOMPARE(reply.error(), error);
    QCOMPARE(call("GET", "/api/devotionals/my/plans", token).body, before);
}

void TestServiceDevotionals::lastDayCompletesThePlan()
{
    const QByteArray token = freshReader();
    const QString week = u"siete-dias-de-esperanza"_s;
    QCOMPARE(call("POST", "/api/devotionals/plans/" + planId(week).toUtf8() + "/start", token).status, 201);
    // A minute between days, within the session's life.
    const auto back = qScopeGuard([&] { m_service->advance(-7 * Minute); });
    for (int day = 1; day <= 7; ++day) {
        m_service->advance(Minute);
        const auto reply = complete(token, week, QByteArray::number(day));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.data().value(u"currentDay"_s), QJsonValue(day));
        const QJsonValue completedAt = reply.data().value(u"completedAt"_s);
        if (day < 7) {
            QCOMPARE(completedAt, QJsonValue(QJsonValue::Null));
            continue;
        }
        // Only the last day sets completedAt, and it sets it to the clock at that moment.
        QCOMPARE(QDateTime::fromString(completedAt.toString(), Qt::ISODateWithMs).toMSecsSinceEpoch(),
            m_service->now());
        // The reader has a single plan, and my/plans now shows exactly the last completion's
        // answer.
        QCOMPARE(call("GET", "/api/devotionals/my/plans", token).json().value(u"data"_s).toArray().first(),
            QJsonValue(reply.data()));
    }
}

// Two presses of the same day at once: the plan moves on by one day, and the other press is told
// the day is done.
void TestServiceDevotionals::doublePressCompletesOnce()
{
    const QByteArray token = freshReader();
    const QString week = u"una-semana-de-oracion"_s;
    QCOMPARE(call("POST", "/api/devotionals/plans/" + planId(week).toUtf8() + "/start", token).status, 201);
    const ServiceFixture::Request press {.method = "POST",
        .path = "/api/devotionals/plans/" + planId(week).toUtf8() + "/days/1/complete",
        .bearer = token};
    // Both requests are sent before either is awaited, so they can reach the service together.
    QNetworkReply *first = m_service->begin(press);
    QNetworkReply *second = m_service->begin(press);
    const QList<int> statuses {m_service->finish(first).status, m_service->finish(second).status};
    // Exactly one press succeeds and the other gets 409, and the plan stands at day 1.
    QCOMPARE(statuses.count(200), 1);
    QCOMPARE(statuses.count(409), 1);
    QCOMPARE(call("GET", "/api/devotionals/my/plans", token)
                 .json()
                 .value(u"data"_s)
                 .toArray()
                 .first()
                 .toObject()
                 .value(u"currentDay"_s),
        QJsonValue(1));
}

void TestServiceDevotionals::signedOut()
{
    // Every registered devotionals route is called without a token.
    for (const ApiRouter::RouteInfo &route : m_service->core().router().routes()) {
        if (!route.pattern.startsWith(u"/api/devotionals"_s))
            continue;
        QString path = route.pattern;
        // {dayNumber} becomes 1 and any other placeholder becomes a real plan id, so each path is
        // well formed and only the missing session can refuse it.
        path.replace(u"{dayNumber}"_s, u"1"_s);
        path.replace(QRegularExpression(uR"(\{[A-Za-z]+\})"_s), planId(u"una-semana-de-oracion"_s));
        const auto reply = call(route.method, path.toUtf8());
        QVERIFY2(reply.status == 401, qPrintable(route.pattern));
        // Each route gives the same 401 message, whatever the route would look up.
        QCOMPARE(reply.error(), u"Inicia sesión para continuar"_s);
    }
}

QTEST_GUILESS_MAIN(TestServiceDevotionals)
#include "tst_service_devotionals.moc"
