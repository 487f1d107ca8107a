/*
 * Draws a course cover and returns it as PNG bytes. `png` picks a two-colour palette by variant
 * and fills a diagonal gradient. It adds a translucent circle, a ring and a short rule. Only under
 * a QGuiApplication does it paint the title's first letter in the circle and up to two title lines
 * below the rule. `titleLines` wraps the title with QTextLayout and elides the second line when
 * text is left over, and `initialOf` supplies the letter. The image is encoded into an in-memory
 * buffer.
 */
#include "CourseCover.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

struct Palette
{
    QColor from;
    QColor to;
};

const Palette palettes[] = {
    {QColor(0x8c, 0x4a, 0x3b), QColor(0xd0, 0x8c, 0x60)}, // clay
    {QColor(0x28, 0x36, 0x18), QColor(0x60, 0x6c, 0x38)}, // olive
    {QColor(0xbc, 0x6c, 0x25), QColor(0xdd, 0xa1, 0x5e)}, // amber sand
    {QColor(0x5e, 0x3b, 0x2c), QColor(0xa9, 0x71, 0x4b)}, // umber
    {QColor(0x4f, 0x5d, 0x47), QColor(0xb5, 0xa8, 0x7a)}, // sage
    {QColor(0x7a, 0x2e, 0x24), QColor(0xc9, 0x6f, 0x4a)}, // terracotta
};

// Returns the first letter, upper-cased, skipping leading digits, spaces and punctuation. A title
// without any letter gives a null QChar.
QChar initialOf(const QString &title)
{
    for (QChar c : title) {
        if (c.isLetter())
            return c.toUpper();
    }
    return QChar();
}

// The title in at most two lines of `width`, the second elided when it runs over.
QStringList titleLines(const QString &title, const QFont &font, qreal width)
{
    QTextLayout layout(title, font);
    layout.beginLayout();
    QStringList lines;
    // Each pass asks the layout for one more line wrapped at `width`. The loop stops after two
    // lines or when the text runs out.
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Trimmed so the space at a wrap point neither indents nor trails the drawn line.
        lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
        // If the second line ends before the title does, it is replaced by the whole remainder
        // elided at `width`. The cut then shows as an ellipsis instead of silently dropping the
        // third line and beyond.
        if (lines.size() == 2 && line.textStart() + line.textLength() < title.size()) {
            lines.last() = QFontMetricsF(font).elidedText(
                title.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

QByteArray CourseCover::png(const QString &title, int variant)
{
    // `qAbs` keeps negative variants in range. With six palettes, variants 7 and -7 both pick
    // index 1.
    const Palette &palette = palettes[qAbs(variant) % int(std::size(palettes))];
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, palette.from);
    background.setColorAt(1, palette.to);
    painter.fillRect(image.rect(), background);

    // A large soft circle on the right, a smaller ring overlapping it, a thin rule under the title.
    const QPointF centre(width * 0.76, height * 0.42);
    const qreal radius = height * 0.34;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 38));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 3));
    // The ring is centred about half a radius left of and below the circle's centre, with a radius
    // of 0.55 of it, so the two overlap. At height 360 the radius is 122.4.
    painter.drawEllipse(centre + QPointF(-radius * 0.55, radius * 0.5), radius * 0.55, radius * 0.55);
    painter.setPen(QPen(QColor(255, 244, 220, 150), 2));
    painter.drawLine(QPointF(40, height - 120), QPointF(120, height - 120));

    // `qobject_cast` yields null for a plain QCoreApplication or for no application at all, which
    // skips every text step.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont initialFont(QStringLiteral("Sora"));
        // The letter scales with the circle: a radius of 122.4 gives `int(146.88)`, so 146 pixels.
        initialFont.setPixelSize(int(radius * 1.2));
        initialFont.setWeight(QFont::DemiBold);
        painter.setFont(initialFont);
        painter.setPen(QColor(255, 250, 240, 220));
        const QRectF circle(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
        painter.drawText(circle, Qt::AlignCenter, QString(initialOf(title)));

        QFont titleFont(QStringLiteral("Sora"));
        titleFont.setPixelSize(30);
        titleFont.setWeight(QFont::DemiBold);
        painter.setFont(titleFont);
        painter.setPen(QColor(255, 250, 240));
        const QFontMetricsF metrics(titleFont);
        // `y` is the first baseline. The line's top sits 96 px above the bottom edge, 24 px under
        // the rule drawn at `height - 120`.
        qreal y = height - 96 + metrics.ascent();
        // `width - 80` leaves 40 px at both sides, matching the x of 40 used for the lines and the
        // rule.
        for (const QString &line : titleLines(title, titleFont, width - 80)) {
            painter.drawText(QPointF(40, y), line);
            y += metrics.lineSpacing();
        }
    }
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
