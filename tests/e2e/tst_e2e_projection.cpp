// Projection on two monitors (an X server with two RandR monitors and a window manager, see
// tests/support/with-two-screens.sh): the picker prefers the external monitor, the display opens
// full screen on it and shows what a control screen sends, the stage window opens beside it, and
// unplugging the monitor moves the display to the remaining one instead of losing it.
#include "ApiClient.h"
#include "AppModules.h"
#include "AuthContext.h"
#include "ProjectionContext.h"
#include "ProjectionWindows.h"
#include "QuickWait.h"
#include "ScreenPicker.h"
#include "WindowHost.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

namespace {

using marevo::test::kPageWaitMs;

// The named item once it exists (and shows, with `visible`), or nullptr when the wait runs out.
QQuickItem *find(QQuickWindow *window, const char *name, bool visible = false)
{
    return marevo::test::waitForItem(window, QString::fromLatin1(name), visible);
}

bool showing(QQuickWindow *window, const char *name)
{
    QQuickItem *item = qobject_cast<QQuickItem *>(
        marevo::test::findNamed(marevo::test::rootItem(window), QString::fromLatin1(name)));
    return item && item->isVisible();
}

// A picture of the window; saved when MAREVO_E2E_SHOTS names a folder.
QImage shot(QQuickWindow *window, const QString &name)
{
    const QImage image = window->grabWindow();
    const QString folder = qEnvironmentVariable("MAREVO_E2E_SHOTS");
    if (!folder.isEmpty())
        image.save(folder + u'/' + name);
    return image;
}

// More than one colour: something is drawn, not a blank window.
bool drawn(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// Where a window's route stands, for a page that never came.
QString describe(QQuickWindow *window)
{
    QObject *router = window->findChild<QObject *>(QStringLiteral("router"));
    QObject *loader = window->findChild<QObject *>(QStringLiteral("pageLoader"));
    return QStringLiteral("href=%1 page=%2 loader=%3 status=%4 storeReady=%5")
        .arg(router ? router->property("href").toString() : QStringLiteral("?"),
            router ? router->property("page").toString() : QStringLiteral("?"),
            loader ? loader->property("source").toString() : QStringLiteral("?"),
            loader ? loader->property("status").toString() : QStringLiteral("?"),
            AuthContext::instance()->property("storeReady").toString());
}

} // namespace

class TestE2EProjection : public QObject
{
    Q_OBJECT

    QQmlApplicationEngine *m_engine = nullptr;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb" || QGuiApplication::screens().size() != 2)
            QFAIL("run under tests/support/with-two-screens.sh (two monitors expected)");
        QStandardPaths::setTestModeEnabled(true);
        ApiClient::instance()->configure(QStringLiteral("http://127.0.0.1:9"), QByteArray());
        m_engine = new QQmlApplicationEngine(this);
        QCOMPARE(marevo::app::start(*m_engine, QStringLiteral("/login")), QString());
    }

    // The dialog a control screen opens: both monitors, the projector chosen.
    void pickerDialog()
    {
        QQuickWindow *main = WindowHost::instance()->window("main");
        QQmlComponent component(m_engine);
        component.setData(
            "import QtQuick\nimport Marevo.Worship\nScreenPickerDialog { anchors.fill: parent }",
            QUrl(QStringLiteral("qrc:/tst/Picker.qml")));
        auto *dialog = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(dialog, qPrintable(component.errorString()));
        dialog->setParentItem(main->contentItem());
        dialog->setProperty("open", true);
        QVERIFY(find(main, "screen-screen-1", true));
        QVERIFY(find(main, "screen-screen-0"));
        QQuickItem *project = find(main, "projectScreen");
        QVERIFY(project);
        QVERIFY(project->isEnabled());
        QTest::qWait(400);
        shot(main, "screen-picker.png");
        dialog->setProperty("open", false);
        delete dialog;
    }

