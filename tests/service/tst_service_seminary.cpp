// The course list of an organization's seminary: the catalogue of published courses and the
// caller's enrolled courses with their progress, over the demo world and over courses made here.
#include "ServiceTestBase.h"

#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "seed/SeedContext.h"
#include "seminary/Courses.h"
#include "seminary/SeminaryModule.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

class TestServiceSeminary : public ServiceTestBase
{
    Q_OBJECT

private:
    // "slug completed/total percentage" of each course, in the answer's order.
    static QStringList summaries(const QJsonArray &courses)
    {
        QStringList list;
        for (const QJsonValue &value : courses) {
            const QJsonObject progress = value[u"progress"_s].toObject();
            list.append(u"%1 %2/%3 %4"_s.arg(value[u"slug"_s].toString())
                            .arg(progress[u"completedLessons"_s].toInt())
                            .arg(progress[u"totalLessons"_s].toInt())
                            .arg(progress[u"percentage"_s].toDouble(), 0, 'f', 1));
        }
        return list;
    }

    QString m_ownOrganization;
    int m_courses = 0;

private slots:
    void initTestCase();
    void cleanupTestCase() { stopService(); }
    void courseList_data();
    void courseList();
    void courseRecord();
    void progressRule_data();
    void progressRule();
};

void TestServiceSeminary::initTestCase()
{
    QVERIFY(startService());
    // Andrés belongs to nothing in the demo world; his own organization runs the default table,
    // where the seminary is on.
    const auto created = call("POST", "/api/organizations", tokenFor(u"nuevo"_s),
        QJsonObject {{u"name"_s, u"Capilla del Valle"_s}});
    QCOMPARE(created.status, 201);
    m_ownOrganization = created.data().value(u"id"_s).toString();
}

void TestServiceSeminary::courseList_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("status");
    // The summaries, or the error text.
    QTest::addColumn<QStringList>("expected");

    const QStringList miguelInTheSeminary {u"panorama-del-antiguo-testamento 0/12 0.0"_s,
        u"historia-de-la-iglesia 2/6 33.3"_s, u"cartas-de-pablo 5/8 62.5"_s,
        u"introduccion-a-la-teologia 7/20 35.0"_s, u"homiletica 9/10 90.0"_s,
        u"hermeneutica-biblica 8/8 100.0"_s};
    QTest::newRow("enrolled, latest enrollment first")
        << u"member"_s << u"seminario"_s << QByteArray("?enrolled=true") << 200 << miguelInTheSeminary;
    QTest::newRow("enrolled in another organization: only its courses")
        << u"member"_s << u"iglesia"_s << QByteArray("?enrolled=true") << 200
        << QStringList {u"fundamentos-de-la-fe 4/6 66.7"_s};
    QTest::newRow("enrolled in nothing there")
        << u"contributor"_s << u"iglesia"_s << QByteArray("?enrolled=true") << 200 << QStringList {};
    // Published only (no draft, no archived course), by title; the caller's progress in each.
    const QStringList catalogue {u"consejeria-pastoral 0/6 0.0"_s, u"hermeneutica-biblica 8/8 100.0"_s,
        u"historia-de-la-iglesia 2/6 33.3"_s, u"homiletica 9/10 90.0"_s,
        u"introduccion-a-la-teologia 7/20 35.0"_s, u"cartas-de-pablo 5/8 62.5"_s,
        u"panorama-del-antiguo-testamento 0/12 0.0"_s};
    QTest::newRow("catalogue") << u"member"_s << u"seminario"_s << QByteArray() << 200 << catalogue;
    QTest::newRow("catalogue, enrolled=false")
        << u"member"_s << u"seminario"_s << QByteArray("?enrolled=false") << 200 << catalogue;
    QTest::newRow("seminary off in the organization")
        << u"member"_s << u"ministerio"_s << QByteArray("?enrolled=true") << 403
        << QStringList {OrgFeatures::disabled};
    QTest::newRow("not a member") << u"viewer"_s << u"seminario"_s << QByteArray("?enrolled=true") << 403
                                  << QStringList {OrganizationAccess::notAMember};
    for (const char *query : {"?enrolled=yes", "?enrolled=TRUE", "?enrolled=", "?enrolled",
             "?enrolled=true&enrolled=false", "?enrolled=true%00"}) {
        QTest::addRow("filter %s", query) << u"member"_s << u"seminario"_s << QByteArray(query) << 422
                                          << QStringList {SeminaryModule::listingInvalid};
    }
}

void TestServiceSeminary::courseList()
{
    QFETCH(QString, caller);
    QFETCH(QString, organization);
    QFETCH(QByteArray, query);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    const auto reply = call("GET",
        "/api/organizations/" + SeedContext::organizationId(organization).toUtf8() + "/courses" + query,
        tokenFor(caller));
    QCOMPARE(reply.status, status);
    if (status != 200) {
        QCOMPARE(QStringList {reply.error()}, expected);
        return;
    }
    QCOMPARE(summaries(reply.json().value(u"data"_s).toArray()), expected);
}

