/*
 * Checks the creative background presets against a table written out independently, one row per
 * preset in library order. presets_data expands each row's short layer descriptions by hand into
 * SVG data URLs and CSS gradients, using helpers that copy the expected markup and escaping, then
 * appends the final gradient. presets compares the preset at the same index on id, name and the
 * joined text, and checks the preset count against the table size. Separate tests pin one encoded
 * layer as a literal, the number formatting and the URI encoding the library exposes.
 */
#include "CreativePresets.h"

#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

using namespace marevo::worship;

namespace {

// The preset table as written by design: id, name, layers above the gradient, final gradient.
struct Row
{
    const char *id;
    const char *name;
    // Layer descriptions separated by "; ", each in a form layer() knows. Colours must have no
    // spaces, because the patterns capture them as \S+.
    const char *layers;
    // The closing CSS gradient, appended after all the layers.
    const char *gradient;
};
// Row order matters: row i is compared with creativePresets().at(i), and the number of rows must
// equal the number of presets.
const Row table[] = {
    {"midnight-orbs", "Medianoche",
        "fine grain; orb rgba(100,60,255,0.35) 350,800 r500; orb rgba(30,80,220,0.25) 1500,300 r450",
        "linear-gradient(135deg, #0a0a1e 0%, #12103a 50%, #0d0d24 100%)"},
    {"cinematic-dark", "Cinematico",
        "coarse grain; vignette 0.5; ellipse rgba(60,60,100,0.08) 960,400 900×200 blur 150; orb "
        "rgba(80,80,120,0.12) 500,800 r600",
        "linear-gradient(180deg, #0a0a0e 0%, #121218 50%, #08080c 100%)"},
    {"dark-cosmos", "Cosmos",
        "fine grain; vignette 0.45; orb rgba(40,20,100,0.25) 200,200 r400; orb rgba(100,20,60,0.15) 1600,800 "
        "r350; orb rgba(20,60,120,0.1) 900,500 r500",
        "linear-gradient(160deg, #050510 0%, #0a0818 50%, #06050e 100%)"},
    {"deep-ocean", "Oceano profundo",
        "cloud grain; orb rgba(0,100,180,0.3) 300,900 r550; orb rgba(0,180,220,0.15) 1600,200 r400",
        "linear-gradient(170deg, #040d1a 0%, #0a1e3d 40%, #071428 100%)"},
    {"arctic-glow", "Aurora artica",
        "fine grain; ellipse rgba(80,220,255,0.12) 700,200 800×120 blur 100; ellipse rgba(100,255,180,0.08) "
        "1200,350 600×100 blur 80; orb rgba(80,200,255,0.18) 400,300 r500; orb rgba(100,255,180,0.1) "
        "1400,700 r400",
        "linear-gradient(170deg, #060e18 0%, #0a1828 45%, #040a12 100%)"},
    {"emerald-mist", "Esmeralda",
        "fine grain; orb rgba(0,200,150,0.25) 300,800 r500; orb rgba(0,150,180,0.15) 1500,300 r400",
        "linear-gradient(160deg, #040e0a 0%, #0a2e1e 45%, #061410 100%)"},
    {"frozen-glass", "Cristal helado",
        "cloud grain; tinted grain 200, 0.03; vignette 0.35; centre glow rgba(140,200,255,0.06); ellipse "
        "rgba(100,180,240,0.08) 960,300 1000×150 blur 180",
        "linear-gradient(175deg, #080e1a 0%, #101828 50%, #0a1020 100%)"},
    {"sunrise-glow", "Amanecer",
        "fine grain; orb rgba(255,120,40,0.3) 1400,800 r500; orb rgba(180,50,120,0.2) 400,300 r450",
        "linear-gradient(150deg, #1a0520 0%, #2d1040 35%, #1a0a08 100%)"},
    {"golden-warmth", "Dorado",
        "coarse grain; orb rgba(255,180,40,0.25) 400,800 r500; orb rgba(200,100,20,0.2) 1400,350 r400",
        "linear-gradient(155deg, #1a0e02 0%, #2d1808 40%, #140a02 100%)"},
    {"olive-spirit", "Olivo",
        "fine grain; orb rgba(96,108,56,0.3) 350,750 r500; orb rgba(254,250,224,0.08) 1400,300 r400",
        "linear-gradient(145deg, #141e0a 0%, #283618 45%, #1a2410 100%)"},
    {"warm-dust", "Polvo calido",
        "coarse grain; tinted grain 30, 0.025; ellipse rgba(180,120,60,0.1) 960,900 1200×200 blur 160; orb "
        "rgba(200,140,80,0.18) 500,700 r500; orb rgba(160,80,40,0.12) 1300,400 r400",
        "linear-gradient(175deg, #1a1008 0%, #0e0804 100%)"},
    {"ember", "Ascuas",
        "coarse grain; vignette 0.5; orb rgba(255,80,30,0.2) 1200,850 r400; orb rgba(255,160,20,0.12) "
        "600,300 r350; ellipse rgba(200,60,10,0.08) 960,700 1000×100 blur 120",
        "linear-gradient(170deg, #140804 0%, #1a0a04 50%, #0e0602 100%)"},
    {"royal-purple", "Real",
        "fine grain; orb rgba(160,80,255,0.3) 350,700 r500; orb rgba(255,180,50,0.12) 1500,400 r350",
        "linear-gradient(160deg, #0e0520 0%, #1a0a40 45%, #180830 100%)"},
    {"amethyst-bloom", "Amatista",
        "fine grain; orb rgba(180,60,220,0.3) 1200,800 r500; orb rgba(100,40,180,0.25) 400,250 r400; orb "
        "rgba(220,120,255,0.1) 900,500 r300",
        "linear-gradient(135deg, #12062e 0%, #1e0845 50%, #14052a 100%)"},
    {"nebula", "Nebulosa",
        "cloud grain; vignette 0.4; orb rgba(255,60,120,0.2) 1300,750 r450; orb rgba(60,80,255,0.25) 400,350 "
        "r500; orb rgba(120,255,200,0.08) 900,600 r300",
        "linear-gradient(140deg, #080818 0%, #0e0e28 50%, #0a0a1a 100%)"},
    {"neon-haze", "Neblina neon",
        "coarse grain; ellipse rgba(0,200,255,0.1) 500,400 700×80 blur 100; ellipse rgba(255,0,150,0.08) "
        "1400,600 600×80 blur 90; orb rgba(0,200,255,0.15) 300,500 r400; orb rgba(255,0,150,0.12) 1500,600 "
        "r350",
        "linear-gradient(145deg, #0a0a18 0%, #12081e 50%, #080a14 100%)"},
    {"color-storm", "Tormenta de color",
        "fine grain; tinted grain 280, 0.02; vignette 0.45; ellipse rgba(255,60,80,0.12) 400,300 600×150 "
        "blur 120; ellipse rgba(60,100,255,0.1) 1400,700 700×120 blur 110; orb rgba(200,50,255,0.15) 900,500 "
        "r400",
        "linear-gradient(150deg, #0a0510 0%, #100a1e 45%, #08060e 100%)"},
};

// Wraps markup as a CSS data URL. toPercentEncoding leaves only letters, digits and -._~ plus the
// !*'() given here, which is the set encodeURIComponent leaves. The result is pure ASCII, so
// Latin-1 conversion loses nothing.
QString encoded(const QString &markup)
{
    return "url(\"data:image/svg+xml," + QString::fromLatin1(QUrl::toPercentEncoding(markup, "!*'()"))
        + "\")";
}

// A square noise tile: the filter runs the turbulence and then the colour matrix, and is applied
// to a rect of the same size at the given opacity.
QString grainSvg(const QString &size, const QString &id, const QString &turbulence, const QString &matrix,
    const QString &opacity)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size
        + "\"><filter id=\"" + id + "\">" + turbulence + matrix + "</filter><rect width=\"" + size
        + "\" height=\"" + size + "\" filter=\"url(#" + id + ")\" opacity=\"" + opacity + "\"/></svg>";
}

