/*
 * Runs the pixel work of SVG filter primitives on FloatImage, a float RGBA buffer that is
 * premultiplied and flagged as either sRGB or linear. fromImage() and toImage() move data between
 * QImage and this buffer, and convertTo() switches the colour space in place. turbulence(),
 * colorMatrix(), gaussianBlur() and blurCoverage() all operate on the buffer between those two
 * steps. Colour conversion uses a 256-entry table for 8-bit input and an interpolated 4097-entry
 * table for output. Blurs run along rows and then along columns, using either three box passes or,
 * for small deviations, a sampled Gaussian kernel, alternating between the plane and one scratch
 * buffer.
 */
#include "FilterEffects.h"

#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace marevo::worship::svg {

namespace {

// sRGB <-> linear through tables: 8-bit sRGB in, 12-bit linear back out.
const std::array<float, 256> &toLinearTable()
{
    // Built once on first use from the sRGB transfer curve; the index is the 8-bit channel value,
    // so entry 255 is 1.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t {};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[i] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// The same curve computed directly, for unpremultiplied values that are not whole 8-bit steps.
float srgbToLinear(float v)
{
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

const std::array<float, 4097> &toSrgbTable()
{
    // 4096 steps across [0, 1]; the extra entry holds the value at exactly 1, so interpolation can
    // read t[i + 1] for every i below 4096.
    static const std::array<float, 4097> table = [] {
        std::array<float, 4097> t {};
        for (int i = 0; i <= 4096; ++i) {
            const double v = i / 4096.0;
            t[i] = float(v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
        }
        return t;
    }();
    return table;
}

float linearToSrgb(float v)
{
    const auto &t = toSrgbTable();
    // The input is clamped and then interpolated between neighbouring entries: v = 0.5 gives pos
    // 2048, f 0, which is the entry itself, and v = 1 takes the early return.
    const float pos = std::clamp(v, 0.0f, 1.0f) * 4096.0f;
    const int i = int(pos);
    if (i >= 4096)
        return t[4096];
    const float f = pos - float(i);
    return t[i] + (t[i + 1] - t[i]) * f;
}

// The reference turbulence generator.
class Noise
{
public:
    // Fills unit gradients for four channels, shuffles a permutation and mirrors both tables
    // upward, all from one seed sequence, so the order of these steps fixes the pattern a seed
    // produces.
    explicit Noise(long seed)
    {
        seed = setupSeed(seed);
        int i = 0;
        for (int k = 0; k < 4; ++k) {
            for (i = 0; i < BSize; ++i) {
                m_lattice[i] = i;
                for (int j = 0; j < 2; ++j) {
                    seed = random(seed);
                    // Each component is (seed mod 512) - 256 divided by 256, which lies in [-1,
                    // 1); the pair is then scaled to unit length.
                    m_gradient[k][i][j] = double((seed % (BSize + BSize)) - BSize) / BSize;
                }
                const double s = std::sqrt(
                    m_gradient[k][i][0] * m_gradient[k][i][0] + m_gradient[k][i][1] * m_gradient[k][i][1]);
                m_gradient[k][i][0] /= s;
                m_gradient[k][i][1] /= s;
            }
        }
        // After the loops i equals BSize, so this swaps each position from 255 down to 1 with a
        // position the generator picks.
        while (--i) {
            const int k = m_lattice[i];
            seed = random(seed);
            const int j = int(seed % BSize);
            m_lattice[i] = m_lattice[j];
            m_lattice[j] = k;
        }
        // Mirrors the first BSize + 2 entries above BSize, so a lookup such as m_lattice[i + y0],
        // which can reach 510, stays in bounds without a second mask.
        for (i = 0; i < BSize + 2; ++i) {
            m_lattice[BSize + i] = m_lattice[i];
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 2; ++j)
                    m_gradient[k][BSize + i][j] = m_gradient[k][i][j];
        }
    }

    // Lattice arithmetic is done in doubles: frequencies, tiles and octaves come from stored
    // markup, so a lattice coordinate can exceed any int (or stop being finite) long before
    // the noise itself stops being defined.
    struct Stitch
    {
        // Width and height are the tile in lattice cells at the current octave; wrapX and wrapY
        // are the coordinates at which a corner is moved back by one tile.
        double width;
        double height;
        double wrapX;
        double wrapY;
    };

    double noise2(int channel, double vx, double vy, const Stitch *stitch) const
    {
        // Lattice points are wrapped for stitching before they are reduced to the table size;
        // reducing first would make the wrap test never true.
        double t = std::isfinite(vx) ? vx + PerlinN : 0.0;
        // The PerlinN offset makes inputs above -PerlinN positive before truncation, so rx0 and
        // ry0 stay in [0, 1); a non-finite coordinate counts as 0.
        double bx0 = std::trunc(t);
        double bx1 = bx0 + 1;
        const double rx0 = t - bx0;
        const double rx1 = rx0 - 1.0;
        t = std::isfinite(vy) ? vy + PerlinN : 0.0;
        double by0 = std::trunc(t);
        double by1 = by0 + 1;
        const double ry0 = t - by0;
        const double ry1 = ry0 - 1.0;
        // For example, with width 4 and wrapX 4100, bx1 = 4100 becomes 4096, the tile's left
        // column, so opposite borders share gradients.
        if (stitch) {
            if (bx0 >= stitch->wrapX)
                bx0 -= stitch->width;
            if (bx1 >= stitch->wrapX)
                bx1 -= stitch->width;
            if (by0 >= stitch->wrapY)
                by0 -= stitch->height;
            if (by1 >= stitch->wrapY)
                by1 -= stitch->height;
        }
        // A two-level permutation lookup, x first and then y, hashes each cell corner to a
        // gradient index.
        const int i = m_lattice[tableIndex(bx0)];
        const int j = m_lattice[tableIndex(bx1)];
        const int y0 = tableIndex(by0);
        const int y1 = tableIndex(by1);
        const int b00 = m_lattice[i + y0];
        const int b10 = m_lattice[j + y0];
        const int b01 = m_lattice[i + y1];
        const int b11 = m_lattice[j + y1];
        // Smoothstep weights 3t² - 2t³ blend the four corner dot products, first along x for each
        // row and then along y.
        const double sx = rx0 * rx0 * (3. - 2. * rx0);
        const double sy = ry0 * ry0 * (3. - 2. * ry0);
        const double *q = m_gradient[channel][b00];
        double u = rx0 * q[0] + ry0 * q[1];
        q = m_gradient[channel][b10];
        double v = rx1 * q[0] + ry0 * q[1];
        const double a = u + sx * (v - u);
        q = m_gradient[channel][b01];
        u = rx0 * q[0] + ry1 * q[1];
        q = m_gradient[channel][b11];
        v = rx1 * q[0] + ry1 * q[1];
        const double b = u + sx * (v - u);
        return a + sy * (b - a);
    }

private:
    static constexpr int BSize = 0x100;
    static constexpr int BM = 0xff;
    static constexpr int PerlinN = 0x1000;
    // RandQ and RandR are the quotient and remainder of RandM divided by RandA, which lets
    // random() form RandA * seed mod RandM without overflowing a long.
    static constexpr long RandM = 2147483647;
    static constexpr long RandA = 16807;
    static constexpr long RandQ = 127773;
    static constexpr long RandR = 2836;

    // The integer lattice coordinate reduced to the table, as "int(coordinate) & BM" would
    // for coordinates an int can hold (negative ones wrap the same way).
    static int tableIndex(double coordinate)
    {
        // fmod keeps the reduction exact for huge doubles, and the negative branch maps -1 to 255,
        // as -1 & 0xff would.
        if (!std::isfinite(coordinate))
            return 0;
        double m = std::fmod(coordinate, double(BSize));
        if (m < 0)
            m += BSize;
        return int(m) & BM;
    }

    static long setupSeed(long seed)
    {
        // Keeps the seed in [1, RandM - 1]: seed 0 becomes 1 and seed -5 becomes 6.
        if (seed <= 0)
            seed = -(seed % (RandM - 1)) + 1;
        if (seed > RandM - 1)
            seed = RandM - 1;
        return seed;
    }
    static long random(long seed)
    {
        long result = RandA * (seed % RandQ) - RandR * (seed / RandQ);
        // A non-positive result is brought back into range by adding RandM.
        if (result <= 0)
            result += RandM;
        return result;
    }

    int m_lattice[BSize + BSize + 2];
    double m_gradient[4][BSize + BSize + 2][2];
};

// Box sizes for a deviation, as the filter algorithm defines them: three boxes of d, or for an
// even d two boxes offset half a pixel each way and one of d + 1 centred. `d` is 0 below 2.0,
// where a true Gaussian kernel is used instead.
// Capped where the box dwarfs any canvas, so that window arithmetic stays inside an int.
int boxSize(double deviation)
{
    // The negated test also sends NaN to the Gaussian path, since NaN compares false.
    if (!(deviation >= 2.0))
        return 0;
    constexpr double cap = 1 << 28;
    // For example, deviation 2 gives floor(2 * 3 * 2.5066 / 4 + 0.5) = floor(4.26) = 4.
    return int(std::min(std::floor(deviation * 3 * std::sqrt(2 * M_PI) / 4 + 0.5), cap));
}

std::array<std::pair<int, int>, 3> boxWindows(int d)
{
    // Odd d = 5 gives three centred windows of (2, 2); even d = 4 gives (2, 1) and (1, 2), then
    // (2, 2), which spans d + 1 = 5 pixels.
    if (d % 2) {
        const int h = (d - 1) / 2;
        return {{{h, h}, {h, h}, {h, h}}};
    }
    const int h = d / 2;
    return {{{h, h - 1}, {h - 1, h}, {h, h}}};
}

std::vector<double> gaussianKernel(double deviation)
{
    // The kernel reaches three deviations each side, so deviation 1.5 gives radius 5 and 11
    // weights; normalising to a sum of 1 keeps flat areas unchanged away from the edges.
    const int radius = int(std::ceil(deviation * 3));
    std::vector<double> kernel;
    double total = 0;
    for (int k = -radius; k <= radius; ++k) {
        kernel.push_back(std::exp(-(k * k) / (2 * deviation * deviation)));
        total += kernel.back();
    }
    for (double &w : kernel)
        w /= total;
    return kernel;
}

// One box pass along rows: each output pixel is the mean of [x - left, x + right] of its row,
// with transparent pixels beyond the edges.
void boxRows(const float *src, float *dst, int w, int h, int ch, int left, int right)
{
    // The first window holds pixels 0..right; each step then adds the pixel at x + right + 1 and
    // drops the one at x - left, so a row costs O(w) whatever the box size. The sums are doubles
    // to limit drift.
    const double inv = 1.0 / (left + right + 1);
    std::vector<double> sum(static_cast<size_t>(ch));
    for (int y = 0; y < h; ++y) {
        const float *s = src + size_t(y) * w * ch;
        float *d = dst + size_t(y) * w * ch;
        std::fill(sum.begin(), sum.end(), 0.0);
        for (int k = 0; k <= right && k < w; ++k)
            for (int c = 0; c < ch; ++c)
                sum[c] += s[size_t(k) * ch + c];
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < ch; ++c)
                d[size_t(x) * ch + c] = float(sum[c] * inv);
            const int add = x + right + 1;
            const int remove = x - left;
            if (add < w)
                for (int c = 0; c < ch; ++c)
                    sum[c] += s[size_t(add) * ch + c];
            if (remove >= 0)
                for (int c = 0; c < ch; ++c)
                    sum[c] -= s[size_t(remove) * ch + c];
        }
    }
}

// The same along columns, sweeping whole rows so that memory is read in order.
void boxColumns(const float *src, float *dst, int w, int h, int ch, int top, int bottom)
{
    // One running sum per float of a row, so each step moves a whole row of windows down at once.
    const size_t row = size_t(w) * ch;
    const double inv = 1.0 / (top + bottom + 1);
    std::vector<double> sum(row, 0.0);
    for (int k = 0; k <= bottom && k < h; ++k) {
        const float *s = src + size_t(k) * row;
        for (size_t i = 0; i < row; ++i)
            sum[i] += s[i];
    }
    for (int y = 0; y < h; ++y) {
        float *d = dst + size_t(y) * row;
        for (size_t i = 0; i < row; ++i)
            d[i] = float(sum[i] * inv);
        const int add = y + bottom + 1;
        const int remove = y - top;
        if (add < h) {
            const float *s = src + size_t(add) * row;
            for (size_t i = 0; i < row; ++i)
                sum[i] += s[i];
        }
        if (remove >= 0) {
            const float *s = src + size_t(remove) * row;
            for (size_t i = 0; i < row; ++i)
                sum[i] -= s[i];
        }
    }
}

void gaussianRows(const float *src, float *dst, int w, int h, int ch, const std::vector<double> &kernel)
{
    // The kernel always has 2 * radius + 1 weights, so size / 2 recovers the radius; taps outside
    // the row are skipped without renormalising, so edges fade as they do with the box passes.
    const int radius = int(kernel.size() / 2);
    std::vector<double> acc(static_cast<size_t>(ch));
    for (int y = 0; y < h; ++y) {
        const float *s = src + size_t(y) * w * ch;
        float *d = dst + size_t(y) * w * ch;
        for (int x = 0; x < w; ++x) {
            std::fill(acc.begin(), acc.end(), 0.0);
            for (int k = -radius; k <= radius; ++k) {
                const int sx = x + k;
                if (sx < 0 || sx >= w)
                    continue;
                for (int c = 0; c < ch; ++c)
                    acc[c] += kernel[size_t(k + radius)] * s[size_t(sx) * ch + c];
            }
            for (int c = 0; c < ch; ++c)
                d[size_t(x) * ch + c] = float(acc[c]);
        }
    }
}

void gaussianColumns(const float *src, float *dst, int w, int h, int ch, const std::vector<double> &kernel)
{
    const int radius = int(kernel.size() / 2);
    const size_t row = size_t(w) * ch;
    for (int y = 0; y < h; ++y) {
        float *d = dst + size_t(y) * row;
        // The output row is zeroed, then whole source rows are added with their weights in order
        // of k.
        std::fill(d, d + row, 0.0f);
        for (int k = -radius; k <= radius; ++k) {
            const int sy = y + k;
            if (sy < 0 || sy >= h)
                continue;
            const float *s = src + size_t(sy) * row;
            const float weight = float(kernel[size_t(k + radius)]);
            for (size_t i = 0; i < row; ++i)
                d[i] += weight * s[i];
        }
    }
}

// One box pass along the rows of a single-channel plane.
void boxRowsSingle(const float *src, float *dst, int w, int h, int left, int right)
{
    // Single-channel variant that keeps a scalar float running sum instead of a per-channel
    // vector.
    const float inv = 1.0f / float(left + right + 1);
    for (int y = 0; y < h; ++y) {
        const float *s = src + size_t(y) * size_t(w);
        float *d = dst + size_t(y) * size_t(w);
        float sum = 0;
        for (int k = 0; k <= right && k < w; ++k)
            sum += s[k];
        for (int x = 0; x < w; ++x) {
            d[x] = sum * inv;
            const int add = x + right + 1;
            const int remove = x - left;
            if (add < w)
                sum += s[add];
            if (remove >= 0)
                sum -= s[remove];
        }
    }
}

// Blurs a plane of `ch` interleaved channels in place.
void blurPlane(std::vector<float> &plane, int w, int h, int ch, double deviationX, double deviationY)
{
    // Box passes alternate plane→other, other→plane, plane→other, so the result ends in other, as
    // the Gaussian pass's does; the swap returns it to plane either way.
    std::vector<float> other(plane.size());
    if (deviationX > 0) {
        if (const int d = boxSize(deviationX)) {
            const auto win = boxWindows(d);
            if (ch == 1) {
                boxRowsSingle(plane.data(), other.data(), w, h, win[0].first, win[0].second);
                boxRowsSingle(other.data(), plane.data(), w, h, win[1].first, win[1].second);
                boxRowsSingle(plane.data(), other.data(), w, h, win[2].first, win[2].second);
            } else {
                boxRows(plane.data(), other.data(), w, h, ch, win[0].first, win[0].second);
                boxRows(other.data(), plane.data(), w, h, ch, win[1].first, win[1].second);
                boxRows(plane.data(), other.data(), w, h, ch, win[2].first, win[2].second);
            }
        } else {
            gaussianRows(plane.data(), other.data(), w, h, ch, gaussianKernel(deviationX));
        }
        plane.swap(other);
    }
    // Columns are blurred from the rows' result, with the same three-pass ping-pong ending in
    // other.
    if (deviationY > 0) {
        if (const int d = boxSize(deviationY)) {
            const auto win = boxWindows(d);
            boxColumns(plane.data(), other.data(), w, h, ch, win[0].first, win[0].second);
            boxColumns(other.data(), plane.data(), w, h, ch, win[1].first, win[1].second);
            boxColumns(plane.data(), other.data(), w, h, ch, win[2].first, win[2].second);
        } else {
            gaussianColumns(plane.data(), other.data(), w, h, ch, gaussianKernel(deviationY));
        }
        plane.swap(other);
    }
}

// The colour shared by every visible pixel, when there is one: a filled shape's source graphic.
// Blurring is linear, so such an image blurs as its alpha alone.
std::optional<std::array<float, 3>> uniformColour(const FloatImage &img)
{
    // The colour of the most opaque pixel, where 8-bit rounding matters least.
    size_t best = 0;
    // Scans the alpha slots, which are every fourth float from index 3; on a tie the first pixel
    // is kept.
    for (size_t i = 3; i < img.data.size(); i += 4) {
        if (img.data[i] > img.data[best + 3])
            best = i - 3;
    }
    // An empty or fully transparent image yields no colour, so the fast path is not taken.
    const float top = img.data.empty() ? 0 : img.data[best + 3];
    std::optional<std::array<float, 3>> colour;
    // Dividing by alpha recovers the straight colour, so a pixel (0.25, 0, 0, 0.5) gives red 0.5.
    if (top > 0)
        colour
            = std::array<float, 3> {img.data[best] / top, img.data[best + 1] / top, img.data[best + 2] / top};
    if (!colour)
        return std::nullopt;
    // Every pixel must match within the rounding of an 8-bit source.
    for (size_t i = 0; i < img.data.size(); i += 4) {
        const float a = img.data[i + 3];
        for (int k = 0; k < 3; ++k) {
            // Each premultiplied channel must be within 1.5/255 of colour times alpha, so
            // transparent pixels must be near 0 too.
            if (std::abs(img.data[i + k] - (*colour)[k] * a) > 1.5f / 255.0f)
                return std::nullopt;
        }
    }
    return colour;
}

} // namespace

