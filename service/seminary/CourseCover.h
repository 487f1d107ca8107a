#pragma once

#include <QByteArray>
#include <QString>

// A generated course cover: a gradient in warm, earthy tones, a large circle with the title's
// first letter and the title itself, 640 × 360, as PNG. Letters need a GUI application (fonts);
// without one (a process that only serves) the cover has the gradient and shapes alone.
class CourseCover
{
public:
    static constexpr int width = 640;
    static constexpr int height = 360;

    // `variant` picks the palette, so neighbouring courses differ.
    static QByteArray png(const QString &title, int variant);
};