// A 1920×1080 canvas stretched to 100%. The shape refers to the Gaussian blur filter by the id
// given here.
QString canvasSvg(const QString &shape, const QString &id, const QString &deviation)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\" viewBox=\"0 0 1920 "
           "1080\">"
        + shape + "<defs><filter id=\"" + id + "\"><feGaussianBlur stdDeviation=\"" + deviation
        + "\"/></filter></defs></svg>";
}

// Saturation 0 turns the noise grey. The three plain grains share it, while the tinted grain uses
// a hue rotation instead.
const QString saturate = "<feColorMatrix type=\"saturate\" values=\"0\"/>";

// One layer of the table written out by hand from its description.
QString layer(const QString &text)
{
    // The three plain grains differ only in tile size, filter id, frequency, octaves and opacity.
    // Only the cloud grain uses turbulence type and a fixed seed.
    if (text == "fine grain")
        return encoded(grainSvg("300", "n",
            "<feTurbulence type=\"fractalNoise\" baseFrequency=\"0.65\" numOctaves=\"3\" "
            "stitchTiles=\"stitch\"/>",
            saturate, "0.08"));
    if (text == "coarse grain")
        return encoded(grainSvg("200", "g",
            "<feTurbulence type=\"fractalNoise\" baseFrequency=\"0.9\" numOctaves=\"4\" "
            "stitchTiles=\"stitch\"/>",
            saturate, "0.12"));
    if (text == "cloud grain")
        return encoded(grainSvg("400", "c",
            "<feTurbulence type=\"turbulence\" baseFrequency=\"0.015\" numOctaves=\"4\" seed=\"3\" "
            "stitchTiles=\"stitch\"/>",
            saturate, "0.06"));
    QRegularExpressionMatch m;
    // "tinted grain 200, 0.03" gives a hue rotation of 200 and an opacity of 0.03. The greedy \S+
    // backtracks off the comma so that ", " can match.
    if ((m = QRegularExpression("^tinted grain (\\S+), (\\S+)$").match(text)).hasMatch())
        return encoded(grainSvg("250", "cn",
            "<feTurbulence type=\"fractalNoise\" baseFrequency=\"0.7\" numOctaves=\"3\"/>",
            "<feColorMatrix type=\"hueRotate\" values=\"" + m.captured(1) + "\"/>", m.captured(2)));
    // The vignette stays clear up to 40% and darkens to the given alpha at the edge.
    if ((m = QRegularExpression("^vignette (\\S+)$").match(text)).hasMatch())
        return "radial-gradient(ellipse at 50% 50%, transparent 40%, rgba(0,0,0," + m.captured(1) + ") 100%)";
    if ((m = QRegularExpression("^centre glow (\\S+)$").match(text)).hasMatch())
        return "radial-gradient(ellipse at 50% 50%, " + m.captured(1) + " 0%, transparent 65%)";
    // "orb rgba(100,60,255,0.35) 350,800 r500" becomes a circle at 350,800 with radius 500 and the
    // fixed blur 120 under id b.
    if ((m = QRegularExpression("^orb (\\S+) (\\d+),(\\d+) r(\\d+)$").match(text)).hasMatch())
        return encoded(canvasSvg("<circle cx=\"" + m.captured(2) + "\" cy=\"" + m.captured(3) + "\" r=\""
                + m.captured(4) + "\" fill=\"" + m.captured(1) + "\" filter=\"url(#b)\"/>",
            "b", "120"));
    // "ellipse … 960,400 900×200 blur 150" gives rx 900, ry 200 and stdDeviation 150 under id s.
    // The × only matches because the table is read with fromUtf8.
    if ((m = QRegularExpression("^ellipse (\\S+) (\\d+),(\\d+) (\\d+)×(\\d+) blur (\\d+)$").match(text))
            .hasMatch())
        return encoded(canvasSvg("<ellipse cx=\"" + m.captured(2) + "\" cy=\"" + m.captured(3) + "\" rx=\""
                + m.captured(4) + "\" ry=\"" + m.captured(5) + "\" fill=\"" + m.captured(1)
                + "\" filter=\"url(#s)\"/>",
            "s", m.captured(6)));
    // Any description not matched above stops the run, so a typo in the table cannot become a
    // wrong expected string.
    qFatal("unknown layer in the test table: %s", qPrintable(text));
}

} // namespace

