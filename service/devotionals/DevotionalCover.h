#pragma once

#include <QImage>
#include <QString>

// A generated cover for a reading or a plan, 1200 × 630: a soft gradient in the category's colours
// and one simple shape for it (a cross on a hill for "Fe", a sunrise for "Esperanza", a flame for
// "Oración", three joined rings for "Familia", a leaf for "Gratitud"; a circle otherwise). No text,
// so no fonts are needed.
namespace DevotionalCover {

constexpr int width = 1200;
constexpr int height = 630;

// `variant` shifts the palette's light and the shape, so neighbouring covers differ.
QImage draw(const QString &category, int variant);

} // namespace DevotionalCover
