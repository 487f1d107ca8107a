// The projection control screens against the real local service, with the congregation display
// and the musicians' stage open: a song projected and stepped through with the keys, the screen
// blacked and shown, the font size slider followed by the display, a passage from "Biblia", a song
// created in the dialog and projected, and a whole service projected.
#include "AuthContext.h"
#include "E2ETest.h"
#include "ProjectionContext.h"
#include "ProjectionControlController.h"
#include "ProjectionWindows.h"
#include "QuickProjectController.h"
#include "RecordListModel.h"
#include "SongSearch.h"
#include "WindowHost.h"

#include <QQuickItem>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::controller;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

const QString kOrg = QStringLiteral("af10b706-a34a-5d96-ba99-ec36028504ec");
const QString kWorship = QStringLiteral("/organizations/") + kOrg + QStringLiteral("/worship");
const QString kSundayService = QStringLiteral("85d4358e-587f-5c8a-87fb-47330aacc40e");

// What the display window shows: its output object.
QObject *displayOutput()
{
    // Returns nullptr until the projection window exists, and the output item is looked up again
    // on each call, so callers poll it through waitFor instead of keeping a pointer.
    QQuickWindow *display = WindowHost::instance()->window(QStringLiteral("projection"));
    return display
        ? marevo::test::findNamed(marevo::test::rootItem(display), QStringLiteral("projectionOutput"))
        : nullptr;
}

// Reads one field of the slide map the display output holds, "id" by default. With no display or
// no such field it returns an empty string, so a comparison with a real slide id keeps failing
// until that slide arrives.
QString shownSlide(const char *field = "id")
{
    QObject *output = displayOutput();
    return output ? output->property("slide").toMap().value(QString::fromLatin1(field)).toString()
                  : QString();
}

// False when there is no display, so waiting for a shown screen cannot pass before the display
// exists.
bool displayBlack()
{
    QObject *output = displayOutput();
    return output && output->property("isBlackScreen").toBool();
}

// Keys go to the main window, the operator's, not to the display.
void press(Qt::Key key)
{
    QTest::keyClick(marevo::test::mainWindow(), key);
}