    // Every opening detects and preselects again: ids are positions, so an earlier choice is
    // not carried over.
    void pickerPreselectsOnEveryOpening()
    {
        ScreenPicker picker;
        picker.open();
        QCOMPARE(picker.selectedId(), QStringLiteral("screen-1"));
        picker.select(QStringLiteral("screen-0"));
        picker.open();
        QCOMPARE(picker.selectedId(), QStringLiteral("screen-1"));
    }

    void displayOnTheProjector()
    {
        ScreenPicker picker;
        picker.open();
        QCOMPARE(picker.screens().size(), 2);
        QCOMPARE(picker.screens().at(1).toMap().value("label").toString(), QStringLiteral("Proyector"));
        QCOMPARE(picker.selectedId(), QStringLiteral("screen-1"));
        QVERIFY(picker.project());

        QQuickWindow *display = WindowHost::instance()->window("projection");
        QVERIFY(display);
        QTRY_COMPARE_WITH_TIMEOUT(display->geometry(), QRect(1280, 0, 1920, 1080), kPageWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(display->visibility(), QWindow::FullScreen, kPageWaitMs);
        QCOMPARE(display->screen()->name(), QStringLiteral("Proyector"));
        QVERIFY2(find(display, "projectionDisplayPage"), qPrintable(describe(display)));
        QVERIFY(find(display, "displayRenderer"));
        if (!showing(display, "displayRenderer")) { // nothing sent yet
            QVERIFY(find(display, "waiting", true));
            shot(display, "display-waiting.png");
        }

        ProjectionContext control;
        control.setSlides(QJsonArray {
            QJsonObject {{"id", "s1"}, {"itemId", "song"}, {"type", "song"}, {"title", "Cuan grande es El"},
                {"content", "Señor mi Dios, al contemplar los cielos\nEl firmamento y las estrellas mil"},
                {"subtitle", "Verso 1"}}});
        control.goToSlide(0);
        QVERIFY(find(display, "displayRenderer", true));
        QTest::qWait(300);
        const QImage picture = shot(display, "display-slide.png");
        QCOMPARE(picture.size(), QSize(1920, 1080));
        QVERIFY(drawn(picture));

        QCOMPARE(ProjectionWindows::instance()->openStage(), QString());
        QQuickWindow *stage = WindowHost::instance()->window("stage");
        QVERIFY(stage);
        QVERIFY(QTest::qWaitForWindowExposed(stage, kPageWaitMs));
        control.resync();
        QVERIFY(find(stage, "sheet", true));
        QTest::qWait(300);
        QVERIFY(drawn(shot(stage, "stage-slide.png")));
    }

    // The projector is unplugged in the middle of a service.
    void unpluggedProjector()
    {
        QQuickWindow *display = WindowHost::instance()->window("projection");
        QVERIFY(display);
        QSignalSpy removed(qApp, &QGuiApplication::screenRemoved);
        QVERIFY(QProcess::execute("xrandr", {"--delmonitor", "Proyector"}) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, kPageWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(display->geometry(), QRect(0, 0, 1280, 800), kPageWaitMs);
        QCOMPARE(WindowHost::instance()->window("projection"), display);
        QCOMPARE(display->screen()->name(), QStringLiteral("Interna"));
        QTRY_COMPARE_WITH_TIMEOUT(display->visibility(), QWindow::FullScreen, kPageWaitMs);
        QVERIFY(find(display, "displayRenderer", true));

        // Plugged back, it is offered again.
        QVERIFY(QProcess::execute("xrandr", {"--setmonitor", "Proyector", "1920/508x1080/286+1280+0", "none"})
            == 0);
        ScreenPicker picker;
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 2, kPageWaitMs);
        picker.open();
        QCOMPARE(picker.selectedId(), QStringLiteral("screen-1"));
    }
};

QTEST_MAIN(TestE2EProjection)
#include "tst_e2e_projection.moc"
