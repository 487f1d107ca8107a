// Stored theme backgrounds and text styles: CSS colours, shadows, gradients, layered backgrounds
// and their SVG images, parsed and drawn small.
#include "BackgroundRasterizer.h"
#include "CssBackground.h"
#include "CssColor.h"
#include "FuzzCheck.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>

using namespace marevo::worship::css;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto colour = parseColor(text))
        FUZZ_CHECK(colour->isValid());
    (void)parseTextShadow(text);
    (void)parseGradient(text);
    (void)parseBackground(text);
    // Whatever the text, the picture has the size asked for (the fallback colour when it does not
    // parse); libFuzzer's time and memory limits catch a background that asks for too much.
    const QImage image = BackgroundRasterizer::render(text, QSize(24, 16), QColor(Qt::black));
    FUZZ_CHECK(image.size() == QSize(24, 16));
    return 0;
}
