/*
 * Lays out and paints a slide's content and optional subtitle as a QML item. Each of the four
 * setters, when its value changes, calls relayout(). relayout() reads the theme, or the renderer's
 * default when none is set, and derives font, colour, alignment, padding and line height. It then
 * word-wraps both texts into positioned lines stored in m_parts and sizes the item to the block
 * plus a margin that fits the farthest shadow. paint() only draws what relayout() stored: each
 * shadow first, blurred through an alpha mask when it has a blur, and then the text.
 */
#include "SlideText.h"

#include "CssColor.h"
#include "FilterEffects.h"
#include "ThemeConfig.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

using namespace marevo::worship;

namespace {

// Where the theme leaves a value out, the text falls back to what a page would use by default;
// the colour is white because the projection surface is dark.
constexpr double defaultFontSize = 16;
constexpr int defaultWeight = 400;
// Gap in pixels between the last content line box and the top of the subtitle.
constexpr double subtitleGap = 20;
// Applied per part by drawParts, so the subtitle's shadows are dimmed by the same amount.
constexpr double subtitleOpacity = 0.75;
constexpr double maxWidthShare = 0.9;

double number(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Only JSON numbers count; a string such as "48" falls back to the default.
    return v.isDouble() ? v.toDouble() : fallback;
}

// pre-line: blanks and tabs collapse to one blank, none at the ends of a line.
QString collapse(const QString &paragraph)
{
    // Newlines are not in the pattern, and callers split on them first, so line breaks survive.
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\f\\r]+"));
    QString out = paragraph;
    out.replace(blanks, QStringLiteral(" "));
    return out.trimmed();
}

} // namespace

