#pragma once

#include <QImage>
#include <QRectF>
#include <vector>

// The SVG filter primitives that creative backgrounds use, computed the way the SVG filter
// algorithms define them, on premultiplied float RGBA buffers.
namespace marevo::worship::svg {

struct FloatImage
{
    int width = 0;
    int height = 0;
    std::vector<float> data; // premultiplied R, G, B, A per pixel
    bool linear = true; // colour values in linearRGB rather than sRGB

    FloatImage() = default;
    FloatImage(int w, int h, bool linearRgb)
        : width(w)
        , height(h)
        , data(size_t(w) * size_t(h) * 4, 0.0f)
        , linear(linearRgb)
    {
    }
    float *pixel(int x, int y) { return data.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }

    static FloatImage fromImage(const QImage &image, bool toLinear);
    QImage toImage() const; // sRGB, premultiplied ARGB32
    void convertTo(bool linearRgb);
};

struct TurbulenceParams
{
    double baseFrequencyX = 0;
    double baseFrequencyY = 0;
    int octaves = 1;
    double seed = 0;
    bool fractalNoise = false;
    bool stitch = false;
    QRectF tile; // the primitive subregion in user space
    // Pixel (px, py) of the buffer samples the user-space point (px * scaleX + offsetX, ...).
    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0;
    double offsetY = 0;
};

// Fills the buffer with noise; the values are unpremultiplied colour and alpha, then premultiplied.
void turbulence(FloatImage &out, const TurbulenceParams &params);

enum class ColorMatrixType { Matrix, Saturate, HueRotate, LuminanceToAlpha };
// `values` as the attribute gives them; an empty list uses the type's default.
void colorMatrix(FloatImage &image, ColorMatrixType type, const std::vector<double> &values);

// Standard deviations in pixels of the buffer; transparent outside it.
void gaussianBlur(FloatImage &image, double deviationX, double deviationY);
// The same on one channel of coverage values.
void blurCoverage(std::vector<float> &plane, int width, int height, double deviationX, double deviationY);

} // namespace marevo::worship::svg
