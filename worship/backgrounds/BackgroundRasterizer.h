#pragma once

#include "CssBackground.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>

// Draws a CSS background natively: layers bottom to top over the background colour, each sized,
// positioned and repeated as a browser does. Text that does not parse draws the fallback colour.
class BackgroundRasterizer
{
public:
    // Bytes of the url() images that are not data: URLs, keyed by their address. An image that
    // is missing or does not decode is left out, as a browser leaves out an image that failed.
    using ExternalImages = QHash<QString, QByteArray>;

    static QImage render(
        const QString &css, QSize size, const QColor &fallback, const ExternalImages &external = {});
    static QImage render(
        const marevo::worship::css::Background &background, QSize size, const ExternalImages &external = {});
    // One gradient image of `size` pixels, dithered.
    static QImage renderGradient(const marevo::worship::css::Gradient &gradient, QSize size);
};
