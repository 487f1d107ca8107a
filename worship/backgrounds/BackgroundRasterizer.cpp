/*
 * Paints a parsed CSS background into a premultiplied ARGB image by hand. render() fills the
 * background colour, then draws the layers from the last listed to the first, so the first one
 * ends up on top. For each layer, drawLayer() decodes the image, works out the tile size and the
 * tile origins along each axis, and stamps one rendered tile at every origin. Gradients are
 * computed per pixel: StopList turns the colour stops into pixel positions, ColourTable samples
 * them twice per pixel of distance, and quantise() dithers each sample down to 8-bit channels.
 */
#include "BackgroundRasterizer.h"

#include "SvgImage.h"

#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <variant>

using namespace marevo::worship::css;

namespace {

// A colour whose channels are already multiplied by alpha, as floats in [0, 1]. Mixing in this
// form lets a fully transparent stop fade the alpha out without pulling the colour towards its own
// zero channels.
struct Premul
{
    float r = 0, g = 0, b = 0, a = 0;
};

Premul premul(const QColor &c)
{
    const float a = c.alphaF();
    return {c.redF() * a, c.greenF() * a, c.blueF() * a, a};
}

// Straight linear interpolation: t = 0 gives x and t = 1 gives y. Callers pass t within [0, 1].
Premul mix(const Premul &x, const Premul &y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Colour stops resolved to positions along the gradient line, in pixels.
class StopList
{
public:
    // Positions are resolved in four passes. The ends default to 0 and lineLength, positions are
    // made non-decreasing, unpositioned stops are spread out, and each hint is folded into the
    // stop before it. The list must not be empty; the parser only hands over lists with at least
    // two colour stops.
    StopList(const QList<GradientStop> &stops, double lineLength)
    {
        struct Resolved
        {
            bool hint;
            Premul colour;
            std::optional<double> pos;
        };
        QList<Resolved> list;
        for (const GradientStop &s : stops)
            list.append({!s.color, s.color ? premul(*s.color) : Premul {},
                s.position ? std::optional(s.position->resolve(lineLength)) : std::nullopt});
        // The first and last colour stops default to the ends of the line.
        if (!list.first().pos)
            list.first().pos = 0.0;
        if (!list.last().pos)
            list.last().pos = lineLength;
        // No stop may come before an earlier one.
        double highest = -std::numeric_limits<double>::infinity();
        for (Resolved &r : list) {
            if (r.pos) {
                // A position lower than an earlier one is raised to match it. For example, 0, 50,
                // 30, 100 becomes 0, 50, 50, 100, which later gives a hard edge at 50.
                r.pos = std::max(*r.pos, highest);
                highest = *r.pos;
            }
        }
        // Stops without a position share the space between their neighbours evenly.
        for (qsizetype i = 0; i < list.size();) {
            if (list.at(i).pos) {
                ++i;
                continue;
            }
            // By now the first entry always has a position, so i - 1 is valid, and so does the
            // last, so this scan stops. For red, (none), (none), blue at 0 and 90: gaps = 3, and
            // the two middle stops land at 30 and 60.
            qsizetype j = i;
            while (!list.at(j).pos)
                ++j;
            const double from = *list.at(i - 1).pos;
            const double to = *list.at(j).pos;
            const qsizetype gaps = j - i + 1;
            for (qsizetype k = i; k < j; ++k)
                list[k].pos = from + (to - from) * double(k - i + 1) / double(gaps);
            i = j;
        }
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Resolved &r = list.at(i);
            // A hint never opens the list, because the parser requires a colour stop before it. It
            // therefore attaches to the colour stop appended just before. Its position has gone
            // through the ordering pass like any other.
            if (r.hint) {
                m_stops.last().hint = *r.pos;
                continue;
            }
            m_stops.append({*r.pos, r.colour, std::nullopt});
        }
    }

    double first() const { return m_stops.first().pos; }
    double last() const { return m_stops.last().pos; }

    // Returns the colour at distance p along the line. Repeating gradients wrap p into [first,
    // last). With stops at 10 and 30, p = 45 becomes 25, and p = 5 becomes 10 + fmod(-5, 20) = 5,
    // which is then lifted to 25. A zero-length period shows the last colour.
    Premul at(double p, bool repeating) const
    {
        if (repeating) {
            const double period = last() - first();
            if (period <= 0)
                return m_stops.last().colour;
            p = first() + std::fmod(p - first(), period);
            if (p < first())
                p += period;
        }
        if (p < first())
            return m_stops.first().colour;
        if (p >= last())
            return m_stops.last().colour;
        // The last stop at or before p, so that equal positions give a hard edge.
        qsizetype i = 0;
        // Finds the last stop at or before p. Stops at equal positions are skipped past, so the
        // later one is the start of the span.
        while (i + 1 < m_stops.size() && m_stops.at(i + 1).pos <= p)
            ++i;
        const Stop &a = m_stops.at(i);
        const Stop &b = m_stops.at(std::min(i + 1, m_stops.size() - 1));
        const double span = b.pos - a.pos;
        // Two stops at the same position: from the edge onwards the later colour wins.
        if (span <= 0)
            return b.colour;
        double t = (p - a.pos) / span;
        // The hint moves the midpoint by raising t to the power that maps the hint's fraction h to
        // 0.5. For h = 0.25 the exponent is ln 0.5 / ln 0.25 = 0.5, so t = 0.25 gives 0.5. A hint
        // at or beyond either stop turns the span into a step.
        if (a.hint) {
            const double h = (*a.hint - a.pos) / span;
            if (h <= 0)
                t = 1;
            else if (h >= 1)
                t = 0;
            else
                t = std::pow(t, std::log(0.5) / std::log(h));
        }
        return mix(a.colour, b.colour, float(t));
    }

private:
    struct Stop
    {
        double pos;
        Premul colour;
        std::optional<double> hint; // toward the next stop
    };
    QList<Stop> m_stops;
};

// A whole number within [low, high], clamped as a double first: a gradient placed absurdly far
// away gives distances no int can hold (and NaN goes to `low`).
int clampedIndex(double value, int low, int high)
{
    if (!(value >= low))
        return low;
    // Positive infinity, and any value at or above high, gives high. The int conversion only runs
    // once the value is known to be in range.
    return value >= high ? high : int(value);
}

// A table of colours along the distance axis, two samples per pixel.
class ColourTable
{
public:
    ColourTable(const StopList &stops, bool repeating, double maxDistance)
    {
        // The table holds two entries per pixel of distance plus two, kept between 2 and 32768
        // entries. For maxDistance = 100: n = 202 and m_scale = 2.01, so entry 201 sits exactly at
        // distance 100.
        const int n = clampedIndex(std::ceil(maxDistance * 2) + 2, 2, 1 << 15);
        // The 1e-6 floor avoids dividing by zero when every distance is zero.
        m_scale = (n - 1) / std::max(maxDistance, 1e-6);
        m_entries.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_entries[size_t(i)] = stops.at(i / m_scale, repeating);
    }
    const Premul &at(double d) const
    {
        // Rounds to the nearest entry. Negative distances, or distances past the maxDistance the
        // table was built for, fall on the end entries.
        const int i = clampedIndex(d * m_scale + 0.5, 0, int(m_entries.size()) - 1);
        return m_entries[size_t(i)];
    }

private:
    std::vector<Premul> m_entries;
    double m_scale = 1;
};

// 4 x 4 ordered dither, so that slow dark gradients do not band.
constexpr float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Adds a per-pixel offset of (entry + 0.5) / 16 - 0.5 before rounding to 0..255. For every entry
// of the table this stays strictly between -0.5 and 0.5, so neighbouring pixels round in different
// directions and average out to the true shade. Colour channels are capped at the alpha, which
// keeps the premultiplied rule that no channel exceeds alpha.
QRgb quantise(const Premul &c, int x, int y)
{
    const float d = (bayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
    const int a = std::clamp(int(c.a * 255.0f + d + 0.5f), 0, 255);
    auto q = [&](float v) { return std::clamp(int(v * 255.0f + d + 0.5f), 0, a); };
    return qRgba(q(c.r), q(c.g), q(c.b), a);
}

// Decoded url() image: a raster or an SVG document.
using Decoded = std::variant<std::monostate, QImage, SvgImage>;

// Sniffs the trimmed first 512 bytes. Text starting with '<', or an SVG media type, tries SvgImage
// first. With the SVG hint, a failed parse yields monostate. Without it, the bytes fall through to
// Qt's raster decoders, and a null result is also monostate.
Decoded decode(const QByteArray &bytes, bool svgHint)
{
    const QByteArray head = bytes.left(512).trimmed();
    if (svgHint || head.startsWith("<")) {
        if (auto svg = SvgImage::parse(bytes))
            return *svg;
        if (svgHint)
            return {};
    }
    QImage image;
    if (image.loadFromData(bytes) && !image.isNull())
        return image;
    return {};
}

// Addresses other than data URLs are looked up verbatim in external; a missing key gives
// monostate, which drawLayer treats as no image. In a data URL, the media type sits between
// "data:" and the first comma. A ";base64" suffix means the percent-decoded payload is then
// base64-decoded; otherwise it is only percent-decoded. An image/svg+xml type passes the SVG hint
// on to decode().
Decoded decodeUrl(const QString &url, const BackgroundRasterizer::ExternalImages &external)
{
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const auto it = external.constFind(url);
        if (it == external.constEnd())
            return {};
        return decode(*it, false);
    }
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return {};
    const QString meta = url.mid(5, comma - 5).toLower();
    const QByteArray payload = url.mid(comma + 1).toUtf8();
    const bool base64 = meta.endsWith(QLatin1String(";base64"));
    const QByteArray bytes = base64 ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
                                    : QByteArray::fromPercentEncoding(payload);
    return decode(bytes, meta.startsWith(QLatin1String("image/svg+xml")));
}

struct Intrinsic
{
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> ratio;
};

// Rasters always have all three values; the max(1, ...) guards the ratio's division. SVGs report
// whatever their document declares. Gradients and monostate have no intrinsic values.
Intrinsic intrinsicOf(const Decoded &d)
{
    if (const auto *img = std::get_if<QImage>(&d))
        return {
            double(img->width()), double(img->height()), double(img->width()) / std::max(1, img->height())};
    if (const auto *svg = std::get_if<SvgImage>(&d))
        return {svg->intrinsicWidth(), svg->intrinsicHeight(), svg->intrinsicRatio()};
    return {};
}

// Follows CSS background-size. Cover and contain fit the intrinsic ratio to the area, and an
// explicit width and height are used as given. When only one side is given, the other comes from
// the ratio, else the intrinsic size, else the area. With neither side given, the intrinsic size
// is used, then contain. Images with no intrinsic data, such as gradients, fill the area.
QSizeF tileSize(const Layer &layer, const Intrinsic &in, QSizeF area)
{
    // Example: a 1920 x 1080 area and ratio 1. The area is wider than the ratio, so contain gives
    // 1080 x 1080 and cover gives 1920 x 1920.
    auto contain = [&](double ratio, bool cover) {
        const double w = area.width(), h = area.height();
        const bool wide = w / h > ratio;
        if (wide != cover)
            return QSizeF(h * ratio, h);
        return QSizeF(w, w / ratio);
    };
    const Size &s = layer.size;
    if (s.mode != Size::Values) {
        if (in.ratio && *in.ratio > 0 && area.height() > 0)
            return contain(*in.ratio, s.mode == Size::Cover);
        return area;
    }
    if (s.width && s.height)
        return {s.width->resolve(area.width()), s.height->resolve(area.height())};
    if (s.width) {
        const double w = s.width->resolve(area.width());
        if (in.ratio && *in.ratio > 0)
            return {w, w / *in.ratio};
        return {w, in.height.value_or(area.height())};
    }
    if (s.height) {
        const double h = s.height->resolve(area.height());
        if (in.ratio)
            return {h * *in.ratio, h};
        return {in.width.value_or(area.width()), h};
    }
    if (in.width && in.height)
        return {*in.width, *in.height};
    if (in.width && in.ratio && *in.ratio > 0)
        return {*in.width, *in.width / *in.ratio};
    if (in.height && in.ratio)
        return {*in.height * *in.ratio, *in.height};
    if (in.ratio && *in.ratio > 0 && area.height() > 0)
        return contain(*in.ratio, false);
    return area;
}

// Tile origins along one axis that touch [0, extent).
QList<double> tileOrigins(Repeat repeat, double tile, double extent, double offset)
{
    QList<double> origins;
    if (tile <= 0)
        return origins;
    // space fits as many whole tiles as possible and spreads the leftover between them, ignoring
    // the offset. Extent 1000 with tile 300 gives n = 3, gap 50, and origins 0, 350 and 700. With
    // fewer than two tiles it falls back to one tile placed at the offset.
    if (repeat == Repeat::Space) {
        const int n = int(std::floor(extent / tile));
        if (n >= 2) {
            const double gap = (extent - n * tile) / (n - 1);
            for (int i = 0; i < n; ++i)
                origins.append(i * (tile + gap));
            return origins;
        }
        repeat = Repeat::NoRepeat;
    }
    if (repeat == Repeat::NoRepeat) {
        origins.append(offset);
        return origins;
    }
    // start is the first origin at or before 0 that stays in step with the offset. Offset 30 with
    // tile 100 gives start -70 and origins -70, 30, 130 and so on, while they stay below extent.
    // Round also ends up here, with its tile already adjusted.
    double start = offset - std::ceil(offset / tile) * tile;
    for (double o = start; o < extent; o += tile)
        origins.append(o);
    return origins;
}

void drawLayer(
    QPainter &painter, const Layer &layer, QSize box, const BackgroundRasterizer::ExternalImages &external)
{
    Decoded decoded;
    if (layer.image.kind == Image::Url) {
        decoded = decodeUrl(layer.image.url, external);
        if (std::holds_alternative<std::monostate>(decoded))
            return;
    } else if (layer.image.kind == Image::None) {
        return;
    }
    const QSizeF area(box);
    const Intrinsic in = layer.image.kind == Image::Url ? intrinsicOf(decoded) : Intrinsic {};
    QSizeF tile = tileSize(layer, in, area);
    // round rescales the tile so that a whole number of tiles fills the area, and at least one is
    // kept. Area 1000 with tile 300 gives round(3.33) = 3, so the tile becomes 333.33.
    if (layer.repeatX == Repeat::Round && tile.width() > 0)
        tile.setWidth(area.width() / std::max(1.0, std::round(area.width() / tile.width())));
    if (layer.repeatY == Repeat::Round && tile.height() > 0)
        tile.setHeight(area.height() / std::max(1.0, std::round(area.height() / tile.height())));
    // Tiles are drawn at whole-pixel sizes of at least 1, and the origins step by these rounded
    // sizes so adjacent tiles meet without gaps.
    const QSize pixels(
        std::max(1, int(std::lround(tile.width()))), std::max(1, int(std::lround(tile.height()))));
    // This is checked on the unrounded size, because pixels is at least 1 even for a zero or
    // negative tile.
    if (tile.width() <= 0 || tile.height() <= 0)
        return;

    // Positions resolve against the free space, the area minus the tile, as CSS
    // background-position percentages do.
    const double offsetX = layer.position.x.resolve(area.width() - pixels.width());
    const double offsetY = layer.position.y.resolve(area.height() - pixels.height());
    const auto xs = tileOrigins(layer.repeatX, pixels.width(), area.width(), offsetX);
    const auto ys = tileOrigins(layer.repeatY, pixels.height(), area.height(), offsetY);

    // A vector image shown once is drawn straight onto the canvas, without a tile in between.
    const auto *svg = std::get_if<SvgImage>(&decoded);
    if (svg && xs.size() == 1 && ys.size() == 1) {
        svg->paint(
            painter, QRect(QPoint(int(std::lround(xs.first())), int(std::lround(ys.first()))), pixels));
        return;
    }

    QImage image;
    // Otherwise one tile is rendered at the tile's pixel size and copied to every origin. A raster
    // is stretched to that size without keeping its ratio, because tileSize() has already chosen
    // the proportions.
    if (layer.image.kind == Image::GradientImage)
        image = BackgroundRasterizer::renderGradient(layer.image.gradient, pixels);
    else if (svg)
        image = svg->render(pixels);
    else
        image = std::get<QImage>(decoded).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A tile that fails to render leaves the layer out.
    if (image.isNull())
        return;
    for (double y : ys) {
        for (double x : xs)
            painter.drawImage(QPoint(int(std::lround(x)), int(std::lround(y))), image);
    }
}

} // namespace

