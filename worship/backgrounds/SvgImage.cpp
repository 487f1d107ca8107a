/*
 * Parses a small subset of SVG markup into filled shapes and named filters, then paints them into
 * a viewport through a viewBox-to-pixel transform. The subset covers the root svg element, groups,
 * rect, circle, ellipse, fill and opacity, and filters built from feTurbulence, feColorMatrix and
 * feGaussianBlur. parse reads the XML in a single pass and keeps one stack entry per open element,
 * carrying the inherited fill, opacity and skip flag. paint computes the transform once, then
 * draws each shape either directly or through drawFiltered. drawFiltered keeps its work inside the
 * visible part of the device plus the distance a blur can reach, and uses a coverage-only fast
 * path for a lone blur; otherwise it chains the primitives on float RGBA buffers.
 */
#include "SvgImage.h"

#include "CssColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

using namespace marevo::worship;

namespace {

// A length in user units; percentages against `reference`.
std::optional<double> length(QStringView text, double reference)
{
    QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    double factor = 1;
    if (s.endsWith(u'%')) {
        factor = reference / 100;
        s.chop(1);
    } else if (s.endsWith(QLatin1String("px"))) {
        s.chop(2);
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    // Infinite and NaN results are rejected along with unparsable text, so callers fall back to
    // their defaults.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v * factor;
}

// A filter-region value: a fraction or percentage of the bounding box, or user units.
double regionValue(const QString &text, double boxOrigin, double boxSize, bool userSpace, double viewportSize,
    bool isPosition)
{
    // In user space a percentage is taken against the viewport size, and unparsable text becomes
    // 0.
    if (userSpace)
        return length(text, viewportSize).value_or(0);
    QString s = text.trimmed();
    double fraction = 0;
    if (s.endsWith(u'%')) {
        s.chop(1);
        fraction = s.toDouble() / 100;
    } else {
        fraction = s.toDouble();
    }
    // Only positions get the box origin added. For a box at x=20 with width 200, x="-10%" gives 20
    // - 20 = 0 and width="120%" gives 240. Unparsable text makes the fraction 0.
    return (isPosition ? boxOrigin : 0) + fraction * boxSize;
}

// Splits on runs of whitespace and commas, so "0.05, 0.1" gives {0.05, 0.1}. A single non-number
// empties the whole list, and callers then treat the attribute as absent.
std::vector<double> numberList(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    std::vector<double> out;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (!ok)
            return {};
        out.push_back(v);
    }
    return out;
}

// Empty text keeps the inherited paint and "none" removes the fill. currentColor and unparsable
// colours both become black.
std::optional<QColor> paintValue(const QString &value, const std::optional<QColor> &inherited)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return inherited;
    if (v == u"none")
        return std::nullopt;
    if (v.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0)
        return QColor(Qt::black);
    return css::parseColor(v).value_or(QColor(Qt::black));
}

// A missing value means fully opaque. "50%" gives 0.5, values outside 0..1 are clamped (2 becomes
// 1), and unparsable non-empty text gives 0.
double opacityValue(const QString &text)
{
    if (text.isEmpty())
        return 1;
    QString s = text.trimmed();
    double v = 0;
    if (s.endsWith(u'%')) {
        s.chop(1);
        v = s.toDouble() / 100;
    } else {
        v = s.toDouble();
    }
    return std::clamp(v, 0.0, 1.0);
}

// Accepts url(#id), url('#id') and url("#id") with surrounding spaces. Anything else yields an
// empty id, and paint then draws the shape unfiltered.
QString referencedId(const QString &filter)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*url\\(\\s*['\"]?#([^'\")\\s]+)['\"]?\\s*\\)\\s*$"));
    const auto m = re.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// A null result means the markup has an XML error or its first element is not svg.
