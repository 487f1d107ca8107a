// The seminary against the real local service and its demo world: the student searches the
// catalogue, opens a course, enrolls, and finds it under "Mis cursos" and on the start screen; a
// contributor sees the authors' tabs and "Crear curso".
#include "AuthContext.h"
#include "CourseDetailController.h"
#include "CoursesController.h"
#include "DashboardController.h"
#include "E2ETest.h"
#include "OrganizationContext.h"

#include <QQuickItem>

namespace {

using marevo::test::showing;
using marevo::test::waitFor;

// The seminary organization is found by this display name and the course card by this title.
const QString kSeminary = QStringLiteral("Seminario Bíblico Monte Sion");
const QString kCourse = QStringLiteral("Teología básica");

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;

QString seminaryId()
{
    // Returns an empty id while the organization list is still loading or lacks the seminary, so
    // callers poll it.
    for (const QVariant &org : OrganizationContext::instance()->organizations()) {
        if (org.toMap().value(QStringLiteral("name")).toString() == kSeminary)
            return org.toMap().value(QStringLiteral("id")).toString();
    }
    return {};
}

// Returns 0 or the code of the failed step. The phase chooses the account, and any phase other
// than "student" or "contributor" returns 2.
int runPhase(const QString &phase, const QString &)
{
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/login")))
        return failed;
    QObject *router = marevo::test::mainRouter();
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    // Navigation goes through the router captured once at start.
    const auto go = [router](const QString &path) {
        QMetaObject::invokeMethod(router, "navigate", Q_ARG(QString, path));
    };
    // Either a failed sign-in or a seminary that never appears in the organization list gives 20.
    if (!marevo::test::signInAs(phase == u"student" ? QStringLiteral("member@marevo.test")
                                                    : QStringLiteral("contributor@marevo.test"))
        || !waitFor([] { return !seminaryId().isEmpty(); }))
        return 20;
    const QString org = seminaryId();
    go(QStringLiteral("/organizations/%1/seminary").arg(org));
    // The catalogue must have finished loading with at least one course before either branch
    // inspects it.
    if (!waitFor([] {
            auto *catalogue = controller<CoursesController>("coursesPage", "coursesController");
            return catalogue && !catalogue->loading() && catalogue->courses()->count() > 0;
        }))
        return 21;
    auto *catalogue = controller<CoursesController>("coursesPage", "coursesController");

    if (phase == u"contributor") {
        if (!showing(QStringLiteral("createCourse")) || !showing(QStringLiteral("tab:all"))
            || !showing(QStringLiteral("tab:mine")))
            return 30;
        if (find(QStringLiteral("tab:all"))->property("text").toString() != u"Todos los cursos")
            return 31;
        marevo::test::saveShot(QStringLiteral("seminary-contributor.png"));
        // Signs out and waits for it, so the following phase starts from a signed-out client.
        AuthContext::instance()->signOutInBackground();
        if (!waitFor([] { return !AuthContext::instance()->isAuthenticated(); }))
            return 32;
        marevo::test::finishClient();
        return 0;
    }
    if (phase != u"student")
        return 2;

    // A student must not see the create button.
    if (showing(QStringLiteral("createCourse")))
        return 40;
    // The search is set on the controller directly; the matching card is named "courseCard:"
    // followed by the title.
    catalogue->setSearch(QStringLiteral("teo"));
    if (!waitFor([] { return showing(QStringLiteral("courseCard:") + kCourse); }))
        return 41;
    marevo::test::saveShot(QStringLiteral("seminary-search.png"));
    if (!click(find(QStringLiteral("courseCard:") + kCourse)))
        return 42;
    // Requiring this course's title keeps an earlier page's state from satisfying the wait.
    if (!waitFor([] {
            auto *detail = controller<CourseDetailController>("courseDetailPage", "courseDetailController");
            return detail && !detail->loading() && detail->title() == kCourse;
        }))
        return 43;
    auto *detail = controller<CourseDetailController>("courseDetailPage", "courseDetailController");
    if (!detail->errorText().isEmpty() || detail->modules()->count() == 0
        || !showing(QStringLiteral("courseContentPanel")))
        return 44;
    if (!click(find(QStringLiteral("enrollButton"))))
        return 45;
    // After enrolling, the enrolled pill must show and the enroll button must be gone.
    if (!waitFor([] {
            return showing(QStringLiteral("enrolledPill")) && !showing(QStringLiteral("enrollButton"));
        }))
        return 46;
    marevo::test::saveShot(QStringLiteral("seminary-course.png"));

    // Back in the catalogue, the course must now appear under the enrolled tab.
    go(QStringLiteral("/organizations/%1/seminary").arg(org));
    if (!waitFor([] { return showing(QStringLiteral("tab:enrolled")); }))
        return 47;
    click(find(QStringLiteral("tab:enrolled")));
    if (!waitFor([] { return showing(QStringLiteral("courseCard:") + kCourse); }))
        return 48;

    go(QStringLiteral("/dashboard"));
    if (!waitFor([] {
            auto *dashboard = controller<DashboardController>("dashboardPage", "dashboardController");
            // Waits until the courses have loaded and the count is exactly 7; any other count
            // keeps waiting until it times out with 49.
            return dashboard && !dashboard->coursesLoading() && dashboard->coursesCount() == 7;
        }))
        return 49;
    marevo::test::finishClient();
    return 0;
}

} // namespace

class TestE2ESeminary : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void contributorAndStudent()
    {
        // The contributor phase runs first and the student second, each in its own client; both
        // must return 0.
        QCOMPARE(phase({"contributor"}), 0);
        QCOMPARE(phase({"student"}), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2ESeminary>(argc, argv, runPhase);
}

#include "tst_e2e_seminary.moc"
