// The style pieces the projection screens embed: the theme list's choice, the media list read
// through the shared cache (only usable items, only with an organization), and the three QML
// pieces loaded in a window, driven through their items. MAREVO_STYLE_SHOTS=<folder> saves each
// piece in light and dark.
#include "AppearanceContext.h"
#include "ClientSession.h"
#include "CreativePresets.h"
#include "HostAssets.h"
#include "MediaBackgroundList.h"
#include "ProjectionSettings.h"
#include "ProjectionThemeList.h"
#include "QueryCache.h"
#include "QuickWait.h"
#include "ThemeConfig.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Marevo_HostPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ClientPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Marevo_WorshipPlugin)

using marevo::test::ClientSession;
using marevo::test::findNamed;

namespace {

const QString kMedia = QStringLiteral("/api/organizations/o1/worship/media");

// Addresses in the JSON below are written "https:\/\/": moc would read a bare // as a comment.
const QByteArray kThemes = R"([
    {"id":"t1","name":"Clasico","isDefault":true,"config":{"backgroundType":"solid","backgroundColor":"#1a1a2e","fontSize":56}},
    {"id":"t2","name":"Noche","isDefault":false,"config":{"backgroundType":"image","backgroundImageUrl":"https:\/\/x.test/a.jpg","fontSize":56}},
    {"id":"t3","name":"Aurora","isDefault":false,"config":{"backgroundType":"gradient","gradientFrom":"#000","gradientTo":"#fff","fontSize":56,"fontColor":"#202020"}}])";

const QByteArray kImages = R"({"data":[
    {"id":"m1","name":"Montes","mediaType":"image","status":"ready","url":"https:\/\/x.test/m1.jpg","thumbnailUrl":"https:\/\/x.test/m1-t.jpg"},
    {"id":"m2","name":"Subiendo","mediaType":"image","status":"processing","url":"https:\/\/x.test/m2.jpg","thumbnailUrl":null},
    {"id":"m3","name":"Sin archivo","mediaType":"image","status":"ready","url":null,"thumbnailUrl":null},
    {"id":"m4","name":"Vacio","mediaType":"image","status":"ready","url":"","thumbnailUrl":null},
    {"id":"m5","name":"Lago","mediaType":"image","status":"ready","url":"/api/media/m5.jpg","thumbnailUrl":null}]})";

const QByteArray kVideos = R"({"data":[
    {"id":"v1","name":"Olas","mediaType":"video","status":"ready","url":"https:\/\/x.test/v1.m3u8","thumbnailUrl":null},
    {"id":"v2","name":"Nubes","mediaType":"video","status":"ready","url":"https:\/\/x.test/v2.mp4","thumbnailUrl":"https:\/\/x.test/v2.jpg"}]})";

// The themes; with `imageUrl`, the image theme names that address instead.
QVariant themesVariant(const QString &imageUrl = QString())
{
    QByteArray json = kThemes;
    if (!imageUrl.isEmpty())
        json.replace("https:\\/\\/x.test/a.jpg", imageUrl.toUtf8());
    return QJsonDocument::fromJson(json).array().toVariantList();
}

QStringList column(const QAbstractItemModel &model, const QByteArray &role)
{
    const int r = model.roleNames().key(role);
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row, 0), r).toString());
    return values;
}

QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

} // namespace

