// Devotionals against the real local service: a member starts a seven-day plan on its screen,
// completes three days (43 %), then the rest, and finds it among the completed plans.
#include "AuthContext.h"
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
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/login")))
        return failed;
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    if (!marevo::test::signInAs(QStringLiteral("contributor@marevo.test")))
        return 20;
    int result = 2;
    if (phase == u"plans")
        result = plans();
    AuthContext::instance()->signOutInBackground();
    waitFor([] { return !AuthContext::instance()->isAuthenticated(); });
    marevo::test::finishClient();
    return result;
}

} // namespace

class TestE2EDevotionals : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void planToTheEnd() { QCOMPARE(phase({"plans"}), 0); }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EDevotionals>(argc, argv, runPhase);
}
#include "tst_e2e_devotionals.moc"
