/*
 * Builds the text of each creative preset as a CSS background list. Grain tiles and blurred glows
 * are inline SVG documents wrapped as data URLs, vignettes and centre glows are radial gradients,
 * and every preset ends with a linear gradient at the bottom. number() and encodeUriComponent()
 * fix exactly how each value and character is written. creativePresets() assembles the list once
 * and keeps it.
 */
#include "CreativePresets.h"

#include <QLocale>
#include <QStringList>

namespace marevo::worship {

namespace layers {

// Zero is written as a bare 0; this includes -0.0, which compares equal to 0. Other values use
// fixed notation with the fewest digits that read back as the same double, so 0.08 stays 0.08 and
// 1000 stays 1000.
QString number(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Works on UTF-8 bytes, so a non-ASCII character becomes one upper-case %XX per byte. '<' becomes
// %3C, a space %20, and '"' %22, which stops quotes inside the markup from closing the quoted
// url() string.
QString encodeUriComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 2);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '('
            || c == ')';
        if (keep) {
            out += QLatin1Char(static_cast<char>(c));
        } else {
            out += u'%';
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

// The markup is fully percent-encoded, so the '#' in url(#id) references becomes %23 and cannot be
// read as the start of a fragment of the data URL.
QString svgUrl(const QString &markup)
{
    return QStringLiteral("url(\"data:image/svg+xml,") + encodeUriComponent(markup) + QStringLiteral("\")");
}

namespace {

// Shared opening of every generated SVG; each builder appends its own attributes and the closing
// '>'.
const QString svgOpen = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"");

// Parameters of one square noise tile. The const char * members are inserted through
// QLatin1String, so they must be Latin-1 text.
struct Grain
{
    int size;
    const char *filterId;
    const char *type;
    const char *frequency;
    int octaves;
    const char *seed; // nullptr: none
    bool stitch;
    QString colourMatrix; // the feColorMatrix element
    QString opacity;
};

// Produces a square SVG g.size pixels wide: a filter made of feTurbulence followed by the colour
// matrix, applied to a rect covering the whole SVG at the given opacity. The two-argument arg()
// fills every %1 with the size and every %2 with the id, so the width, height and filter reference
// always agree.
QString grain(const Grain &g)
{
    const QString size = number(g.size);
    QString turbulence = QStringLiteral("<feTurbulence type=\"%1\" baseFrequency=\"%2\" numOctaves=\"%3\"")
                             .arg(QLatin1String(g.type), QLatin1String(g.frequency), number(g.octaves));
    // A null seed leaves the attribute out entirely, rather than writing an empty value.
    if (g.seed)
        turbulence += QStringLiteral(" seed=\"%1\"").arg(QLatin1String(g.seed));
    if (g.stitch)
        turbulence += QStringLiteral(" stitchTiles=\"stitch\"");
    turbulence += QStringLiteral("/>");
    const QString id = QLatin1String(g.filterId);
    return svgUrl(svgOpen + QStringLiteral(" width=\"%1\" height=\"%1\"><filter id=\"%2\">").arg(size, id)
        + turbulence + g.colourMatrix
        + QStringLiteral(
            "</filter><rect width=\"%1\" height=\"%1\" filter=\"url(#%2)\" opacity=\"%3\"/></svg>")
              .arg(size, id, g.opacity));
}

// saturate with value 0 removes all colour, leaving grey noise.
QString saturateZero()
{
    return QStringLiteral("<feColorMatrix type=\"saturate\" values=\"0\"/>");
}

// Width and height of 100% with a 1920 x 1080 viewBox let shapes be placed in 1920 x 1080 units,
// whatever box the SVG is drawn into. The blur filter is declared after the shape, inside defs,
// and referenced by id.
QString blurCanvas(const QString &shape, const QString &filterId, double deviation)
{
    return svgUrl(svgOpen + QStringLiteral(" width=\"100%\" height=\"100%\" viewBox=\"0 0 1920 1080\">")
        + shape
        + QStringLiteral(
            "<defs><filter id=\"%1\"><feGaussianBlur stdDeviation=\"%2\"/></filter></defs></svg>")
              .arg(filterId, number(deviation)));
}

} // namespace

QString fineGrain()
{
    return grain(
        {300, "n", "fractalNoise", "0.65", 3, nullptr, true, saturateZero(), QStringLiteral("0.08")});
}

QString coarseGrain()
{
    return grain({200, "g", "fractalNoise", "0.9", 4, nullptr, true, saturateZero(), QStringLiteral("0.12")});
}

// The only grain that fixes a seed, and the only one using turbulence rather than fractalNoise.
QString cloudGrain()
{
    return grain({400, "c", "turbulence", "0.015", 4, "3", true, saturateZero(), QStringLiteral("0.06")});
}

// The only grain without stitched tiles. It uses hueRotate by hue degrees instead of desaturation,
// so the noise stays coloured.
QString tintedGrain(double hue, double opacity)
{
    return grain({250, "cn", "fractalNoise", "0.7", 3, nullptr, false,
        QStringLiteral("<feColorMatrix type=\"hueRotate\" values=\"%1\"/>").arg(number(hue)),
        number(opacity)});
}

// Every orb gets the same fixed blur deviation of 120; only softEllipse takes its blur as a
// parameter.
QString glowOrb(const QString &colour, double x, double y, double r)
{
    return blurCanvas(QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" filter=\"url(#b)\"/>")
                          .arg(number(x), number(y), number(r), colour),
        QStringLiteral("b"), 120);
}

QString softEllipse(const QString &colour, double x, double y, double rx, double ry, double blur)
{
    return blurCanvas(
        QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\" filter=\"url(#s)\"/>")
            .arg(number(x), number(y), number(rx), number(ry), colour),
        QStringLiteral("s"), blur);
}