FloatImage FloatImage::fromImage(const QImage &source, bool toLinear)
{
    // Converting first lets every scanline be read as premultiplied QRgb values.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FloatImage out(image.width(), image.height(), toLinear);
    const auto &lin = toLinearTable();
    // Filled shapes repeat one pixel value many times; the last conversion is reused.
    QRgb lastIn = 0;
    float lastOut[4] = {0, 0, 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            float *o = out.pixel(x, y);
            const int a = qAlpha(p);
            // Transparent pixels are skipped and keep the buffer's initial values.
            if (a == 0)
                continue;
            // lastIn starts at 0, which is transparent and skipped above, so the cache is only hit
            // after a real conversion.
            if (p == lastIn) {
                std::copy_n(lastOut, 4, o);
                continue;
            }
            // The cap at 1 in the linear branch guards against a stored channel larger than its
            // alpha.
            const float af = a / 255.0f;
            if (toLinear) {
                // Unpremultiply, convert, premultiply again.
                const float r = std::min(1.0f, qRed(p) / 255.0f / af);
                const float g = std::min(1.0f, qGreen(p) / 255.0f / af);
                const float b = std::min(1.0f, qBlue(p) / 255.0f / af);
                // Opaque pixels need no unpremultiply, so the 8-bit table gives the exact value.
                const bool exact = a == 255;
                o[0] = (exact ? lin[qRed(p)] : srgbToLinear(r)) * af;
                o[1] = (exact ? lin[qGreen(p)] : srgbToLinear(g)) * af;
                o[2] = (exact ? lin[qBlue(p)] : srgbToLinear(b)) * af;
            } else {
                o[0] = qRed(p) / 255.0f;
                o[1] = qGreen(p) / 255.0f;
                o[2] = qBlue(p) / 255.0f;
            }
            o[3] = af;
            lastIn = p;
            std::copy_n(o, 4, lastOut);
        }
    }
    return out;
}

