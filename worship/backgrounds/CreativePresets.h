#pragma once

#include <QList>
#include <QString>

// Creative backgrounds: layered CSS backgrounds (grain, glows, vignettes over a gradient). A theme
// stores the text, and a preset counts as chosen only when the stored text equals it exactly, so
// every layer is written character for character by the functions below.
namespace marevo::worship {

struct CreativePreset
{
    QString id;
    QString name; // shown under the swatch
    QString text; // the CSS background
};

// The seventeen presets in their display order.
const QList<CreativePreset> &creativePresets();

namespace layers {

QString fineGrain();
QString coarseGrain();
QString cloudGrain();
QString tintedGrain(double hue, double opacity);
QString glowOrb(const QString &colour, double x, double y, double r);
QString softEllipse(const QString &colour, double x, double y, double rx, double ry, double blur);
QString vignette(double alpha);
QString centreGlow(const QString &colour);

// Shortest decimal form: 0.5, 1000, never .5 or 1e3.
QString number(double value);
// Percent-encoding of a URI component: letters, digits and -_.!~*'() stay as they are.
QString encodeUriComponent(const QString &text);
// url("data:image/svg+xml,<encoded markup>")
QString svgUrl(const QString &markup);

} // namespace layers

} // namespace marevo::worship