// A mouse click in the middle of an item of the main window.
bool mouseClick(QQuickItem *item, bool twice = false)
{
    // A null or hidden item returns false without clicking, so the caller can turn it into its own
    // failure code.
    if (!item || !item->isVisible())
        return false;
    // The item's centre in scene coordinates, e.g. a 200×40 item at scene (10,50) is clicked at
    // (110,70).
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(marevo::test::mainWindow(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(marevo::test::mainWindow(), Qt::LeftButton, {}, at);
    return true;
}

void saveDisplayShot(const QString &file)
{
    // Does nothing unless MAREVO_E2E_SHOTS names a folder and the display window exists; the 300
    // ms wait gives the display time to draw its latest state before the grab.
    const QString folder = qEnvironmentVariable("MAREVO_E2E_SHOTS");
    QQuickWindow *display = WindowHost::instance()->window(QStringLiteral("projection"));
    if (folder.isEmpty() || !display)
        return;
    QTest::qWait(300);
    display->grabWindow().save(folder + u'/' + file);
}

// Returns 0 when every step passes, otherwise the code of the failed step (30 to 54), so the phase
// result points at the failing step.
int quickProject()
{
    marevo::test::navigate(kWorship);
    QuickProjectController *screen = nullptr;
    // Waits for the page controller, more than two search results, a chosen theme and a drawn
    // first song row, so the song click below has something to hit.
    if (!waitFor([&] {
            screen = controller<QuickProjectController>("quickProjectPage", "quickProject");
            return screen && screen->search()->results()->count() > 2 && !screen->selectedThemeId().isEmpty()
                && showing(QStringLiteral("songRow0"));
        }))
        return 30;
    marevo::test::saveShot(QStringLiteral("project-quick-empty.png"));
    // Both calls return an empty string on success; any text counts as failure.
    if (!ProjectionWindows::instance()->openDisplayAnywhere().isEmpty()
        || !ProjectionWindows::instance()->openStage().isEmpty())
        return 31;
    if (!waitFor([] { return displayOutput() != nullptr; }))
        return 32;

    // A click loads the song and its first slide reaches the display; the keys step through it.
    if (!mouseClick(find(QStringLiteral("songRow0"))))
        return 33;
    // At least two slides are needed so the right arrow has a second slide to reach.
    if (!waitFor([&] { return !screen->loadedSongId().isEmpty() && screen->context()->totalSlides() >= 2; }))
        return 34;
    // Slide ids come from the control's list and are compared with the id the display reports.
    const QString first = screen->context()->slideList().at(0)[u"id"].toString();
    const QString second = screen->context()->slideList().at(1)[u"id"].toString();
    if (!waitFor([&] { return shownSlide() == first; }))
        return 35;
    press(Qt::Key_Right);
    if (!waitFor([&] { return shownSlide() == second; }))
        return 36;
    // Escape toggles: the first press blacks the display, the second shows it again.
    press(Qt::Key_Escape);
    if (!waitFor([] { return displayBlack(); }))
        return 37;
    press(Qt::Key_Escape);
    if (!waitFor([] { return !displayBlack(); }))
        return 38;
    // Back on the first slide, which the font size step checks again after its arrow presses.
    press(Qt::Key_Left);
    if (!waitFor([&] { return shownSlide() == first; }))
        return 39;

    // The style panel's font size: the display follows each step, and the slider keeps its keys.
    click(find(QStringLiteral("togglePanel")));
    QQuickItem *size = nullptr;
    if (!waitFor([&] {
            size = find(QStringLiteral("fontSize"));
            return size && size->isVisible();
        }))
        return 40;
    // The display window took the keyboard when it opened; the operator comes back to this one.
    marevo::test::mainWindow()->requestActivate();
    if (!waitFor([] { return marevo::test::mainWindow()->isActive(); }))
        return 52;
    // With the slider focused, the arrow keys below change its value instead of moving the slides.
    size->forceActiveFocus();
    if (!waitFor([&] { return size->hasActiveFocus(); }))
        return 53;
    // The display's theme font size, or 0 when there is no display.
    const auto fontSize = [] {
        QObject *output = displayOutput();
        return output ? output->property("theme").toMap().value(QStringLiteral("fontSize")).toInt() : 0;
    };
    // Two Right presses must raise the slider by exactly 2, e.g. 48 to 50. The slider is checked
    // at once, while the display is waited for because it follows later.
    const int shownBefore = size->property("value").toInt();
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    if (size->property("value").toInt() != shownBefore + 2)
        return 41;
    if (!waitFor([&] { return fontSize() == shownBefore + 2; }))
        return 54;
    if (shownSlide() != first)
        return 42; // the arrows moved the slider, not the slides
    marevo::test::saveShot(QStringLiteral("project-quick-song.png"));
    saveDisplayShot(QStringLiteral("project-display-song.png"));

    // "Biblia": Juan 3:16-18.
    click(find(QStringLiteral("bibleTab")));
    // The chapter cell is only looked for after the book has been activated. Cells are activated
    // through their "activated" signal, not clicked.
    for (const char *cell : {"book-juan", "chapter-3"}) {
        QQuickItem *item = nullptr;
        if (!waitFor([&] {
                item = find(QString::fromLatin1(cell));
                return item && item->isVisible();
            }))
            return 43;
        QMetaObject::invokeMethod(item, "activated");
    }
    // Verse 18 showing means the chapter's verses are loaded, so both verse lookups below find
    // their items.
    if (!waitFor([] { return showing(QStringLiteral("verse-18")); }))
        return 44;
    // Activating 16 and then 18 selects the range that the header must read as "Juan 3:16-18".
    QMetaObject::invokeMethod(find(QStringLiteral("verse-16")), "activated");
    QMetaObject::invokeMethod(find(QStringLiteral("verse-18")), "activated");
    if (!waitFor([&] { return screen->headerLabel() == u"Juan 3:16-18"; })) {
        marevo::test::saveShot(QStringLiteral("project-failed-bible.png"));
        return 45;
    }
    if (!waitFor([] { return shownSlide("title").startsWith(u"Juan 3:16"); }))
        return 46;
    marevo::test::saveShot(QStringLiteral("project-quick-bible.png"));
    saveDisplayShot(QStringLiteral("project-display-bible.png"));

    // A new song from the dialog is loaded and projected.
    click(find(QStringLiteral("songsTab")));
    if (!click(find(QStringLiteral("createSong"))))
        return 47;
    // Title and lyrics are set on the form's properties directly, not typed.
    QObject *form = nullptr;
    if (!waitFor([&] {
            form = marevo::test::named(QStringLiteral("songDialogForm"));
            return form && showing(QStringLiteral("dialogSave"));
        }))
        return 48;
    form->setProperty("title", QStringLiteral("Canto de la vigilia"));
    // The blank line splits the lyrics into two slides, so the first slide's content is the first
    // two lines, checked below.
    form->setProperty(
        "lyrics", QStringLiteral("Velad y orad\nla noche pasa\n\nYa viene el alba\ncantad al Rey"));
    marevo::test::saveShot(QStringLiteral("project-song-dialog.png"));
    click(find(QStringLiteral("dialogSave")));
    if (!waitFor([&] { return screen->headerLabel() == u"Canto de la vigilia"; }))
        return 49;
    if (!waitFor([] { return shownSlide("content") == u"Velad y orad\nla noche pasa"; }))
        return 50;
    // The dialog must have closed after saving.
    if (showing(QStringLiteral("dialogSave")))
        return 51;
    return 0;
}

int serviceProjection()
{
    marevo::test::navigate(
        kWorship + QStringLiteral("/services/") + kSundayService + QStringLiteral("/project"));
    ProjectionControlController *screen = nullptr;
    // Down is expected to land on index 5 and Up to return to 0, so at least six slides must be
    // loaded first.
    if (!waitFor([&] {
            screen = controller<ProjectionControlController>("projectionControlPage", "projectionControl");
            return screen && !screen->loading() && screen->context()->totalSlides() > 5;
        }))
        return 60;
    if (!screen->loadError().isEmpty() || screen->title() != u"Servicio dominical")
        return 61;
    const QJsonArray slides = screen->context()->slideList();
    if (!waitFor([&] { return shownSlide() == slides.at(0)[u"id"].toString(); }))
        return 62;
    press(Qt::Key_Down);
    if (!waitFor([&] { return shownSlide() == slides.at(5)[u"id"].toString(); }))
        return 63;
    press(Qt::Key_Up);
    if (!waitFor([&] { return shownSlide() == slides.at(0)[u"id"].toString(); }))
        return 64;
    marevo::test::saveShot(QStringLiteral("project-service.png"));
    saveDisplayShot(QStringLiteral("project-display-service.png"));
    return 0;
}

int runPhase(const QString &, const QString &)
{
    // Both screens run in one session signed in as the manager; serviceProjection runs only if
    // quickProject returned 0, otherwise quickProject's code is returned. The two arguments are
    // ignored.
    return marevo::test::runSignedIn(QStringLiteral("manager@marevo.test"), [] {
        const int result = quickProject();
        return result == 0 ? serviceProjection() : result;
    });
}

} // namespace

class TestE2EProject : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    // The single "manager" phase must end with 0.
    void projectFromBothScreens() { QCOMPARE(phase({"manager"}), 0); }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EProject>(argc, argv, runPhase);
}
#include "tst_e2e_project.moc"
