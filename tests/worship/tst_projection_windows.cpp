// The output windows and their placement: the picker's screen list and preselection, device
// pixels, reuse of an open display window, the stage window, and the channel's "close".
#include "ApiClient.h"
#include "AppModules.h"
#include "ProjectionContext.h"
#include "ProjectionOutput.h"
#include "ProjectionWindows.h"
#include "QuickWait.h"
#include "ScreenPicker.h"
#include "ScreenPlacement.h"
#include "WindowHost.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace marevo::worship;

// One app engine is started for the whole run. cleanup closes the projection and stage windows
// after each test, so every test begins with only "main" open.
class TestProjectionWindows : public QObject
{
    Q_OBJECT

    QQmlApplicationEngine *m_engine = nullptr;

    // Returns null while the window is not open or the item does not exist yet, so callers can
    // poll with QTRY until it appears.
    static QQuickItem *pageOf(const QString &label, const char *name)
    {
        QQuickWindow *window = WindowHost::instance()->window(label);
        return window ? qobject_cast<QQuickItem *>(
                   marevo::test::findNamed(window->contentItem(), QString::fromLatin1(name)))
                      : nullptr;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Configured with a local address and an empty key.
        ApiClient::instance()->configure(QStringLiteral("http://127.0.0.1:9"), QByteArray());
        m_engine = new QQmlApplicationEngine(this);
        // The app starts on the /login route, and an empty string is the expected result.
        QCOMPARE(marevo::app::start(*m_engine, QStringLiteral("/login")), QString());
    }
    void cleanup()
    {
        // Each close is polled until the window is gone, so the next test cannot see a half-closed
        // window.
        for (const QString &label : {QStringLiteral("projection"), QStringLiteral("stage")}) {
            WindowHost::instance()->close(label);
            QTRY_VERIFY(!WindowHost::instance()->window(label));
        }
    }

    void screenList_data()
    {
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("preselected");
        // An internal panel comes first, then two externals, one of them unnamed. The unnamed
        // screen is labelled by its 1-based position ("Pantalla 3"), and the first non-internal
        // screen, index 1, is preselected.
        const QList<ScreenInfo> three = {{"eDP-1", QRect(0, 0, 1280, 800), 1},
            {"HDMI-1", QRect(1280, 0, 1920, 1080), 1}, {"", QRect(3200, 0, 1024, 768), 1}};
        QTest::newRow("built-in first of three")
            << three << QStringList {"eDP-1", "HDMI-1", "Pantalla 3"} << 1;
        // A lone built-in screen is preselected itself (0); with no screens the preselection is
        // -1.
        QTest::newRow("built-in only")
            << QList<ScreenInfo> {{"", QRect(0, 0, 1280, 800), 1}} << QStringList {"Pantalla 1"} << 0;
        QTest::newRow("none") << QList<ScreenInfo> {} << QStringList {} << -1;
    }
    void screenList()
    {
        QFETCH(QList<ScreenInfo>, screens);
        const QList<ScreenDescriptor> described = describeScreens(screens);
        QStringList labels;
        for (const ScreenDescriptor &d : described) {
            labels << d.label;
            // In these rows, only the first descriptor is marked primary and internal.
            QCOMPARE(d.isPrimary, &d == &described.first());
            QCOMPARE(d.isInternal, &d == &described.first());
        }
        QTEST(labels, "labels");
        QTEST(preselectedScreen(described), "preselected");
    }

    // Sizes are shown in device pixels and converted back when a window is placed.
    void devicePixels()
    {
        // The panel has scale 2, so its logical 1440x900 is shown as 2880x1800. placementFor maps
        // a device-pixel rectangle back to logical coordinates, and gives nullopt when no screen
        // matches the rectangle.
        const QList<ScreenInfo> screens
            = {{"panel", QRect(0, 0, 1440, 900), 2}, {"proyector", QRect(1440, 0, 1920, 1080), 1}};
        const QList<ScreenDescriptor> described = describeScreens(screens);
        QCOMPARE(QSize(described[0].width, described[0].height), QSize(2880, 1800));
        QCOMPARE(QSize(described[1].width, described[1].height), QSize(1920, 1080));
        QCOMPARE(
            placementFor(screens, QRect(0, 0, 2880, 1800)), std::optional<QRect>(QRect(0, 0, 1440, 900)));
        QCOMPARE(placementFor(screens, QRect(1440, 0, 1920, 1080)),
            std::optional<QRect>(QRect(1440, 0, 1920, 1080)));
        QCOMPARE(placementFor(screens, QRect(5000, 0, 800, 600)), std::nullopt); // unplugged since detection
        // Losing a monitor: a projector goes to the remaining non-primary screen, else the primary.
        QCOMPARE(fallbackScreen({screens[0], {"lateral", QRect(3360, 0, 1280, 1024), 1}}, 0), 1);
        QCOMPARE(fallbackScreen({screens[0]}, 0), 0);
        QCOMPARE(fallbackScreen({}, -1), -1);
    }

    void stageKeepsOnlySlideAndBlack()
    {
        ProjectionOutput stage;
        // A stage output ignores theme and logo messages but keeps the slide and the black-screen
        // state. The display below keeps theme and logo.
        stage.setProperty("stage", true);
        stage.receive(QJsonObject {{"type", "theme"}, {"data", QJsonObject {{"name", "Clasico"}}}});
        stage.receive(QJsonObject {{"type", "logo"}, {"data", "https://cdn.example/logo.png"}});
        stage.receive(
            QJsonObject {{"type", "slide"}, {"data", QJsonObject {{"id", "s1"}, {"content", "Santo"}}}});
        stage.receive(QJsonObject {{"type", "blackscreen"}, {"data", true}});
        QVERIFY(!stage.theme().isValid());
        QCOMPARE(stage.logoUrl(), QString());
        QCOMPARE(stage.slide().toMap().value("id").toString(), QStringLiteral("s1"));
        QVERIFY(stage.isBlackScreen());

        ProjectionOutput display;
        display.receive(QJsonObject {{"type", "theme"}, {"data", QJsonObject {{"name", "Clasico"}}}});
        display.receive(QJsonObject {{"type", "logo"}, {"data", "https://cdn.example/logo.png"}});
        QCOMPARE(display.theme().toMap().value("name").toString(), QStringLiteral("Clasico"));
        QCOMPARE(display.logoUrl(), QStringLiteral("https://cdn.example/logo.png"));
    }

