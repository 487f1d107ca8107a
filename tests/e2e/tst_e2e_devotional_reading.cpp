// Devotionals against the real local service: a member filters the home by a category, opens
// today's devotional, saves it and marks it read; a later run of the client finds both marks.
#include "AuthContext.h"
#include "DevotionalController.h"
#include "DevotionalsController.h"
#include "E2ETest.h"

#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

DevotionalsController *openHome()
{
    marevo::test::navigate(QStringLiteral("/devotionals"));
    DevotionalsController *home = nullptr;
    waitFor([&] {
        home = controller<DevotionalsController>("devotionalsPage", "devotionalsController");
        return home && !home->loading() && home->recent()->count() > 0 && home->chips()->count() > 1;
    });
    return home && home->recent()->count() > 0 ? home : nullptr;
}

// Today's devotional, opened from its card on the home.
DevotionalController *openToday()
{
    DevotionalsController *home = openHome();
    if (!home || home->today()->count() != 1)
        return nullptr;
    const QString slug = home->today()->get(0).value(QStringLiteral("slug")).toString();
    if (!click(find(QStringLiteral("todayCard"))))
        return nullptr;
    DevotionalController *devotional = nullptr;
    waitFor([&] {
        devotional = controller<DevotionalController>("devotionalDetailPage", "devotionalController");
        return devotional && devotional->slug() == slug && devotional->hasDevotional();
    });
    return devotional && devotional->hasDevotional() ? devotional : nullptr;
}

// A category narrows the home's list; today's devotional is opened, saved and marked read.
int mark()
{
    DevotionalsController *home = openHome();
    if (!home)
        return 30;
    if (home->today()->count() != 1)
        return 31;
    const QString category = home->chips()->get(1).value(QStringLiteral("category")).toString();
    if (!click(find(QStringLiteral("chip:") + category)))
        return 32;
    // Every devotional the service lists for the category is of that category.
    if (!waitFor([&] {
            if (home->loading() || home->recent()->count() == 0)
                return false;
            for (int row = 0; row < home->recent()->count(); ++row) {
                if (home->recent()->get(row).value(QStringLiteral("category")).toString() != category)
                    return false;
            }
            return true;
        }))
        return 33;
    marevo::test::saveShot(QStringLiteral("devotionals-home-category.png"));

    DevotionalController *devotional = openToday();
    if (!devotional)
        return 35;
    if (devotional->bookmarked() || devotional->read())
        return 36;
    if (!click(find(QStringLiteral("bookmarkButton"))))
        return 37;
    if (!waitFor([&] { return !devotional->bookmarkBusy() && devotional->bookmarked(); }))
        return 38;
    if (!click(find(QStringLiteral("readButton"))))
        return 39;
    if (!waitFor([&] { return !devotional->markingRead() && devotional->read(); }))
        return 40;
    marevo::test::saveShot(QStringLiteral("devotionals-devotional-marked.png"));
    return 0;
}

// A fresh client shows the marks the service kept; saving again takes the mark away.
int check()
{
    DevotionalController *devotional = openToday();
    if (!devotional)
        return 50;
    if (!devotional->bookmarked() || !devotional->read())
        return 51;
    if (find(QStringLiteral("readButton"))->isEnabled())
        return 52;
    if (!click(find(QStringLiteral("bookmarkButton"))))
        return 53;
    if (!waitFor([&] { return !devotional->bookmarkBusy() && !devotional->bookmarked(); }))
        return 54;
    if (!showing(QStringLiteral("bibleReferenceLink")))
        return 55;
    return 0;
}

int runPhase(const QString &phase, const QString &)
{
    return marevo::test::runSignedIn(QStringLiteral("member@marevo.test"), [&] {
        return phase == u"mark" ? mark() : phase == u"check" ? check() : 2;
    });
}

} // namespace

class TestE2EDevotionalReading : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void marksKeptByTheService()
    {
        QCOMPARE(phase({"mark"}), 0);
        QCOMPARE(phase({"check"}), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EDevotionalReading>(argc, argv, runPhase);
}
#include "tst_e2e_devotional_reading.moc"
