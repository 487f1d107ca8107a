// Devotionals against the real local service: a member opens today's devotional from the start
// screen, saves it and marks it read, and finds both marks after a restart; the home screen's covers
// all load; a member starts a seven-day plan on its screen, completes three days (43 %), then the
// rest, and finds it among the completed plans.
#include "AuthContext.h"
#include "DevotionalController.h"
#include "DevotionalPlanController.h"
#include "DevotionalPlansController.h"
#include "E2ETest.h"
#include "PlanRows.h"

#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

const QString kPlanSlug = QStringLiteral("una-semana-de-oracion");
const QString kToday = QStringLiteral("una-nueva-creacion");

// Every picture under an item (its visual tree: list delegates are not its QObject children) with
// a source: how many there are, and whether all have loaded (none failed or still loading).
void countCovers(QQuickItem *item, int &count, bool &ready)
{
    if (item->inherits("QQuickImage") && !item->property("source").toUrl().isEmpty()) {
        ++count;
        ready = ready && item->property("status").toInt() == 1; // Image.Ready
    }
    for (QQuickItem *child : item->childItems())
        countCovers(child, count, ready);
}

QPair<int, bool> coversOf(QQuickItem *page)
{
    int count = 0;
    bool ready = true;
    countCovers(page, count, ready);
    return {count, ready};
}

DevotionalController *openedDevotional()
{
    DevotionalController *devotional = nullptr;
    waitFor([&] {
        devotional = controller<DevotionalController>("devotionalDetailPage", "devotionalController");
        return devotional && !devotional->loading() && devotional->hasDevotional();
    });
    return devotional;
}

int marks()
{
    marevo::test::navigate(QStringLiteral("/dashboard"));
    // The card shows while today's devotional loads; its link is known once the title is.
    if (!waitFor([] {
            QObject *title = marevo::test::named(QStringLiteral("devotionalTitle"));
            return showing(QStringLiteral("devotionalLink")) && title
                && !title->property("text").toString().isEmpty();
        }))
        return 30;
    click(find(QStringLiteral("devotionalLink")));
    DevotionalController *devotional = openedDevotional();
    if (!devotional || devotional->slug() != kToday)
        return 31;
    if (devotional->bookmarked() || devotional->read())
        return 32;
    click(find(QStringLiteral("bookmarkButton")));
    if (!waitFor([&] { return devotional->bookmarked() && !devotional->bookmarkBusy(); }))
        return 33;
    click(find(QStringLiteral("readButton")));
    if (!waitFor([&] { return devotional->read() && !devotional->markingRead(); }))
        return 34;
    marevo::test::saveShot(QStringLiteral("devotionals-detail.png"));

    // The home screen: today's card, the list and the plan strip, every cover loaded.
    marevo::test::navigate(QStringLiteral("/devotionals"));
    QQuickItem *home = nullptr;
    if (!waitFor([&] {
            home = find(QStringLiteral("devotionalsPage"));
            return home && showing(QStringLiteral("todayCard")) && showing(QStringLiteral("planStrip"));
        }))
        return 35;
    if (!waitFor([&] {
            const auto [count, ready] = coversOf(home);
            return count >= 10 && ready;
        }))
        return 36;
    marevo::test::saveShot(QStringLiteral("devotionals-home.png"));
    return 0;
}

// After a restart the marks come back from the service.
int marksKept()
{
    marevo::test::navigate(QStringLiteral("/devotionals/") + kToday);
    DevotionalController *devotional = openedDevotional();
    if (!devotional)
        return 40;
    if (!waitFor([&] { return devotional->bookmarked() && devotional->read(); }))
        return 41;
    auto *readButton = find(QStringLiteral("readButton"));
    if (!readButton || readButton->isEnabled())
        return 42;
    return 0;
}