    // A second opening moves, sizes, fills and focuses the same window; without a screen it only
    // focuses it.
    void displayWindowIsReused()
    {
        ProjectionWindows *windows = ProjectionWindows::instance();
        // Opening without a screen creates a "projection" window that is frameless, stays on top
        // and is full screen.
        QCOMPARE(windows->openDisplay(std::nullopt), QString());
        QQuickWindow *display = WindowHost::instance()->window("projection");
        QVERIFY(display);
        QCOMPARE(display->title(), QStringLiteral("Marevo - Proyeccion"));
        QVERIFY(display->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(display->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(display->visibility(), QWindow::FullScreen);
        QVERIFY(QTest::qWaitForWindowExposed(display));
        QTRY_VERIFY(pageOf("projection", "projectionDisplayPage"));

        // The window is shrunk to 400x300 at (50, 60), then opened on the first detected screen.
        // It must stay the same window object, return to full screen and move to that screen's
        // top-left, with no extra label added.
        const QVariantMap screen = windows->detectScreens().first().toMap();
        display->showNormal();
        display->setGeometry(50, 60, 400, 300);
        QCOMPARE(windows->openDisplayOn(screen["left"].toInt(), screen["top"].toInt(),
                     screen["width"].toInt(), screen["height"].toInt()),
            QString());
        QCOMPARE(WindowHost::instance()->window("projection"), display);
        QCOMPARE(WindowHost::instance()->labels(), (QStringList {"main", "projection"}));
        QCOMPARE(display->visibility(), QWindow::FullScreen);
        QTRY_COMPARE(display->geometry().topLeft(), QPoint(screen["left"].toInt(), screen["top"].toInt()));

        display->showNormal();
        display->setGeometry(50, 60, 400, 300);
        // Without a screen, opening only focuses the window: its geometry and windowed state stay
        // as they were.
        QCOMPARE(windows->openDisplay(std::nullopt), QString());
        QCOMPARE(display->geometry(), QRect(50, 60, 400, 300));
        QCOMPARE(display->visibility(), QWindow::Windowed);
    }

    void stageWindow()
    {
        // The stage opens framed at 1280x800, is not on top and is not full screen. A second
        // openStage adds no window.
        QCOMPARE(ProjectionWindows::instance()->openStage(), QString());
        QQuickWindow *stage = WindowHost::instance()->window("stage");
        QVERIFY(stage);
        QCOMPARE(stage->title(), QStringLiteral("Marevo - Escenario"));
        QCOMPARE(stage->size(), QSize(1280, 800));
        QVERIFY(!stage->flags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!stage->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(stage->visibility() != QWindow::FullScreen);
        QCOMPARE(ProjectionWindows::instance()->openStage(), QString());
        QCOMPARE(WindowHost::instance()->labels(), (QStringList {"main", "stage"}));
    }

    // What a control screen sends reaches both windows; "close" closes both.
    void channelDrivesBothWindows()
    {
        QCOMPARE(ProjectionWindows::instance()->openDisplay(std::nullopt), QString());
        QCOMPARE(ProjectionWindows::instance()->openStage(), QString());
        // Before any slide, the display shows its waiting page.
        QTRY_VERIFY(pageOf("projection", "waiting") && pageOf("projection", "waiting")->isVisible());

        ProjectionContext control;
        // The control context has no direct link to the windows. Its slide still reaches the
        // display renderer and the stage sheet, which shows the messages pass through the
        // projection channel.
        control.setSlides(QJsonArray {
            QJsonObject {{"id", "s1"}, {"itemId", "c"}, {"type", "custom"}, {"content", "Cristo vive"}}});
        control.goToSlide(0);
        QTRY_VERIFY(
            pageOf("projection", "displayRenderer") && pageOf("projection", "displayRenderer")->isVisible());
        QVERIFY(!pageOf("projection", "waiting")->isVisible());
        QTRY_VERIFY(pageOf("stage", "sheet") && pageOf("stage", "sheet")->isVisible());

        // Close closes both output windows and leaves main open.
        control.closeProjection();
        QTRY_VERIFY(!WindowHost::instance()->window("projection"));
        QTRY_VERIFY(!WindowHost::instance()->window("stage"));
        QVERIFY(WindowHost::instance()->window("main"));
    }

    void pickerPreselectsAndProjects()
    {
        ScreenPicker picker;
        QSignalSpy projected(&picker, &ScreenPicker::projected);
        // The picker lists one entry per screen the application sees, and preselects "screen-0".
        picker.open();
        QCOMPARE(picker.screens().size(), QGuiApplication::screens().size());
        QCOMPARE(picker.selectedId(), QStringLiteral("screen-0")); // one screen: the built-in one
        // project opens the display window at once, but the projected signal arrives only later,
        // within 2 s.
        QVERIFY(picker.project());
        QVERIFY(WindowHost::instance()->window("projection"));
        QCOMPARE(projected.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(projected.size(), 1, 2000);
    }
};

QTEST_MAIN(TestProjectionWindows)
#include "tst_projection_windows.moc"