void FloatImage::convertTo(bool linearRgb)
{
    // Each visible pixel is unpremultiplied, clamped to [0, 1], converted, premultiplied again,
    // and then the flag is updated.
    if (linear == linearRgb)
        return;
    for (size_t i = 0; i < data.size(); i += 4) {
        const float a = data[i + 3];
        if (a <= 0)
            continue;
        for (int c = 0; c < 3; ++c) {
            const float v = std::clamp(data[i + c] / a, 0.0f, 1.0f);
            data[i + c] = (linearRgb ? srgbToLinear(v) : linearToSrgb(v)) * a;
        }
    }
    linear = linearRgb;
}

QImage FloatImage::toImage() const
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float *p = data.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            // Alpha is clamped first, because filters can push values outside [0, 1].
            const float a = std::clamp(p[3], 0.0f, 1.0f);
            if (a <= 0) {
                line[x] = 0;
                continue;
            }
            float rgb[3];
            for (int c = 0; c < 3; ++c) {
                const float v = std::clamp(p[c] / a, 0.0f, 1.0f);
                rgb[c] = (linear ? linearToSrgb(v) : v) * a;
            }
            // Rounded to 8 bits with each colour channel capped at alpha, so the result stays
            // valid premultiplied data.
            const int ai = int(a * 255.0f + 0.5f);
            auto q = [&](float v) { return std::min(ai, int(v * 255.0f + 0.5f)); };
            line[x] = qRgba(q(rgb[0]), q(rgb[1]), q(rgb[2]), ai);
        }
    }
    return image;
}