SlideText::SlideText(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SlideText::setContent(const QString &content)
{
    if (content == m_content)
        return;
    m_content = content;
    relayout();
    emit changed();
}

void SlideText::setSubtitle(const QString &subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    relayout();
    emit changed();
}

void SlideText::setTheme(const QVariant &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    relayout();
    emit changed();
}

void SlideText::setBoxSize(const QSizeF &size)
{
    if (size == m_box)
        return;
    m_box = size;
    relayout();
    emit changed();
}

QList<SlideText::Line> SlideText::layoutLines(const QString &text, const QFont &font, double lineHeight,
    double left, double width, double top, double *height) const
{
    QList<Line> lines;
    const QFontMetricsF metrics(font);
    // A non-positive lineHeight means the font's own line spacing is used.
    const double box = lineHeight > 0 ? lineHeight : metrics.lineSpacing();
    // The leading is shared above and below the glyphs, as in a CSS line box.
    const double baselineOffset = (box - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    double y = top;
    for (const QString &raw : text.split(u'\n')) {
        const QString paragraph = collapse(raw);
        // An empty line still takes one line box, so blank lines between stanzas keep their
        // height.
        if (paragraph.isEmpty()) {
            y += box;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Each line wraps at the full block width; alignment is then applied by hand from the
            // trimmed text's advance.
            line.setLineWidth(width);
            // Trimming drops the blank a wrap leaves at the end of a line, so alignment uses the
            // visible width.
            const QString part = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            const double natural = metrics.horizontalAdvance(part);
            double x = 0;
            if (m_align & Qt::AlignHCenter)
                x = (width - natural) / 2;
            else if (m_align & Qt::AlignRight)
                x = width - natural;
            lines.append({part, QPointF(left + x, y + baselineOffset)});
            y += box;
        }
        layout.endLayout();
    }
    *height = y - top;
    return lines;
}

void SlideText::relayout()
{
    // An unset or null theme uses rendererDefaultTheme(); any other variant is read as a map.
    const QJsonObject theme = m_theme.isValid() && !m_theme.isNull()
        ? QJsonObject::fromVariantMap(m_theme.toMap())
        : rendererDefaultTheme();

    QFont font = QGuiApplication::font();
    const QString family = theme.value(QLatin1String("fontFamily")).toString();
    if (!family.isEmpty())
        font.setFamilies({family, QGuiApplication::font().family()});
    // Sizes round to whole pixels with a minimum of 1: 47.6 gives 48 and 0 gives 1.
    font.setPixelSize(std::max(1, int(std::lround(number(theme, "fontSize", defaultFontSize)))));
    // The weight is clamped to Qt's 1 to 1000 range, so 900 stays 900 and 0 becomes 1.
    font.setWeight(QFont::Weight(std::clamp(int(number(theme, "fontWeight", defaultWeight)), 1, 1000)));
    font.setHintingPreference(QFont::PreferNoHinting);

    QFont subtitleFont = font;
    subtitleFont.setPixelSize(std::max(1, int(std::lround(number(theme, "referenceSize", defaultFontSize)))));
    // The subtitle keeps the content's family but always uses normal weight.
    subtitleFont.setWeight(QFont::Normal);

    // A missing or unparsable colour falls back to white.
    m_colour
        = css::parseColor(theme.value(QLatin1String("fontColor")).toString()).value_or(QColor(Qt::white));
    m_shadows = css::parseTextShadow(theme.value(QLatin1String("textShadow")).toString())
                    .value_or(QList<css::TextShadow> {});
    const QString align = theme.value(QLatin1String("textAlign")).toString();
    // Any value other than center or right aligns left, a missing value included.
    m_align = align == u"center" ? Qt::AlignHCenter : align == u"right" ? Qt::AlignRight : Qt::AlignLeft;
    const double padding = std::max(0.0, number(theme, "padding", 0));
    const double lineFactor = number(theme, "lineHeight", 0);
    // The theme's lineHeight is a multiple of the pixel size: 1.5 at 40 px gives 60 px line boxes,
    // and 0 or less keeps the font's spacing.
    const double lineHeight = lineFactor > 0 ? lineFactor * font.pixelSize() : 0;

    // Width: the longest line, capped at 90 % of the box less the padding.
    auto natural = [](const QString &text, const QFont &f) {
        const QFontMetricsF m(f);
        double widest = 0;
        for (const QString &p : text.split(u'\n'))
            widest = std::max(widest, m.horizontalAdvance(collapse(p)));
        return widest;
    };
    // Example: a 1920-wide box with padding 40 gives a cap of 1728 - 80 = 1648.
    const double cap = std::max(0.0, m_box.width() * maxWidthShare - 2 * padding);
    double width = natural(m_content, font);
    if (!m_subtitle.isEmpty())
        width = std::max(width, natural(m_subtitle, subtitleFont));
    // The block is as wide as its longest unwrapped line, or the cap if that is smaller, rounded
    // up to a whole pixel.
    width = std::ceil(std::min(width, cap));

    m_parts.clear();
    double contentHeight = 0;
    // Content starts at (padding, padding) in block coordinates and uses the theme's line height.
    m_parts.append(
        {font, layoutLines(m_content, font, lineHeight, padding, width, padding, &contentHeight), 1.0});
    double height = padding + contentHeight;
    QRectF subtitleRect;
    if (!m_subtitle.isEmpty()) {
        double subtitleHeight = 0;
        const double top = height + subtitleGap;
        // The subtitle uses the font's own spacing (line height 0) and starts subtitleGap below
        // the content.
        m_parts.append({subtitleFont,
            layoutLines(m_subtitle, subtitleFont, 0, padding, width, top, &subtitleHeight), subtitleOpacity});
        subtitleRect = QRectF(padding, top, width, subtitleHeight);
        height = top + subtitleHeight;
    }
    height += padding;

    double reach = 0;
    for (const css::TextShadow &s : std::as_const(m_shadows))
        reach = std::max(reach, std::max(std::abs(s.x), std::abs(s.y)) + s.blur * 1.5);
    m_margin = std::ceil(reach);
    // The block sits m_margin in from the item's edges so the shadows fall inside the painted
    // area.
    m_blockRect = QRectF(m_margin, m_margin, width + 2 * padding, height);
    m_subtitleRect = subtitleRect.translated(m_margin, m_margin);
    // The implicit size adds the margin on every side of the block.
    setImplicitSize(m_blockRect.width() + 2 * m_margin, m_blockRect.height() + 2 * m_margin);
    emit layoutChanged();
    update();
}

void SlideText::drawParts(QPainter *painter, const QColor &colour, QPointF offset) const
{
    painter->setPen(colour);
    // Line baselines are block-relative, so the block's top-left and the shadow offset are added
    // to them.
    const QPointF origin = offset + m_blockRect.topLeft();
    for (const Part &part : m_parts) {
        painter->setFont(part.font);
        painter->setOpacity(part.opacity);
        for (const Line &line : part.lines)
            painter->drawText(origin + line.baseline, line.text);
    }
    // Opacity is reset so drawing that follows is not dimmed by the subtitle's opacity.
    painter->setOpacity(1);
}

void SlideText::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::TextAntialiasing);
    // The mask covers the item's whole area, rounded up, including the room left for shadows.
    const QSize area(int(std::ceil(width())), int(std::ceil(height())));
    // Shadows are drawn under the text, the first listed on top.
    for (auto it = m_shadows.crbegin(); it != m_shadows.crend(); ++it) {
        const QColor colour = it->color.value_or(m_colour);
        // A fully transparent shadow is skipped.
        if (colour.alpha() == 0)
            continue;
        // An unblurred shadow is just the text redrawn at its offset in the shadow colour.
        if (it->blur <= 0 || area.isEmpty()) {
            drawParts(painter, colour, QPointF(it->x, it->y));
            continue;
        }
        QImage mask(area, QImage::Format_Alpha8);
        // The mask starts fully transparent; the text is drawn into it, and its alpha then serves
        // as coverage.
        mask.fill(0);
        {
            // The inner scope ends this painter before the mask's scan lines are read below.
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::TextAntialiasing);
            drawParts(&maskPainter, Qt::black, QPointF());
        }
        // Wide shadows are blurred at half resolution: the result is too soft to tell, and the
        // slide change stays within a frame.
        const double deviation = it->blur / 2;
        // Example: blur 8 gives deviation 4 and step 2, so a 1000 x 600 area becomes a 500 x 300
        // grid blurred with deviation 2.
        const int step = deviation >= 3 ? 2 : 1;
        const int w = (area.width() + step - 1) / step;
        const int h = (area.height() + step - 1) / step;
        std::vector<float> coverage(size_t(w) * size_t(h), 0.0f);
        // Each mask byte adds byte / 255 / step², so a fully covered step x step block sums to 1.
        const float scale = 1.0f / (255.0f * float(step * step));
        for (int y = 0; y < area.height(); ++y) {
            const uchar *line = mask.constScanLine(y);
            float *out = coverage.data() + size_t(y / step) * size_t(w);
            for (int x = 0; x < area.width(); ++x)
                out[x / step] += line[x] * scale;
        }
        // A blur radius of b is a Gaussian of standard deviation b / 2.
        svg::blurCoverage(coverage, w, h, deviation / step, deviation / step);
        QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
        const float alpha = colour.alphaF();
        const float red = float(colour.red()), green = float(colour.green()), blue = float(colour.blue());
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
            const float *in = coverage.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                // Coverage is clamped to 0..1 and multiplied by the colour's alpha; the channels
                // are premultiplied to match the image format.
                const float a = std::clamp(in[x], 0.0f, 1.0f) * alpha;
                line[x] = qRgba(
                    int(red * a + 0.5f), int(green * a + 0.5f), int(blue * a + 0.5f), int(a * 255.0f + 0.5f));
            }
        }
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The reduced image is stretched back by step with smooth scaling at the shadow's offset;
        // save and restore keep that hint from carrying over to the text.
        painter->drawImage(QRectF(it->x, it->y, w * step, h * step), shadow);
        painter->restore();
        continue;
    }
    // The text is drawn last, over every shadow.
    drawParts(painter, m_colour, QPointF());
}