// Presses the "Completar" of the plan's next day and waits until the service's answer shows.
bool completeNext(DevotionalPlanController *plan, int day)
{
    QQuickItem *row = find(QStringLiteral("day:%1").arg(day));
    if (!row)
        return false;
    auto *button = row->findChild<QQuickItem *>(QStringLiteral("completeDay"));
    if (!click(button))
        return false;
    return waitFor([&] { return plan->completingDay() == 0 && (plan->current() == day); });
}

int plans()
{
    marevo::test::navigate(QStringLiteral("/devotionals/plans/") + kPlanSlug);
    DevotionalPlanController *plan = nullptr;
    if (!waitFor([&] {
            plan = controller<DevotionalPlanController>("devotionalPlanDetailPage", "planController");
            return plan && !plan->loading() && showing(QStringLiteral("startPlan"));
        }))
        return 30;
    click(find(QStringLiteral("startPlan")));
    if (!waitFor([&] { return plan->started() && showing(QStringLiteral("planProgress")); }))
        return 31;
    if (plan->progressLine() != u"Día 0 de 7" || plan->percentText() != u"0%")
        return 32;
    for (int day = 1; day <= 3; ++day) {
        if (!completeNext(plan, day))
            return 32 + day;
    }
    if (plan->progressLine() != u"Día 3 de 7" || plan->percentText() != u"43%")
        return 36;
    marevo::test::saveShot(QStringLiteral("devotionals-plan-progress.png"));

    // The catalogue shows the same progress.
    marevo::test::navigate(QStringLiteral("/devotionals/plans"));
    DevotionalPlansController *catalogue = nullptr;
    if (!waitFor([&] {
            catalogue = controller<DevotionalPlansController>("devotionalPlansPage", "plansController");
            return catalogue && !catalogue->myPlansLoading() && catalogue->activePlans()->count() == 1;
        }))
        return 37;
    if (catalogue->activePlans()->at<ActivePlanRow>(0).percent != 43)
        return 38;

    marevo::test::navigate(QStringLiteral("/devotionals/plans/") + kPlanSlug);
    if (!waitFor([&] {
            plan = controller<DevotionalPlanController>("devotionalPlanDetailPage", "planController");
            return plan && !plan->loading() && plan->current() == 3;
        }))
        return 39;
    for (int day = 4; day <= 7; ++day) {
        if (!completeNext(plan, day))
            return 36 + day;
    }
    if (!waitFor([&] { return plan->completed() && showing(QStringLiteral("completedBadge")); }))
        return 44;
    if (showing(QStringLiteral("planProgress")) || showing(QStringLiteral("completeDay")))
        return 45;
    marevo::test::saveShot(QStringLiteral("devotionals-plan-completed.png"));

    marevo::test::navigate(QStringLiteral("/devotionals/plans"));
    if (!waitFor([&] {
            catalogue = controller<DevotionalPlansController>("devotionalPlansPage", "plansController");
            return catalogue && !catalogue->myPlansLoading() && catalogue->completedPlans()->count() == 1;
        }))
        return 46;
    if (catalogue->activePlans()->count() != 0
        || catalogue->completedPlans()->at<CompletedPlanRow>(0).title != u"Una semana de oración")
        return 47;
    marevo::test::saveShot(QStringLiteral("devotionals-plans.png"));
    return 0;
}

int runPhase(const QString &phase, const QString &)
{
    // The marks' second run restarts with the session the first one kept.
    if (phase == u"marks")
        return marevo::test::runSignedIn(QStringLiteral("contributor@marevo.test"), marks, true);
    if (phase == u"marksKept")
        return marevo::test::runSignedIn(QString(), marksKept);
    return marevo::test::runSignedIn(
        QStringLiteral("contributor@marevo.test"), [&] { return phase == u"plans" ? plans() : 2; });
}

} // namespace

class TestE2EDevotionals : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void marksAcrossARestart()
    {
        QCOMPARE(phase({"marks"}), 0);
        QCOMPARE(phase({"marksKept"}), 0);
    }

    void planToTheEnd() { QCOMPARE(phase({"plans"}), 0); }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EDevotionals>(argc, argv, runPhase);
}
#include "tst_e2e_devotionals.moc"