void turbulence(FloatImage &out, const TurbulenceParams &p)
{
    // The seed is rounded to the nearest integer, half away from zero, so 2.5 gives 3.
    const Noise noise(long(std::lround(p.seed)));
    double freqX = p.baseFrequencyX;
    double freqY = p.baseFrequencyY;
    Noise::Stitch stitchStart {};
    const bool stitching = p.stitch && p.tile.width() > 0 && p.tile.height() > 0;
    if (stitching) {
        // Frequencies adjusted so that the tile borders are continuous.
        auto adjust = [](double freq, double size) {
            // Picks the closer, by ratio, of the two frequencies that fit a whole number of cells
            // in the tile: size 100 and freq 0.025 give lo 0.02 and hi 0.03, and 1.25 > 1.2
            // selects 0.03. When size * freq < 1, lo is 0, the ratio is infinite and hi is chosen.
            if (freq == 0.0)
                return freq;
            const double lo = std::floor(size * freq) / size;
            const double hi = std::ceil(size * freq) / size;
            return (freq / lo < hi / freq) ? lo : hi;
        };
        freqX = adjust(freqX, p.tile.width());
        freqY = adjust(freqY, p.tile.height());
        // The tile size is rounded to whole cells, and the wrap points carry the same 0x1000
        // offset that noise2 adds, so both sides of the test are measured alike.
        stitchStart.width = std::trunc(p.tile.width() * freqX + 0.5);
        stitchStart.wrapX = std::trunc(p.tile.x() * freqX + 0x1000 + stitchStart.width);
        stitchStart.height = std::trunc(p.tile.height() * freqY + 0.5);
        stitchStart.wrapY = std::trunc(p.tile.y() * freqY + 0x1000 + stitchStart.height);
    }
    // A negative octave count acts as zero, leaving sum 0, which maps to 0.5 for fractal noise and
    // 0 for turbulence.
    const int octaves = std::max(0, p.octaves);
    for (int py = 0; py < out.height; ++py) {
        for (int px = 0; px < out.width; ++px) {
            const double ux = px * p.scaleX + p.offsetX;
            const double uy = py * p.scaleY + p.offsetY;
            float *o = out.pixel(px, py);
            for (int channel = 0; channel < 4; ++channel) {
                // Stitch state restarts for each channel, because the octave loop doubles it.
                Noise::Stitch stitch = stitchStart;
                double vx = ux * freqX;
                double vy = uy * freqY;
                double sum = 0;
                double ratio = 1;
                for (int octave = 0; octave < octaves; ++octave) {
                    const double n = noise.noise2(channel, vx, vy, stitching ? &stitch : nullptr);
                    // Fractal noise sums signed octaves and turbulence sums their absolute values;
                    // each octave has half the weight and twice the frequency of the one before.
                    sum += (p.fractalNoise ? n : std::abs(n)) / ratio;
                    vx *= 2;
                    vy *= 2;
                    ratio *= 2;
                    if (stitching) {
                        stitch.width *= 2;
                        // The wrap point doubles about the 0x1000 offset so it stays on the tile
                        // edge, so 4100 with width 4 becomes 4104 with width 8.
                        stitch.wrapX = 2 * stitch.wrapX - 0x1000;
                        stitch.height *= 2;
                        stitch.wrapY = 2 * stitch.wrapY - 0x1000;
                    }
                }
                // Fractal noise is mapped from around [-1, 1] to [0, 1]; both kinds are then
                // clamped.
                const double v = p.fractalNoise ? (sum + 1) / 2 : sum;
                o[channel] = float(std::clamp(v, 0.0, 1.0));
            }
            // Quantised like an 8-bit result, then premultiplied.
            for (int c = 0; c < 4; ++c)
                o[c] = std::round(o[c] * 255.0f) / 255.0f;
            o[0] *= o[3];
            o[1] *= o[3];
            o[2] *= o[3];
        }
    }
}

