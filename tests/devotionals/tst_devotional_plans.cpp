// Reading plans: the progress rules as tables, then the catalogue and the plan screen's backends
// against a scripted service (day states from the user's plans, start and complete-day requests,
// a second press while one runs, failures that change nothing, a missing plan).
#include "ClientSession.h"
#include "DevotionalPlanController.h"
#include "DevotionalPlansController.h"
#include "PlanRecords.h"
#include "PlanRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace marevo::devotionals;
using marevo::test::ClientSession;

namespace {

// Plan detail is fetched by slug, but the start and complete requests use the plan id "p7" that
// planJson returns.
const QString kPlan = QStringLiteral("/api/devotionals/plans/semana-de-fe");
const QString kMyPlans = QStringLiteral("/api/devotionals/my/plans");
const QString kStart = QStringLiteral("/api/devotionals/plans/p7/start");

// durationDays and the number of day entries are separate arguments, so a mismatch or a plan with
// no days can be built. Day 2 gets an empty title, which planStates expects to show as "Día 2".
QByteArray planJson(int durationDays, int dayCount)
{
    QJsonArray days;
    for (int n = 1; n <= dayCount; ++n) {
        // Day 2 has no title; day 3 has nothing to read.
        days.append(QJsonObject {{"dayNumber", n},
            {"title", n == 2 ? QString() : QStringLiteral("Tema %1").arg(n)},
            {"devotionalSlug",
                n == 3 ? QJsonValue(QJsonValue::Null) : QJsonValue(QStringLiteral("lectura-%1").arg(n))}});
    }
    const QJsonObject plan {{"id", "p7"}, {"slug", "semana-de-fe"}, {"title", "Semana de fe"},
        {"description", "Siete días"}, {"category", "Fe"}, {"durationDays", durationDays},
        {"imageUrl", QJsonValue::Null}, {"days", days}};
    return QJsonDocument(QJsonObject {{"data", plan}}).toJson(QJsonDocument::Compact);
}

// The nested slug is "plan-" plus the id, which the catalogue test expects in the link
// "/devotionals/plans/plan-p1". An empty completedAt becomes JSON null.
QJsonObject userPlan(const QString &planId, int current, const QString &completedAt = {},
    const QString &title = QStringLiteral("Semana de fe"), int days = 7)
{
    return {{"id", "up-" + planId}, {"planId", planId}, {"currentDay", current},
        {"completedAt", completedAt.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(completedAt)},
        {"plan", QJsonObject {{"slug", "plan-" + planId}, {"title", title}, {"durationDays", days}}}};
}

// Wraps a list in the {"data": ...} envelope that every answer here uses.
QByteArray dataOf(const QJsonArray &items)
{
    return QJsonDocument(QJsonObject {{"data", items}}).toJson(QJsonDocument::Compact);
}

// The days as one letter each: d done, n next (N with "Completar"), - neutral; "+" after a day
// with a "Leer" link.
QString dayMarks(RecordListModel *days)
{
    QString marks;
    for (int i = 0; i < days->count(); ++i) {
        const auto day = days->at<PlanDayRow>(i);
        // For day 3 of 7 the result is "d+d+dN---": days 1 and 2 are done with links, day 3 is
        // done without one (null slug), day 4 is next, and the rest are neutral.
        marks += day.state == u"done" ? u'd' : day.state == u"next" ? (day.canComplete ? u'N' : u'n') : u'-';
        if (!day.readLink.isEmpty())
            marks += u'+';
    }
    return marks;
}

} // namespace

