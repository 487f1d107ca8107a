/*
 * Draws the Marevo.Worship QML renderers (DisplayRenderer, StageRenderer, BackgroundVideo) in one
 * software-rendered window and checks their pixels, item properties and child objects. Background
 * rows shrink the 1920 x 1080 grab by box averaging and compare it with reference PNGs. The other
 * slots sample pixels at fixed points or read named children and the stage's line model. One
 * engine, one window and one root item are shared across slots: show() deletes the previous root
 * before creating the next, so each check sees only its own renderer. initTestCase must run first,
 * because it picks the software graphics API before the window exists.
 */
#include "CreativePresets.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Imports the statically linked QML plugins so the engine can resolve these modules, including
// Marevo.Worship, from the qrc import path.
Q_IMPORT_QML_PLUGIN(Marevo_HostPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ClientPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_WorshipPlugin)

using namespace marevo::worship;

namespace {

// 1920 / 6 = 320 and 1080 / 6 = 180, so every reference image is 320 x 180.
constexpr int referenceFactor = 6; // references are 1920 x 1080 shrunk by box averaging

// Averages each factor x factor block into one output pixel, rounding to nearest. Width and height
// are truncated, so edge pixels that do not fill a whole block are dropped. With factor 6, n = 36:
// a red sum of 4015 gives (4015 + 18) / 36 = 112, where plain division would give 111.
QImage shrink(const QImage &source, int factor)
{
    // RGB32 lets each scanline be read as an array of QRgb, and alpha plays no part in the
    // average.
    const QImage s = source.convertToFormat(QImage::Format_RGB32);
    QImage out(s.width() / factor, s.height() / factor, QImage::Format_RGB32);
    const int n = factor * factor;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < factor; ++j) {
                // Points at the block's first pixel in source row y * factor + j.
                const QRgb *line
                    = reinterpret_cast<const QRgb *>(s.constScanLine(y * factor + j)) + x * factor;
                for (int k = 0; k < factor; ++k) {
                    r += qRed(line[k]);
                    g += qGreen(line[k]);
                    b += qBlue(line[k]);
                }
            }
            out.setPixel(x, y, qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
        }
    }
    return out;
}

// Per-pixel difference summary: the mean and the largest, taken over the worst channel of each
// pixel.
struct Difference
{
    double mean = 0;
    int max = 0;
};

// Walks a's dimensions, so b must be at least as large; backgrounds() checks both sizes before
// calling. Each pixel scores its largest channel gap, e.g. (10,20,30) against (12,15,30) scores 5.
Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int diff = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
            sum += diff;
            d.max = std::max(d.max, diff);
        }
    }
    d.mean = sum / (a.width() * a.height());
    return d;
}

// Linear search of the preset list by id; an unknown id yields an empty string.
QString presetText(const QString &id)
{
    for (const CreativePreset &p : creativePresets()) {
        if (p.id == id)
            return p.text;
    }
    return {};
}

