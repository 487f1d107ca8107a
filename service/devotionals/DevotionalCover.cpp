/*
 * Renders a cover with QPainter. It fills the sky with a linear gradient between the palette's two
 * colours, adds a faint white glow, then draws one figure through a per-category helper at a
 * horizontal position chosen by the variant. The palette lookup and the figure choice both match
 * the exact category string, and an unknown one falls back to the last palette and a plain glow.
 * The helpers share glow for soft light and hill for wavy ground. Each leaves the painter's pen
 * and brush changed, so the step after it sets its own.
 */
#include "DevotionalCover.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace DevotionalCover {

namespace {

// from and to are the ends of the sky gradient; shape fills the figure, or strokes it for the
// rings.
struct Palette
{
    QColor from;
    QColor to;
    QColor shape;
};

// Exact, case-sensitive match on the category name; any other name, empty included, gets the last
// palette.
Palette paletteFor(const QString &category)
{
    if (category == u"Fe")
        return {QColor(0x1f, 0x3a, 0x5f), QColor(0xd9, 0x8f, 0x5b), QColor(0x1a, 0x22, 0x30)};
    if (category == u"Esperanza")
        return {QColor(0x3b, 0x2a, 0x6b), QColor(0xf2, 0xa6, 0x5a), QColor(0xff, 0xf1, 0xc8)};
    if (category == u"Oración")
        return {QColor(0x14, 0x1e, 0x3c), QColor(0x4b, 0x3f, 0x72), QColor(0xff, 0xc8, 0x6b)};
    if (category == u"Familia")
        return {QColor(0x2f, 0x6b, 0x5a), QColor(0xc8, 0xd9, 0x8a), QColor(0xff, 0xfa, 0xee)};
    if (category == u"Gratitud")
        return {QColor(0x8a, 0x3b, 0x12), QColor(0xf0, 0xc2, 0x6e), QColor(0x4e, 0x6b, 0x2a)};
    return {QColor(0x3a, 0x3a, 0x4a), QColor(0x9a, 0x9a, 0xb0), QColor(0xf0, 0xf0, 0xf5)};
}

// A disc that fades from `colour` at the centre to the same colour, fully transparent, at
// `radius`. It leaves the pen off and the brush set to the gradient.
void glow(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour)
{
    QRadialGradient light(centre, radius);
    light.setColorAt(0, colour);
    QColor clear = colour;
    clear.setAlpha(0);
    light.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawEllipse(centre, radius, radius);
}

// Closed wavy ground running from the bottom-left corner to the bottom-right corner. It places
// points every 20 px across the width (61 of them for 1200), each at baseline +
// amplitude·sin(phase + 2π·0.6·x/width), so 0.6 of a wave spans the image.
QPainterPath hill(qreal baseline, qreal amplitude, qreal phase)
{
    QPainterPath path(QPointF(0, height));
    for (int x = 0; x <= width; x += 20)
        path.lineTo(x, baseline + amplitude * qSin(phase + 2 * M_PI * x / width * 0.6));
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

void cross(QPainter &painter, const Palette &palette, qreal x)
{
    glow(painter, QPointF(x, height * 0.42), 320, QColor(255, 220, 160, 150));
    painter.setBrush(palette.shape);
    painter.drawPath(hill(height * 0.82, 24, 1.1));
    const qreal beam = 22;
    // The upright runs from 0.22 to 0.82 of the height (138.6 to 516.6 px). It ends at the hill's
    // baseline, so its foot sits in the wave. The 160 px bar crosses it at 0.34 (214.2 px).
    painter.drawRect(QRectF(x - beam / 2, height * 0.22, beam, height * 0.6));
    painter.drawRect(QRectF(x - 80, height * 0.34, 160, beam));
}

void sunrise(QPainter &painter, const Palette &palette, qreal x)
{
    // The sun sits at 0.74 of the height (466.2 px). The hill drawn last, at 0.78, hides its lower
    // part.
    const QPointF sun(x, height * 0.74);
    glow(painter, sun, 420, QColor(255, 214, 150, 160));
    painter.setPen(QPen(QColor(255, 240, 200, 90), 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 9; ++i) {
        // Angles between π and 2π point upward because y grows downward. The 9 rays run from π +
        // π/18 (190°) to 350°, each from 150 to 260 px out, clear of the 120 px disc.
        const qreal angle = M_PI + M_PI * (i + 0.5) / 9;
        painter.drawLine(
            sun + 150 * QPointF(qCos(angle), qSin(angle)), sun + 260 * QPointF(qCos(angle), qSin(angle)));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.shape);
    painter.drawEllipse(sun, 120, 120);
    painter.setBrush(QColor(0x2a, 0x1e, 0x40));
    painter.drawPath(hill(height * 0.78, 18, 0.4));
}

void flame(QPainter &painter, const Palette &palette, qreal x)
{
    const QPointF base(x, height * 0.7);
    glow(painter, base - QPointF(0, 110), 300, QColor(255, 190, 90, 120));
    QPainterPath drop(base);
    // Two mirrored cubic curves make a teardrop from the base to a tip 260 px above it.
    drop.cubicTo(base + QPointF(-110, -40), base + QPointF(-40, -170), base + QPointF(0, -260));
    drop.cubicTo(base + QPointF(40, -170), base + QPointF(110, -40), base);
    painter.setBrush(palette.shape);
    painter.drawPath(drop);
    painter.setBrush(QColor(255, 245, 220, 200));
    painter.drawEllipse(base + QPointF(0, -60), 28, 44);
    // The candle under it.
    painter.setBrush(QColor(245, 235, 215, 220));
    // The candle starts 10 px below the flame's base and is height − base.y (189 px) tall. It
    // reaches 640 px, past the 630 px bottom, so its lower corners fall outside the image.
    painter.drawRoundedRect(QRectF(x - 45, base.y() + 10, 90, height - base.y()), 8, 8);
}

void rings(QPainter &painter, const Palette &palette, qreal x)
{
    glow(painter, QPointF(x, height * 0.5), 360, QColor(255, 255, 240, 90));
    painter.setBrush(Qt::NoBrush);
    QColor stroke = palette.shape;
    stroke.setAlpha(220);
    // Outlines only: no brush, and a 14 px pen in the shape colour at alpha 220.
    painter.setPen(QPen(stroke, 14));
    // The upper centres are 190 px apart with a radius of 110 each, so those two rings overlap by
    // 30 px. The smaller third ring, lower down, overlaps both.
    painter.drawEllipse(QPointF(x - 95, height * 0.45), 110, 110);
    painter.drawEllipse(QPointF(x + 95, height * 0.45), 110, 110);
    painter.drawEllipse(QPointF(x, height * 0.62), 80, 80);
    painter.setPen(Qt::NoPen);
}

void leaf(QPainter &painter, const Palette &palette, qreal x)
{
    const QPointF stem(x - 120, height * 0.78);
    const QPointF tip(x + 150, height * 0.2);
    glow(painter, QPointF(x, height * 0.5), 340, QColor(255, 240, 190, 120));
    QPainterPath shape(stem);
    // Two quadratic curves from stem to tip and back, with control points on opposite sides, form
    // the leaf. The vein below runs from 40 px left of and below the stem to 40 px left of and
    // below the tip.
    shape.quadTo(QPointF(x - 200, height * 0.25), tip);
    shape.quadTo(QPointF(x + 170, height * 0.75), stem);
    painter.setBrush(palette.shape);
    painter.drawPath(shape);
    painter.setPen(QPen(QColor(255, 245, 215, 170), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(stem + QPointF(-40, 40), tip - QPointF(40, -40));
    painter.setPen(Qt::NoPen);
}

} // namespace

QImage draw(const QString &category, int variant)
{
    const Palette palette = paletteFor(category);
    // Format_RGB32 starts with undefined pixels; the full-rect gradient fill below paints every
    // one of them before anything else is drawn.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The light comes from a different side on each variant.
    const int turn = qAbs(variant) % 3;
    // Turn 0 runs top-left to bottom-right, turn 1 top-right to bottom-left, and turn 2 top-left
    // to bottom-centre.
    QLinearGradient sky(turn == 1 ? QPointF(width, 0) : QPointF(0, 0),
        turn == 2 ? QPointF(width * 0.5, height) : QPointF(turn == 1 ? 0 : width, height));
    sky.setColorAt(0, palette.from);
    sky.setColorAt(1, palette.to);
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    // The faint glow moves with the turn: x is 180, 600 or 1020 px for turns 0, 1 and 2.
    glow(painter, QPointF(width * (0.15 + 0.35 * turn), height * 0.2), 380, QColor(255, 255, 255, 40));

    // The figure's centre is at 0.32, 0.5 or 0.68 of the width (384, 600 or 816 px) for turns 0, 1
    // and 2; variants 3 and −3 repeat variant 0.
    const qreal x = width * (0.5 + 0.18 * (turn - 1));
    if (category == u"Fe")
        cross(painter, palette, x);
    else if (category == u"Esperanza")
        sunrise(painter, palette, x);
    else if (category == u"Oración")
        flame(painter, palette, x);
    else if (category == u"Familia")
        rings(painter, palette, x);
    else if (category == u"Gratitud")
        leaf(painter, palette, x);
    else
        glow(painter, QPointF(x, height * 0.5), 200, palette.shape);
    painter.end();
    return image;
}

} // namespace DevotionalCover