class TestDevotionalPlans : public QObject
{
    Q_OBJECT

private slots:
    void percentages_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("clamped");
        // 3/7 is 42.86%, shown as 43.
        QTest::newRow("3 of 7") << 3 << 7 << 43 << 43;
        QTest::newRow("just started") << 0 << 7 << 0 << 0;
        // 1/8 is exactly 12.5%, which becomes 13.
        QTest::newRow("half rounds up") << 1 << 8 << 13 << 13;
        QTest::newRow("done") << 21 << 21 << 100 << 100;
        // More days done than the plan has (the plan was shortened): the figure says so, the bar stops.
        QTest::newRow("past the end") << 9 << 7 << 129 << 100;
        // No division by zero for a plan of no days.
        QTest::newRow("no days") << 0 << 0 << 0 << 0;
        // Progress on a plan of no days still reads 0 in both forms.
        QTest::newRow("no days, progress") << 2 << 0 << 0 << 0;
    }
    void percentages()
    {
        QFETCH(int, current);
        QFETCH(int, days);
        QFETCH(int, shown);
        QFETCH(int, clamped);
        QCOMPARE(percent(current, days), shown);
        QCOMPARE(clampedPercent(current, days), clamped);
    }

    // The plan screen's days, progress and buttons for each state of the user's plans.
    void planStates_data()
    {
        QTest::addColumn<QJsonArray>("mine");
        QTest::addColumn<int>("durationDays");
        QTest::addColumn<int>("dayCount");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<bool>("canStart");
        QTest::addColumn<bool>("showProgress");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("percentText");
        // An entry for another plan id must not count as progress on p7.
        const QJsonObject other = userPlan("p9", 5);
        // Without a p7 entry the plan can be started, every day is neutral, and no progress shows.
        QTest::newRow("not started") << QJsonArray {other} << 7 << 7 << "-------" << true << false << false
                                     << "Día 0 de 7"
                                     << "0%";
        // currentDay 0 makes day 1 the next day, and it can be completed.
        QTest::newRow("just started") << QJsonArray {other, userPlan("p7", 0)} << 7 << 7 << "N------" << false
                                      << true << false << "Día 0 de 7"
                                      << "0%";
        QTest::newRow("day 3 of 7") << QJsonArray {userPlan("p7", 3)} << 7 << 7 << "d+d+dN---" << false
                                    << true << false << "Día 3 de 7"
                                    << "43%";
        // completedAt set: every day is done, no day is next, progress is hidden and completed is
        // true.
        QTest::newRow("completed") << QJsonArray {userPlan("p7", 7, "2025-03-05T12:00:00.000Z")} << 7 << 7
                                   << "d+d+dd+d+d+d+" << false << false << true << "Día 7 de 7"
                                   << "100%";
        // Started with no days: the progress line still shows, as "Día 0 de 0".
        QTest::newRow("no days") << QJsonArray {userPlan("p7", 0)} << 0 << 0 << "" << false << true << false
                                 << "Día 0 de 0"
                                 << "0%";
    }
    void planStates()
    {
        QFETCH(QJsonArray, mine);
        QFETCH(int, durationDays);
        QFETCH(int, dayCount);
        QFETCH(QString, marks);
        QFETCH(bool, canStart);
        QFETCH(bool, showProgress);
        QFETCH(bool, completed);
        QFETCH(QString, line);
        QFETCH(QString, percentText);
        ClientSession session;
        session.signIn();
        // Each on() call gives the listed answers for that method and path in turn.
        session.service->on("GET", kPlan, {FakeService::json(200, planJson(durationDays, dayCount))});
        session.service->on("GET", kMyPlans, {FakeService::json(200, dataOf(mine))});
        DevotionalPlanController plan;
        plan.setSlug("semana-de-fe");
        // Both reads are asynchronous; loading clears only after the controller has what it needs.
        QTRY_VERIFY_WITH_TIMEOUT(!plan.loading(), 20000);
        QVERIFY(!plan.failed() && !plan.notFound());
        QCOMPARE(dayMarks(plan.days()), marks);
        QCOMPARE(plan.hasDays(), dayCount > 0);
        QCOMPARE(plan.canStart(), canStart);
        QCOMPARE(plan.showProgress(), showProgress);
        QCOMPARE(plan.completed(), completed);
        QCOMPARE(plan.progressLine(), line);
        QCOMPARE(plan.percentText(), percentText);
        if (dayCount > 0)
            QCOMPARE(plan.days()->at<PlanDayRow>(1).title, "Día 2");
    }

    void startAndComplete()
    {
        ClientSession session;
        session.signIn();
        FakeService &service = *session.service;
        // planJson(7, 7) with the null slug on day 3 fixes the "d+" pattern expected below.
        service.on("GET", kPlan, {FakeService::json(200, planJson(7, 7))});
        // Not started; then started; then day 1 done. Each read answers a little late, so the
        // buttons are seen busy until the new progress arrives.
        service.on("GET", kMyPlans,
            {FakeService::json(200, dataOf({})), FakeService::json(200, dataOf({userPlan("p7", 0)}), 150),
                FakeService::json(200, dataOf({userPlan("p7", 1)}), 150)});
        // An empty-data answer is enough; the controller learns the new state only from the
        // re-read of the user's plans.
        service.on("POST", kStart, {FakeService::json(200, R"({"data":{}})")});
        const QString complete1 = QStringLiteral("/api/devotionals/plans/p7/days/1/complete");
        service.on("POST", complete1, {FakeService::json(200, R"({"data":{}})")});
        DevotionalPlanController plan;
        plan.setSlug("semana-de-fe");
        QTRY_VERIFY_WITH_TIMEOUT(plan.canStart(), 20000);

        plan.start();
        plan.start(); // a second press while the first runs sends nothing
        // starting is true as soon as start() returns, before any answer arrives.
        QVERIFY(plan.starting());
        // started waits for the second, delayed answer, which holds p7 at day 0.
        QTRY_VERIFY_WITH_TIMEOUT(plan.started(), 20000);
        QVERIFY(!plan.starting());
        QCOMPARE(service.requestsTo(kStart).size(), 1);
        // Start is sent with an empty body.
        QCOMPARE(service.requestsTo(kStart).first().body, QByteArray());
        QCOMPARE(dayMarks(plan.days()), "N------");

        // Only the next day can be completed, once.
        plan.completeDay(2);
        // Day 2 is not the next day, so the call above sends nothing; this call sends the request
        // for day 1, and the repeat below is ignored while it runs.
        plan.completeDay(1);
        plan.completeDay(1);
        QCOMPARE(plan.completingDay(), 1);
        // The third read answers currentDay 1, making day 1 done and day 2 next.
        QTRY_COMPARE_WITH_TIMEOUT(dayMarks(plan.days()), "d+N-----", 20000);
        QCOMPARE(plan.completingDay(), 0);
        QCOMPARE(service.requestsTo(complete1).size(), 1);
        QCOMPARE(service.requestsTo("/api/devotionals/plans/p7/days/2/complete").size(), 0);
        // Three reads: the first load, the one after start and the one after completing day 1.
        QCOMPARE(service.requestsTo(kMyPlans).size(), 3);
    }

    void refusedChangesKeepState()
    {
        ClientSession session;
        session.signIn();
        FakeService &service = *session.service;
        service.on("GET", kPlan, {FakeService::json(200, planJson(7, 7))});
        service.on("GET", kMyPlans, {FakeService::json(200, dataOf({userPlan("p7", 3)}))});
        const QString complete4 = QStringLiteral("/api/devotionals/plans/p7/days/4/complete");
        // The first attempt is refused with 409 and the second succeeds, so a retry can be told
        // apart.
        service.on("POST", complete4,
            {FakeService::json(409, R"({"error":"Ese día no es el siguiente del plan"})"),
                FakeService::json(200, R"({"data":{}})")});
        DevotionalPlanController plan;
        plan.setSlug("semana-de-fe");
        QTRY_VERIFY_WITH_TIMEOUT(plan.started(), 20000);
        plan.completeDay(4);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(complete4).size(), 1, 20000);
        // After a refusal the busy day returns to 0 without a new read of the plans.
        QTRY_COMPARE_WITH_TIMEOUT(plan.completingDay(), 0, 20000);
        // Nothing re-read, nothing changed, and the day can be tried again.
        QCOMPARE(service.requestsTo(kMyPlans).size(), 1);
        QCOMPARE(dayMarks(plan.days()), "d+d+dN---");
        plan.completeDay(4);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestsTo(complete4).size(), 2, 20000);
    }

    void missingOrFailedPlan()
    {
        ClientSession session;
        session.signIn();
        FakeService &service = *session.service;
        service.on("GET", kMyPlans, {FakeService::json(200, dataOf({}))});
        // A null data field is read as a missing plan, not as a failure.
        service.on("GET", "/api/devotionals/plans/nada", {FakeService::json(200, R"({"data":null})")});
        // A 500 is a failure, and the cached read retries it once.
        service.on("GET", "/api/devotionals/plans/roto", {FakeService::json(500, R"({"error":"x"})")});
        // A slug is one path segment, whatever it holds.
        service.on("GET", "/api/devotionals/plans/a%2Fb%3Fc", {FakeService::json(200, R"({"data":null})")});

        DevotionalPlanController missing;
        missing.setSlug("nada");
        QTRY_VERIFY_WITH_TIMEOUT(missing.notFound(), 20000);
        QVERIFY(!missing.failed() && !missing.canStart() && !missing.showProgress());

        DevotionalPlanController broken;
        broken.setSlug("roto");
        QTRY_VERIFY_WITH_TIMEOUT(broken.failed(), 20000);
        QVERIFY(!broken.notFound() && !broken.canStart());
        // One retry, as every cached read.
        QCOMPARE(service.requestsTo("/api/devotionals/plans/roto").size(), 2);

        DevotionalPlanController odd;
        // The slug is percent-encoded into one segment, "a%2Fb%3Fc", which is the only path
        // scripted for it.
        odd.setSlug("a/b?c");
        QTRY_VERIFY_WITH_TIMEOUT(odd.notFound(), 20000);
    }

    void catalogue()
    {
        ClientSession session;
        session.signIn();
        FakeService &service = *session.service;
        // p2 has completedAt set; p3 is 30 days into a 21-day plan but not completed, so it stays
        // active.
        service.on("GET", kMyPlans,
            {FakeService::json(200,
                dataOf({userPlan("p1", 3), userPlan("p2", 7, "2025-03-05T18:00:00.000Z", "Gratitud", 7),
                    userPlan("p3", 30, {}, "Largo", 21)}))});
        // The first load and its single retry both get 500, so the catalogue fails; the third
        // answer serves retryPlans().
        service.on("GET", "/api/devotionals/plans",
            {FakeService::json(500, R"({"error":"x"})"), FakeService::json(500, R"({"error":"x"})"),
                FakeService::json(200,
                    dataOf({QJsonObject {{"id", "p1"}, {"slug", "semana-de-fe"}, {"title", "Semana de fe"},
                        {"durationDays", 7}}}))});
        DevotionalPlansController plans;
        // Loading has already started in the constructor, and the active section shows while it
        // runs.
        QVERIFY(plans.myPlansLoading() && plans.showActive());
        QTRY_VERIFY_WITH_TIMEOUT(!plans.myPlansLoading(), 20000);
        // p1 and p3 are active; p2 goes to the completed list.
        QCOMPARE(plans.activePlans()->count(), 2);
        const auto first = plans.activePlans()->at<ActivePlanRow>(0);
        QCOMPARE(first.progressLine, "Día 3 de 7");
        // 3 of 7 is 42.86%, shown as 43.
        QCOMPARE(first.percent, 43);
        QCOMPARE(first.link, "/devotionals/plans/plan-p1");
        // p3 at 30 of 21 would be 143%; 100 shows that the row uses the clamped figure.
        QCOMPARE(plans.activePlans()->at<ActivePlanRow>(1).percent, 100);
        QVERIFY(plans.showCompleted());
        // Only day and month of completedAt are shown, without the year.
        QCOMPARE(plans.completedPlans()->at<CompletedPlanRow>(0).completedLine, "Completado el 5 de marzo");

        QTRY_VERIFY_WITH_TIMEOUT(plans.plansFailed(), 20000);
        // A failed catalogue is not reported as an empty one.
        QVERIFY(!plans.plansEmpty());
        plans.retryPlans();
        QTRY_COMPARE_WITH_TIMEOUT(plans.plans()->count(), 1, 20000);
        QVERIFY(!plans.plansFailed() && !plans.plansEmpty());
        // A 7-day plan is labelled "7 días".
        QCOMPARE(plans.plans()->at<PlanSummary>(0).durationLabel(), "7 días");
    }

    void emptyCatalogue()
    {
        ClientSession session;
        session.signIn();
        session.service->on("GET", kMyPlans, {FakeService::json(200, dataOf({}))});
        session.service->on("GET", "/api/devotionals/plans", {FakeService::json(200, dataOf({}))});
        DevotionalPlansController plans;
        QTRY_VERIFY_WITH_TIMEOUT(plans.plansEmpty(), 20000);
        // With both lists empty, only the empty state shows; neither section appears and nothing
        // is marked failed.
        QVERIFY(!plans.showActive() && !plans.showCompleted() && !plans.plansFailed());
    }
};

// Q_OBJECT in a .cpp file needs the moc output included below.
QTEST_MAIN(TestDevotionalPlans)
#include "tst_devotional_plans.moc"