std::optional<SvgImage> SvgImage::parse(const QByteArray &markup)
{
    QXmlStreamReader xml(markup);
    SvgImage image;
    bool sawRoot = false;
    // Paint and opacity inherited through groups.
    struct Group
    {
        std::optional<QColor> fill;
        double opacity;
        // When skip is set, every descendant is pushed onto the stack but never read or drawn.
        bool skip;
    };
    // Each StartElement branch appends exactly one entry and each EndElement removes one. The
    // stack therefore stays in step with depth and with the element the parent entry describes.
    QList<Group> groups;
    Filter *currentFilter = nullptr;
    int depth = 0;
    // Holds -1 while no filter is open. Only the filter's own end tag matches, because its
    // primitives close one level deeper.
    int filterDepth = -1;

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth == filterDepth) {
                currentFilter = nullptr;
                filterDepth = -1;
            }
            --depth;
            if (!groups.isEmpty())
                groups.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QString name = xml.name().toString();
        const auto attrs = xml.attributes();
        auto attr = [&](const char *n) { return attrs.value(QLatin1String(n)).toString(); };
        // Before the root element there is no parent, so the defaults are black fill, full opacity
        // and no skip.
        const Group parent = groups.isEmpty() ? Group {QColor(Qt::black), 1, false} : groups.last();
        Group here = parent;

        if (!sawRoot) {
            if (name != u"svg")
                return std::nullopt;
            sawRoot = true;
            // A missing width or height counts as 100%. Percentages leave m_width/m_height unset,
            // so the size then comes from the layout.
            image.m_widthText = attr("width").isEmpty() ? QStringLiteral("100%") : attr("width");
            image.m_heightText = attr("height").isEmpty() ? QStringLiteral("100%") : attr("height");
            if (!image.m_widthText.endsWith(u'%'))
                image.m_width = length(image.m_widthText, 0);
            if (!image.m_heightText.endsWith(u'%'))
                image.m_height = length(image.m_heightText, 0);
            const auto vb = numberList(attr("viewBox"));
            // The viewBox is used only with exactly four numbers and a positive width and height.
            // Otherwise the image behaves as if it had none.
            if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0)
                image.m_viewBox = QRectF(vb[0], vb[1], vb[2], vb[3]);
            image.m_aspect = attr("preserveAspectRatio");
            groups.append(here);
            continue;
        }

        // Children of skipped elements are still pushed so that the matching EndElement pops the
        // right entry.
        if (parent.skip) {
            groups.append(here);
            continue;
        }

        if (name == u"filter") {
            const QString id = attr("id");
            Filter f;
            if (!attr("x").isEmpty())
                f.x = attr("x");
            if (!attr("y").isEmpty())
                f.y = attr("y");
            if (!attr("width").isEmpty())
                f.width = attr("width");
            if (!attr("height").isEmpty())
                f.height = attr("height");
            f.userSpaceUnits = attr("filterUnits") == u"userSpaceOnUse";
            // The filter works in linearRGB unless sRGB is named explicitly.
            f.linearRgb = attr("color-interpolation-filters") != u"sRGB";
            // A duplicate id replaces the earlier filter. A filter without an id is stored under
            // an empty key, which no shape can reference because referencedId returns empty only
            // when there is no reference.
            image.m_filters.insert(id, f);
            // Primitives are appended through this pointer into the stored filter until the
            // filter's end tag clears it.
            currentFilter = &image.m_filters[id];
            filterDepth = depth;
            groups.append(here);
            continue;
        }
        // Any element inside an open filter is taken as a primitive, and its own children are
        // skipped.
        if (currentFilter) {
            Primitive p;
            p.in = attr("in");
            p.result = attr("result");
            const QString space = attr("color-interpolation-filters");
            // Without a valid override, linearRgb stays unset and drawFiltered falls back to the
            // filter's colour space.
            if (space == u"sRGB")
                p.linearRgb = false;
            else if (space == u"linearRGB")
                p.linearRgb = true;
            if (name == u"feTurbulence") {
                p.kind = Primitive::Turbulence;
                const auto freq = numberList(attr("baseFrequency"));
                p.freqX = freq.empty() ? 0 : freq[0];
                // A single number applies to both axes, so "0.05" gives 0.05 and 0.05. A negative
                // frequency makes the primitive invalid.
                p.freqY = freq.size() > 1 ? freq[1] : p.freqX;
                p.invalid = p.freqX < 0 || p.freqY < 0;
                // A non-integer numOctaves converts to 0.
                p.octaves = attr("numOctaves").isEmpty() ? 1 : attr("numOctaves").toInt();
                p.seed = attr("seed").toDouble();
                p.fractalNoise = attr("type") == u"fractalNoise";
                p.stitch = attr("stitchTiles") == u"stitch";
            } else if (name == u"feColorMatrix") {
                p.kind = Primitive::ColorMatrix;
                const QString type = attr("type");
                using svg::ColorMatrixType;
                p.matrixType = type == u"saturate" ? ColorMatrixType::Saturate
                    : type == u"hueRotate"         ? ColorMatrixType::HueRotate
                    : type == u"luminanceToAlpha"  ? ColorMatrixType::LuminanceToAlpha
                                                   : ColorMatrixType::Matrix;
                // An unparsable list comes out empty, and colorMatrix then applies the type's
                // default.
                p.values = numberList(attr("values"));
            } else if (name == u"feGaussianBlur") {
                p.kind = Primitive::GaussianBlur;
                const auto dev = numberList(attr("stdDeviation"));
                p.deviationX = dev.empty() ? 0 : dev[0];
                // As with baseFrequency, one deviation serves both axes and a negative one marks
                // the primitive invalid.
                p.deviationY = dev.size() > 1 ? dev[1] : p.deviationX;
                p.invalid = p.deviationX < 0 || p.deviationY < 0;
            } else {
                // A primitive outside the subset: the filter cannot be computed faithfully.
                p.invalid = true;
            }
            currentFilter->primitives.append(p);
            here.skip = true;
            groups.append(here);
            continue;
        }

        // The fill is inherited unless the element names one. The root's own fill is never read.
        if (!attr("fill").isEmpty())
            here.fill = paintValue(attr("fill"), parent.fill);
        // title, desc and metadata are skipped entirely. defs keeps skip false, so the filters
        // inside it are still parsed.
        if (name == u"defs" || name == u"title" || name == u"desc" || name == u"metadata") {
            // Only filters are read from defs; shapes there are templates, not drawn.
            here.skip = name != u"defs";
            groups.append(here);
            continue;
        }
        if (name == u"g") {
            // Group opacities multiply down the tree: 0.5 inside 0.5 gives 0.25.
            here.opacity = parent.opacity * opacityValue(attr("opacity"));
            groups.append(here);
            continue;
        }

        // Percentages resolve against the viewBox size, else the absolute width and height, else
        // 100.
        const double vw = image.m_viewBox ? image.m_viewBox->width() : image.m_width.value_or(100);
        const double vh = image.m_viewBox ? image.m_viewBox->height() : image.m_height.value_or(100);
        // Circle radii use the normalized diagonal. For 300x400 this is sqrt(125000) ≈ 353.6, so
        // r="10%" gives about 35.4.
        const double diag = std::sqrt((vw * vw + vh * vh) / 2);
        Shape s;
        s.fill = here.fill;
        if (s.fill) {
            const double fo = opacityValue(attr("fill-opacity"));
            // fill-opacity is folded into the colour's alpha, while element opacity stays separate
            // and is applied by the painter.
            s.fill->setAlphaF(float(s.fill->alphaF() * fo));
        }
        s.opacity = parent.opacity * opacityValue(attr("opacity"));
        s.filterId = referencedId(attr("filter"));
        bool known = true;
        if (name == u"rect") {
            s.kind = Shape::Rect;
            const double x = length(attr("x"), vw).value_or(0), y = length(attr("y"), vh).value_or(0);
            const double w = length(attr("width"), vw).value_or(0),
                         h = length(attr("height"), vh).value_or(0);
            s.box = QRectF(x, y, w, h);
            // -1 marks a missing radius. A missing rx takes ry, a missing ry takes rx, and when
            // both are missing the corners are square (0).
            s.cornerX = length(attr("rx"), vw).value_or(-1);
            s.cornerY = length(attr("ry"), vh).value_or(-1);
            if (s.cornerX < 0)
                s.cornerX = std::max(0.0, s.cornerY);
            if (s.cornerY < 0)
                s.cornerY = s.cornerX;
        } else if (name == u"circle") {
            s.kind = Shape::Circle;
            const double cx = length(attr("cx"), vw).value_or(0), cy = length(attr("cy"), vh).value_or(0);
            const double r = length(attr("r"), diag).value_or(0);
            s.box = QRectF(cx - r, cy - r, 2 * r, 2 * r);
        } else if (name == u"ellipse") {
            s.kind = Shape::Ellipse;
            const double cx = length(attr("cx"), vw).value_or(0), cy = length(attr("cy"), vh).value_or(0);
            const double rx = length(attr("rx"), vw).value_or(0), ry = length(attr("ry"), vh).value_or(0);
            s.box = QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry);
        } else {
            known = false;
        }
        // Empty or negative boxes and unknown elements such as path are dropped, and their
        // children are skipped as well.
        if (known && s.box.width() > 0 && s.box.height() > 0)
            image.m_shapes.append(s);
        here.skip = true; // shapes have no drawable children
        groups.append(here);
    }
    if (xml.hasError() || !sawRoot)
        return std::nullopt;
    return image;
}

