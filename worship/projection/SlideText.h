#pragma once

#include "CssBackground.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The text block of the display: the slide's text and its subtitle in the theme's font, colour,
// weight, line height and shadows, as a centred block at most 90 % of the box wide with the
// theme's padding. Line breaks are kept and runs of blanks collapse, as in pre-line text.
//
// The item sizes itself to the block plus room for the shadows; centre it in the box.
class SlideText : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY changed)
    Q_PROPERTY(QVariant theme READ theme WRITE setTheme NOTIFY changed)
    Q_PROPERTY(QSizeF boxSize READ boxSize WRITE setBoxSize NOTIFY changed)
    Q_PROPERTY(QRectF blockRect READ blockRect NOTIFY layoutChanged)
    Q_PROPERTY(QRectF subtitleRect READ subtitleRect NOTIFY layoutChanged)

public:
    explicit SlideText(QQuickItem *parent = nullptr);

    QString content() const { return m_content; }
    void setContent(const QString &content);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    QVariant theme() const { return m_theme; }
    void setTheme(const QVariant &theme);
    QSizeF boxSize() const { return m_box; }
    void setBoxSize(const QSizeF &size);

    // The block (padding included) and the subtitle's lines, in item coordinates.
    QRectF blockRect() const { return m_blockRect; }
    QRectF subtitleRect() const { return m_subtitleRect; }

    void paint(QPainter *painter) override;

signals:
    void changed();
    void layoutChanged();

private:
    struct Line
    {
        QString text;
        QPointF baseline; // in block coordinates
    };
    struct Part
    {
        QFont font;
        QList<Line> lines;
        double opacity = 1;
    };

    void relayout();
    QList<Line> layoutLines(const QString &text, const QFont &font, double lineHeight, double left,
        double width, double top, double *height) const;
    void drawParts(QPainter *painter, const QColor &colour, QPointF offset) const;

    QString m_content;
    QString m_subtitle;
    QVariant m_theme;
    QSizeF m_box;

    // Layout
    QList<Part> m_parts;
    QColor m_colour = Qt::white;
    QList<marevo::worship::css::TextShadow> m_shadows;
    Qt::Alignment m_align = Qt::AlignHCenter;
    double m_margin = 0; // room around the block for shadows
    QRectF m_blockRect;
    QRectF m_subtitleRect;
};
