// The start screen against the real local service and its demo world: a newcomer without
// organizations, then the demo student with collections, courses in two organizations, today's
// devotional and the verse of the day from the imported Spanish text, whose link opens the reader.
#include "AuthContext.h"
#include "DashboardController.h"
#include "DashboardRules.h"
#include "E2ETest.h"
#include "OrganizationContext.h"
#include "ReadingPane.h"

#include <QQuickItem>

namespace {

using marevo::test::showing;
using marevo::test::waitFor;

// Returns null when no object has the name, or when the named object is not a QQuickItem.
QQuickItem *find(const QString &name)
{
    return qobject_cast<QQuickItem *>(marevo::test::named(name));
}

// Gives an empty string while the counter, its "count" child or its visibility is missing. A
// comparison with "0" therefore keeps waiting instead of passing too early.
QString countOf(const QString &counter)
{
    QQuickItem *found = find(counter);
    QQuickItem *count = found ? found->findChild<QQuickItem *>(QStringLiteral("count")) : nullptr;
    return count && count->isVisible() ? count->property("text").toString() : QString();
}

// The controller is looked up as the page item's child named "dashboardController"; it is null
// while the page is not shown.
DashboardController *dashboard()
{
    QQuickItem *page = find(QStringLiteral("dashboardPage"));
    return page ? page->findChild<DashboardController *>(QStringLiteral("dashboardController")) : nullptr;
}

// Succeeds only after sign-in and after the organization list has finished loading, so later
// checks that depend on organizations see the full list.
bool signIn(const char *email)
{
    return marevo::test::signInAs(QString::fromLatin1(email))
        && waitFor([] { return !OrganizationContext::instance()->isLoading(); });
}

// Each phase starts its own client at "/login" and waits for the session state to load, returning
// 13 if that times out. An unknown phase returns 2.
int runPhase(const QString &phase, const QString &)
{
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/login")))
        return failed;
    QObject *router = marevo::test::mainRouter();
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    const auto go = [router](const QString &path) {
        QMetaObject::invokeMethod(router, "navigate", Q_ARG(QString, path));
    };

    if (phase == u"newcomer") {
        if (!signIn("nuevo@marevo.test"))
            return 20;
        go(QStringLiteral("/dashboard"));
        if (!waitFor([] { return showing(QStringLiteral("joinCard")); }))
            return 21;
        // A newcomer without organizations must see neither the courses card nor the "Seminario"
        // quick link.
        if (showing(QStringLiteral("coursesCard")) || showing(QStringLiteral("quickLink:Seminario")))
            return 22;
        if (!waitFor([] { return countOf(QStringLiteral("collectionsCounter")) == u"0"; }))
            return 23;
        marevo::test::saveShot(QStringLiteral("dashboard-newcomer.png"));
        AuthContext::instance()->signOutInBackground();
        if (!waitFor([] { return !AuthContext::instance()->isAuthenticated(); }))
            return 24;
    } else if (phase == u"student") {
        if (!signIn("member@marevo.test"))
            return 30;
        go(QStringLiteral("/dashboard"));
        if (!waitFor([] {
                QQuickItem *greeting = find(QStringLiteral("greeting"));
                return greeting && greeting->property("text").toString().endsWith(u", Miguel");
            }))
            return 31;
        if (!waitFor([] { return countOf(QStringLiteral("collectionsCounter")) == u"2"; }))
            return 32;
        // Today's verse, in the service's Spanish text.
        const auto &entry = marevo::shell::dashboard::dailyVerseOn(QDate::currentDate());
        if (!waitFor([] { return showing(QStringLiteral("verseText")); }))
            return 33;
        if (dashboard()->verseReference() != entry.reference || dashboard()->verseText().size() < 10)
            return 34;
        if (!waitFor([] { return showing(QStringLiteral("devotionalTitle")); }))
            return 35;

        // The seminary: six of his seven courses, five rows and "Ver todos".
        QVariantMap seminary;
        // Picks the organization whose name starts with "Seminario". If several match, the last
        // one in the list wins.
        for (const QVariant &org : OrganizationContext::instance()->organizations()) {
            if (org.toMap().value(QStringLiteral("name")).toString().startsWith(u"Seminario"))
                seminary = org.toMap();
        }
        if (seminary.isEmpty())
            return 36;
        OrganizationContext::instance()->setCurrentOrg(seminary);
        // The counter, the list's row count and the link must all agree on the same poll, since
        // they update after the organization changes.
        if (!waitFor([] {
                return countOf(QStringLiteral("coursesCounter")) == u"6"
                    && dashboard()->courses()->count() == 5 && showing(QStringLiteral("allCoursesLink"));
            }))
            return 37;
        marevo::test::saveShot(QStringLiteral("dashboard-student.png"));

        // The verse link opens the reader at the verse, ringed.
        QMetaObject::invokeMethod(find(QStringLiteral("verseLink")), "clicked");
        if (!waitFor([&] {
                QQuickItem *view = find(QStringLiteral("readingPane"));
                // The reader's ReadingPane comes from the "readingPane" item's "pane" property.
                // The test waits until its active verse is the day's verse.
                auto *pane = view ? view->property("pane").value<ReadingPane *>() : nullptr;
                return pane && pane->activeVerse() == entry.verse;
            }))
            return 38;
        marevo::test::saveShot(QStringLiteral("dashboard-verse-in-reader.png"));
    } else {
        return 2;
    }
    // Reached only when the phase passes; every failure returns its code before this call.
    marevo::test::finishClient();
    return 0;
}

} // namespace

class TestE2EDashboard : public marevo::test::E2ETestBase
{
    Q_OBJECT

    int phase(const QString &name)
    {
        // Every phase runs with rv1909 as the primary Bible text, web as the second one, and "RV
        // 1909" as the badge.
        return E2ETestBase::phase({name},
            {{"MAREVO_BIBLE_VERSION", "rv1909"}, {"MAREVO_BIBLE_SECOND_VERSION", "web"},
                {"MAREVO_BIBLE_BADGE", "RV 1909"}});
    }

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void newcomerThenStudent()
    {
        QCOMPARE(phase("newcomer"), 0);
        QCOMPARE(phase("student"), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EDashboard>(argc, argv, runPhase);
}

#include "tst_e2e_dashboard.moc"
