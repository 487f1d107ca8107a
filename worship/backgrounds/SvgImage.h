#pragma once

#include "FilterEffects.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <optional>

// The subset of SVG that creative backgrounds are made of: rect, circle and ellipse shapes with a
// fill, opacity and a filter of feTurbulence, feColorMatrix and feGaussianBlur primitives.
// Elements outside the subset are skipped.
class SvgImage
{
public:
    static std::optional<SvgImage> parse(const QByteArray &markup);

    // Absolute width and height; none when the root sizes itself in percentages.
    std::optional<double> intrinsicWidth() const { return m_width; }
    std::optional<double> intrinsicHeight() const { return m_height; }
    // Width / height, from the size or else the viewBox.
    std::optional<double> intrinsicRatio() const;

    // Draws the image into a viewport of `size` pixels.
    QImage render(QSize size) const;
    // Draws it straight onto a device, into `viewport` (device pixels, no painter transform).
    void paint(QPainter &painter, const QRect &viewport) const;

private:
    struct Primitive
    {
        enum Kind { Turbulence, ColorMatrix, GaussianBlur };
        Kind kind = Turbulence;
        QString in;
        QString result;
        std::optional<bool> linearRgb;
        // feTurbulence
        double freqX = 0, freqY = 0;
        int octaves = 1;
        double seed = 0;
        bool fractalNoise = false;
        bool stitch = false;
        // feColorMatrix
        marevo::worship::svg::ColorMatrixType matrixType = marevo::worship::svg::ColorMatrixType::Matrix;
        std::vector<double> values;
        // feGaussianBlur
        double deviationX = 0, deviationY = 0;
        bool invalid = false;
    };
    struct Filter
    {
        QString x = QStringLiteral("-10%"), y = QStringLiteral("-10%");
        QString width = QStringLiteral("120%"), height = QStringLiteral("120%");
        bool userSpaceUnits = false;
        bool linearRgb = true;
        QList<Primitive> primitives;
    };
    struct Shape
    {
        enum Kind { Rect, Circle, Ellipse };
        Kind kind = Rect;
        QRectF box; // user space bounds
        double cornerX = 0, cornerY = 0;
        std::optional<QColor> fill; // none: no fill
        double opacity = 1;
        QString filterId;
    };

    struct Transform
    {
        double sx = 1, sy = 1, tx = 0, ty = 0;
        QPointF map(QPointF p) const { return {p.x() * sx + tx, p.y() * sy + ty}; }
        QRectF map(const QRectF &r) const
        {
            return QRectF(map(r.topLeft()), map(r.bottomRight())).normalized();
        }
    };
    Transform viewTransform(QSize size) const;
    void drawShape(QPainter &painter, const Shape &shape, const Transform &t) const;
    void drawFiltered(QPainter &painter, const QRect &viewport, const Shape &shape, const Filter &filter,
        const Transform &t) const;

    std::optional<double> m_width;
    std::optional<double> m_height;
    QString m_widthText = QStringLiteral("100%");
    QString m_heightText = QStringLiteral("100%");
    std::optional<QRectF> m_viewBox;
    QString m_aspect;
    QList<Shape> m_shapes;
    QHash<QString, Filter> m_filters;
};