void colorMatrix(FloatImage &image, ColorMatrixType type, const std::vector<double> &values)
{
    std::array<double, 20> m {};
    // Four rows of five coefficients (r, g, b, a, offset); starting from identity means a Matrix
    // without exactly 20 values leaves pixels unchanged.
    m[0] = m[6] = m[12] = m[18] = 1; // identity
    switch (type) {
    case ColorMatrixType::Matrix:
        if (values.size() == 20)
            std::copy(values.begin(), values.end(), m.begin());
        break;
    case ColorMatrixType::Saturate: {
        // Missing values default to no change, meaning saturation 1 and a rotation of 0 degrees.
        const double s = values.empty() ? 1.0 : values.front();
        m = {0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s, 0, 0, 0.213 - 0.213 * s,
            0.715 + 0.285 * s, 0.072 - 0.072 * s, 0, 0, 0.213 - 0.213 * s, 0.715 - 0.715 * s,
            0.072 + 0.928 * s, 0, 0, 0, 0, 0, 1, 0};
        break;
    }
    case ColorMatrixType::HueRotate: {
        const double a = qDegreesToRadians(values.empty() ? 0.0 : values.front());
        const double c = std::cos(a), s = std::sin(a);
        m = {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928, 0,
            0, 0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283, 0,
            0, 0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072, 0,
            0, 0, 0, 0, 1, 0};
        break;
    }
    case ColorMatrixType::LuminanceToAlpha:
        // Only alpha is set, from a weighted sum of r, g and b; the colour channels become 0.
        m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2125, 0.7154, 0.0721, 0, 0};
        break;
    }
    // The matrix applies to unpremultiplied values.
    for (size_t i = 0; i < image.data.size(); i += 4) {
        float *p = image.data.data() + i;
        const float a = p[3];
        // Transparent pixels enter as black with alpha 0, so an offset in the alpha row can make
        // them visible.
        const double r = a > 0 ? p[0] / a : 0, g = a > 0 ? p[1] / a : 0, b = a > 0 ? p[2] / a : 0;
        double out[4];
        for (int row = 0; row < 4; ++row) {
            const double *k = m.data() + row * 5;
            out[row] = std::clamp(k[0] * r + k[1] * g + k[2] * b + k[3] * a + k[4], 0.0, 1.0);
        }
        // Each output is clamped, then the colour is premultiplied by the new alpha.
        p[3] = float(out[3]);
        p[0] = float(out[0] * out[3]);
        p[1] = float(out[1] * out[3]);
        p[2] = float(out[2] * out[3]);
    }
}