// True when every colour channel is within tolerance, inclusive; alpha is ignored.
bool isNear(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance
        && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace

class TestRenderers : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    // One window shared by every slot; each renderer is parented into its content item.
    QQuickWindow *m_window = nullptr;
    // The renderer currently shown, owned here: deleted by the next show() and by
    // cleanupTestCase().
    QQuickItem *m_root = nullptr;

    // Puts one renderer alone in a window of `size`.
    QQuickItem *show(const QByteArray &qml, QSize size)
    {
        // Removing the previous renderer first keeps one renderer alone in the window.
        delete m_root;
        m_root = nullptr;
        QQmlComponent component(m_engine);
        // setData needs a base URL for resolving relative paths; only its location is used, and
        // nothing is read from it.
        component.setData(qml, QUrl::fromLocalFile(QDir::temp().filePath("WorshipTest.qml")));
        // Null when creation fails or the root is not a QQuickItem; the errors are logged and
        // callers QVERIFY the null.
        m_root = qobject_cast<QQuickItem *>(component.create());
        if (!m_root) {
            qWarning() << component.errors();
            return nullptr;
        }
        // The window and the root take the same size, so the renderer fills the grab.
        m_window->resize(size);
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(size);
        return m_root;
    }

    // A full HD DisplayRenderer. An empty theme or slide is passed as an invalid QVariant rather
    // than an empty map, which is how the "no slide" row gives no slide at all.
    QQuickItem *showDisplay(const QJsonObject &theme, const QJsonObject &slide, bool black = false,
        const QString &logo = QString())
    {
        QQuickItem *item
            = show("import QtQuick\nimport Marevo.Worship\nDisplayRenderer {}", QSize(1920, 1080));
        if (!item)
            return nullptr;
        item->setProperty("theme", theme.isEmpty() ? QVariant() : QVariant(theme.toVariantMap()));
        item->setProperty("slide", slide.isEmpty() ? QVariant() : QVariant(slide.toVariantMap()));
        item->setProperty("blackScreen", black);
        item->setProperty("logoUrl", logo);
        return item;
    }

    // QFINDTESTDATA resolves against the source path that main() sets with
    // QTEST_SET_MAIN_SOURCE_PATH.
    QString photoUrl() const { return QUrl::fromLocalFile(QFINDTESTDATA("references/photo.png")).toString(); }

private slots:
    void initTestCase()
    {
        // Has to be set before any QQuickWindow is created; the software backend keeps grabs
        // independent of a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_engine = new QQmlEngine(this);
        // qrc:/qt/qml is the resource prefix where qt_add_qml_module places its modules by
        // default.
        m_engine->addImportPath("qrc:/qt/qml");
        m_window = new QQuickWindow;
        m_window->resize(1920, 1080);
        m_window->show();
        // Grabs need an exposed window; this fails the whole case if it never appears.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    // The engine is a QObject child of the test object and is freed with it.
    void cleanupTestCase()
    {
        delete m_root;
        delete m_window;
    }

    // The display drawn natively against the same CSS drawn by a browser.
    void backgrounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("theme");
        QTest::newRow("solid") << "solid"
                               << QJsonObject {{"backgroundType", "solid"}, {"backgroundColor", "#1a1a2e"}};
        QTest::newRow("gradient") << "gradient"
                                  << QJsonObject {{"backgroundType", "gradient"}, {"gradientFrom", "#283618"},
                                         {"gradientTo", "#dda15e"}};
        QTest::newRow("image") << "image"
                               << QJsonObject {
                                      {"backgroundType", "image"}, {"backgroundImageUrl", photoUrl()}};
        // Creative rows take the preset's own text by id, so they follow any change to the
        // presets.
        for (const char *id : {"midnight-orbs", "cinematic-dark", "frozen-glass"})
            QTest::newRow(id) << id
                              << QJsonObject {
                                     {"backgroundType", "creative"}, {"creativeBackground", presetText(id)}};
    }
    void backgrounds()
    {
        QFETCH(QString, name);
        QFETCH(QJsonObject, theme);
        // Each row's reference is references/display-<name>.png.
        const QImage reference(QFINDTESTDATA("references/display-" + name + ".png"));
        QVERIFY(!reference.isNull());
        QQuickItem *display
            = showDisplay(theme, QJsonObject {{"id", "1"}, {"type", "custom"}, {"content", ""}});
        QVERIFY(display);
        // Waits for the renderer to report backgroundReady, allowing up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(display->property("backgroundReady").toBool(), 30000);
        // Shrinking the full-size grab by 6 gives the 320 x 180 of the reference.
        const QImage shot = shrink(m_window->grabWindow(), referenceFactor);
        QCOMPARE(shot.size(), reference.size());
        // The reference is converted so both images are read in the same pixel format.
        const Difference d = compare(shot, reference.convertToFormat(QImage::Format_RGB32));
        // Grain differs pixel by pixel; averaged over 6 x 6 pixels it must agree closely.
        QVERIFY2(d.mean <= 3.0 && d.max <= 14,
            qPrintable(QString("mean %1, max %2").arg(d.mean, 0, 'f', 2).arg(d.max)));
    }

    // Black screen, no slide and blank slides show plain black and nothing else.
    void blackRules_data()
    {
        QTest::addColumn<QJsonObject>("slide");
        QTest::addColumn<bool>("black");
        QTest::newRow("black screen")
            << QJsonObject {{"id", "1"}, {"type", "song"}, {"content", "Santo"}} << true;
        QTest::newRow("no slide") << QJsonObject {} << false;
        QTest::newRow("blank slide") << QJsonObject {{"id", "1"}, {"type", "blank"}, {"content", "x"}}
                                     << false;
    }
    void blackRules()
    {
        QFETCH(QJsonObject, slide);
        QFETCH(bool, black);
        // Red background, green frame and a logo are all switched on, so any of them leaking
        // through would break the black check.
        const QJsonObject theme {{"backgroundColor", "#ff0000"}, {"frameEnabled", true},
            {"frameColor", "#00ff00"}, {"logoEnabled", true}};
        QQuickItem *display = showDisplay(theme, slide, black, photoUrl());
        QVERIFY(display);
        const QImage shot = m_window->grabWindow();
        // Samples a corner, a point on the default 20-pixel frame, the centre, and a spot inside
        // the bottom-right logo. Masking with 0xffffff drops alpha before comparing with black.
        for (QPoint p : {QPoint(5, 5), QPoint(21, 21), QPoint(960, 540), QPoint(1850, 1000)})
            QCOMPARE(shot.pixel(p) & 0xffffff, 0u);
    }

    void frameAndLogo_data()
    {
        QTest::addColumn<QJsonObject>("theme");
        QTest::addColumn<QPointF>("logoAt");
        // With a frame, the logo sits 34 pixels in from its corner.
        QTest::newRow("frame, top left") << QJsonObject {{"frameEnabled", true}, {"logoEnabled", true},
            {"logoPosition", "top-left"}} << QPointF(34, 34);
        // Without a frame the offset is 24, and size 100 is subtracted: x = 1920 - 100 - 24 =
        // 1796.
        QTest::newRow("no frame, top right")
            << QJsonObject {{"logoEnabled", true}, {"logoPosition", "top-right"}, {"logoSize", 100}}
            << QPointF(1920 - 100 - 24, 24);
        // The offsets fit inset + width + 12: 40 + 6 + 12 = 58, and the default logo size 60 is
        // subtracted from each side, giving (1802, 962).
        QTest::newRow("wide frame, default corner") << QJsonObject {{"frameEnabled", true},
            {"frameInset", 40}, {"frameWidth", 6}, {"logoEnabled", true}}
                                                    << QPointF(1920 - 60 - 58, 1080 - 60 - 58);
    }
    void frameAndLogo()
    {
        QFETCH(QJsonObject, theme);
        QFETCH(QPointF, logoAt);
        // A black background and a green frame make the border pixels easy to tell apart.
        theme.insert("backgroundColor", "#000000");
        theme.insert("frameColor", "#00ff00");
        QQuickItem *display = showDisplay(
            theme, QJsonObject {{"id", "1"}, {"type", "custom"}, {"content", ""}}, false, photoUrl());
        QVERIFY(display);
        QQuickItem *logo = display->findChild<QQuickItem *>("logo");
        // QTRY polls, since the logo becomes visible only after its image loads.
        QTRY_VERIFY(logo->isVisible());
        QCOMPARE(logo->position(), logoAt);
        QCOMPARE(logo->opacity(), 0.7);
        QQuickItem *frame = display->findChild<QQuickItem *>("frame");
        QCOMPARE(frame->isVisible(), theme.value("frameEnabled").toBool());
        if (frame->isVisible()) {
            // A frame without frameInset is checked at 20.
            const int inset = theme.value("frameInset").toInt(20);
            const QImage shot = m_window->grabWindow();
            QVERIFY(isNear(shot.pixel(inset, 540), QColor("#00ff00"), 8)); // on the border
            QVERIFY(isNear(shot.pixel(inset - 1, 540), QColor("#000000"), 8)); // just outside it
        }
    }

    void textBlock()
    {
        const QJsonObject theme {{"backgroundColor", "#000000"}, {"fontSize", 56}, {"fontColor", "#ffffff"},
            {"padding", 60}, {"lineHeight", 1.4}, {"referenceSize", 28}, {"textAlign", "center"},
            {"textShadow", "2px 2px 8px rgba(0,0,0,0.8)"}};
        // 40 repetitions, 320 characters, are far wider than one line, so the block must wrap.
        QString longLine;
        for (int i = 0; i < 40; ++i)
            longLine += "palabra ";
        const QJsonObject slide {{"id", "1"}, {"type", "bible"},
            {"content", "Porque   de tal manera\n" + longLine}, {"subtitle", "Juan 3:16"}};
        QQuickItem *display = showDisplay(theme, slide);
        QVERIFY(display);
        QQuickItem *text = display->findChild<QQuickItem *>("text");
        // blockRect and subtitleRect are in the text item's coordinates; translating by its
        // position puts them in window coordinates.
        const QRectF block = text->property("blockRect").toRectF().translated(text->position());
        const QRectF subtitle = text->property("subtitleRect").toRectF().translated(text->position());
        // Wrapped within 90 % of the width, centred, subtitle below with its gap.
        QVERIFY2(block.width() <= 1920 * 0.9 + 0.5 && block.width() > 1920 * 0.8,
            qPrintable(QString::number(block.width())));
        QCOMPARE(qRound(block.center().x()), 960);
        QCOMPARE(qRound(block.center().y()), 540);
        // 60 padding plus three lines of 56 * 1.4 = 78.4 gives 295.2 below the block top, less one
        // pixel of slack.
        QVERIFY(subtitle.top() > block.top() + 60 + 56 * 1.4 * 3 - 1); // at least three lines of text first
        // The subtitle ends one padding (60) above the block's bottom.
        QCOMPARE(qRound(block.bottom() - subtitle.bottom()), 60);

        // White text over its dark shadow somewhere on the first line.
        const QImage shot = m_window->grabWindow();
        int white = 0;
        // 60 padding plus half a 78.4 line height (56 * 0.7 = 39.2) lands in the middle of the
        // first line.
        const int firstLine = int(block.top() + 60 + 56 * 0.7);
        for (int x = int(block.left()); x < int(block.right()); ++x)
            white += isNear(shot.pixel(x, firstLine), Qt::white, 10) ? 1 : 0;
        QVERIFY(white > 20);
    }

    void stage()
    {
        QQuickItem *stage = show("import QtQuick\nimport Marevo.Worship\nStageRenderer {}", QSize(1280, 720));
        QVERIFY(stage);
        // With no slide set, the stage shows its waiting item.
        QVERIFY(stage->findChild<QQuickItem *>("waiting")->isVisible());

        stage->setProperty("slide",
            QVariantMap {{"id", "1"}, {"type", "song"}, {"title", "Santo"}, {"subtitle", "Coro"},
                {"content", ""}, {"chords", "[G] [D]\n\n[C]Santo es"}, {"musicalKey", "G"}});
        QVERIFY(!stage->findChild<QQuickItem *>("waiting")->isVisible());
        QVERIFY(stage->findChild<QQuickItem *>("key")->isVisible());
        QAbstractItemModel *lines = stage->findChild<QAbstractItemModel *>("lines");
        QCOMPARE(lines->rowCount(), 3);
        const auto roles = lines->roleNames();
        // Model roles are looked up by name, so the test does not depend on their numeric values.
        auto role = [&](const QByteArray &name) { return roles.key(name); };
        QCOMPARE(lines->index(0, 0).data(role("line")).toString(), QString("G D"));
        QVERIFY(lines->index(0, 0).data(role("chord")).toBool());
        QVERIFY(lines->index(1, 0).data(role("gap")).toBool());
        QCOMPARE(lines->index(2, 0).data(role("line")).toString(), QString("CSanto es"));
        QVERIFY(!lines->index(2, 0).data(role("chord")).toBool());

        // The chord line is drawn in the chord colour.
        const QImage shot = m_window->grabWindow();
        // Counts pixels near the chord colour #dda15e in columns 64 to 399 over the full height.
        int accent = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 64; x < 400; ++x)
                accent += isNear(shot.pixel(x, y), QColor("#dda15e"), 12) ? 1 : 0;
        QVERIFY(accent > 30);

        // A slide without chords shows its text; the black screen hides everything.
        stage->setProperty(
            "slide", QVariantMap {{"id", "2"}, {"type", "bible"}, {"content", "1 En el principio"}});
        // A bible slide without chords gives a single row, and the key item is hidden.
        QCOMPARE(lines->rowCount(), 1);
        QVERIFY(!stage->findChild<QQuickItem *>("key")->isVisible());
        stage->setProperty("blackScreen", true);
        const QImage black = m_window->grabWindow();
        // Once blackScreen is set, the centre pixel must be black with alpha masked off.
        QCOMPARE(black.pixel(640, 360) & 0xffffff, 0u);
    }

    // One player per address: a new address destroys the previous player before the next plays.
    void backgroundVideo()
    {
        // Collects players from each child item and below, not from the root object itself.
        auto playersOf = [](QQuickItem *root) {
            QList<QMediaPlayer *> found;
            for (QQuickItem *child : root->childItems())
                found += child->findChildren<QMediaPlayer *>();
            return found;
        };
        QQuickItem *video
            = show("import QtQuick\nimport Marevo.Worship\nBackgroundVideo {}", QSize(320, 180));
        QVERIFY(video);
        QCOMPARE(playersOf(video).size(), 0);
        // The file does not exist; the checks only look at the player object, not at playback.
        const QUrl first = QUrl::fromLocalFile(QDir::temp().filePath("marevo-missing-a.m3u8"));
        video->setProperty("source", first);
        auto players = playersOf(video);
        QCOMPARE(players.size(), 1);
        QCOMPARE(players.first()->source(), first);
        QCOMPARE(players.first()->loops(), int(QMediaPlayer::Infinite));
        // No audio output is attached, so the video plays silently.
        QVERIFY(!players.first()->audioOutput()); // silent
        // QPointer turns null when the player is destroyed, which is what the later QTRY waits
        // for.
        QPointer<QMediaPlayer> previous = players.first();

        const QUrl second = QUrl::fromLocalFile(QDir::temp().filePath("marevo-missing-b.mp4"));
        video->setProperty("source", second);
        // Polled because the old player may be destroyed only after the event loop runs.
        QTRY_VERIFY(previous.isNull());
        players = playersOf(video);
        QCOMPARE(players.size(), 1);
        QCOMPARE(players.first()->source(), second);

        previous = players.first();
        // An empty URL leaves no player at all.
        video->setProperty("source", QUrl());
        QTRY_VERIFY(previous.isNull());
        QCOMPARE(playersOf(video).size(), 0);
    }
};

int main(int argc, char *argv[])
{
    // The FFmpeg media backend plays HLS and files without extra system plugins.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Windows need a QGuiApplication, so this file does not use QTEST_APPLESS_MAIN.
    QGuiApplication app(argc, argv);
    TestRenderers test;
    // Lets QFINDTESTDATA find the references folder next to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_renderers.moc"
