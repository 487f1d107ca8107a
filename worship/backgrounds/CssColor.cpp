/*
 * Turns CSS colour tokens into QColor values. parseColor sends hash tokens to parseHex,
 * identifiers to a few fixed names or QColor's named colours, and functions to parseFunction.
 * parseFunction uses splitArgs to get three channel tokens and an optional alpha token, reads each
 * with channel(), and converts them through the helpers above it. Gamma-encoded spaces are decoded
 * to linear, taken through XYZ (D50 values are adapted to D65 first) into linear sRGB, then
 * encoded again. fromSrgb and fromLinearSrgb clamp each channel and alpha to 0..1, so colours
 * outside sRGB are clipped channel by channel. An unknown name, unit or token count gives no
 * colour.
 */
#include "CssColor.h"

#include <QtMath>
#include <array>
#include <cmath>

namespace marevo::worship::css {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// Multiplies a row-major 3x3 matrix by a column vector; every matrix conversion below is a chain
// of these.
Vec3 mul(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
        m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2], m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

const Mat3 xyzD65ToLinearSrgb = {{{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
    {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
    {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}}};
const Mat3 d50ToD65 = {{{0.9554734527042182, -0.023098536874261423, 0.0632593086610217},
    {-0.028369706963208136, 1.0099954580058226, 0.021041398966943008},
    {0.012314001688319899, -0.020507696433477912, 1.3303659366080753}}};
const Mat3 linearSrgbToXyzD65 = {{{0.41239079926595934, 0.357584339383878, 0.1804807884018343},
    {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
    {0.01933081871559182, 0.11919477979462598, 0.9505321522496607}}};
const Mat3 linearP3ToXyz = {{{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
    {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
    {0.0, 0.04511338185890264, 1.043944368900976}}};
const Mat3 linearA98ToXyz = {{{0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
    {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
    {0.02703136138641234, 0.07068885253582723, 0.9913375368376388}}};
const Mat3 linearProPhotoToXyzD50 = {{{0.7977604896723027, 0.13518583717574031, 0.0313493495815248},
    {0.2880711282292934, 0.7118432178101014, 0.00008565396060525902}, {0.0, 0.0, 0.8251046025104601}}};
const Mat3 linearRec2020ToXyz = {{{0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
    {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
    {0.0, 0.028072693049087428, 1.060985057710791}}};

// The sRGB transfer curve, made odd-symmetric with abs and copysign so negative out-of-gamut
// values keep their sign instead of going through pow with a negative base. Example: 0.5 gives
// ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
double srgbToLinear(double v)
{
    const double a = std::abs(v);
    return a <= 0.04045 ? v / 12.92 : std::copysign(std::pow((a + 0.055) / 1.055, 2.4), v);
}

// Inverse of srgbToLinear with the same sign handling: 0.214 maps back to about 0.5.
double linearToSrgb(double v)
{
    const double a = std::abs(v);
    return a <= 0.0031308 ? v * 12.92 : std::copysign(1.055 * std::pow(a, 1 / 2.4) - 0.055, v);
}

// Encodes first and clamps afterwards, so a negative or above-1 linear channel is clipped only
// once it is back in sRGB.
QColor fromLinearSrgb(const Vec3 &lin, double alpha)
{
    auto channel = [](double v) { return std::clamp(linearToSrgb(v), 0.0, 1.0); };
    return QColor::fromRgbF(float(channel(lin[0])), float(channel(lin[1])), float(channel(lin[2])),
        float(std::clamp(alpha, 0.0, 1.0)));
}

QColor fromXyzD65(const Vec3 &xyz, double alpha)
{
    return fromLinearSrgb(mul(xyzD65ToLinearSrgb, xyz), alpha);
}

// D50 values are adapted to D65 and then follow the D65 path to sRGB.
QColor fromXyzD50(const Vec3 &xyz, double alpha)
{
    return fromXyzD65(mul(d50ToD65, xyz), alpha);
}

// Input is already gamma-encoded sRGB in 0..1, so only clamping is needed.
QColor fromSrgb(double r, double g, double b, double alpha)
{
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
        float(std::clamp(b, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
}

// CIE Lab to XYZ. f1 comes from lightness, and f0 and f2 are offset from it by a and b. X and Z
// use the cube above epsilon and the linear segment below it. Y tests lightness against kappa *
// epsilon (8). The result is scaled by a white derived from a chromaticity pair, with Y = 1.
// Example: l = 50 and a = b = 0 give f1 ≈ 0.569 and Y ≈ 0.184, a mid grey.
QColor fromLab(double l, double a, double b, double alpha)
{
    const double kappa = 24389.0 / 27.0;
    const double epsilon = 216.0 / 24389.0;
    const double f1 = (l + 16) / 116;
    const double f0 = a / 500 + f1;
    const double f2 = f1 - b / 200;
    const double x = std::pow(f0, 3) > epsilon ? std::pow(f0, 3) : (116 * f0 - 16) / kappa;
    const double y = l > kappa * epsilon ? std::pow(f1, 3) : l / kappa;
    const double z = std::pow(f2, 3) > epsilon ? std::pow(f2, 3) : (116 * f2 - 16) / kappa;
    const Vec3 white = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
    return fromXyzD50({x * white[0], y * white[1], z * white[2]}, alpha);
}

// The first three lines give values that are cubed into L, M and S. A second matrix takes those
// straight to linear sRGB without passing through XYZ. Example: l = 1 and a = b = 0 make L = M = S
// = 1, and each row sums to 1, giving white.
QColor fromOklab(double l, double a, double b, double alpha)
{
    const double l_ = l + 0.3963377774 * a + 0.2158037573 * b;
    const double m_ = l - 0.1055613458 * a - 0.0638541728 * b;
    const double s_ = l - 0.0894841775 * a - 1.2914855480 * b;
    const double L = l_ * l_ * l_, M = m_ * m_ * m_, S = s_ * s_ * s_;
    return fromLinearSrgb({4.0767416621 * L - 3.3077115913 * M + 0.2309699292 * S,
                              -1.2684380046 * L + 2.6097574011 * M - 0.3413193965 * S,
                              -0.0041960863 * L - 0.7034186147 * M + 1.7076147010 * S},
        alpha);
}

// One sRGB channel of an HSL colour. n picks the channel (0 red, 8 green, 4 blue), and k is the
// hue's place on a 12-step wheel. Example: h = 0, s = 1, l = 0.5. For n = 0, k = 0, so the clamp
// yields -1 and the result is 1. For n = 8, k = 8, so the clamp yields 1 and the result is 0.
// Together these make pure red.
double hueToRgb(double h, double s, double l, int n)
{
    const double k = std::fmod(n + h / 30, 12);
    const double a = s * std::min(l, 1 - l);
    return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
}

QColor fromHsl(double h, double s, double l, double alpha)
{
    // fmod keeps the sign of its dividend, so -30 stays -30 and is then moved to 330.
    h = std::fmod(h, 360);
    if (h < 0)
        h += 360;
    return fromSrgb(hueToRgb(h, s, l, 0), hueToRgb(h, s, l, 8), hueToRgb(h, s, l, 4), alpha);
}

QColor fromHwb(double h, double w, double b, double alpha)
{
    // When whiteness and blackness reach 1 together, the result is a grey set by their ratio: w =
    // 0.6 and b = 0.6 give 0.5. The sum is at least 1 here, so the division is defined.
    if (w + b >= 1) {
        const double grey = w / (w + b);
        return fromSrgb(grey, grey, grey, alpha);
    }
    // Takes the pure hue at full saturation and half lightness, then scales each channel by 1 - w
    // - b and lifts it by w.
    const QColor base = fromHsl(h, 1, 0.5, 1);
    auto mix = [&](double c) { return c * (1 - w - b) + w; };
    return fromSrgb(mix(base.redF()), mix(base.greenF()), mix(base.blueF()), alpha);
}

// One channel value: a number, a percentage scaled to `percentScale`, or "none" (0).
struct Channel
{
    bool ok = false;
    bool percent = false;
    double value = 0;
};

// A percentage is scaled to percentScale; with 255, 50% becomes 127.5. When allowHue is set, angle
// units are accepted through parseAngle. A bare number never reaches parseAngle if allowNumber is
// set, because the Number branch returns it first.
Channel channel(const Token &t, double percentScale, bool allowNumber = true, bool allowPercent = true,
    bool allowHue = false)
{
    if (t.isIdent(u"none"))
        return {true, false, 0};
    if (t.kind == Token::Number && allowNumber)
        return {true, false, t.value};
    if (t.kind == Token::Percentage && allowPercent)
        return {true, true, t.value / 100 * percentScale};
    if (allowHue) {
        if (const auto a = parseAngle(t, true))
            return {true, false, *a};
    }
    return {};
}

// A number is taken as is, 50% becomes 0.5, and "none" gives 0.
double alphaValue(const Token &t, bool *ok)
{
    const Channel c = channel(t, 1);
    *ok = c.ok;
    return c.value;
}

// Splits arguments into channels and alpha. Legacy syntax is comma-separated; the modern one is
// space-separated with an optional "/ alpha".
bool splitArgs(const QList<Token> &args, bool allowLegacy, QList<Token> *channels,
    std::optional<Token> *alpha, bool *legacy)
{
    *legacy = false;
    // A single comma anywhere switches to legacy parsing.
    bool hasComma = false;
    for (const Token &t : args)
        hasComma = hasComma || t.kind == Token::Comma;
    if (hasComma) {
        if (!allowLegacy)
            return false;
        *legacy = true;
        const auto parts = splitAtCommas(args);
        if (parts.size() != 3 && parts.size() != 4)
            return false;
        // Each comma-separated part must be exactly one token, and "none" is refused in legacy
        // syntax.
        for (const auto &p : parts) {
            if (p.size() != 1 || p.first().isIdent(u"none"))
                return false;
        }
        for (int i = 0; i < 3; ++i)
            channels->append(parts.at(i).first());
        if (parts.size() == 4)
            *alpha = parts.at(3).first();
        return true;
    }
    // The last slash must be the second-to-last token, so that exactly one alpha token follows it:
    // in "1 2 3 / 0.5" it sits at index 3 of 5.
    qsizetype slash = -1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i).kind == Token::Slash)
            slash = i;
    }
    const QList<Token> head = slash < 0 ? args : args.mid(0, slash);
    if (head.size() != 3)
        return false;
    *channels = head;
    if (slash >= 0) {
        if (slash != args.size() - 2)
            return false;
        *alpha = args.last();
    }
    return true;
}

std::optional<QColor> parseHex(const QString &hex)
{
    // Every character is checked as a hex digit first. Each single digit is then multiplied by 17
    // to repeat it: "f" becomes 255 and "8" becomes 136. Lengths other than 3, 4, 6 or 8 give no
    // colour.
    for (QChar c : hex) {
        if (!isxdigit(c.toLatin1()))
            return std::nullopt;
    }
    auto nibble = [&](int i) { return QString(hex.at(i)).toInt(nullptr, 16) * 17; };
    auto byte = [&](int i) { return hex.mid(i, 2).toInt(nullptr, 16); };
    switch (hex.size()) {
    case 3:
        return QColor(nibble(0), nibble(1), nibble(2));
    case 4:
        return QColor(nibble(0), nibble(1), nibble(2), nibble(3));
    case 6:
        return QColor(byte(0), byte(2), byte(4));
    case 8:
        return QColor(byte(0), byte(2), byte(4), byte(6));
    default:
        return std::nullopt;
    }
}

std::optional<QColor> parseFunction(const Token &f)
{
    QList<Token> ch;
    std::optional<Token> alphaToken;
    bool legacy = false;
    const QString &name = f.text;
    // Only these four names accept commas; hwb, lab and the others require the space-separated
    // form.
    const bool legacyAllowed = name == u"rgb" || name == u"rgba" || name == u"hsl" || name == u"hsla";

    // The first argument names the space. Channels are read with percentages scaled to 1, so 50%
    // means 0.5.
    if (name == u"color") {
        // color(<space> c1 c2 c3 [/ alpha])
        if (f.args.isEmpty() || f.args.first().kind != Token::Ident)
            return std::nullopt;
        const QString space = f.args.first().text;
        if (!splitArgs(f.args.mid(1), false, &ch, &alphaToken, &legacy))
            return std::nullopt;
        Vec3 v;
        for (int i = 0; i < 3; ++i) {
            const Channel c = channel(ch.at(i), 1);
            if (!c.ok)
                return std::nullopt;
            v[i] = c.value;
        }
        double alpha = 1;
        if (alphaToken) {
            bool ok = false;
            alpha = alphaValue(*alphaToken, &ok);
            if (!ok)
                return std::nullopt;
        }
        // Applies one transfer function to all three channels before the space's matrix is
        // applied.
        auto decode = [&](double (*transfer)(double)) {
            return Vec3 {transfer(v[0]), transfer(v[1]), transfer(v[2])};
        };
        if (space == u"srgb")
            return fromSrgb(v[0], v[1], v[2], alpha);
        if (space == u"srgb-linear")
            return fromLinearSrgb(v, alpha);
        if (space == u"display-p3")
            return fromXyzD65(mul(linearP3ToXyz, decode(srgbToLinear)), alpha);
        if (space == u"a98-rgb")
            return fromXyzD65(mul(linearA98ToXyz, decode([](double x) {
                return std::copysign(std::pow(std::abs(x), 563.0 / 256.0), x);
            })),
                alpha);
        if (space == u"prophoto-rgb")
            return fromXyzD50(mul(linearProPhotoToXyzD50, decode([](double x) {
                return std::abs(x) <= 16.0 / 512.0 ? x / 16 : std::copysign(std::pow(std::abs(x), 1.8), x);
            })),
                alpha);
        if (space == u"rec2020")
            return fromXyzD65(mul(linearRec2020ToXyz, decode([](double x) {
                const double a = 1.09929682680944, b = 0.018053968510807;
                const double m = std::abs(x);
                return m < b * 4.5 ? x / 4.5 : std::copysign(std::pow((m + a - 1) / a, 1 / 0.45), x);
            })),
                alpha);
        // XYZ channels are used directly, with no transfer function.
        if (space == u"xyz" || space == u"xyz-d65")
            return fromXyzD65(v, alpha);
        if (space == u"xyz-d50")
            return fromXyzD50(v, alpha);
        return std::nullopt;
    }

    if (!splitArgs(f.args, legacyAllowed, &ch, &alphaToken, &legacy))
        return std::nullopt;
    double alpha = 1;
    if (alphaToken) {
        bool ok = false;
        alpha = alphaValue(*alphaToken, &ok);
        if (!ok)
            return std::nullopt;
    }

    if (name == u"rgb" || name == u"rgba") {
        Vec3 v;
        bool anyPercent = false, anyNumber = false;
        for (int i = 0; i < 3; ++i) {
            // Percentages are scaled to 255 so they share a range with plain numbers before the
            // division by 255.
            const Channel c = channel(ch.at(i), 255);
            if (!c.ok)
                return std::nullopt;
            (c.percent ? anyPercent : anyNumber) = true;
            v[i] = c.value;
        }
        // Modern syntax may mix numbers and percentages; legacy syntax may not.
        if (legacy && anyPercent && anyNumber)
            return std::nullopt; // legacy syntax does not mix numbers and percentages
        return fromSrgb(v[0] / 255, v[1] / 255, v[2] / 255, alpha);
    }
    if (name == u"hsl" || name == u"hsla" || name == u"hwb") {
        // Hue takes numbers and angles but not percentages. In legacy syntax, saturation and
        // lightness must be percentages.
        const Channel h = channel(ch.at(0), 1, true, false, true);
        const Channel a = channel(ch.at(1), 1, !legacy, true);
        const Channel b = channel(ch.at(2), 1, !legacy, true);
        if (!h.ok || !a.ok || !b.ok)
            return std::nullopt;
        // Modern syntax takes bare numbers as percentages.
        const double s = a.percent ? a.value : a.value / 100;
        const double l = b.percent ? b.value : b.value / 100;
        if (name == u"hwb")
            return fromHwb(h.value, s, l, alpha);
        return fromHsl(h.value, std::clamp(s, 0.0, 1.0), std::clamp(l, 0.0, 1.0), alpha);
    }
    if (name == u"lab" || name == u"oklab") {
        const bool ok = name == u"oklab";
        // For lab, 100% means 100 for lightness and 125 for a and b. For oklab, 100% means 1 and
        // 0.4. Only lightness is clamped.
        const Channel l = channel(ch.at(0), ok ? 1 : 100);
        const Channel a = channel(ch.at(1), ok ? 0.4 : 125);
        const Channel b = channel(ch.at(2), ok ? 0.4 : 125);
        if (!l.ok || !a.ok || !b.ok)
            return std::nullopt;
        return ok ? fromOklab(std::clamp(l.value, 0.0, 1.0), a.value, b.value, alpha)
                  : fromLab(std::clamp(l.value, 0.0, 100.0), a.value, b.value, alpha);
    }
    if (name == u"lch" || name == u"oklch") {
        const bool ok = name == u"oklch";
        const Channel l = channel(ch.at(0), ok ? 1 : 100);
        const Channel c = channel(ch.at(1), ok ? 0.4 : 150);
        const Channel h = channel(ch.at(2), 1, true, false, true);
        if (!l.ok || !c.ok || !h.ok)
            return std::nullopt;
        // Negative chroma is raised to 0, then converted from polar to a and b. Example: chroma
        // 0.1 at hue 90 gives a ≈ 0 and b = 0.1.
        const double chroma = std::max(0.0, c.value);
        const double a = chroma * std::cos(qDegreesToRadians(h.value));
        const double b = chroma * std::sin(qDegreesToRadians(h.value));
        return ok ? fromOklab(std::clamp(l.value, 0.0, 1.0), a, b, alpha)
                  : fromLab(std::clamp(l.value, 0.0, 100.0), a, b, alpha);
    }
    return std::nullopt;
}

} // namespace

// A bare number is accepted only when allowNumber is set or the value is 0. Units are converted to
// degrees: 100grad becomes 90, and 0.5turn becomes 180.
std::optional<double> parseAngle(const Token &t, bool allowNumber)
{
    if (t.kind == Token::Number && (allowNumber || t.value == 0))
        return t.value;
    if (t.kind != Token::Dimension)
        return std::nullopt;
    if (t.unit == u"deg")
        return t.value;
    if (t.unit == u"grad")
        return t.value * 0.9;
    if (t.unit == u"rad")
        return qRadiansToDegrees(t.value);
    if (t.unit == u"turn")
        return t.value * 360;
    return std::nullopt;
}

std::optional<QColor> parseColor(const Token &token)
{
    switch (token.kind) {
    case Token::Hash:
        return parseHex(token.text);
    case Token::Ident: {
        if (token.text == u"transparent")
            return QColor(0, 0, 0, 0);
        if (token.text == u"rebeccapurple")
            return QColor(0x66, 0x33, 0x99);
        // The CSS named colours are the SVG ones that QColor knows.
        for (QChar c : token.text) {
            if (c.unicode() < u'a' || c.unicode() > u'z')
                return std::nullopt;
        }
        const QColor named = QColor::fromString(token.text);
        if (!named.isValid())
            return std::nullopt;
        return named;
    }
    case Token::Function:
        return parseFunction(token);
    default:
        return std::nullopt;
    }
}

std::optional<QColor> parseColor(QStringView text)
{
    QList<Token> tokens;
    // The text must form exactly one token, so "red blue" or an empty string gives no colour.
    if (!tokenize(text, &tokens) || tokens.size() != 1)
        return std::nullopt;
    return parseColor(tokens.first());
}

} // namespace marevo::worship::css