// An absolute width and height take precedence over the viewBox. The viewBox ratio is well defined
// because parse accepts only positive viewBox sizes.
std::optional<double> SvgImage::intrinsicRatio() const
{
    if (m_width && m_height && *m_height > 0)
        return *m_width / *m_height;
    if (m_viewBox)
        return m_viewBox->width() / m_viewBox->height();
    return std::nullopt;
}

SvgImage::Transform SvgImage::viewTransform(QSize size) const
{
    Transform t;
    // An image without a viewBox scales as if it had one of its own size.
    QRectF vb;
    if (m_viewBox)
        vb = *m_viewBox;
    else if (m_width && m_height && *m_width > 0 && *m_height > 0)
        vb = QRectF(0, 0, *m_width, *m_height);
    else
        return t;
    const QString aspect = m_aspect.simplified();
    const double scaleX = size.width() / vb.width();
    const double scaleY = size.height() / vb.height();
    // "none" stretches each axis independently to fill the size.
    if (aspect.startsWith(QLatin1String("none"))) {
        t.sx = scaleX;
        t.sy = scaleY;
        t.tx = -vb.x() * scaleX;
        t.ty = -vb.y() * scaleY;
        return t;
    }
    const bool slice = aspect.endsWith(QLatin1String("slice"));
    // meet picks the smaller scale so that everything fits, and slice picks the larger so that the
    // size is covered. For a viewBox of 100x50 in 400x400, scaleX is 4 and scaleY is 8; meet gives
    // 4, leaving 200 pixels of height, so YMid sets ty to 100.
    const double s = slice ? std::max(scaleX, scaleY) : std::min(scaleX, scaleY);
    // The alignment is the first word, and an empty attribute defaults to xMidYMid.
    const QString align = aspect.isEmpty() ? QStringLiteral("xMidYMid") : aspect.section(u' ', 0, 0);
    auto factor = [&](QLatin1String min, QLatin1String mid) {
        return align.contains(min) ? 0.0 : align.contains(mid) ? 0.5 : 1.0;
    };
    const double fx = factor(QLatin1String("xMin"), QLatin1String("xMid"));
    // The Y is capitalized as in the SVG keywords (xMinYMid).
    const double fy = factor(QLatin1String("YMin"), QLatin1String("YMid"));
    t.sx = t.sy = s;
    t.tx = -vb.x() * s + (size.width() - vb.width() * s) * fx;
    t.ty = -vb.y() * s + (size.height() - vb.height() * s) * fy;
    return t;
}

