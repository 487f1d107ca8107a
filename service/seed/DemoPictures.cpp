/*
 * Draws the demo world's pictures with QPainter on fixed-size images and encodes them for storage.
 * Each background starts from canvas(), paints a sky gradient and light with glow(), then lays
 * land from back to front with ridge() or hill() paths that close along the bottom edge.
 * Randomness comes only from QRandomGenerator instances with fixed seeds, so each call draws the
 * same picture. photo(), png() and thumbnail() all go through encode(), and photo() falls back to
 * PNG when encode() returns an empty result.
 */
#include "DemoPictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

namespace DemoPictures {

namespace {

// A ridge line across the picture from the left edge to the right at about `baseline`, its peaks
// from a fixed seed, closed along the bottom.
QPainterPath ridge(quint32 seed, qreal baseline, qreal amplitude, int peaks)
{
    // The fixed seed makes each ridge identical on every run, and the draws are taken in a fixed
    // order: peak height, valley, then peak position. Changing the seed, the peak count or that
    // order reshapes the whole ridge.
    QRandomGenerator random(seed);
    // Starting at the bottom-left corner and climbing to the baseline makes the closed path fill
    // everything below the line.
    QPainterPath path(QPointF(0, height));
    path.lineTo(0, baseline);
    const qreal step = qreal(width) / peaks;
    for (int i = 0; i < peaks; ++i) {
        const qreal x = step * i;
        // Each segment, `step` wide, gets a peak 0.35 to 1.0 of `amplitude` above the baseline at
        // 30 to 55 per cent of its width, and ends in a valley up to a quarter of `amplitude`
        // above it. With 4 peaks, step is 480, so the first peak lies between x = 144 and 264.
        const qreal top = baseline - amplitude * (0.35 + 0.65 * random.generateDouble());
        const qreal valley = baseline - amplitude * 0.25 * random.generateDouble();
        path.lineTo(x + step * (0.3 + 0.25 * random.generateDouble()), top);
        path.lineTo(x + step, valley);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

// A gentle hill line through `baseline`, waving `amplitude` up and down `waves` times.
QPainterPath hill(qreal baseline, qreal amplitude, qreal waves, qreal phase)
{
    QPainterPath path(QPointF(0, height));
    // Samples every 20 pixels, and since 1920 is a multiple of 20 the last sample lands on the
    // right edge. `waves` counts sine periods across the width, so 0.5 draws a single hump or dip.
    for (int x = 0; x <= width; x += 20) {
        const qreal y = baseline + amplitude * qSin(phase + waves * 2 * M_PI * x / width);
        path.lineTo(x, y);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

// Fades from `colour` at the centre to the same colour fully transparent at `radius`. It leaves
// the painter with no pen and this brush, and the callers rely on that: the shapes drawn after it
// have no outline.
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

QImage canvas()
{
    // Format_RGB32 has no alpha. A new QImage's pixels are uninitialized, hence the black fill.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

Encoded encode(const QImage &image, const QByteArray &format, const QString &contentType,
    const QString &extension, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // A failed write gives an empty Encoded, with no bytes, type or extension, and photo() tests
    // for that.
    if (!writer.write(image))
        return {};
    return {bytes, contentType, extension};
}

} // namespace

QImage mountainSunrise()
{
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The gradient ends at three quarters of the height; below that the last colour continues
    // under the ridges.
    QLinearGradient sky(0, 0, 0, height * 0.75);
    sky.setColorAt(0, QColor(0x2b, 0x1a, 0x4a));
    sky.setColorAt(0.45, QColor(0xb8, 0x4a, 0x62));
    sky.setColorAt(0.8, QColor(0xf4, 0x9a, 0x5a));
    sky.setColorAt(1, QColor(0xfd, 0xd8, 0x8f));
    painter.fillRect(image.rect(), sky);

    // The sun sits at (1190.4, 648), and the ridges drawn after it can cover its lower part.
    const QPointF sun(width * 0.62, height * 0.6);
    glow(painter, sun, 520, QColor(255, 214, 150, 150));
    glow(painter, sun, 200, QColor(255, 236, 190, 220));
    painter.setBrush(QColor(0xff, 0xf1, 0xc8));
    painter.drawEllipse(sun, 90, 90);

    const struct
    {
        quint32 seed;
        qreal baseline;
        qreal amplitude;
        int peaks;
        QColor colour;
    } ridges[] = {
        {11, height * 0.68, 280, 4, QColor(0x7a, 0x3f, 0x5e)},
        {23, height * 0.77, 200, 5, QColor(0x55, 0x2c, 0x4a)},
        {37, height * 0.87, 150, 7, QColor(0x36, 0x1d, 0x33)},
        {41, height * 0.96, 90, 9, QColor(0x1e, 0x10, 0x1f)},
    };
    // Layers go from far to near, each with a lower baseline and a darker colour, and each later
    // path is painted over the earlier ones.
    for (const auto &layer : ridges) {
        // Each ridge lighter at its peaks, as if the low sun caught them.
        QLinearGradient shade(0, layer.baseline - layer.amplitude, 0, height);
        // The gradient runs from the highest point a peak can reach down to the bottom edge. The
        // lighter colour is at the top, and the plain colour holds from halfway down.
        shade.setColorAt(0, layer.colour.lighter(125));
        shade.setColorAt(0.5, layer.colour);
        painter.setBrush(shade);
        painter.drawPath(ridge(layer.seed, layer.baseline, layer.amplitude, layer.peaks));
    }
    return image;
}

QImage field()
{
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, QColor(0x3d, 0x7c, 0xc9));
    sky.setColorAt(0.7, QColor(0x9c, 0xcb, 0xee));
    sky.setColorAt(1, QColor(0xe8, 0xf2, 0xe0));
    painter.fillRect(image.rect(), sky);
    glow(painter, QPointF(width * 0.2, height * 0.22), 420, QColor(255, 250, 220, 170));
    painter.setBrush(QColor(0xff, 0xfb, 0xe8));
    painter.drawEllipse(QPointF(width * 0.2, height * 0.22), 70, 70);

    // Soft clouds: overlapping translucent ellipses.
    QRandomGenerator random(7);
    // The same seeded generator places the flowers later on, so adding or removing cloud puffs
    // moves every flower.
    painter.setBrush(QColor(255, 255, 255, 70));
    for (int cloud = 0; cloud < 5; ++cloud) {
        // The five clouds step right from 35 to 87 per cent of the width, their heights cycling
        // through 12, 17 and 22 per cent. Each has six puffs offset up to 140 pixels sideways.
        const QPointF at(width * (0.35 + 0.13 * cloud), height * (0.12 + 0.05 * (cloud % 3)));
        for (int puff = 0; puff < 6; ++puff)
            painter.drawEllipse(at + QPointF(random.bounded(-140, 140), random.bounded(-25, 25)),
                90 + random.bounded(60), 35 + random.bounded(20));
    }

    const struct
    {
        qreal baseline;
        qreal amplitude;
        qreal waves;
        qreal phase;
        QColor top;
        QColor bottom;
    } hills[] = {
        {height * 0.58, 40, 1.2, 0.4, QColor(0x8f, 0xb8, 0x6a), QColor(0x6f, 0x9a, 0x4e)},
        {height * 0.68, 50, 0.9, 2.1, QColor(0x6c, 0xa0, 0x46), QColor(0x4f, 0x80, 0x34)},
        {height * 0.8, 60, 0.7, 4.0, QColor(0x4d, 0x86, 0x2f), QColor(0x35, 0x62, 0x22)},
    };
    for (const auto &layer : hills) {
        QLinearGradient grass(0, layer.baseline - layer.amplitude, 0, height);
        grass.setColorAt(0, layer.top);
        grass.setColorAt(1, layer.bottom);
        painter.setBrush(grass);
        painter.drawPath(hill(layer.baseline, layer.amplitude, layer.waves, layer.phase));
    }

    // A path winding from the front towards the hills.
    QPainterPath path(QPointF(width * 0.46, height));
    // The two curves are the path's left and right edges. They meet in a gap of half a hundredth
    // of the width at 0.76 of the height, so the path seems to vanish into the hills.
    path.cubicTo(width * 0.62, height * 0.92, width * 0.44, height * 0.84, width * 0.56, height * 0.76);
    path.lineTo(width * 0.565, height * 0.765);
    path.cubicTo(width * 0.5, height * 0.85, width * 0.7, height * 0.93, width * 0.6, height);
    path.closeSubpath();
    painter.setBrush(QColor(0xd9, 0xc4, 0x8e, 220));
    painter.drawPath(path);

    // Flowers in the nearest field.
    const QColor petals[] = {QColor(0xff, 0xf4, 0xd6), QColor(0xf7, 0xc9, 0x48), QColor(0xe8, 0x8f, 0xb0)};
    // y spans the bottom 16 per cent, and the radius grows with it from 2 pixels at 0.84 of the
    // height to about 6.3 at the bottom edge, so nearer flowers look larger.
    for (int i = 0; i < 260; ++i) {
        const qreal x = random.bounded(width);
        const qreal y = height * 0.84 + random.bounded(height * 0.16);
        const qreal r = 2 + (y - height * 0.84) / 40;
        painter.setBrush(petals[i % 3]);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
    return image;
}

QImage crossInLight()
{
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient dusk(0, 0, 0, height);
    dusk.setColorAt(0, QColor(0x1a, 0x12, 0x0c));
    dusk.setColorAt(0.55, QColor(0x5a, 0x34, 0x18));
    dusk.setColorAt(1, QColor(0x22, 0x14, 0x0a));
    painter.fillRect(image.rect(), dusk);

    // The light source is at (960, 453.6), inside the crossbar drawn from 432 to 466, so the rays
    // and glows seem to come from behind the crossing.
    const QPointF source(width * 0.5, height * 0.42);
    // Rays: thin translucent wedges fanning out from behind the cross.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i) {
        // The 24 rays are 15 degrees apart, turned by 0.07 radians, and each wedge reaches 0.035
        // to 0.075 radians either side of its angle. Their length of 1600 pixels is more than the
        // 1146 from the source to the farthest corner, so every ray reaches the edge.
        const qreal angle = 2 * M_PI * i / 24 + 0.07;
        const qreal spread = 0.035 + 0.02 * (i % 3);
        QPainterPath ray(source);
        ray.lineTo(source + 1600 * QPointF(qCos(angle - spread), qSin(angle - spread)));
        ray.lineTo(source + 1600 * QPointF(qCos(angle + spread), qSin(angle + spread)));
        ray.closeSubpath();
        // Alternating alphas of 18 and 30 make neighbouring rays differ in strength.
        painter.setBrush(QColor(255, 214, 140, i % 2 ? 18 : 30));
        painter.drawPath(ray);
    }
    glow(painter, source, 700, QColor(255, 200, 120, 140));
    glow(painter, source, 260, QColor(255, 240, 200, 230));

    // The hill, then the cross standing on it, dark against the light.
    QLinearGradient ground(0, height * 0.72, 0, height);
    ground.setColorAt(0, QColor(0x2e, 0x1c, 0x10));
    ground.setColorAt(1, QColor(0x12, 0x0b, 0x06));
    painter.setBrush(ground);
    // The hill is drawn before the cross, so the upright, which ends at 842.4, stands over the
    // hill's top, which waves around 864.
    painter.drawPath(hill(height * 0.8, 45, 0.5, 1.3));
    painter.setBrush(QColor(0x1c, 0x11, 0x09));
    const qreal beam = 34;
    painter.drawRect(QRectF(source.x() - beam / 2, height * 0.3, beam, height * 0.48));
    painter.drawRect(QRectF(source.x() - 130, height * 0.4, 260, beam));
    return image;
}

QImage logo()
{
    // Premultiplied ARGB filled transparent keeps the area outside the ring see-through, which PNG
    // can store.
    QImage image(logoSize, logoSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(logoSize / 2.0, logoSize / 2.0);

    // A warm ring, a soft light inside it, and a cross with rounded ends.
    QRadialGradient inside(centre, 110);
    inside.setColorAt(0, QColor(255, 236, 196, 200));
    inside.setColorAt(1, QColor(221, 161, 94, 60));
    painter.setPen(QPen(QColor(0xdd, 0xa1, 0x5e), 12));
    painter.setBrush(inside);
    // The 12-pixel pen centred on the 110 radius puts the ring's outer edge at 116, inside the 128
    // half-size.
    painter.drawEllipse(centre, 110, 110);

    QPen cross(QColor(0x28, 0x36, 0x18), 28, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(cross);
    // The crossbar's coordinates are fixed numbers that centre it only at a logoSize of 256. The
    // round caps lengthen each line by 14 pixels, half the pen width.
    painter.drawLine(QPointF(centre.x(), 58), QPointF(centre.x(), 204));
    painter.drawLine(QPointF(78, 104), QPointF(178, 104));
    return image;
}

QImage videoPoster()
{
    // The image is not filled, because the bands cover all of it.
    QImage image(thumbnailWidth, thumbnailHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor bands[] = {QColor(0xc0, 0xc0, 0xc0), QColor(0xc0, 0xc0, 0x00), QColor(0x00, 0xc0, 0xc0),
        QColor(0x00, 0xc0, 0x00), QColor(0xc0, 0x00, 0xc0), QColor(0xc0, 0x00, 0x00),
        QColor(0x00, 0x00, 0xc0)};
    // 384 / 7 is about 54.86, so each band is drawn one pixel wider to leave no seam between
    // fractional edges.
    const qreal band = qreal(thumbnailWidth) / std::size(bands);
    for (std::size_t i = 0; i < std::size(bands); ++i)
        painter.fillRect(QRectF(band * i, 0, band + 1, thumbnailHeight), bands[i]);
    // The translucent black layer dims the bands so the play mark stands out.
    painter.fillRect(image.rect(), QColor(0, 0, 0, 110));

    const QPointF centre(thumbnailWidth / 2.0, thumbnailHeight / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawEllipse(centre, 42, 42);
    QPainterPath play(centre + QPointF(-14, -22));
    play.lineTo(centre + QPointF(24, 0));
    play.lineTo(centre + QPointF(-14, 22));
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    return image;
}

Encoded photo(const QImage &image)
{
    // Quality 88 on the writer's 0 to 100 scale; empty bytes mean the JPEG write failed.
    Encoded jpeg = encode(image, "jpeg", QStringLiteral("image/jpeg"), QStringLiteral("jpg"), 88);
    return jpeg.bytes.isEmpty() ? png(image) : jpeg;
}

Encoded png(const QImage &image)
{
    // -1 keeps the writer's default quality.
    return encode(image, "png", QStringLiteral("image/png"), QStringLiteral("png"), -1);
}

Encoded thumbnail(const QImage &image)
{
    // IgnoreAspectRatio forces 384 × 216. The 1920 × 1080 backgrounds have the same shape, so they
    // shrink by exactly five without distortion.
    return photo(
        image.scaled(thumbnailWidth, thumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace DemoPictures
