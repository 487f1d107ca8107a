/*
 * Checks the CSS colour, text-shadow and background parsers, the background rasterizer, the SVG
 * filter primitives and the background cache. Most checks are data-driven: a _data slot fills a
 * table and its partner slot fetches each row and verifies it. Pixel results are compared channel
 * by channel with a tolerance through near(), and describe() prints the pixel actually found on
 * failure. Several rows and slots feed extreme values, such as huge sizes, frequencies or
 * deviations, and require that the output stays finite, in range and drawn. Helper images are
 * passed as PNG data URLs, so no network is involved.
 */
#include "BackgroundCache.h"
#include "BackgroundRasterizer.h"
#include "CreativePresets.h"
#include "CssBackground.h"
#include "CssColor.h"
#include "FilterEffects.h"
#include "SvgImage.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>
#include <cmath>

using namespace marevo::worship;
using namespace marevo::worship::css;

namespace {

// Channels within `tolerance` levels of 0..255.
bool near(QRgb actual, QColor expected, int tolerance = 2)
{
    // Alpha is compared too. colours() passes a tolerance of 1 and gradients() a tolerance of 3.
    return std::abs(qRed(actual) - expected.red()) <= tolerance
        && std::abs(qGreen(actual) - expected.green()) <= tolerance
        && std::abs(qBlue(actual) - expected.blue()) <= tolerance
        && std::abs(qAlpha(actual) - expected.alpha()) <= tolerance;
}

QString describe(QRgb c)
{
    return QString("rgba(%1,%2,%3,%4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

QString pngDataUrl(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Embedding the PNG as base64 lets image layers load from the CSS text alone.
    return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64());
}

// Total alpha works as a measure of mass: an opaque 40 × 40 square sums to 408000.
double alphaSum(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

class TestCss : public QObject
{
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<QString>("text");
        // An invalid QColor marks a row whose text must fail to parse.
        QTest::addColumn<QColor>("colour"); // invalid: rejected
        QTest::newRow("hex 3") << "#f80" << QColor(255, 136, 0);
        // Each hex digit is doubled: f gives 255, 8 gives 0x88 = 136.
        QTest::newRow("hex 4") << "#f808" << QColor(255, 136, 0, 136);
        QTest::newRow("hex 6 upper") << "#1A1A2E" << QColor(26, 26, 46);
        QTest::newRow("hex 8") << "#00000080" << QColor(0, 0, 0, 128);
        QTest::newRow("hex 5 is invalid") << "#12345" << QColor();
        QTest::newRow("named") << "rebeccapurple" << QColor(102, 51, 153);
        QTest::newRow("named any case") << "DarkSlateGray" << QColor(47, 79, 79);
        QTest::newRow("transparent") << "transparent" << QColor(0, 0, 0, 0);
        // An alpha of 0.8 × 255 = 204.
        QTest::newRow("rgba legacy") << "rgba(0,0,0,0.8)" << QColor(0, 0, 0, 204);
        // 50 % of 255 is 127.5; 128 is accepted within near()'s tolerance of 1.
        QTest::newRow("rgb legacy with alpha") << "rgb(255, 0, 0, 50%)" << QColor(255, 0, 0, 128);
        QTest::newRow("rgb percentages") << "rgb(100%, 50%, 0%)" << QColor(255, 128, 0);
        QTest::newRow("rgb legacy mixing is invalid") << "rgb(100%, 50, 0)" << QColor();
        // 0.3 × 255 = 76.5, expected as 77.
        QTest::newRow("rgb modern") << "rgb(255 255 255 / 0.3)" << QColor(255, 255, 255, 77);
        QTest::newRow("rgb modern none") << "rgb(none 10 20)" << QColor(0, 10, 20);
        QTest::newRow("rgb clamps") << "rgb(300, -5, 0)" << QColor(255, 0, 0);
        QTest::newRow("hsl legacy") << "hsl(120, 100%, 25%)" << QColor(0, 128, 0);
        QTest::newRow("hsla turn") << "hsla(0.5turn, 100%, 50%, 0.5)" << QColor(0, 255, 255, 128);
        QTest::newRow("hsl modern numbers") << "hsl(240 100 50)" << QColor(0, 0, 255);
        QTest::newRow("hwb") << "hwb(0 20% 20%)" << QColor(204, 51, 51);
        // Whiteness plus blackness reaching 100 % gives grey at w / (w + b) = 0.5, about 128.
        QTest::newRow("hwb grey") << "hwb(90 60% 60%)" << QColor(128, 128, 128);
        QTest::newRow("lab grey") << "lab(50% 0 0)" << QColor(119, 119, 119);
        QTest::newRow("lch") << "lch(54.29 106.84 40.85)" << QColor(255, 0, 0);
        QTest::newRow("oklab white") << "oklab(1 0 0)" << QColor(255, 255, 255);
        QTest::newRow("oklch red") << "oklch(62.8% 0.2577 29.23)" << QColor(255, 0, 0);
        QTest::newRow("color srgb") << "color(srgb 1 0.5 0 / 50%)" << QColor(255, 128, 0, 128);
        QTest::newRow("color display-p3 clipped") << "color(display-p3 0 1 0)" << QColor(0, 255, 0);
        QTest::newRow("color xyz white") << "color(xyz-d65 0.9505 1 1.089)" << QColor(255, 255, 255);
        QTest::newRow("unknown function") << "rgbx(1,2,3)" << QColor();
        QTest::newRow("unknown name") << "notacolour" << QColor();
        QTest::newRow("garbage") << "rgb(1,2" << QColor();
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        const auto parsed = parseColor(text);
        // Parsing must succeed exactly for the rows whose expected colour is valid.
        QCOMPARE(parsed.has_value(), colour.isValid());
        if (parsed)
            QVERIFY2(near(parsed->rgba(), colour, 1), qPrintable(describe(parsed->rgba())));
    }

    void shadows_data()
    {
        QTest::addColumn<QString>("text");
        // A count of -1 means rejected. An invalid colour means the first shadow carries no colour
        // of its own.
        QTest::addColumn<int>("count"); // -1: rejected
        QTest::addColumn<double>("blur");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("none") << "none" << 0 << 0.0 << QColor();
        QTest::newRow("theme value") << "2px 2px 8px rgba(0,0,0,0.8)" << 1 << 8.0 << QColor(0, 0, 0, 204);
        QTest::newRow("colour first") << "red 1px 1px" << 1 << 0.0 << QColor(Qt::red);
        QTest::newRow("no colour") << "1px 1px 4px" << 1 << 4.0 << QColor();
        QTest::newRow("current colour") << "currentColor 1px 1px 3px" << 1 << 3.0 << QColor();
        QTest::newRow("list") << "1px 1px 4px #000, 0 0 1em blue" << 2 << 4.0 << QColor(Qt::black);
        QTest::newRow("one length") << "1px red" << -1 << 0.0 << QColor();
        QTest::newRow("negative blur") << "1px 1px -2px" << -1 << 0.0 << QColor();
        QTest::newRow("colour between lengths") << "1px red 1px" << -1 << 0.0 << QColor();
    }
    void shadows()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(double, blur);
        QFETCH(QColor, colour);
        const auto parsed = parseTextShadow(text);
        // A rejected parse maps to -1, so one comparison covers both outcomes.
        QCOMPARE(parsed ? int(parsed->size()) : -1, count);
        if (count > 0) {
            // Only the first shadow of a list is inspected.
            QCOMPARE(parsed->first().blur, blur);
            QCOMPARE(parsed->first().color.has_value(), colour.isValid());
            if (colour.isValid())
                QVERIFY(near(parsed->first().color->rgba(), colour, 1));
        }
    }

    void backgroundSyntax_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("layers"); // -1: rejected
        QTest::newRow("colour") << "#123" << 1;
        QTest::newRow("image cover") << "url(\"https://x/a.png\") center/cover no-repeat" << 1;
        QTest::newRow("unquoted url") << "url(https://x/a.png) no-repeat left top / 50% auto" << 1;
        QTest::newRow("layers and colour last")
            << "linear-gradient(red, blue), url(a.png) repeat-x, #000" << 3;
        QTest::newRow("colour not last") << "red, linear-gradient(red, blue)" << -1;
        QTest::newRow("gradient one stop") << "linear-gradient(red)" << -1;
        QTest::newRow("unknown function") << "conic-gradient(red, blue)" << -1;
        QTest::newRow("trailing comma") << "linear-gradient(red, blue)," << -1;
        QTest::newRow("unbalanced") << "linear-gradient(red, blue" << -1;
        QTest::newRow("four value position") << "url(a.png) right 20px bottom 10% no-repeat" << 1;
        // The empty-text row is a sentinel: backgroundSyntax then parses every creative preset
        // instead of a row.
        QTest::newRow("every preset") << "" << 0;
    }
    void backgroundSyntax()
    {
        QFETCH(QString, text);
        QFETCH(int, layers);
        if (text.isEmpty()) {
            for (const CreativePreset &p : creativePresets()) {
                const auto bg = parseBackground(p.text);
                QVERIFY2(bg, qPrintable(p.id));
                // Each preset's last layer must be a gradient image.
                QCOMPARE(bg->layers.last().image.kind, Image::GradientImage);
            }
            return;
        }
        const auto bg = parseBackground(text);
        QCOMPARE(bg ? int(bg->layers.size()) : -1, layers);
    }