class TestStylePanelScreens : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_root = nullptr;

    QQuickItem *show(const QByteArray &qml, QSize size)
    {
        delete m_root;
        m_root = nullptr;
        QQmlComponent component(m_engine);
        component.setData(qml, QUrl::fromLocalFile(QDir::temp().filePath("StylePanelTest.qml")));
        m_root = qobject_cast<QQuickItem *>(component.create());
        if (!m_root) {
            qWarning() << component.errors();
            return nullptr;
        }
        m_window->resize(size);
        m_root->setParentItem(m_window->contentItem());
        m_root->setSize(size);
        return m_root;
    }

    QQuickItem *item(const QString &name)
    {
        return qobject_cast<QQuickItem *>(findNamed(m_window->contentItem(), name));
    }

    void click(QQuickItem *target)
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(target).toPoint());
    }

    // Every CSS background in the tree has its raster (they are drawn on a worker thread).
    static bool backgroundsReady(QQuickItem *item)
    {
        if (item->isVisible() && item->inherits("CssBackgroundItem") && !item->property("ready").toBool())
            return false;
        const QList<QQuickItem *> children = item->childItems();
        return std::all_of(children.begin(), children.end(), backgroundsReady);
    }

    // The window as a picture in MAREVO_STYLE_SHOTS, light and dark, once what it shows is ready.
    void shoot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("MAREVO_STYLE_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        for (const char *theme : {"light", "dark"}) {
            AppearanceContext::instance()->setTheme(QLatin1String(theme));
            // The surface the pieces sit on in the screens (stone 900 or white).
            m_window->setColor(
                QLatin1String(theme) == u"dark" ? QColor(0x1c, 0x19, 0x17) : QColor(Qt::white));
            QVERIFY(marevo::test::waitFor([this] { return backgroundsReady(m_window->contentItem()); }));
            m_window->grabWindow().save(QDir(folder).filePath(name + "-" + theme + ".png"));
        }
        AppearanceContext::instance()->setTheme(QStringLiteral("light"));
        m_window->setColor(Qt::white);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(marevo::HostAssets::loadFonts(&error), qPrintable(error));
        QFont font(marevo::HostAssets::bodyFamily());
        font.setPixelSize(16);
        QGuiApplication::setFont(font);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath("qrc:/qt/qml");
        m_window = new QQuickWindow;
        m_window->resize(400, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanupTestCase()
    {
        delete m_root;
        delete m_window;
    }

    void themeListChoice()
    {
        ProjectionThemeList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.selectedName(), "Tema");
        QCOMPARE(list.swatchCss(), "#000");
        list.setThemes(themesVariant());
        QCOMPARE(column(list, "id"), (QStringList {"t1", "t2", "t3"}));
        QCOMPARE(column(list, "selected"), (QStringList {"false", "false", "false"}));

        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        list.setSelectedId("t2");
        QCOMPARE(column(list, "selected"), (QStringList {"false", "true", "false"}));
        QCOMPARE(list.selectedIndex(), 1);
        QCOMPARE(list.selectedName(), "Noche");
        QCOMPARE(list.swatchCss(), "url(\"https://x.test/a.jpg\") center/cover");
        list.setSelectedId("t3");
        QCOMPARE(column(list, "selected"), (QStringList {"false", "false", "true"}));
        QCOMPARE(changed.size(), 3); // t2 on, then t2 off and t3 on
        QCOMPARE(list.data(list.index(0), ProjectionThemeList::ConfigRole).toMap().value("backgroundColor"),
            "#1a1a2e");

        // A chosen id that is not listed, or a new list without it: nothing is marked.
        list.setSelectedId("t9");
        QCOMPARE(column(list, "selected"), (QStringList {"false", "false", "false"}));
        QCOMPARE(list.selectedName(), "Tema");
        QCOMPARE(list.selectedIndex(), -1);
        list.setSelectedId("t1");
        list.setThemes(QVariantList {});
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.selectedName(), "Tema");
    }

    void mediaListKeepsUsableItems()
    {
        ClientSession session;
        session.service->on("GET", kMedia, [](const FakeService::Request &request) {
            return FakeService::json(200, request.query == "mediaType=video" ? kVideos : kImages);
        });
        MediaBackgroundList media;
        QAbstractItemModelTester tester(&media, QAbstractItemModelTester::FailureReportingMode::QtTest);
        media.setMediaType("image");
        QCoreApplication::processEvents();
        QVERIFY(!media.loading());
        QCOMPARE(session.service->requests().size(), 0); // no organization, no read

        media.setOrganizationId("o1");
        QVERIFY(media.loading());
        QTRY_COMPARE_WITH_TIMEOUT(media.count(), 2, 20000);
        QVERIFY(!media.loading());
        QCOMPARE(session.service->requestsTo(kMedia).size(), 1);
        QCOMPARE(session.service->requestsTo(kMedia).first().query, "mediaType=image");
        QVERIFY(QueryCache::instance()->entry({"worship-media", "o1", "list", "image"}));
        QCOMPARE(column(media, "id"), (QStringList {"m1", "m5"}));
        QCOMPARE(column(media, "url"), (QStringList {"https://x.test/m1.jpg", "/api/media/m5.jpg"}));
        // A tile shows the thumbnail, else the image itself, as a loadable address.
        QCOMPARE(column(media, "previewUrl"),
            (QStringList {"https://x.test/m1-t.jpg", session.service->baseUrl() + "/api/media/m5.jpg"}));

        media.setMediaType("video");
        QTRY_COMPARE_WITH_TIMEOUT(column(media, "id"), (QStringList {"v1", "v2"}), 20000);
        QVERIFY(QueryCache::instance()->entry({"worship-media", "o1", "list", "video"}));
        // A video without a thumbnail has nothing to show but its word.
        QCOMPARE(column(media, "previewUrl"), (QStringList {"", "https://x.test/v2.jpg"}));

        // Every kind at once is read without a filter, under "all".
        media.setMediaType("");
        QTRY_COMPARE_WITH_TIMEOUT(session.service->requestsTo(kMedia).size(), 3, 20000);
        QVERIFY(session.service->requestsTo(kMedia).last().query.isEmpty());
        QCOMPARE(
            MediaBackgroundList::cacheKey("o1", ""), (QStringList {"worship-media", "o1", "list", "all"}));

        // Losing the organization empties the list and reads nothing more.
        media.setOrganizationId("");
        QCOMPARE(media.count(), 0);
        QVERIFY(!media.loading());
        QCoreApplication::processEvents();
        QCOMPARE(session.service->requestsTo(kMedia).size(), 3);
    }

    // The settings object keeps the edits it reported, so two edits in a row both count even
    // when the owner does not hand the config back.
    void settingsKeepTheirEdits()
    {
        ProjectionSettings settings;
        QCOMPARE(settings.configObject(), marevo::worship::panelDefaultTheme());
        QSignalSpy edited(&settings, &ProjectionSettings::edited);
        settings.set("fontSize", 80);
        settings.set("logoOpacity", 35);
        settings.set("logoOpacity", 35); // the same value again reports nothing
        settings.set("fontWeight", "heavy"); // refused
        QCOMPARE(edited.size(), 2);
        QJsonObject expected = marevo::worship::panelDefaultTheme();
        expected.insert("fontSize", 80);
        expected.insert("logoOpacity", 0.35);
        QCOMPARE(QJsonObject::fromVariantMap(edited.last().first().toMap()), expected);
        QCOMPARE(settings.logoOpacity(), 35.0);

        settings.setConfig(QVariantMap {{"backgroundType", "creative"}});
        QCOMPARE(settings.backgroundType(), "creative");
        QCOMPARE(settings.selectedPreset(), -1);
        settings.setConfig(QVariant());
        QCOMPARE(settings.configObject(), marevo::worship::panelDefaultTheme());
    }

    // The panel from a config: a slider moved once reports the whole config once, with that field
    // changed; the colour field's text sits under the item that declares itself an input.
    void panelReportsWholeConfig()
    {
        QQuickItem *panel
            = show("import QtQuick\nimport Marevo.Worship\nProjectionSettingsPanel {}", QSize(320, 1400));
        QVERIFY(panel);
        QVariantMap config {{"backgroundType", "solid"}, {"backgroundColor", "#101010"}, {"fontSize", 40},
            {"frameEnabled", true}, {"gradientDirection", "to right"}};
        panel->setProperty("config", config);
        QSignalSpy edited(panel, SIGNAL(configEdited(QVariant)));

        QQuickItem *slider = item("fontSize");
        QVERIFY(slider);
        QVERIFY(slider->inherits("QQuickSlider"));
        QCOMPARE(slider->property("label").toString(), "Tamano (40px)");
        QTest::mouseClick(m_window, Qt::LeftButton, {},
            slider->mapToScene(QPointF(slider->width() - 4, slider->height() - 10)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(edited.size(), 1, 20000);
        QVariantMap expected = config;
        expected.insert("fontSize", 120);
        QCOMPARE(QJsonObject::fromVariantMap(edited.first().first().toMap()),
            QJsonObject::fromVariantMap(expected));
        QCOMPARE(slider->property("label").toString(), "Tamano (120px)");

        // The frame shows its controls while on; the advanced section opens on a click.
        QVERIFY(item("frameWidth")->isVisible());
        QVERIFY(!item("advancedSection")->isVisible());
        click(item("advancedToggle"));
        QTRY_VERIFY_WITH_TIMEOUT(item("advancedSection")->isVisible(), 20000);

        QQuickItem *text = item("colorText");
        QVERIFY(text);
        QVERIFY(text->inherits("QQuickTextInput"));
        bool marked = false;
        for (QQuickItem *up = text; up && !marked; up = up->parentItem())
            marked = up->property("inputKind").toString() == u"color";
        QVERIFY(marked);
        QCOMPARE(item("backgroundColor")->property("value").toString(), "#101010");

        shoot("settings-panel");

        // A palette colour is reported at once and closes the palette.
        click(item("colorSwatch"));
        QTRY_VERIFY_WITH_TIMEOUT(item("colorPalette")->isVisible(), 20000);
        shoot("settings-palette");
        click(item("colorChip-#dda15e"));
        QTRY_COMPARE_WITH_TIMEOUT(edited.size(), 2, 20000);
        QCOMPARE(edited.last().first().toMap().value("backgroundColor"), "#dda15e");
        QCOMPARE(edited.last().first().toMap().value("fontSize"), 120);
        QVERIFY(!item("colorPalette")->isVisible());

        // A preset stores its own text, which marks it; a video without an organization says so.
        click(item("choice-creative"));
        QTRY_COMPARE_WITH_TIMEOUT(edited.size(), 3, 20000);
        QCOMPARE(edited.last().first().toMap().value("backgroundType"), "creative");
        QQuickItem *ocean = marevo::test::waitForItem(m_window, "preset-deep-ocean");
        QVERIFY(ocean);
        click(ocean);
        QTRY_COMPARE_WITH_TIMEOUT(edited.size(), 4, 20000);
        QCOMPARE(edited.last().first().toMap().value("creativeBackground").toString(),
            marevo::worship::creativePresets().at(3).text);
        QVERIFY(ocean->property("selected").toBool());
        shoot("settings-creative");
        click(item("choice-video"));
        QTRY_VERIFY_WITH_TIMEOUT(item("videoNeedsOrganization")->isVisible(), 20000);
        QVERIFY(!item("videoPicker")->isVisible());
    }

    void themePickerChooses()
    {
        QQuickItem *picker
            = show("import QtQuick\nimport Marevo.Worship\nItem { property alias picker: p\n"
                   "ThemeGridPicker { id: p; objectName: \"picker\"; anchors.right: parent.right;\n"
                   "anchors.rightMargin: 12; y: 12 } }",
                QSize(480, 480));
        QVERIFY(picker);
        QObject *p = findNamed(picker, "picker");
        p->setProperty(
            "themes", themesVariant(QUrl::fromLocalFile(QFINDTESTDATA("references/photo.png")).toString()));
        p->setProperty("selectedId", "t1");
        QSignalSpy chosen(p, SIGNAL(chosen(QString)));

        QQuickItem *button = item("themePickerButton");
        QVERIFY(button);
        click(button);
        QTRY_VERIFY_WITH_TIMEOUT(p->property("panelOpen").toBool(), 20000);
        QQuickItem *aurora = marevo::test::waitForItem(m_window, "theme-t3");
        QVERIFY(aurora);
        // Each preview draws the display eight times larger, scaled down inside its tile: nothing
        // of it reaches the window beside the panel.
        QVERIFY(marevo::test::waitFor([this] { return backgroundsReady(m_window->contentItem()); }));
        QCOMPARE(m_window->grabWindow().pixelColor(5, 5), m_window->color());
        shoot("theme-picker");
        click(aurora);
        QTRY_COMPARE_WITH_TIMEOUT(chosen.size(), 1, 20000);
        QCOMPARE(chosen.first().first().toString(), "t3");
        QTRY_VERIFY_WITH_TIMEOUT(!p->property("panelOpen").toBool(), 20000);

        // A press outside closes the panel without choosing.
        click(button);
        QTRY_VERIFY_WITH_TIMEOUT(p->property("panelOpen").toBool(), 20000);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 470));
        QTRY_VERIFY_WITH_TIMEOUT(!p->property("panelOpen").toBool(), 20000);
        QCOMPARE(chosen.size(), 1);
    }

    void mediaPickerPicks()
    {
        ClientSession session;
        QByteArray videos = kVideos;
        videos.replace("https:\\/\\/x.test/v2.jpg",
            QUrl::fromLocalFile(QFINDTESTDATA("references/photo.png")).toString().toUtf8());
        session.service->on("GET", kMedia, {FakeService::json(200, videos, 300)});
        QQuickItem *picker
            = show("import QtQuick\nimport Marevo.Worship\nMediaBackgroundPicker { mediaType: \"video\" }",
                QSize(320, 300));
        QVERIFY(picker);
        QVERIFY(item("mediaEmpty")->isVisible()); // without an organization nothing is read
        picker->setProperty("selectedUrl", "https://x.test/v2.mp4");
        picker->setProperty("organizationId", "o1");
        QTRY_VERIFY_WITH_TIMEOUT(item("mediaLoading")->isVisible(), 20000);
        QQuickItem *waves = marevo::test::waitForItem(m_window, "media-Olas");
        QVERIFY(waves);
        QTRY_VERIFY_WITH_TIMEOUT(item("media-Nubes")->x() > waves->x(), 20000); // laid out in two columns
        QVERIFY(!item("mediaEmpty")->isVisible());
        QVERIFY(!item("media-Olas")->property("selected").toBool());
        QVERIFY(item("media-Nubes")->property("selected").toBool());
        QSignalSpy picked(picker, SIGNAL(picked(QString)));
        shoot("media-picker");
        click(waves);
        QTRY_COMPARE_WITH_TIMEOUT(picked.size(), 1, 20000);
        QCOMPARE(picked.first().first().toString(), "https://x.test/v1.m3u8");
    }
};

QTEST_MAIN(TestStylePanelScreens)
#include "tst_style_panel_screens.moc"