void blurCoverage(std::vector<float> &plane, int width, int height, double deviationX, double deviationY)
{
    // An empty plane is left untouched.
    if (width > 0 && height > 0)
        blurPlane(plane, width, height, 1, deviationX, deviationY);
}

void gaussianBlur(FloatImage &image, double deviationX, double deviationY)
{
    // Nothing to do for an empty image or when neither deviation is positive.
    if (image.width == 0 || image.height == 0 || (deviationX <= 0 && deviationY <= 0))
        return;
    // With a single colour only alpha varies, so one plane is blurred instead of four and the
    // colour is multiplied back in.
    if (const auto colour = uniformColour(image)) {
        std::vector<float> alpha(size_t(image.width) * size_t(image.height));
        for (size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = image.data[i * 4 + 3];
        blurPlane(alpha, image.width, image.height, 1, deviationX, deviationY);
        for (size_t i = 0; i < alpha.size(); ++i) {
            float *p = image.data.data() + i * 4;
            p[0] = (*colour)[0] * alpha[i];
            p[1] = (*colour)[1] * alpha[i];
            p[2] = (*colour)[2] * alpha[i];
            p[3] = alpha[i];
        }
        return;
    }
    // The general case blurs all four premultiplied channels together.
    blurPlane(image.data, image.width, image.height, 4, deviationX, deviationY);
}

} // namespace marevo::worship::svg
