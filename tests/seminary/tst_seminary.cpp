// The seminary's catalogue and course screen: the pure rules as tables, then both controllers
// against a scripted service (tabs and their requests, late answers, failures, lookup, enroll).
#include "ApiClient.h"
#include "AppModules.h"
#include "AuthContext.h"
#include "Await.h"
#include "CourseDetailController.h"
#include "CourseRecords.h"
#include "CoursesController.h"
#include "FakeService.h"
#include "OrganizationContext.h"
#include "SeminaryRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace marevo::seminary;

namespace {

// Body served for the login request that initTestCase awaits. It carries an access token, a
// refresh token and the user record.
const QByteArray kSignIn
    = "{\"data\":{\"accessToken\":\"a-1\",\"refreshToken\":\"r-1\",\"user\":{\"id\":\"u1\","
      "\"firstName\":\"Ana\",\"lastName\":\"Ruiz\",\"email\":\"ana@iglesia.mx\"}}}";
// o1: the user writes courses there; o2: a plain member (no role given counts as member).
const QByteArray kOrgs = "{\"data\":[{\"id\":\"o1\",\"name\":\"Seminario\",\"role\":\"contributor\"},"
                         "{\"id\":\"o2\",\"name\":\"Iglesia\"}]}";

// Builds a course-list body with one published course in o1 per title. Ids and slugs count up
// together, so list({"A", "B"}) gives c1/curso-1 and c2/curso-2, and an empty list gives
// {"data":[]}. The entries of a braced list are evaluated in order, so the ++n in the id runs
// before the slug reads n. That keeps curso-1 tied to c1, which the course-screen tests rely on
// when they serve the detail at /c1.
QByteArray list(const QStringList &titles)
{
    QJsonArray array;
    int n = 0;
    for (const QString &title : titles)
        array.append(
            QJsonObject {{"id", QStringLiteral("c%1").arg(++n)}, {"slug", QStringLiteral("curso-%1").arg(n)},
                {"title", title}, {"status", "published"}, {"organizationId", "o1"}});
    return QJsonDocument(QJsonObject {{"data", array}}).toJson(QJsonDocument::Compact);
}

// Sets only the title and slug; every other field keeps its default. This is enough for the pure
// filter and slug rules.
CourseSummary summary(const QString &title, const QString &slug = {})
{
    CourseSummary course;
    course.title = title;
    course.slug = slug;
    return course;
}

// Reads each row's "title" through get(i), in model order. The comparisons therefore also check
// the order the controller keeps.
QStringList titles(RecordListModel *model)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << model->get(i).value("title").toString();
    return out;
}

} // namespace

// All slots share one FakeService, and a route registered in one test is still there in the next.
// Tests that reuse a path call forget first, so an earlier handler cannot answer for them.
class TestSeminary : public QObject
{
    Q_OBJECT

    FakeService m_service;

private slots:
    // Runs once before every other slot. It signs in against the fake service, so each later
    // controller sees an authenticated user and the organization roles from kOrgs.
    void initTestCase()
    {
        // Qt's test mode points standard paths at test-only locations, so anything the session
        // stores stays out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        // Both routes are registered before configure and signIn, because sign-in itself issues
        // these requests.
        m_service.on("POST", "/api/auth/login", {FakeService::json(200, kSignIn)});
        m_service.on("GET", "/api/organizations", {FakeService::json(200, kOrgs)});
        ApiClient::instance()->configure(m_service.baseUrl(), "k");
        marevo::test::await(AuthContext::instance()->signIn("ana@iglesia.mx", "x"));
        // The organization list arrives after sign-in completes, so the test polls until both
        // entries from kOrgs are present. The tests after this one depend on the roles of o1 and
        // o2.
        QTRY_COMPARE(OrganizationContext::instance()->organizations().size(), 2);
    }

    // ---- rules

