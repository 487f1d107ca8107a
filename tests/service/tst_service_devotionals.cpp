// Today's devotional: the newest platform-wide reading whose publication time has come, by the
// service's clock, over the demo world's readings (one a day for ten days up to the moment the
// world was loaded, and one scheduled a day later).
#include "ServiceTestBase.h"

#include "devotionals/Devotionals.h"
#include "seed/SeedContext.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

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
        if (isNull)
            *isNull = data.isNull();
        return data.toObject();
    }

private slots:
    void initTestCase() { QVERIFY(startService()); }
    void cleanupTestCase() { stopService(); }
    void today_data();
    void today();
    void todaysRecord();
    void organizationAndUnpublishedReadingsStayOut();
};

void TestServiceDevotionals::today_data()
{
    QTest::addColumn<qint64>("offset");
    // Empty: none published yet.
    QTest::addColumn<QString>("slug");
    QTest::newRow("the moment the world was loaded") << qint64(0) << u"una-nueva-creacion"_s;
    QTest::newRow("a millisecond earlier") << qint64(-1) << u"nuevas-cada-manana"_s;
    QTest::newRow("just before the scheduled one") << Day - 1 << u"una-nueva-creacion"_s;
    QTest::newRow("the scheduled one, once its time comes") << Day << u"el-descanso-que-dios-ofrece"_s;
    QTest::newRow("the first one's moment") << -9 * Day << u"un-refugio-en-la-tormenta"_s;
    QTest::newRow("before the first one") << -9 * Day - 1 << QString();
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
    QCOMPARE(reading.keys(),
        (QStringList {u"author"_s, u"bibleReference"_s, u"category"_s, u"excerpt"_s, u"id"_s, u"imageUrl"_s,
            u"publishedAt"_s, u"readingTimeMinutes"_s, u"slug"_s, u"title"_s}));
    QCOMPARE(reading.value(u"id"_s).toString(), SeedContext::id(u"devotional/una-nueva-creacion"_s));
    QCOMPARE(reading.value(u"title"_s).toString(), u"Una nueva creación"_s);
    QCOMPARE(reading.value(u"author"_s).toString(), u"Samuel Ortiz Vega"_s);
    QCOMPARE(reading.value(u"readingTimeMinutes"_s), QJsonValue(4));
    QCOMPARE(reading.value(u"bibleReference"_s).toString(), u"2 Corintios 5:17"_s);
    QCOMPARE(reading.value(u"imageUrl"_s), QJsonValue(QJsonValue::Null));
    QVERIFY(reading.value(u"excerpt"_s).toString().startsWith(u"En Cristo no somos"_s));
    QCOMPARE(QDateTime::fromString(reading.value(u"publishedAt"_s).toString(), Qt::ISODateWithMs)
                 .toMSecsSinceEpoch(),
        m_service->now());
}

// Newer than today's reading, but one belongs to an organization and the other is not published.
void TestServiceDevotionals::organizationAndUnpublishedReadingsStayOut()
{
    Devotionals store(m_service->core().database());
    Devotionals::Reading reading;
    reading.title = u"Solo para la iglesia"_s;
    reading.excerpt = u"Resumen"_s;
    reading.content = u"<p>Texto</p>"_s;
    reading.author = u"Laura Méndez"_s;
    reading.readingTimeMinutes = 2;

    reading.id = u"de-la-iglesia"_s;
    reading.slug = u"de-la-iglesia"_s;
    reading.organizationId = SeedContext::organizationId(u"iglesia"_s);
    reading.publishedAt = m_service->now() + Minute;
    store.insert(reading, m_service->now());

    reading.id = u"borrador"_s;
    reading.slug = u"borrador"_s;
    reading.organizationId.clear();
    reading.publishedAt.reset();
    store.insert(reading, m_service->now());

    QCOMPARE(todayAt(Hour).value(u"slug"_s).toString(), u"una-nueva-creacion"_s);
}

QTEST_GUILESS_MAIN(TestServiceDevotionals)
#include "tst_service_devotionals.moc"