QImage SvgImage::render(QSize size) const
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // An empty size returns the transparent canvas without painting.
    if (size.isEmpty())
        return canvas;
    QPainter painter(&canvas);
    paint(painter, canvas.rect());
    return canvas;
}

void SvgImage::paint(QPainter &painter, const QRect &viewport) const
{
    if (viewport.isEmpty())
        return;
    Transform t = viewTransform(viewport.size());
    // viewTransform works from a zero origin, so the viewport's offset is added afterwards.
    t.tx += viewport.x();
    t.ty += viewport.y();
    painter.save();
    // The clip keeps slice overflow and blur spill inside the viewport, and restore removes the
    // clip.
    painter.setClipRect(viewport, Qt::IntersectClip);
    for (const Shape &shape : m_shapes) {
        if (!shape.filterId.isEmpty()) {
            const auto it = m_filters.constFind(shape.filterId);
            // A reference to a missing filter draws nothing, as in a browser.
            if (it != m_filters.constEnd())
                drawFiltered(painter, viewport, shape, *it, t);
            continue;
        }
        drawShape(painter, shape, t);
    }
    painter.restore();
}

namespace {

QPainterPath shapePath(int kind, const QRectF &box, double rx, double ry)
{
    QPainterPath path;
    // Kind 0 draws a rectangle that is rounded only when both radii are positive, each radius
    // capped at half a side (rx 80 on width 100 becomes 50). Every other kind draws the ellipse
    // inscribed in the box, which for circles is a square.
    if (kind == 0) {
        if (rx > 0 && ry > 0)
            path.addRoundedRect(box, std::min(rx, box.width() / 2), std::min(ry, box.height() / 2));
        else
            path.addRect(box);
    } else {
        path.addEllipse(box);
    }
    return path;
}

} // namespace