// Every pixel is sampled at its centre (x + 0.5, y + 0.5). The image starts transparent, so an
// empty size returns an empty transparent image.
QImage BackgroundRasterizer::renderGradient(const Gradient &g, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size.isEmpty())
        return image;
    const double w = size.width(), h = size.height();

    if (g.kind == Gradient::Linear) {
        double dx, dy;
        // Example: "to bottom right" in a 100 x 50 box gives dx, dy = 50, 100 before normalising.
        // Its dot product with the top-right-to-bottom-left diagonal (-100, 50) is 0, so those two
        // corners get the middle colour.
        if (g.toCorner()) {
            // Perpendicular to the diagonal joining the two neighbouring corners.
            dx = g.toX * h;
            dy = g.toY * w;
            const double n = std::hypot(dx, dy);
            dx /= n;
            dy /= n;
        } else {
            // CSS angles run clockwise from up, with y growing downwards: 0deg gives (0, -1) and
            // 90deg gives (1, 0).
            const double a = g.angle * M_PI / 180;
            dx = std::sin(a);
            dy = -std::cos(a);
        }
        // The line spans the box's projection onto the direction, so its ends pass through the
        // corners. A 100 x 50 box gives length 100 at 90deg and 50 at 180deg.
        const double length = std::abs(w * dx) + std::abs(h * dy);
        const StopList stops(g.stops, length);
        const ColourTable table(stops, g.repeating, length);
        for (int y = 0; y < size.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            const double py = y + 0.5 - h / 2;
            for (int x = 0; x < size.width(); ++x) {
                // Projects the pixel centre onto the line, measured from the line's start. At
                // 90deg in a box 100 wide, pixel 0 maps to 0.5 and pixel 99 to 99.5.
                const double p = (x + 0.5 - w / 2) * dx + py * dy + length / 2;
                line[x] = quantise(table.at(std::clamp(p, 0.0, length)), x, y);
            }
        }
        return image;
    }

    // Radial: the ending shape from the extent keyword or explicit radii.
    const double cx = g.center.x.resolve(w);
    const double cy = g.center.y.resolve(h);
    const double left = std::abs(cx), right = std::abs(w - cx), top = std::abs(cy), bottom = std::abs(h - cy);
    double rx = 0, ry = 0;
    switch (g.extent) {
    case Gradient::Explicit:
        rx = g.radiusX.resolve(w);
        ry = g.circle ? rx : g.radiusY.resolve(h);
        break;
    case Gradient::ClosestSide:
    case Gradient::FarthestSide: {
        const bool closest = g.extent == Gradient::ClosestSide;
        rx = closest ? std::min(left, right) : std::max(left, right);
        ry = closest ? std::min(top, bottom) : std::max(top, bottom);
        if (g.circle)
            rx = ry = closest ? std::min(rx, ry) : std::max(rx, ry);
        break;
    }
    case Gradient::ClosestCorner:
    case Gradient::FarthestCorner: {
        const bool closest = g.extent == Gradient::ClosestCorner;
        const double cornerX = closest ? std::min(left, right) : std::max(left, right);
        const double cornerY = closest ? std::min(top, bottom) : std::max(top, bottom);
        if (g.circle) {
            rx = ry = std::hypot(cornerX, cornerY);
        } else if (cornerY > 0 && cornerX > 0) {
            // Same aspect ratio as the matching side extent, passing through the corner.
            const double ratio = cornerX / cornerY;
            // Example: a corner offset of 60 x 30 gives ratio 2, rx = sqrt(3600 + 3600) ≈ 84.85
            // and ry ≈ 42.43. Then (60/84.85)² + (30/42.43)² = 1, so the ellipse passes through
            // the corner.
            rx = std::sqrt(cornerX * cornerX + (cornerY * ratio) * (cornerY * ratio));
            ry = rx / ratio;
        }
        break;
    }
    }
    // Stops resolve against the horizontal radius. The vertical axis is rescaled below so that all
    // distances share that unit.
    const StopList stops(g.stops, rx);
    if (rx <= 0 || ry <= 0) {
        // A degenerate shape shows the colour past the last stop everywhere.
        const Premul c = stops.at(stops.last() + 1, false);
        for (int y = 0; y < size.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = quantise(c, x, y);
        }
        return image;
    }
    // Stretching y by rx / ry turns the ellipse into a circle of radius rx. With rx 100 and ry 50,
    // a pixel 50 below the centre lies at distance 100.
    const double scaleY = rx / ry;
    // The farthest corner in stretched space, plus one, bounds every distance the loop asks for,
    // so the table covers them all.
    const double maxDistance = std::hypot(std::max(left, right), std::max(top, bottom) * scaleY) + 1;
    const ColourTable table(stops, g.repeating, maxDistance);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double py = (y + 0.5 - cy) * scaleY;
        for (int x = 0; x < size.width(); ++x) {
            const double d = std::hypot(x + 0.5 - cx, py);
            line[x] = quantise(table.at(d), x, y);
        }
    }
    return image;
}

QImage BackgroundRasterizer::render(const Background &background, QSize size, const ExternalImages &external)
{
    // The colour is painted first and the image layers go over it; no colour leaves the canvas
    // transparent.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(background.color.value_or(QColor(Qt::transparent)));
    if (size.isEmpty())
        return canvas;
    QPainter painter(&canvas);
    // CSS lists the top layer first, so walking the list in reverse draws the top layer last.
    for (auto it = background.layers.crbegin(); it != background.layers.crend(); ++it)
        drawLayer(painter, *it, size, external);
    return canvas;
}

QImage BackgroundRasterizer::render(
    const QString &css, QSize size, const QColor &fallback, const ExternalImages &external)
{
    // Text that does not parse as a background gives a plain fallback fill with no layers.
    if (const auto background = parseBackground(css))
        return render(*background, size, external);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(fallback);
    return canvas;
}