    void tabs_data()
    {
        // Each row is a role with the expected tab keys and labels. Admin, manager and contributor
        // get the author pair; member, viewer and an empty role get the student pair.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("labels");
        const QStringList author {"all", "mine"};
        const QStringList authorLabels {"Todos los cursos", "Mis cursos"};
        const QStringList student {"all", "enrolled"};
        const QStringList studentLabels {"Todos", "Mis cursos"};
        QTest::newRow("admin") << "admin" << author << authorLabels;
        QTest::newRow("manager") << "manager" << author << authorLabels;
        QTest::newRow("contributor") << "contributor" << author << authorLabels;
        QTest::newRow("member") << "member" << student << studentLabels;
        QTest::newRow("viewer") << "viewer" << student << studentLabels;
        QTest::newRow("no role: member") << "" << student << studentLabels;
    }
    // Besides the tabs, this checks the list path for the second tab. "mine" asks with
    // instructor=me and "enrolled" asks with enrolled=true.
    void tabs()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, labels);
        QStringList shownKeys;
        QStringList shownLabels;
        for (const CatalogueTab &tab : catalogueTabs(role)) {
            shownKeys << tab.key;
            shownLabels << tab.label;
        }
        QCOMPARE(shownKeys, keys);
        QCOMPARE(shownLabels, labels);
        // Only the second key is checked here; the "all" path is covered by the catalogue tests
        // against the service.
        QCOMPARE(courseListPath("o1", keys.at(1)),
            keys.at(1) == "mine" ? "/api/organizations/o1/courses?instructor=me"
                                 : "/api/organizations/o1/courses?enrolled=true");
    }

    // The rows fix a precedence. Any non-empty search text wins over the tab, then "mine" and
    // "enrolled" have their own texts, and only an author on "all" gets the detail line.
    void emptyState_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("author");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        // The search-miss row is repeated for every tab to show the tab never changes that text.
        // Author is set only where it is realistic, on "mine".
        for (const QString tab : {"all", "mine", "enrolled"})
            QTest::addRow("search miss on %s", qPrintable(tab))
                << "xyz" << tab << (tab == "mine") << "No se encontraron cursos con \"xyz\""
                << "";
        // The search is not trimmed. A single blank counts as a search, and its text quotes the
        // blank back.
        QTest::newRow("a blank is a search text") << " "
                                                  << "all" << false << "No se encontraron cursos con \" \""
                                                  << "";
        QTest::newRow("author on Mis cursos") << ""
                                              << "mine" << true << "No has creado cursos aun"
                                              << "";
        QTest::newRow("member on Mis cursos") << ""
                                              << "enrolled" << false << "No estas matriculado en ningun curso"
                                              << "";
        QTest::newRow("author, nothing at all") << ""
                                                << "all" << true << "No hay cursos disponibles"
                                                << "Crea tu primer curso para comenzar";
        QTest::newRow("member, nothing at all") << ""
                                                << "all" << false << "No hay cursos disponibles"
                                                << "";
    }
    // Calls catalogueEmptyState with the row's search, tab and author flag, then compares title
    // and detail separately. An expected empty detail therefore means no second line.
    void emptyState()
    {
        QFETCH(QString, search);
        QFETCH(QString, tab);
        QFETCH(bool, author);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        const EmptyState state = catalogueEmptyState(search, tab, author);
        QCOMPARE(state.title, title);
        QCOMPARE(state.detail, detail);
    }

    // Matching is case-insensitive, including accented capitals: "TEOLOGÍA" matches "Teología
    // básica". Accents are not folded, so "teologia" finds only the unaccented title. Input is not
    // trimmed, and an empty search returns every course in its original order.
    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("teo: both cases, accents kept")
            << "teo" << QStringList {"Teología básica", "TEOLOGÍA PASTORAL", "Teologia sin acento"};
        QTest::newRow("no accent folding") << "teologia" << QStringList {"Teologia sin acento"};
        QTest::newRow("upper-case search")
            << "TEOLOGÍA" << QStringList {"Teología básica", "TEOLOGÍA PASTORAL"};
        QTest::newRow("a leading blank is kept") << " teo" << QStringList {};
        QTest::newRow("empty: everything")
            << "" << QStringList {"Teología básica", "TEOLOGÍA PASTORAL", "Teologia sin acento", "Historia"};
    }
    // The four courses are in a fixed order, and the expected lists keep that order. This checks
    // that filtering keeps order as well as membership.
    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        const QList<CourseSummary> courses {summary("Teología básica"), summary("TEOLOGÍA PASTORAL"),
            summary("Teologia sin acento"), summary("Historia")};
        QStringList kept;
        for (const CourseSummary &course : filterCourses(courses, search))
            kept << course.title;
        QCOMPARE(kept, found);
    }

    // Only draft and archived get a badge; an unknown status like "review" gets none. The
    // enrollment line is empty at zero, singular at one and plural from two up.
    void card_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("line");
        QTest::newRow("published, none enrolled") << "published" << 0 << ""
                                                  << "";
        QTest::newRow("draft, one") << "draft" << 1 << "Borrador"
                                    << "1 matriculado";
        QTest::newRow("archived, twelve") << "archived" << 12 << "Archivado"
                                          << "12 matriculados";
        QTest::newRow("unknown status") << "review" << 2 << ""
                                        << "2 matriculados";
    }
    // Each course is parsed from JSON with an instructor that has only a first name. This shows
    // that instructorName works without a last name.
    void card()
    {
        QFETCH(QString, status);
        QFETCH(int, count);
        const CourseSummary course = CourseSummary::fromJson(QJsonObject {{"status", status},
            {"enrollmentCount", count}, {"instructor", QJsonObject {{"firstName", "Rut"}}}});
        QTEST(course.statusBadge(), "badge");
        QTEST(course.enrollmentLine(), "line");
        QCOMPARE(course.instructorName(), QStringLiteral("Rut"));
    }

    // Slug lookup is exact and case-sensitive. Two slugs that differ only in case are found
    // separately, and an all-capitals slug finds nothing, so the result is null.
    void slugLookup()
    {
        const QList<CourseSummary> courses {summary("A", "teologia-basica"), summary("B", "Teologia-Basica")};
        QCOMPARE(findCourseBySlug(courses, "teologia-basica")->title, QStringLiteral("A"));
        QCOMPARE(findCourseBySlug(courses, "Teologia-Basica")->title, QStringLiteral("B"));
        QVERIFY(!findCourseBySlug(courses, "TEOLOGIA-BASICA"));
    }

    // ---- catalogue against the service

    void catalogueTabsAndSearch()
    {
        // The handler picks its answer by query. instructor=me gets an empty list; any other
        // query, including none for "all", gets two courses.
        m_service.on("GET", "/api/organizations/o1/courses", [](const FakeService::Request &request) {
            if (request.query == "instructor=me")
                return FakeService::json(200, list({}));
            return FakeService::json(200, list({"Teología básica", "Historia de la iglesia"}));
        });
        CoursesController catalogue;
        // The organization is set before componentComplete, which starts the first load for the
        // default tab.
        catalogue.setOrganizationId("o1");
        catalogue.componentComplete();
        // isAuthor is true in o1 because kOrgs gives the user the contributor role there.
        QVERIFY(catalogue.isAuthor());
        QVERIFY(catalogue.loading());
        QCOMPARE(catalogue.emptyTitle(), QString()); // loading comes first
        QTRY_VERIFY(!catalogue.loading());
        QCOMPARE(titles(catalogue.courses()), (QStringList {"Teología básica", "Historia de la iglesia"}));

        // Search filters the loaded courses locally. The result is compared immediately, without
        // polling, because no request is involved.
        catalogue.setSearch("teo");
        QCOMPARE(titles(catalogue.courses()), QStringList {"Teología básica"});
        // The request count is taken before the tab switch, so the next check proves the switch
        // sent exactly one new request.
        const int before = int(m_service.requestsTo("/api/organizations/o1/courses").size());
        catalogue.selectTab("mine");
        QTRY_VERIFY(!catalogue.loading());
        QCOMPARE(m_service.requestsTo("/api/organizations/o1/courses").size(), before + 1);
        QCOMPARE(m_service.requestsTo("/api/organizations/o1/courses").last().query,
            QStringLiteral("instructor=me"));
        // The search text stays across tabs and wins over the tab's own empty text.
        QCOMPARE(catalogue.search(), QStringLiteral("teo"));
        // The "mine" list came back empty, yet the search text still shapes the message.
        QCOMPARE(catalogue.emptyTitle(), QStringLiteral("No se encontraron cursos con \"teo\""));
        catalogue.setSearch("");
        // With the search cleared, the author's text for an empty "mine" tab shows.
        QCOMPARE(catalogue.emptyTitle(), QStringLiteral("No has creado cursos aun"));
    }

    void catalogueLateAnswerDropped()
    {
        // "Todos" answers late; "Mis cursos", asked for after it, answers first and must stay.
        m_service.on("GET", "/api/organizations/o2/courses", [](const FakeService::Request &request) {
            // The enrolled answer is immediate. The unfiltered answer carries a third argument
            // which, per the test's opening comment, makes it arrive late.
            if (request.query == "enrolled=true")
                return FakeService::json(200, list({"Mateo"}));
            return FakeService::json(200, list({"Génesis", "Éxodo"}), 600);
        });
        CoursesController catalogue;
        catalogue.setOrganizationId("o2");
        catalogue.componentComplete();
        QVERIFY(!catalogue.isAuthor()); // no role counts as member
        // The tab is switched right after componentComplete, while the "all" request is still out.
        // The two answers then arrive in reverse order.
        catalogue.selectTab("enrolled");
        QTRY_VERIFY(!catalogue.loading());
        QCOMPARE(titles(catalogue.courses()), QStringList {"Mateo"});
        // Once the late answer is out, a request answered after it has been read back too.
        QSignalSpy sent(&m_service, &FakeService::answerSent);
        // This waits up to ten seconds for the fake service to send the delayed answer.
        QTRY_VERIFY_WITH_TIMEOUT(sent.size() >= 1, 10000);
        m_service.on("GET", "/probe", {FakeService::json(200, "{\"data\":1}")});
        marevo::test::await(ApiClient::instance()->get("/probe"));
        // The late "all" answer has been read by now and was ignored. The list still shows only
        // the enrolled course.
        QCOMPARE(titles(catalogue.courses()), QStringList {"Mateo"});
        QCOMPARE(catalogue.tab(), QStringLiteral("enrolled"));
    }

    void catalogueFailureAndRetry()
    {
        // This drops the o2 handler from the previous test, so only the scripted answers below are
        // served.
        m_service.forget("GET", "/api/organizations/o2/courses");
        // A list of answers is served one per request, in turn: first a 503, then a list with one
        // course.
        m_service.on("GET", "/api/organizations/o2/courses",
            QList<FakeService::Answer> {
                FakeService::json(503, "{\"error\":\"x\"}"), FakeService::json(200, list({"Salmos"}))});
        CoursesController catalogue;
        catalogue.setOrganizationId("o2");
        catalogue.componentComplete();
        QTRY_VERIFY(!catalogue.loading());
        QVERIFY(catalogue.failed());
        QCOMPARE(catalogue.emptyTitle(), QString()); // the failure shows instead of an empty catalogue
        // reload sends a new request, which takes the second scripted answer and clears the failed
        // state.
        catalogue.reload();
        QTRY_VERIFY(!catalogue.loading());
        QVERIFY(!catalogue.failed());
        QCOMPARE(titles(catalogue.courses()), QStringList {"Salmos"});
    }

    // ---- course screen against the service

    void courseScreen_data()
    {
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("status");
        // The column chooses how the enrollment route answers; the mapping is in courseScreen.
        QTest::addColumn<int>("enrollmentStatus"); // 200 with a record, 201 with null, 500
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("canEnroll");
        QTest::addColumn<bool>("enrolled");
        QTest::newRow("published, not enrolled") << "o2"
                                                 << "curso-1"
                                                 << "published" << 201 << "" << true << false;
        QTest::newRow("published, enrolled") << "o2"
                                             << "curso-1"
                                             << "published" << 200 << "" << false << true;
        QTest::newRow("failed enrollment read still offers it") << "o2"
                                                                << "curso-1"
                                                                << "published" << 500 << "" << true << false;
        QTest::newRow("draft opened by an author") << "o1"
                                                   << "curso-1"
                                                   << "draft" << 201 << "" << false << false;
        // The list only has "curso-1", and slug lookup is case-sensitive, so the screen reports
        // the course as not found.
        QTest::newRow("slug in other letter case")
            << "o2"
            << "Curso-1"
            << "published" << 201 << "Curso no encontrado" << false << false;
    }
    // The screen gets only an organization and a slug, while the detail and enrollment routes are
    // keyed by c1. It resolves the slug through the course list that list() builds, where curso-1
    // is c1.
    void courseScreen()
    {
        QFETCH(QString, org);
        QFETCH(QString, slug);
        QFETCH(QString, status);
        QFETCH(int, enrollmentStatus);
        const QString base = "/api/organizations/" + org + "/courses";
        // The list route for this organization is replaced for each row, since earlier tests left
        // their own handlers on it.
        m_service.forget("GET", base);
        m_service.on("GET", base, {FakeService::json(200, list({"Romanos"}))});
        const QByteArray detail = QJsonDocument(
            QJsonObject {{"data",
                QJsonObject {{"id", "c1"}, {"slug", "curso-1"}, {"title", "Romanos"}, {"status", status},
                    {"instructor", QJsonObject {{"firstName", "Rut"}, {"lastName", "Campos"}}},
                    {"modules",
                        QJsonArray {QJsonObject {{"id", "m1"}, {"title", "Gracia"},
                            {"lessons",
                                QJsonArray {
                                    QJsonObject {{"id", "l1"}, {"title", "Introducción"}, {"type", "video"}},
                                    QJsonObject {{"id", "l2"}, {"title", "Repaso"}, {"type", "quiz"}}}}}}}}}})
                                      .toJson(QJsonDocument::Compact);
        m_service.on("GET", base + "/c1", {FakeService::json(200, detail)});
        // 500 gives an error body, 200 gives an enrollment record, and anything else (the 201
        // rows) gives a 200 whose data is null.
        m_service.on("GET", base + "/c1/enrollment",
            {enrollmentStatus == 500          ? FakeService::json(500, "{\"error\":\"x\"}")
                    : enrollmentStatus == 200 ? FakeService::json(200, "{\"data\":{\"id\":\"e1\"}}")
                                              : FakeService::json(200, "{\"data\":null}")});
        CourseDetailController screen;
        screen.setOrganizationId(org);
        screen.setCourseSlug(slug);
        screen.componentComplete();
        // Loading must already be true once componentComplete returns, before any answer has
        // arrived.
        QVERIFY(screen.loading());
        QTRY_VERIFY(!screen.loading());
        QTEST(screen.errorText(), "error");
        QTEST(screen.canEnroll(), "canEnroll");
        QTEST(screen.enrolled(), "enrolled");
        // The user writes courses only in o1, so the screen shows author status there and nowhere
        // else.
        QCOMPARE(screen.isAuthor(), org == "o1");
        // The content checks apply only when the course was found.
        if (screen.errorText().isEmpty()) {
            QCOMPARE(screen.instructorLine(), QStringLiteral("Instructor: Rut Campos"));
            QCOMPARE(screen.modules()->count(), 1);
            const QVariantList lessons = screen.modules()->get(0).value("lessons").toList();
            QCOMPARE(lessons.size(), 2);
            // The icon follows the lesson type: video shows play_circle and quiz shows
            // assignment_turned_in.
            QCOMPARE(lessons.at(0).toMap().value("icon").toString(), QStringLiteral("play_circle"));
            QCOMPARE(lessons.at(1).toMap().value("icon").toString(), QStringLiteral("assignment_turned_in"));
            // The lesson link is built from the organization, the course slug and the lesson id.
            // For o2 and lesson l2 it is /organizations/o2/seminary/curso-1/lessons/l2.
            QCOMPARE(lessons.at(1).toMap().value("link").toString(),
                "/organizations/" + org + "/seminary/curso-1/lessons/l2");
        }
    }

    void enroll_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // Success leaves no error. A 422 shows the service's own error text as is, and an empty
        // 500 body falls back to a fixed message.
        QTest::newRow("enrolled") << 200 << QByteArray("{\"data\":{\"id\":\"e1\"}}") << "";
        QTest::newRow("service text") << 422 << QByteArray("{\"error\":\"El curso no admite matrículas\"}")
                                      << "El curso no admite matrículas";
        QTest::newRow("no text") << 500 << QByteArray("") << "Error al matricularse";
    }
    void enroll()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const QString base = "/api/organizations/o2/courses";
        m_service.forget("GET", base);
        m_service.on("GET", base, {FakeService::json(200, list({"Romanos"}))});
        m_service.on("GET", base + "/c1",
            {FakeService::json(200,
                "{\"data\":{\"id\":\"c1\",\"slug\":\"curso-1\",\"title\":\"Romanos\",\"status\":"
                "\"published\",\"modules\":[]}}")});
        m_service.on("GET", base + "/c1/enrollment", {FakeService::json(200, "{\"data\":null}")});
        // The enroll answer is delayed by its third argument. That lets the test see enrolling
        // turn true before the answer comes back.
        m_service.on("POST", base + "/c1/enroll", {FakeService::json(status, body, 200)});
        CourseDetailController screen;
        screen.setOrganizationId("o2");
        screen.setCourseSlug("curso-1");
        screen.componentComplete();
        QTRY_VERIFY(!screen.loading());
        QVERIFY(screen.canEnroll());
        screen.enroll();
        // enrolling is set as soon as enroll() is called, without waiting for the service.
        QVERIFY(screen.enrolling());
        QTRY_VERIFY(!screen.enrolling());
        QCOMPARE(screen.errorText(), error);
        // Enrollment counts only on success. After a failure the screen stays unenrolled and shows
        // the error.
        QCOMPARE(screen.enrolled(), error.isEmpty());
        // After a successful enrollment the offer to enroll goes away; after a failure it is not
        // checked.
        QVERIFY(!screen.canEnroll() || !error.isEmpty());
    }
};

// The app's modules are registered before any test runs. qExec then runs each private slot and
// reads test selection from the command line.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    marevo::app::registerModules();
    TestSeminary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_seminary.moc"