// The literal % signs here are followed by a space, comma or bracket, never a digit, so arg()
// fills only %1. The result is transparent up to 40% and darkens to black at the given alpha by
// 100%.
QString vignette(double alpha)
{
    return QStringLiteral("radial-gradient(ellipse at 50% 50%, transparent 40%, rgba(0,0,0,%1) 100%)")
        .arg(number(alpha));
}

QString centreGlow(const QString &colour)
{
    // The colour text is inserted verbatim as a CSS colour.
    return QStringLiteral("radial-gradient(ellipse at 50% 50%, %1 0%, transparent 65%)").arg(colour);
}

} // namespace layers

namespace {

using namespace layers;

// The layers in above come first, so they are drawn over the gradient appended last. Layers are
// joined with ", ". The display name is read as UTF-8 and the id as Latin-1.
CreativePreset preset(const char *id, const char *name, QStringList above, const char *gradient)
{
    above.append(QString::fromLatin1(gradient));
    return {QString::fromLatin1(id), QString::fromUtf8(name), above.join(QStringLiteral(", "))};
}

// Short helper that turns a Latin-1 colour literal into a QString for the layer builders.
QString c(const char *colour)
{
    return QString::fromLatin1(colour);
}

} // namespace

const QList<CreativePreset> &creativePresets()
{
    // A function-local static, built on the first call and returned by reference afterwards, so
    // the SVG text is encoded only once. C++ runs this initialisation once even with concurrent
    // callers. Glow coordinates are in the 1920 x 1080 viewBox of blurCanvas, and each list runs
    // top layer first.
    static const QList<CreativePreset> presets = {
        preset("midnight-orbs", "Medianoche",
            {fineGrain(), glowOrb(c("rgba(100,60,255,0.35)"), 350, 800, 500),
                glowOrb(c("rgba(30,80,220,0.25)"), 1500, 300, 450)},
            "linear-gradient(135deg, #0a0a1e 0%, #12103a 50%, #0d0d24 100%)"),
        preset("cinematic-dark", "Cinematico",
            {coarseGrain(), vignette(0.5), softEllipse(c("rgba(60,60,100,0.08)"), 960, 400, 900, 200, 150),
                glowOrb(c("rgba(80,80,120,0.12)"), 500, 800, 600)},
            "linear-gradient(180deg, #0a0a0e 0%, #121218 50%, #08080c 100%)"),
        preset("dark-cosmos", "Cosmos",
            {fineGrain(), vignette(0.45), glowOrb(c("rgba(40,20,100,0.25)"), 200, 200, 400),
                glowOrb(c("rgba(100,20,60,0.15)"), 1600, 800, 350),
                glowOrb(c("rgba(20,60,120,0.1)"), 900, 500, 500)},
            "linear-gradient(160deg, #050510 0%, #0a0818 50%, #06050e 100%)"),
        preset("deep-ocean", "Oceano profundo",
            {cloudGrain(), glowOrb(c("rgba(0,100,180,0.3)"), 300, 900, 550),
                glowOrb(c("rgba(0,180,220,0.15)"), 1600, 200, 400)},
            "linear-gradient(170deg, #040d1a 0%, #0a1e3d 40%, #071428 100%)"),
        preset("arctic-glow", "Aurora artica",
            {fineGrain(), softEllipse(c("rgba(80,220,255,0.12)"), 700, 200, 800, 120, 100),
                softEllipse(c("rgba(100,255,180,0.08)"), 1200, 350, 600, 100, 80),
                glowOrb(c("rgba(80,200,255,0.18)"), 400, 300, 500),
                glowOrb(c("rgba(100,255,180,0.1)"), 1400, 700, 400)},
            "linear-gradient(170deg, #060e18 0%, #0a1828 45%, #040a12 100%)"),
        preset("emerald-mist", "Esmeralda",
            {fineGrain(), glowOrb(c("rgba(0,200,150,0.25)"), 300, 800, 500),
                glowOrb(c("rgba(0,150,180,0.15)"), 1500, 300, 400)},
            "linear-gradient(160deg, #040e0a 0%, #0a2e1e 45%, #061410 100%)"),
        preset("frozen-glass", "Cristal helado",
            {cloudGrain(), tintedGrain(200, 0.03), vignette(0.35), centreGlow(c("rgba(140,200,255,0.06)")),
                softEllipse(c("rgba(100,180,240,0.08)"), 960, 300, 1000, 150, 180)},
            "linear-gradient(175deg, #080e1a 0%, #101828 50%, #0a1020 100%)"),
        preset("sunrise-glow", "Amanecer",
            {fineGrain(), glowOrb(c("rgba(255,120,40,0.3)"), 1400, 800, 500),
                glowOrb(c("rgba(180,50,120,0.2)"), 400, 300, 450)},
            "linear-gradient(150deg, #1a0520 0%, #2d1040 35%, #1a0a08 100%)"),
        preset("golden-warmth", "Dorado",
            {coarseGrain(), glowOrb(c("rgba(255,180,40,0.25)"), 400, 800, 500),
                glowOrb(c("rgba(200,100,20,0.2)"), 1400, 350, 400)},
            "linear-gradient(155deg, #1a0e02 0%, #2d1808 40%, #140a02 100%)"),
        preset("olive-spirit", "Olivo",
            {fineGrain(), glowOrb(c("rgba(96,108,56,0.3)"), 350, 750, 500),
                glowOrb(c("rgba(254,250,224,0.08)"), 1400, 300, 400)},
            "linear-gradient(145deg, #141e0a 0%, #283618 45%, #1a2410 100%)"),
        preset("warm-dust", "Polvo calido",
            {coarseGrain(), tintedGrain(30, 0.025),
                softEllipse(c("rgba(180,120,60,0.1)"), 960, 900, 1200, 200, 160),
                glowOrb(c("rgba(200,140,80,0.18)"), 500, 700, 500),
                glowOrb(c("rgba(160,80,40,0.12)"), 1300, 400, 400)},
            "linear-gradient(175deg, #1a1008 0%, #0e0804 100%)"),
        preset("ember", "Ascuas",
            {coarseGrain(), vignette(0.5), glowOrb(c("rgba(255,80,30,0.2)"), 1200, 850, 400),
                glowOrb(c("rgba(255,160,20,0.12)"), 600, 300, 350),
                softEllipse(c("rgba(200,60,10,0.08)"), 960, 700, 1000, 100, 120)},
            "linear-gradient(170deg, #140804 0%, #1a0a04 50%, #0e0602 100%)"),
        preset("royal-purple", "Real",
            {fineGrain(), glowOrb(c("rgba(160,80,255,0.3)"), 350, 700, 500),
                glowOrb(c("rgba(255,180,50,0.12)"), 1500, 400, 350)},
            "linear-gradient(160deg, #0e0520 0%, #1a0a40 45%, #180830 100%)"),
        preset("amethyst-bloom", "Amatista",
            {fineGrain(), glowOrb(c("rgba(180,60,220,0.3)"), 1200, 800, 500),
                glowOrb(c("rgba(100,40,180,0.25)"), 400, 250, 400),
                glowOrb(c("rgba(220,120,255,0.1)"), 900, 500, 300)},
            "linear-gradient(135deg, #12062e 0%, #1e0845 50%, #14052a 100%)"),
        preset("nebula", "Nebulosa",
            {cloudGrain(), vignette(0.4), glowOrb(c("rgba(255,60,120,0.2)"), 1300, 750, 450),
                glowOrb(c("rgba(60,80,255,0.25)"), 400, 350, 500),
                glowOrb(c("rgba(120,255,200,0.08)"), 900, 600, 300)},
            "linear-gradient(140deg, #080818 0%, #0e0e28 50%, #0a0a1a 100%)"),
        preset("neon-haze", "Neblina neon",
            {coarseGrain(), softEllipse(c("rgba(0,200,255,0.1)"), 500, 400, 700, 80, 100),
                softEllipse(c("rgba(255,0,150,0.08)"), 1400, 600, 600, 80, 90),
                glowOrb(c("rgba(0,200,255,0.15)"), 300, 500, 400),
                glowOrb(c("rgba(255,0,150,0.12)"), 1500, 600, 350)},
            "linear-gradient(145deg, #0a0a18 0%, #12081e 50%, #080a14 100%)"),
        preset("color-storm", "Tormenta de color",
            {fineGrain(), tintedGrain(280, 0.02), vignette(0.45),
                softEllipse(c("rgba(255,60,80,0.12)"), 400, 300, 600, 150, 120),
                softEllipse(c("rgba(60,100,255,0.1)"), 1400, 700, 700, 120, 110),
                glowOrb(c("rgba(200,50,255,0.15)"), 900, 500, 400)},
            "linear-gradient(150deg, #0a0510 0%, #100a1e 45%, #08060e 100%)"),
    };
    return presets;
}

} // namespace marevo::worship
