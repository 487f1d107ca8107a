#pragma once

#include "CssTokens.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <optional>

// The CSS values that projection themes store, parsed into plain structures for native drawing.
namespace marevo::worship::css {

// px + percent of a reference length.
struct LengthPercentage
{
    double px = 0;
    double percent = 0;
    double resolve(double reference) const { return px + percent / 100 * reference; }
    bool operator==(const LengthPercentage &) const = default;
};

std::optional<double> parseLength(const Token &token);
std::optional<LengthPercentage> parseLengthPercentage(const Token &token);

struct TextShadow
{
    double x = 0;
    double y = 0;
    double blur = 0;
    std::optional<QColor> color; // none: the text colour
};

// "none" gives an empty list; text that is not a shadow list gives nothing.
std::optional<QList<TextShadow>> parseTextShadow(QStringView text);

struct Position
{
    LengthPercentage x {0, 50};
    LengthPercentage y {0, 50};
};

struct GradientStop
{
    std::optional<QColor> color; // none: an interpolation hint
    std::optional<LengthPercentage> position;
};

struct Gradient
{
    enum Kind { Linear, Radial };
    enum Extent { ClosestSide, ClosestCorner, FarthestSide, FarthestCorner, Explicit };

    Kind kind = Linear;
    bool repeating = false;
    // Linear: an angle in degrees (0 points up, clockwise), or a side/corner "to" direction.
    double angle = 180;
    int toX = 0; // -1 left, 1 right, 0 neither
    int toY = 0; // -1 top, 1 bottom
    bool toCorner() const { return toX != 0 && toY != 0; }
    // Radial
    bool circle = false;
    Extent extent = FarthestCorner;
    LengthPercentage radiusX;
    LengthPercentage radiusY;
    Position center;

    QList<GradientStop> stops;
};

struct Image
{
    enum Kind { None, Url, GradientImage };
    Kind kind = None;
    QString url;
    Gradient gradient;
};

struct Size
{
    enum Mode { Values, Cover, Contain };
    Mode mode = Values;
    std::optional<LengthPercentage> width; // none: auto
    std::optional<LengthPercentage> height;
};

enum class Repeat { Repeat, NoRepeat, Space, Round };

struct Layer
{
    Image image;
    Position position {{0, 0}, {0, 0}};
    Size size;
    Repeat repeatX = Repeat::Repeat;
    Repeat repeatY = Repeat::Repeat;
};

struct Background
{
    QList<Layer> layers; // top layer first
    std::optional<QColor> color;

    // Addresses of url() layers that are not data: URLs, which the caller has to fetch.
    QStringList externalUrls() const;
};

// The `background` shorthand: comma-separated layers, a colour allowed only in the last one.
// Anything this does not understand makes the whole value invalid, as in a browser.
std::optional<Background> parseBackground(QStringView text);

// A single gradient function, e.g. "linear-gradient(to bottom, red, blue)".
std::optional<Gradient> parseGradient(QStringView text);
std::optional<Gradient> parseGradient(const Token &function);

} // namespace marevo::worship::css