    void positions()
    {
        const auto bg = parseBackground(
            u"url(a.png) right 20px bottom 10% no-repeat, url(b.png) top left, url(c.png) 30px");
        QVERIFY(bg);
        // The expected pairs read as an offset plus a percentage: "right 20px" is 100 % − 20,
        // "bottom 10%" is 90 %, and a lone "30px" leaves y centred at 50 %.
        QCOMPARE(bg->layers.at(0).position.x, (LengthPercentage {-20, 100}));
        QCOMPARE(bg->layers.at(0).position.y, (LengthPercentage {0, 90}));
        QCOMPARE(bg->layers.at(1).position.x, (LengthPercentage {0, 0}));
        QCOMPARE(bg->layers.at(1).position.y, (LengthPercentage {0, 0}));
        QCOMPARE(bg->layers.at(2).position.x, (LengthPercentage {30, 0}));
        QCOMPARE(bg->layers.at(2).position.y, (LengthPercentage {0, 50}));
        // External URLs are listed in layer order.
        QCOMPARE(bg->externalUrls(), (QStringList {"a.png", "b.png", "c.png"}));
    }

    // Pixels of a gradient at 200 x 100: (x, y) -> expected colour.
    void gradients_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        // Pixel 0 is sampled at its centre, 0.5 / 200 along the line, so it is a hair off pure
        // red.
        QTest::newRow("to right, left edge")
            << "linear-gradient(to right, #ff0000, #0000ff)" << QPoint(0, 50) << QColor(254, 0, 1);
        // The centre of pixel 100 lies at 100.5 / 200 ≈ 0.5025, giving red 127 and blue 128.
        QTest::newRow("to right, middle")
            << "linear-gradient(to right, #ff0000, #0000ff)" << QPoint(100, 10) << QColor(127, 0, 128);
        QTest::newRow("default is to bottom")
            << "linear-gradient(#000, #fff)" << QPoint(5, 99) << QColor(254, 254, 254);
        QTest::newRow("angle 90deg") << "linear-gradient(90deg, #000, #fff)" << QPoint(199, 0)
                                     << QColor(254, 254, 254);
        // The corner line runs through the two other corners, which take the middle colour.
        QTest::newRow("to corner, other corner")
            << "linear-gradient(to bottom right, #000, #fff)" << QPoint(199, 0) << QColor(128, 128, 128);
        QTest::newRow("to corner, far corner")
            << "linear-gradient(to bottom right, #000, #fff)" << QPoint(199, 99) << QColor(255, 255, 255);
        QTest::newRow("hard stop") << "linear-gradient(to right, red 50%, blue 50%)" << QPoint(99, 0)
                                   << QColor(255, 0, 0);
        QTest::newRow("hard stop after")
            << "linear-gradient(to right, red 50%, blue 50%)" << QPoint(100, 0) << QColor(0, 0, 255);
        QTest::newRow("transparent keeps colour")
            << "linear-gradient(to right, transparent, #ff0000)" << QPoint(100, 0) << QColor(255, 0, 0, 128);
        // A stop placed before an earlier one is raised to it: blue at 20 % becomes 80 %, so x =
        // 170 (85 %) is pure blue.
        QTest::newRow("stop order fixed up")
            << "linear-gradient(to right, red 80%, blue 20%)" << QPoint(170, 0) << QColor(0, 0, 255);
        // The gradient repeats every 20 px. x = 50 is 10.5 px into a period, and 10.5 / 20 × 255 ≈
        // 134, within tolerance of 133.
        QTest::newRow("repeating") << "repeating-linear-gradient(to right, #000 0px, #fff 20px)"
                                   << QPoint(50, 0) << QColor(133, 133, 133);
        QTest::newRow("radial centre") << "radial-gradient(ellipse at 50% 50%, #fff 0%, #000 100%)"
                                       << QPoint(100, 50) << QColor(255, 255, 255);
        // The default ellipse ends at the farthest corner, so corner (0, 0) is almost the final
        // black.
        QTest::newRow("radial farthest corner")
            << "radial-gradient(#fff, #000)" << QPoint(0, 0) << QColor(2, 2, 2);
        QTest::newRow("radial ellipse at side") << "radial-gradient(ellipse at 50% 50%, #fff 0%, #000 100%)"
                                                << QPoint(199, 50) << QColor(76, 76, 76);
        // Closest-side on a 200 × 100 box gives a radius of 50, so (100, 0) lands exactly on the
        // end colour.
        QTest::newRow("circle closest side") << "radial-gradient(circle closest-side at 50% 50%, #fff, #000)"
                                             << QPoint(100, 0) << QColor(0, 0, 0);
        // (20, 20) is about 28 px from the origin, past the 10 px radius, so it takes the last
        // stop.
        QTest::newRow("circle explicit")
            << "radial-gradient(circle 10px at 0 0, red, blue)" << QPoint(20, 20) << QColor(0, 0, 255);
        // A centre so far away that distances outgrow an int (found by the fuzzer): all but black.
        QTest::newRow("circle centre far away")
            << "radial-gradient(circle at 50% 1e30%, #fff, #000)" << QPoint(100, 50) << QColor(0, 0, 0);
        // vignette(0.5) leaves the centre fully transparent and darkens the corner to about half
        // alpha.
        QTest::newRow("vignette inside") << layers::vignette(0.5) << QPoint(100, 50) << QColor(0, 0, 0, 0);
        QTest::newRow("vignette corner") << layers::vignette(0.5) << QPoint(0, 0) << QColor(0, 0, 0, 127);
        // The hint puts the midpoint colour at 10 %, and x = 20 is 10 % of 200, so the pixel is
        // mid grey.
        QTest::newRow("hint") << "linear-gradient(to right, #000, 10%, #fff)" << QPoint(20, 0)
                              << QColor(128, 128, 128);
    }
    void gradients()
    {
        QFETCH(QString, css);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        // Magenta is the fallback colour. Converting to ARGB32 makes pixel() return straight
        // rather than premultiplied channels.
        const QImage image = BackgroundRasterizer::render(css, QSize(200, 100), Qt::magenta)
                                 .convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(near(image.pixel(at), colour, 3), qPrintable(describe(image.pixel(at))));
    }

    void invalidFallsBack()
    {
        // An unbalanced gradient is rejected, so the whole image takes the fallback colour.
        const QImage image
            = BackgroundRasterizer::render("linear-gradient(red", QSize(10, 10), QColor("#222222"));
        QCOMPARE(image.pixel(5, 5), qRgb(0x22, 0x22, 0x22));
    }

    void imageLayers()
    {
        // Cover on a tall box: a wide image is scaled to the height and centred, so the middle shows.
        QImage wide(40, 10, QImage::Format_ARGB32);
        wide.fill(Qt::green);
        QPainter(&wide).fillRect(15, 0, 10, 10, Qt::red);
        const QImage cover = BackgroundRasterizer::render(
            "url(\"" + pngDataUrl(wide) + "\") center/cover no-repeat", QSize(100, 200), Qt::black);
        // The 40 × 10 image is scaled to 800 × 200 and centred at x = −350. Its red band (source x
        // 15..25) maps to −50..150, which covers the full 100 px width at every height.
        QCOMPARE(cover.pixel(5, 100), qRgb(255, 0, 0));
        QCOMPARE(cover.pixel(95, 190), qRgb(255, 0, 0));

        // A 2 x 1 image: red on the left, blue on the right.
        QImage source(2, 1, QImage::Format_ARGB32);
        source.setPixel(0, 0, qRgb(255, 0, 0));
        source.setPixel(1, 0, qRgb(0, 0, 255));
        const QString url = pngDataUrl(source);

        // No repeat at the natural size leaves the rest to the colour layer below.
        const QImage single = BackgroundRasterizer::render(
            "url(\"" + url + "\") no-repeat, #00ff00", QSize(10, 10), Qt::black);
        // Without repeat, the 2 × 1 image sits at the top left, and the colour layer shows
        // everywhere else.
        QCOMPARE(single.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(single.pixel(1, 0), qRgb(0, 0, 255));
        QCOMPARE(single.pixel(5, 5), qRgb(0, 255, 0));

        // Repeating tiles the image.
        const QImage tiled = BackgroundRasterizer::render("url(\"" + url + "\")", QSize(10, 2), Qt::black);
        // Tiles 2 px wide put red on even x and blue on odd x, so x 8 is red and x 9 is blue.
        QCOMPARE(tiled.pixel(8, 1), qRgb(255, 0, 0));
        QCOMPARE(tiled.pixel(9, 1), qRgb(0, 0, 255));

        // An outside image is drawn from the bytes given, and left out when they are missing.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "PNG");
        const QString css = "url(https://cdn.example/a.png) no-repeat, #00ff00";
        // The map passes bytes for an external URL, which the renderer draws in place of fetching.
        QCOMPARE(
            BackgroundRasterizer::render(css, QSize(4, 4), Qt::black, {{"https://cdn.example/a.png", png}})
                .pixel(0, 0),
            qRgb(255, 0, 0));
        QCOMPARE(BackgroundRasterizer::render(css, QSize(4, 4), Qt::black).pixel(0, 0), qRgb(0, 255, 0));
        // Bytes that do not decode are treated like missing bytes: the layer is skipped.
        QCOMPARE(BackgroundRasterizer::render(
                     css, QSize(4, 4), Qt::black, {{"https://cdn.example/a.png", "not an image"}})
                     .pixel(0, 0),
            qRgb(0, 255, 0));
    }

    void svgSizing()
    {
        // A percentage-sized SVG with a viewBox is contained in the box and then repeated.
        const QString svg = layers::svgUrl(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\" "
            "viewBox=\"0 0 20 10\"><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>");
        const QImage image = BackgroundRasterizer::render(svg + ", #000000", QSize(40, 20), Qt::black);
        // The 20 × 10 viewBox is contained in the 40 × 20 box at scale 2. The 10-unit rect covers
        // x 0..20, and x 35 shows the #000 layer below.
        QCOMPARE(image.pixel(5, 5), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(35, 5), qRgb(0, 0, 0));
        // Fixed size: drawn at its own size and tiled.
        const QString fixed
            = layers::svgUrl("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                             "<circle cx=\"2\" cy=\"2\" r=\"1\" fill=\"blue\" opacity=\"0.5\"/></svg>");
        const QImage dots = BackgroundRasterizer::render(fixed + ", #000000", QSize(8, 8), Qt::black);
        // A 4 px tile repeats, so (6, 6) matches (2, 2).
        QCOMPARE(dots.pixel(6, 6), dots.pixel(2, 2));
        // Half-opacity blue over black is about 128 blue; the range allows for antialiasing.
        QVERIFY(qBlue(dots.pixel(2, 2)) > 60 && qBlue(dots.pixel(2, 2)) < 140);
        // The corner lies outside the circle, so the black layer shows.
        QCOMPARE(dots.pixel(0, 0), qRgb(0, 0, 0));
    }

    void blurFilter()
    {
        // A blurred square keeps its mass while the filter region holds it, and nothing leaves the region.
        const QByteArray markup
            = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">"
              "<filter id=\"f\" x=\"-1\" y=\"-1\" width=\"3\" height=\"3\"><feGaussianBlur "
              "stdDeviation=\"6\"/></filter>"
              "<rect x=\"80\" y=\"80\" width=\"40\" height=\"40\" fill=\"#fff\" filter=\"url(#f)\"/></svg>";
        const auto svg = SvgImage::parse(markup);
        QVERIFY(svg);
        const QImage blurred = svg->render(QSize(200, 200));
        // The total alpha must stay within 1 % of the unblurred 40 × 40 × 255 = 408000.
        QVERIFY(std::abs(alphaSum(blurred) - 40 * 40 * 255) < 40 * 40 * 255 * 0.01);
        QVERIFY(qAlpha(blurred.pixel(78, 100)) > 60); // spread past the edge
        QVERIFY(qAlpha(blurred.pixel(100, 100)) > 250); // centre still solid

        // With the default region (10 % margin) the glow is cut at the region's edge, as browsers do.
        QByteArray clipped = markup;
        // Removing the region attributes restores the default 10 % margin: 4 px around the rect,
        // which spans 80..120.
        clipped.replace(" x=\"-1\" y=\"-1\" width=\"3\" height=\"3\"", "");
        const QImage cut = SvgImage::parse(clipped)->render(QSize(200, 200));
        QVERIFY(qAlpha(cut.pixel(77, 100)) > 20); // inside the region (76..124)
        // x = 75 lies outside the 76..124 region, so nothing is drawn there.
        QCOMPARE(qAlpha(cut.pixel(75, 100)), 0);
    }

    void erroneousFilter()
    {
        // A negative deviation is an error: the element is not drawn; a missing filter draws nothing too.
        for (const char *filter : {"<filter id=\"f\"><feGaussianBlur stdDeviation=\"-1\"/></filter>", ""}) {
            const QByteArray markup
                = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">") + filter
                + "<rect width=\"10\" height=\"10\" fill=\"#fff\" filter=\"url(#f)\"/></svg>";
            // Both the negative deviation and the absent filter must leave every pixel
            // transparent.
            QCOMPARE(alphaSum(SvgImage::parse(markup)->render(QSize(10, 10))), 0.0);
        }
        // A non-SVG root and truncated markup both fail to parse.
        QVERIFY(!SvgImage::parse("<html/>"));
        QVERIFY(!SvgImage::parse("<svg"));
    }

    void filteredElementFarBeyondTheCanvas()
    {
        // A height of 1e27 must not overflow the filter's pixel region (found by the fuzzer): the
        // part on the canvas is filtered as usual.
        const QByteArray markup
            = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
              "<filter id=\"f\"><feGaussianBlur stdDeviation=\"1\"/></filter>"
              "<rect width=\"10\" height=\"100e25\" fill=\"#fff\" filter=\"url(#f)\"/></svg>";
        const auto svg = SvgImage::parse(markup);
        QVERIFY(svg);
        // Any alpha at all shows that the on-canvas part was filtered and drawn.
        QVERIFY(alphaSum(svg->render(QSize(10, 10))) > 0);
    }

    void filteredImageFarWiderThanTheCanvas()
    {
        // An image two billion pixels wide, filtered (found by the fuzzer): only the part on the
        // canvas gets filter buffers, and it is drawn.
        const QString css = "url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' "
                            "width='1957176051' height='200'%3E%3Cfilter id='n'%3E%3CfeGaussianBlur "
                            "stdDeviation='1'/%3E%3C/filter%3E%3Crect width='50%25' height='50%25' "
                            "fill='%23fff' filter='url(%23n)'/%3E%3C/svg%3E\"), #000";
        const QImage image = BackgroundRasterizer::render(css, QSize(40, 20), Qt::magenta);
        QCOMPARE(image.size(), QSize(40, 20));
        // The rect covers the top half of a 200-pixel-tall image, so pixel (10, 10) on the 40 × 20
        // canvas must be white, not black.
        QVERIFY2(qRed(image.pixel(10, 10)) > 240, qPrintable(describe(image.pixel(10, 10))));
    }

    void turbulenceStitches()
    {
        // Stitched noise repeats with the tile: the column at the tile's right edge equals its left edge.
        svg::FloatImage image(101, 8, true);
        svg::TurbulenceParams p;
        p.baseFrequencyX = p.baseFrequencyY = 0.05;
        p.octaves = 3;
        p.fractalNoise = true;
        p.stitch = true;
        p.tile = QRectF(0, 0, 100, 100);
        svg::turbulence(image, p);
        for (int y = 0; y < 8; ++y)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(image.pixel(100, y)[c], image.pixel(0, y)[c]);

        // Fractal noise centres on one half; turbulence is non-negative and mostly small.
        svg::FloatImage big(64, 64, true);
        svg::turbulence(big, p);
        double mean = 0;
        // Starting at 3 and stepping by 4 reads the last channel of each pixel.
        for (size_t i = 3; i < big.data.size(); i += 4)
            mean += big.data[i];
        mean /= 64 * 64;
        // The mean must fall between 0.4 and 0.6, near the midpoint of the 0..1 range.
        QVERIFY2(mean > 0.4 && mean < 0.6, qPrintable(QString::number(mean)));
    }

    void filterParametersBeyondAnyInt()
    {
        // Frequencies, tiles, octaves and deviations from stored markup can put lattice
        // coordinates and box windows past any int (found by the fuzzer): the result is still a
        // finite image in range, and the noise still repeats with a huge stitched tile.
        struct Case
        {
            double frequency;
            int octaves;
            bool stitch;
            QRectF tile;
        };
        // Each case is extreme in one or more ways: a huge frequency, a negative one, 1100
        // octaves, a huge offset stitched tile, or many octaves on a small tile.
        const Case cases[] = {
            {1e12, 1, false, {}},
            {-3e9, 4, false, {}},
            {0.05, 1100, false, {}},
            {1e12, 40, true, QRectF(-1e15, 0, 1e9, 1e9)},
            {0.5, 70, true, QRectF(0, 0, 10, 10)},
        };
        for (const Case &c : cases) {
            svg::FloatImage image(6, 3, true);
            svg::TurbulenceParams p;
            p.baseFrequencyX = p.baseFrequencyY = c.frequency;
            p.octaves = c.octaves;
            p.stitch = c.stitch;
            p.tile = c.tile;
            // This offset alone already pushes lattice coordinates beyond int range.
            p.offsetX = 1e11;
            svg::turbulence(image, p);
            for (float v : image.data)
                QVERIFY2(std::isfinite(v) && v >= 0 && v <= 1, qPrintable(QString::number(c.frequency)));
        }

        svg::FloatImage image(5, 5, true);
        std::fill(image.data.begin(), image.data.end(), 1.0f);
        // One differing value gives the blur something to spread.
        image.data[3] = 0.5f;
        // Both blur parameters are far beyond int range; every output value must stay finite and
        // within 0..1.
        svg::gaussianBlur(image, 3e9, 1e300);
        for (float v : image.data)
            QVERIFY(std::isfinite(v) && v >= 0 && v <= 1);
    }

    void colourMatrix_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QList<float>>("in");
        QTest::addColumn<QList<float>>("out");
        // The enum travels through the table as an int and is cast back in colourMatrix().
        const auto sat = int(svg::ColorMatrixType::Saturate), hue = int(svg::ColorMatrixType::HueRotate);
        QTest::newRow("saturate 0 gives grey")
            << sat << 0.0 << QList<float> {1, 0, 0, 1} << QList<float> {0.213f, 0.213f, 0.213f, 1};
        QTest::newRow("saturate 1 is identity")
            << sat << 1.0 << QList<float> {0.2f, 0.4f, 0.6f, 1} << QList<float> {0.2f, 0.4f, 0.6f, 1};
        QTest::newRow("hue 0 is identity")
            << hue << 0.0 << QList<float> {0.2f, 0.4f, 0.6f, 1} << QList<float> {0.2f, 0.4f, 0.6f, 1};
        QTest::newRow("hue works unpremultiplied")
            << hue << 0.0 << QList<float> {0.1f, 0.2f, 0.3f, 0.5f} << QList<float> {0.1f, 0.2f, 0.3f, 0.5f};
        QTest::newRow("hue 180 of grey stays grey")
            << hue << 180.0 << QList<float> {0.5f, 0.5f, 0.5f, 1} << QList<float> {0.5f, 0.5f, 0.5f, 1};
    }
    void colourMatrix()
    {
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(QList<float>, in);
        QFETCH(QList<float>, out);
        svg::FloatImage image(1, 1, true);
        // The four values of in fill the single pixel's channels.
        std::copy(in.begin(), in.end(), image.data.begin());
        svg::colorMatrix(image, svg::ColorMatrixType(type), {value});
        for (int c = 0; c < 4; ++c)
            QVERIFY2(std::abs(image.data[c] - out[c]) < 1e-3, qPrintable(QString::number(image.data[c])));
    }

    void cache()
    {
        // The budget holds exactly three 100 × 100 rasters at 4 bytes per pixel: 120000 bytes.
        BackgroundCache cache(3 * 100 * 100 * 4);
        const QString css = "linear-gradient(red, blue)";
        QVERIFY(!cache.contains(css, QSize(100, 100), Qt::black));
        const QImage first = cache.image(css, QSize(100, 100), Qt::black);
        QVERIFY(cache.contains(css, QSize(100, 100), Qt::black));
        // Equal bit pointers show that the cached image was returned rather than drawn again.
        QCOMPARE(cache.image(css, QSize(100, 100), Qt::black).constBits(),
            first.constBits()); // shared, not redrawn
        QVERIFY(!cache.contains(css, QSize(100, 50), Qt::black));
        // The budget keeps the most recent rasters.
        for (int w = 101; w <= 104; ++w)
            cache.image(css, QSize(w, 100), Qt::black);
        QVERIFY(cache.count() <= 3);
        QVERIFY(!cache.contains(css, QSize(100, 100), Qt::black));
        QVERIFY(cache.contains(css, QSize(104, 100), Qt::black));
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestCss)
#include "tst_css.moc"