class TestPresets : public QObject
{
    Q_OBJECT

private slots:
    void presets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        int i = 0;
        for (const Row &row : table) {
            QStringList layers;
            // Layers are split on "; ", the separator the table uses, and each is expanded in
            // place.
            for (const QString &l : QString::fromUtf8(row.layers).split("; "))
                layers << layer(l);
            layers << QString::fromLatin1(row.gradient);
            // Rows are named by preset id. The expanded layers and the gradient are joined with ",
            // ", as CSS lists background layers.
            QTest::newRow(row.id) << i++ << row.id << QString::fromUtf8(row.name) << layers.join(", ");
        }
    }
    void presets()
    {
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, text);
        // The count is checked in every row, so a preset missing from the table fails even though
        // no row asks for it.
        QCOMPARE(creativePresets().size(), qsizetype(std::size(table)));
        const CreativePreset &p = creativePresets().at(index);
        QCOMPARE(p.id, id);
        QCOMPARE(p.name, name);
        QCOMPARE(p.text, text);
    }

    // The documented example, encoded by hand once, pins the markup and the escaping together.
    void fineGrainLiteral()
    {
        // This literal does not go through encoded(), so a mistake shared by that helper and the
        // library still shows up here.
        QCOMPARE(layers::fineGrain(),
            QString("url(\"data:image/"
                    "svg+xml,%3Csvg%20xmlns%3D%22http%3A%2F%2Fwww.w3.org%2F2000%2Fsvg%22%20width%3D%22300%22"
                    "%20height%3D%22300%22%3E%3Cfilter%20id%3D%22n%22%3E%3CfeTurbulence%20type%3D%"
                    "22fractalNoise%22%20"
                    "baseFrequency%3D%220.65%22%20numOctaves%3D%223%22%20stitchTiles%3D%22stitch%22%2F%3E%"
                    "3CfeColorMatrix"
                    "%20type%3D%22saturate%22%20values%3D%220%22%2F%3E%3C%2Ffilter%3E%3Crect%20width%3D%"
                    "22300%22%20height"
                    "%3D%22300%22%20filter%3D%22url(%23n)%22%20opacity%3D%220.08%22%2F%3E%3C%2Fsvg%3E\")"));
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Numbers are printed in their shortest form, with no trailing zeros.
        QTest::newRow("half") << 0.5 << "0.5";
        // 1000 prints as an integer with no exponent and no decimal point.
        QTest::newRow("thousand") << 1000.0 << "1000";
        QTest::newRow("small") << 0.025 << "0.025";
        // Negative zero prints without its sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        // 0.1 must print as written, not as its longer binary expansion.
        QTest::newRow("tenth") << 0.1 << "0.1";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(layers::number(value), text);
    }

    void encoding()
    {
        // Only letters, digits and -_.!~*'() stay as they are. Space, #, comma, colon, slash,
        // equals, quote, angle brackets and % are escaped, and ñ becomes its UTF-8 bytes.
        QCOMPARE(layers::encodeUriComponent("a-_.!~*'()b #,:/=\"<>%ñ"),
            QString("a-_.!~*'()b%20%23%2C%3A%2F%3D%22%3C%3E%25%C3%B1"));
    }
};

// No application object is created, since building presets needs no event loop.
QTEST_APPLESS_MAIN(TestPresets)
#include "tst_presets.moc"