void SvgImage::drawShape(QPainter &painter, const Shape &shape, const Transform &t) const
{
    // A missing or fully transparent fill, or zero opacity, draws nothing.
    if (!shape.fill || shape.fill->alpha() == 0 || shape.opacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shape.opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(*shape.fill);
    painter.setTransform(QTransform(t.sx, 0, 0, t.sy, t.tx, t.ty));
    painter.drawPath(shapePath(shape.kind, shape.box, shape.cornerX, shape.cornerY));
    painter.restore();
}

void SvgImage::drawFiltered(QPainter &painter, const QRect &viewport, const Shape &shape,
    const Filter &filter, const Transform &t) const
{
    if (shape.opacity <= 0)
        return;
    // Without a viewBox, user units are the viewport's pixels divided by the scale.
    const double vw = m_viewBox ? m_viewBox->width() : viewport.width() / t.sx;
    const double vh = m_viewBox ? m_viewBox->height() : viewport.height() / t.sy;
    const QRectF bbox = shape.box;
    const QRectF region(regionValue(filter.x, bbox.x(), bbox.width(), filter.userSpaceUnits, vw, true),
        regionValue(filter.y, bbox.y(), bbox.height(), filter.userSpaceUnits, vh, true),
        regionValue(filter.width, 0, bbox.width(), filter.userSpaceUnits, vw, false),
        regionValue(filter.height, 0, bbox.height(), filter.userSpaceUnits, vh, false));
    if (region.width() <= 0 || region.height() <= 0)
        return;
    // A single invalid primitive suppresses the whole element, including its unfiltered shape.
    for (const Primitive &p : filter.primitives) {
        if (p.invalid)
            return; // an erroneous filter disables the element's rendering
    }

    // Pixels farther outside the canvas than a blur can carry do not change what is seen.
    double reach = 0;
    // Each blur adds 3 sigma plus 2 pixels in device units, and chained blurs add up. A deviation
    // of 4 at scale 2 adds 26.
    for (const Primitive &p : filter.primitives) {
        if (p.kind == Primitive::GaussianBlur)
            reach += 3 * std::max(p.deviationX * t.sx, p.deviationY * t.sy) + 2;
    }
    const QRectF deviceRegion = t.map(region);
    // Only what lands on the painter's device is seen: an image may be laid out far larger than
    // the canvas (an intrinsic width of two billion pixels), and its buffers must not follow it.
    QRect canvas = viewport;
    if (const QPaintDevice *device = painter.device()) {
        const QRectF onDevice
            = painter.worldTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
        canvas = viewport.intersected(onDevice.toAlignedRect());
    }
    if (canvas.isEmpty())
        return;
    // A blur carries pixels in from outside, but not from farther than about the canvas's size in
    // any way that still shows.
    const double farthest = 2.0 * std::max(canvas.width(), canvas.height()) + 256;
    // An infinite reach falls back to no margin.
    const int margin = std::isfinite(reach) ? int(std::ceil(std::min(reach, farthest))) : 0;
    const QRect visible = canvas.adjusted(-margin, -margin, margin, margin);
    // Clipped while still in floating point: a region far beyond the canvas (a height of 1e27)
    // would not fit an int.
    const QRectF near = deviceRegion.intersected(QRectF(visible));
    if (!std::isfinite(near.left()) || !std::isfinite(near.top()) || !std::isfinite(near.right())
        || !std::isfinite(near.bottom()) || near.isEmpty())
        return;
    // QRect's corner point is inclusive, hence the -1. near 10.2..20.7 becomes columns 10..20,
    // which is 11 pixels.
    const QRect area(QPoint(int(std::floor(near.left())), int(std::floor(near.top()))),
        QPoint(int(std::ceil(near.right())) - 1, int(std::ceil(near.bottom())) - 1));
    // work is the size and origin of every buffer allocated below.
    const QRect work = area.intersected(visible);
    if (work.isEmpty())
        return;

    // The common glow: a filled shape blurred. Blurring is linear and the fill is one colour, so
    // only the coverage is blurred and the colour applied after; no RGBA float buffers.
    const Primitive &only = filter.primitives.value(0);
    // This path applies only to a lone blur of the source graphic. Anything else goes through the
    // general chain.
    if (filter.primitives.size() == 1 && only.kind == Primitive::GaussianBlur
        && (only.in.isEmpty() || only.in == u"SourceGraphic")) {
        if (!shape.fill || shape.fill->alpha() == 0)
            return;
        QImage mask(work.size(), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter painter(&mask);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            // Shifting by work's origin makes the mask's pixel (0,0) correspond to work.topLeft()
            // on the painter.
            painter.setTransform(QTransform(t.sx, 0, 0, t.sy, t.tx - work.x(), t.ty - work.y()));
            painter.drawPath(shapePath(shape.kind, shape.box, shape.cornerX, shape.cornerY));
        }
        std::vector<float> coverage(size_t(work.width()) * size_t(work.height()));
        for (int y = 0; y < work.height(); ++y) {
            const uchar *line = mask.constScanLine(y);
            float *out = coverage.data() + size_t(y) * size_t(work.width());
            for (int x = 0; x < work.width(); ++x)
                out[x] = line[x] / 255.0f;
        }
        // Deviations are given in user units and are scaled into buffer pixels.
        svg::blurCoverage(
            coverage, work.width(), work.height(), only.deviationX * t.sx, only.deviationY * t.sy);
        const QColor fill = *shape.fill;
        const float alpha = fill.alphaF();
        QImage result(work.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < work.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            const float *in = coverage.data() + size_t(y) * size_t(work.width());
            for (int x = 0; x < work.width(); ++x) {
                // The colour is premultiplied by blurred coverage times fill alpha. A red fill
                // with alpha 0.5 at coverage 0.5 gives a = 0.25, so red and alpha are both 64.
                const float a = std::clamp(in[x], 0.0f, 1.0f) * alpha;
                line[x] = qRgba(int(fill.red() * a + 0.5f), int(fill.green() * a + 0.5f),
                    int(fill.blue() * a + 0.5f), int(a * 255.0f + 0.5f));
            }
        }
        painter.save();
        // Clipping to area hides blur that spreads past the filter region.
        painter.setClipRect(area, Qt::IntersectClip);
        painter.setOpacity(shape.opacity);
        painter.drawImage(work.topLeft(), result);
        painter.restore();
        return;
    }

    using svg::FloatImage;
    QHash<QString, FloatImage> results;
    std::optional<FloatImage> source;
    // The source graphic is rendered once, lazily, and cached in the colour space of the first
    // request. Each call returns a copy converted to the requested space.
    auto sourceGraphic = [&](bool linear) {
        if (!source) {
            QImage img(work.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            if (shape.fill) {
                QPainter painter(&img);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(*shape.fill);
                painter.setTransform(QTransform(t.sx, 0, 0, t.sy, t.tx - work.x(), t.ty - work.y()));
                painter.drawPath(shapePath(shape.kind, shape.box, shape.cornerX, shape.cornerY));
            }
            source = FloatImage::fromImage(img, linear);
        }
        FloatImage copy = *source;
        copy.convertTo(linear);
        return copy;
    };

    FloatImage previous;
    bool havePrevious = false;
    for (const Primitive &p : filter.primitives) {
        const bool linear = p.linearRgb.value_or(filter.linearRgb);
        auto input = [&]() -> FloatImage {
            FloatImage in;
            // The input resolves in this order: SourceGraphic (or an empty in on the first
            // primitive), then SourceAlpha, then a named earlier result, then the previous output,
            // then a transparent buffer. An unknown name with a previous output takes the previous
            // output.
            if (p.in == u"SourceGraphic" || (p.in.isEmpty() && !havePrevious)) {
                in = sourceGraphic(linear);
            } else if (p.in == u"SourceAlpha") {
                in = sourceGraphic(linear);
                // SourceAlpha keeps only alpha. Zeroing the premultiplied colour leaves black with
                // the same coverage.
                for (size_t i = 0; i < in.data.size(); i += 4)
                    in.data[i] = in.data[i + 1] = in.data[i + 2] = 0;
            } else if (!p.in.isEmpty() && results.contains(p.in)) {
                in = results.value(p.in);
            } else if (havePrevious) {
                in = std::move(previous);
            } else {
                in = FloatImage(work.width(), work.height(), linear);
            }
            in.convertTo(linear);
            return in;
        };

        FloatImage out;
        switch (p.kind) {
        case Primitive::Turbulence: {
            // Turbulence ignores its input and generates noise straight into a fresh buffer.
            out = FloatImage(work.width(), work.height(), linear);
            svg::TurbulenceParams tp;
            tp.baseFrequencyX = p.freqX;
            tp.baseFrequencyY = p.freqY;
            tp.octaves = p.octaves;
            tp.seed = p.seed;
            tp.fractalNoise = p.fractalNoise;
            tp.stitch = p.stitch;
            tp.tile = region;
            // Maps a buffer pixel back to user space. With sx = 2, tx = 10 and work.x = 30, pixel
            // 0 samples user x = (30 - 10) / 2 = 10.
            tp.scaleX = 1 / t.sx;
            tp.scaleY = 1 / t.sy;
            tp.offsetX = (work.x() - t.tx) / t.sx;
            tp.offsetY = (work.y() - t.ty) / t.sy;
            svg::turbulence(out, tp);
            break;
        }
        case Primitive::ColorMatrix:
            out = input();
            svg::colorMatrix(out, p.matrixType, p.values);
            break;
        case Primitive::GaussianBlur:
            out = input();
            svg::gaussianBlur(out, p.deviationX * t.sx, p.deviationY * t.sy);
            break;
        }
        // Named results are stored as copies so that later primitives can read them. A repeated
        // name overwrites the earlier result.
        if (!p.result.isEmpty())
            results.insert(p.result, out);
        previous = std::move(out);
        havePrevious = true;
    }
    // A filter with no primitives draws nothing.
    if (!havePrevious)
        return;

    // The result is clipped to the filter region and drawn with the element's opacity.
    const QImage result = previous.toImage();
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setOpacity(shape.opacity);
    painter.drawImage(work.topLeft(), result);
    painter.restore();
}
