// The style panel's rules: what it shows for a field the config lacks, that an edit replaces one
// field and keeps every other, ranges, steps and the opacity's scale, refused values, the preset
// chosen only by its exact text, and the theme chooser's swatch background.
#include "CreativePresets.h"
#include "DisplayRules.h"
#include "StylePanelRules.h"
#include "ThemeConfig.h"

#include <QJsonDocument>
#include <QtTest>

using namespace marevo::worship;

class TestStylePanel : public QObject
{
    Q_OBJECT

private slots:
    // One row per style field, with the value shown when the config lacks it. The QCOMPARE at the
    // end ties the table to styleFields, so a field added without a row fails here.
    void shownWhenUnset_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("shown");
        const QList<std::pair<const char *, QVariant>> rows {
            {"backgroundType", QStringLiteral("solid")},
            {"backgroundColor", QStringLiteral("#000000")},
            {"gradientFrom", QStringLiteral("#0f0c29")},
            {"gradientTo", QStringLiteral("#302b63")},
            {"creativeBackground", QString()},
            {"backgroundImageUrl", QString()},
            {"backgroundVideoUrl", QString()},
            {"fontFamily", QStringLiteral("Lora")},
            {"fontSize", 56.0},
            {"fontWeight", 700.0},
            {"fontColor", QStringLiteral("#ffffff")},
            {"textAlign", QStringLiteral("center")},
            {"frameEnabled", false},
            {"frameColor", QStringLiteral("#ffffff")},
            {"frameWidth", 2.0},
            {"frameInset", 20.0},
            {"logoEnabled", false},
            {"logoPosition", QStringLiteral("bottom-right")},
            {"logoSize", 60.0},
            {"logoOpacity", 70.0},
            {"lineHeight", 1.4},
            {"padding", 0.0},
            {"referenceSize", 28.0},
            {"textShadow", QStringLiteral("none")},
        };
        // Each row is named after its field.
        for (const auto &[field, shown] : rows)
            QTest::newRow(field) << QString::fromLatin1(field) << shown;
        QCOMPARE(styleFields().size(), rows.size());
    }
    void shownWhenUnset()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, shown);
        QCOMPARE(shownStyleValue(QJsonObject(), field), shown);
        // An empty colour or choice counts as unset too.
        if (shown.typeId() == QMetaType::QString && !shown.toString().isEmpty())
            QCOMPARE(shownStyleValue(QJsonObject {{field, ""}}, field), shown);
    }

    void shownFromStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QVariant>("shown");
        // Opacity is stored as a fraction from 0 to 1 and shown in percent: 0.35 shows as 35.
        QTest::newRow("opacity in percent") << "logoOpacity" << QJsonValue(0.35) << QVariant(35.0);
        // 0.7 times 100 in double arithmetic carries float noise, and the shown value is rounded
        // to 70.
        QTest::newRow("opacity noise") << "logoOpacity" << QJsonValue(0.7) << QVariant(70.0);
        // The stored 1.2000000000000002 is shown as the step 1.2.
        QTest::newRow("line height noise") << "lineHeight" << QJsonValue(1.2000000000000002) << QVariant(1.2);
        // A stored 200 is shown as it is, even though an edit clamps the size to 120.
        QTest::newRow("size as stored") << "fontSize" << QJsonValue(200) << QVariant(200.0);
        QTest::newRow("false flag") << "frameEnabled" << QJsonValue(false) << QVariant(false);
        QTest::newRow("other colour text")
            << "frameColor" << QJsonValue("rgba(255,255,255,0.3)") << QVariant("rgba(255,255,255,0.3)");
        // The text "40" in a number field is not converted; the field shows its default, 0.
        QTest::newRow("number of wrong type") << "padding" << QJsonValue("40") << QVariant(0.0);
    }
    void shownFromStored()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, stored);
        QFETCH(QVariant, shown);
        QCOMPARE(shownStyleValue(QJsonObject {{field, stored}}, field), shown);
    }

    // Each edit stores one field in the config's units and keeps every other field, also those
    // the panel does not edit.
    void editReplacesOneField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QJsonValue>("stored");
        QTest::newRow("type") << "backgroundType" << QVariant("creative") << QJsonValue("creative");
        // Colours are trimmed before they are stored.
        QTest::newRow("colour trimmed")
            << "backgroundColor" << QVariant(" #123456 ") << QJsonValue("#123456");
        QTest::newRow("preset text") << "creativeBackground" << QVariant(creativePresets().at(3).text)
                                     << QJsonValue(creativePresets().at(3).text);
        QTest::newRow("image url") << "backgroundImageUrl" << QVariant("https://x.test/a b.jpg")
                                   << QJsonValue("https://x.test/a b.jpg");
        QTest::newRow("url cleared") << "backgroundVideoUrl" << QVariant("") << QJsonValue("");
        QTest::newRow("font") << "fontFamily" << QVariant("Source Sans 3") << QJsonValue("Source Sans 3");
        QTest::newRow("size") << "fontSize" << QVariant(72) << QJsonValue(72);
        // Font size is stored in whole steps, so 72.4 becomes 72.
        QTest::newRow("size on its step") << "fontSize" << QVariant(72.4) << QJsonValue(72);
        // Font size is clamped to the range 24 to 120.
        QTest::newRow("size below") << "fontSize" << QVariant(10) << QJsonValue(24);
        QTest::newRow("size above") << "fontSize" << QVariant(500) << QJsonValue(120);
        // Weight rounds to the nearest hundred (650 becomes 700) and is clamped to 300 to 900.
        QTest::newRow("weight on hundreds") << "fontWeight" << QVariant(650) << QJsonValue(700);
        QTest::newRow("weight below") << "fontWeight" << QVariant(250) << QJsonValue(300);
        QTest::newRow("weight above") << "fontWeight" << QVariant(1000) << QJsonValue(900);
        // Numeric text such as "500" is taken as a number, unlike "grande", which refused rejects.
        QTest::newRow("weight as text") << "fontWeight" << QVariant("500") << QJsonValue(500);
        QTest::newRow("align") << "textAlign" << QVariant("right") << QJsonValue("right");
        QTest::newRow("frame on") << "frameEnabled" << QVariant(true) << QJsonValue(true);
        // Frame width has a minimum of 1 and frame inset a maximum of 80.
        QTest::newRow("frame width below") << "frameWidth" << QVariant(0) << QJsonValue(1);
        QTest::newRow("frame inset above") << "frameInset" << QVariant(90) << QJsonValue(80);
        QTest::newRow("logo corner") << "logoPosition" << QVariant("top-left") << QJsonValue("top-left");
        QTest::newRow("logo size above") << "logoSize" << QVariant(151) << QJsonValue(150);
        QTest::newRow("opacity divided") << "logoOpacity" << QVariant(70) << QJsonValue(0.7);
        // 34.6 is rounded to a whole 35 percent and then divided by 100, giving 0.35.
        QTest::newRow("opacity rounded") << "logoOpacity" << QVariant(34.6) << QJsonValue(0.35);
        // Percentages are clamped to 0 to 100, so 140 gives 1 and -5 gives 0.
        QTest::newRow("opacity above") << "logoOpacity" << QVariant(140) << QJsonValue(1);
        QTest::newRow("opacity below") << "logoOpacity" << QVariant(-5) << QJsonValue(0);
        // 0.8 + 4 * 0.1 is 1.2000000000000002 in double arithmetic, and it is stored as the clean
        // step 1.2.
        QTest::newRow("line height of a slider")
            << "lineHeight" << QVariant(0.8 + 4 * 0.1) << QJsonValue(1.2);
        // Line height snaps to steps of 0.1 and is clamped to 0.8 to 3.
        QTest::newRow("line height near step") << "lineHeight" << QVariant(1.44) << QJsonValue(1.4);
        QTest::newRow("line height above") << "lineHeight" << QVariant(3.3) << QJsonValue(3);
        QTest::newRow("line height below") << "lineHeight" << QVariant(0.1) << QJsonValue(0.8);
        // Padding has a maximum of 150 and the reference size a minimum of 12.
        QTest::newRow("padding") << "padding" << QVariant(151) << QJsonValue(150);
        QTest::newRow("reference size") << "referenceSize" << QVariant(5) << QJsonValue(12);
        QTest::newRow("no shadow") << "textShadow" << QVariant("none") << QJsonValue("none");
        QTest::newRow("soft shadow") << "textShadow" << QVariant("1px 1px 4px rgba(0,0,0,0.5)")
                                     << QJsonValue("1px 1px 4px rgba(0,0,0,0.5)");
        QTest::newRow("strong shadow") << "textShadow" << QVariant("3px 3px 12px rgba(0,0,0,1)")
                                       << QJsonValue("3px 3px 12px rgba(0,0,0,1)");
    }
    void editReplacesOneField()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, shown);
        QFETCH(QJsonValue, stored);
        // gradientDirection is not a panel field and logoEnabled is not at its default; both must
        // come through the edit unchanged.
        QJsonObject base = panelDefaultTheme();
        base.insert("gradientDirection", "to right");
        base.insert("logoEnabled", true);
        const std::optional<QJsonObject> next = withStyleValue(base, field, shown);
        QVERIFY(next);
        QJsonObject expected = base;
        // insert replaces only the edited key, so expected is base with that single change.
        expected.insert(field, stored);
        QCOMPARE(*next, expected);
        // Written without float noise: what is stored reads back as the shown step.
        const QByteArray text = QJsonDocument(*next).toJson(QJsonDocument::Compact);
        // A run of zeros would show a long decimal such as 1.2000000000000002 being written.
        QVERIFY2(!text.contains("0000000"), text.constData());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("shown");
        // A field outside styleFields is refused even though the config holds it.
        QTest::newRow("unknown field") << "gradientDirection" << QVariant("to left");
        // Choice fields accept only the values the panel offers.
        QTest::newRow("type not offered") << "backgroundType" << QVariant("pattern");
        QTest::newRow("font not offered") << "fontFamily" << QVariant("Comic Sans MS");
        QTest::newRow("align not offered") << "textAlign" << QVariant("justify");
        QTest::newRow("corner not offered") << "logoPosition" << QVariant("middle");
        QTest::newRow("shadow not offered") << "textShadow" << QVariant("1px 1px red");
        // A blank colour is refused as an edit, although when stored it merely counts as unset.
        QTest::newRow("empty colour") << "fontColor" << QVariant("  ");
        QTest::newRow("not a number") << "fontSize" << QVariant("grande");
        QTest::newRow("infinite") << "padding" << QVariant(qInf());
        // An invalid QVariant is refused.
        QTest::newRow("nothing") << "logoSize" << QVariant();
    }
    void refused()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, shown);
        // Refusal is an empty optional, never a changed config.
        QVERIFY(!withStyleValue(panelDefaultTheme(), field, shown));
    }

    // Anything that is not an object (null, undefined, an array) starts from the default theme;
    // any object is kept as it is, even an empty one, and is not merged with the defaults.
    void startConfig()
    {
        QCOMPARE(panelStartConfig(QJsonValue::Null), panelDefaultTheme());
        QCOMPARE(panelStartConfig(QJsonValue::Undefined), panelDefaultTheme());
        QCOMPARE(panelStartConfig(QJsonArray {1}), panelDefaultTheme());
        const QJsonObject own {{"backgroundColor", "#ff0000"}};
        QCOMPARE(panelStartConfig(own), own);
        QCOMPARE(panelStartConfig(QJsonObject()), QJsonObject());
    }

    // The preset is found only by exact text: no trimming, case matters, and a part of the text
    // does not match; -1 means none.
    void presetChosenByExactText_data()
    {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<int>("selected");
        const QString text = creativePresets().at(5).text;
        QTest::newRow("exact") << QJsonObject {{"creativeBackground", text}} << 5;
        QTest::newRow("first") << QJsonObject {{"creativeBackground", creativePresets().first().text}} << 0;
        QTest::newRow("trailing blank") << QJsonObject {{"creativeBackground", text + " "}} << -1;
        QTest::newRow("other case") << QJsonObject {{"creativeBackground", text.toUpper()}} << -1;
        // section with -1 keeps only the last comma-separated part of the preset text.
        QTest::newRow("last layer only")
            << QJsonObject {{"creativeBackground", text.section(", ", -1)}} << -1;
        QTest::newRow("unset") << QJsonObject {} << -1;
    }
    void presetChosenByExactText()
    {
        QFETCH(QJsonObject, config);
        QFETCH(int, selected);
        QCOMPARE(selectedPresetIndex(config), selected);
    }

    void swatch_data()
    {
        QTest::addColumn<QJsonObject>("theme");
        QTest::addColumn<QString>("css");
        // With no theme at all the swatch is "#000".
        QTest::newRow("no theme") << QJsonObject {} << "#000";
        QTest::newRow("colour") << QJsonObject {{"backgroundColor", "#1a1a2e"}} << "#1a1a2e";
        // An image with a URL gives url(...) with center/cover and no repeat keyword.
        QTest::newRow("image covers, repeat left alone")
            << QJsonObject {{"backgroundType", "image"}, {"backgroundImageUrl", "https://x.test/a.jpg"}}
            << "url(\"https://x.test/a.jpg\") center/cover";
        // An image type with no URL falls back to backgroundColor.
        QTest::newRow("image without url")
            << QJsonObject {{"backgroundType", "image"}, {"backgroundColor", "#222222"}} << "#222222";
        // With no gradientDirection in the theme, the swatch gradient runs "to bottom".
        QTest::newRow("gradient") << QJsonObject {{"backgroundType", "gradient"}, {"gradientFrom", "#000"},
            {"gradientTo", "#fff"}}
                                  << "linear-gradient(to bottom, #000, #fff)";
        // A gradient missing one end gives a plain colour, here "#000", not a gradient.
        QTest::newRow("gradient missing a colour")
            << QJsonObject {{"backgroundType", "gradient"}, {"gradientFrom", "#000"}} << "#000";
        // The creative text is used as the CSS exactly as stored.
        QTest::newRow("creative") << QJsonObject {{"backgroundType", "creative"},
            {"creativeBackground", "linear-gradient(135deg, #0a0a1e 0%, #12103a 100%)"}}
                                  << "linear-gradient(135deg, #0a0a1e 0%, #12103a 100%)";
        // A video background shows its colour, here the "#000" used when none is set.
        QTest::newRow("video shows its colour")
            << QJsonObject {{"backgroundType", "video"}, {"backgroundVideoUrl", "v.mp4"}} << "#000";
    }
    void swatch()
    {
        QFETCH(QJsonObject, theme);
        QFETCH(QString, css);
        QCOMPARE(themeSwatchCss(theme), css);
    }
};

// Only a QCoreApplication is needed, since every case calls plain functions.
QTEST_GUILESS_MAIN(TestStylePanel)
#include "tst_style_panel.moc"