void TestServiceSeminary::courseRecord()
{
    const auto reply = call("GET",
        "/api/organizations/" + SeedContext::organizationId(u"iglesia"_s).toUtf8() + "/courses?enrolled=true",
        tokenFor(u"member"_s));
    const QJsonArray courses = reply.json().value(u"data"_s).toArray();
    QCOMPARE(courses.size(), 1);
    const QJsonObject course = courses.first().toObject();
    QCOMPARE(course.keys(),
        (QStringList {u"description"_s, u"enrollmentCount"_s, u"id"_s, u"instructor"_s, u"isEnrolled"_s,
            u"lessonCount"_s, u"organizationId"_s, u"progress"_s, u"slug"_s, u"status"_s, u"thumbnailUrl"_s,
            u"title"_s}));
    QCOMPARE(course.value(u"organizationId"_s).toString(), SeedContext::organizationId(u"iglesia"_s));
    QCOMPARE(course.value(u"title"_s).toString(), u"Fundamentos de la fe"_s);
    QCOMPARE(course.value(u"status"_s).toString(), u"published"_s);
    QCOMPARE(course.value(u"thumbnailUrl"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(course.value(u"instructor"_s).toObject(),
        (QJsonObject {{u"firstName"_s, u"Laura"_s}, {u"lastName"_s, u"Méndez"_s}}));
    QCOMPARE(course.value(u"lessonCount"_s), QJsonValue(6));
    // Miguel and Elena.
    QCOMPARE(course.value(u"enrollmentCount"_s), QJsonValue(2));
    QCOMPARE(course.value(u"isEnrolled"_s), QJsonValue(true));
    QCOMPARE(course.value(u"progress"_s).toObject(),
        (QJsonObject {{u"completedLessons"_s, 4}, {u"totalLessons"_s, 6}, {u"percentage"_s, 400.0 / 6}}));
}

void TestServiceSeminary::progressRule_data()
{
    // Each lesson of the course, in order: "done" or "started" by the caller, "other" (done by
    // another student) or "-" (untouched); "optional:" in front when it does not count.
    QTest::addColumn<QStringList>("lessons");
    QTest::addColumn<int>("completed");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("percentage");
    QTest::newRow("no lessons") << QStringList {} << 0 << 0 << 0.0;
    QTest::newRow("none of them counts, one done anyway")
        << QStringList {u"optional:done"_s, u"optional:-"_s} << 0 << 0 << 0.0;
    QTest::newRow("one of three, the exact fraction")
        << QStringList {u"done"_s, u"started"_s, u"-"_s} << 1 << 3 << 100.0 / 3;
    QTest::newRow("optional lessons left out of both counts")
        << QStringList {u"optional:done"_s, u"done"_s, u"-"_s, u"optional:-"_s} << 1 << 2 << 50.0;
    QTest::newRow("another student's lessons are not the caller's")
        << QStringList {u"other"_s, u"done"_s, u"other"_s} << 1 << 3 << 100.0 / 3;
    QTest::newRow("all done") << QStringList {u"done"_s, u"done"_s, u"optional:-"_s} << 2 << 2 << 100.0;
}

void TestServiceSeminary::progressRule()
{
    QFETCH(QStringList, lessons);
    QFETCH(int, completed);
    QFETCH(int, total);
    QFETCH(double, percentage);

    Courses store(m_service->core().database());
    const qint64 now = m_service->now();
    const QString caller = SeedContext::userId(u"nuevo"_s);
    const QString course = u"curso-%1"_s.arg(++m_courses);
    store.insertCourse({course, m_ownOrganization, course, u"Curso"_s, {}, {}, u"published"_s, caller}, now);
    store.insertModule({course + u"/m"_s, course, 0, u"Módulo"_s}, now);
    for (int i = 0; i < lessons.size(); ++i) {
        QString state = lessons.at(i);
        const bool completable = !state.startsWith(u"optional:"_s);
        state.remove(u"optional:"_s);
        const QString lesson = course + u"/l"_s + QString::number(i);
        store.insertLesson({lesson, course, course + u"/m"_s, i, u"Lección"_s, u"video"_s, completable}, now);
        if (state == u"done")
            store.setProgress(lesson, caller, 0, now, now);
        else if (state == u"started")
            store.setProgress(lesson, caller, 30.5, std::nullopt, now);
        else if (state == u"other")
            store.setProgress(lesson, SeedContext::userId(u"member"_s), 0, now, now);
    }
    store.enroll(course, caller, now);

    const auto reply = call("GET",
        "/api/organizations/" + m_ownOrganization.toUtf8() + "/courses?enrolled=true", tokenFor(u"nuevo"_s));
    QCOMPARE(reply.status, 200);
    const QJsonArray courses = reply.json().value(u"data"_s).toArray();
    // Enrolled at the same moment as the earlier rows' courses: found by id.
    QJsonObject progress;
    for (const QJsonValue &value : courses) {
        if (value[u"id"_s].toString() == course)
            progress = value[u"progress"_s].toObject();
    }
    QCOMPARE(progress.value(u"completedLessons"_s).toInt(), completed);
    QCOMPARE(progress.value(u"totalLessons"_s).toInt(), total);
    // Exactly, unrounded.
    QCOMPARE(progress.value(u"percentage"_s).toDouble(), percentage);
}

QTEST_GUILESS_MAIN(TestServiceSeminary)
#include "tst_service_seminary.moc"
