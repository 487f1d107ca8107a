#pragma once

#include "CssTokens.h"

#include <QColor>
#include <optional>

namespace marevo::worship::css {

// Any CSS colour: hex forms, names, transparent, rgb()/rgba(), hsl()/hsla(), hwb(), lab(), lch(),
// oklab(), oklch() and color() with the predefined spaces. Colours outside sRGB are clipped.
std::optional<QColor> parseColor(QStringView text);
std::optional<QColor> parseColor(const Token &token);

// An angle token in degrees (deg, grad, rad, turn; a bare number when allowed).
std::optional<double> parseAngle(const Token &token, bool allowNumber);

} // namespace marevo::worship::css
