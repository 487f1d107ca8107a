#pragma once

#include <QJsonObject>
#include <QString>

// How the display renderer reads a theme config: the background text, the frame and the logo.
namespace marevo::worship {

// The background as CSS text: the creative text, a gradient of both colours, the image cover,
// or else the background colour (also the colour behind a video).
QString displayBackgroundCss(const QJsonObject &theme);

// The small swatch of a theme in the theme chooser: the same rule, except that an image only
// covers the swatch (no "no-repeat") and the colour falls back to "#000".
QString themeSwatchCss(const QJsonObject &theme);

// The colour drawn when the background text is not understood.
QString displayBackgroundColor(const QJsonObject &theme);

// The video address when the theme is a video background, else empty.
QString displayVideoUrl(const QJsonObject &theme);

struct FrameStyle
{
    bool enabled = false;
    double inset = 20;
    double width = 2;
    QString color = QStringLiteral("rgba(255,255,255,0.3)");
};
FrameStyle frameStyle(const QJsonObject &theme);

struct LogoPlacement
{
    bool enabled = false;
    QString corner = QStringLiteral("bottom-right"); // one of the four corner names
    double offset = 24; // from both edges of the corner
    double size = 60;
    double opacity = 0.7;
};
LogoPlacement logoPlacement(const QJsonObject &theme);

} // namespace marevo::worship
