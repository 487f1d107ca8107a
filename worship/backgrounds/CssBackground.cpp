/*
 * Parses the CSS background shorthand and related values from tokens into the Background, Layer,
 * Gradient and Position structures that the rasterizer draws. parseBackground() tokenises the
 * text, splits it at commas into layers and hands each layer to parseLayer(). parseLayer() accepts
 * the parts of a layer in any order and calls parsePosition(), parseGradient() and the length
 * helpers. Every parser returns nullopt on the first token it cannot place, so one bad part
 * rejects the whole value.
 */
#include "CssBackground.h"

#include "CssColor.h"

namespace marevo::worship::css {

namespace {

bool isPositionKeyword(const Token &t)
{
    return t.isIdent(u"left") || t.isIdent(u"right") || t.isIdent(u"top") || t.isIdent(u"bottom")
        || t.isIdent(u"center");
}

// Length-percentages count as position tokens, so parseLayer reads a run of lengths as a position.
bool isPositionToken(const Token &t)
{
    return isPositionKeyword(t) || parseLengthPercentage(t).has_value();
}

// <position>: one to four values, keywords with optional offsets.
std::optional<Position> parsePosition(const QList<Token> &tokens)
{
    // More than four tokens is never a position.
    if (tokens.isEmpty() || tokens.size() > 4)
        return std::nullopt;
    // Keywords become percentages of the free space: left and top are 0, right and bottom 100,
    // center 50.
    auto keywordPercent = [](const Token &t) -> double {
        if (t.isIdent(u"left") || t.isIdent(u"top"))
            return 0;
        if (t.isIdent(u"right") || t.isIdent(u"bottom"))
            return 100;
        return 50;
    };
    auto isX = [](const Token &t) { return t.isIdent(u"left") || t.isIdent(u"right"); };
    auto isY = [](const Token &t) { return t.isIdent(u"top") || t.isIdent(u"bottom"); };

    Position p;
    if (tokens.size() <= 2) {
        const Token &a = tokens.at(0);
        const Token *b = tokens.size() == 2 ? &tokens.at(1) : nullptr;
        const Token *x = &a;
        const Token *y = b;
        // The pair is swapped when the first token is a vertical keyword or the second a
        // horizontal one, so "top left" gives x = left, y = top. "top 20px" is rejected, because a
        // length cannot take part in a swap.
        if (b && (isY(a) || isX(*b))) {
            // Keywords may come in either order ("top left"); lengths are always x then y.
            if (!isPositionKeyword(a) || !isPositionKeyword(*b))
                return std::nullopt;
            x = b;
            y = &a;
        } else if (!b && isY(a)) {
            x = nullptr;
            y = &a;
        }
        if (x) {
            // Rejects a vertical keyword left in x and a horizontal one left in y. "top top" fails
            // on x and "left right" fails on y, each after the swap.
            if (isY(*x))
                return std::nullopt;
            if (isPositionKeyword(*x))
                p.x = {0, keywordPercent(*x)};
            else if (const auto lp = parseLengthPercentage(*x))
                p.x = *lp;
            else
                return std::nullopt;
        }
        if (y) {
            if (isX(*y))
                return std::nullopt;
            if (isPositionKeyword(*y))
                p.y = {0, keywordPercent(*y)};
            else if (const auto lp = parseLengthPercentage(*y))
                p.y = *lp;
            else
                return std::nullopt;
        }
        return p;
    }
    // Three or four values: each offset follows a side keyword ("right 20px bottom 10%").
    bool haveX = false, haveY = false;
    // Example: "right 20px bottom 10%" gives x = {-20px, 100%} and y = {0, 90%}. An offset from
    // right or bottom is subtracted from the far edge, an offset from left or top is used as is,
    // and center takes no offset.
    for (qsizetype i = 0; i < tokens.size();) {
        const Token &k = tokens.at(i);
        if (!isPositionKeyword(k))
            return std::nullopt;
        std::optional<LengthPercentage> offset;
        if (i + 1 < tokens.size() && !isPositionKeyword(tokens.at(i + 1))) {
            offset = parseLengthPercentage(tokens.at(i + 1));
            if (!offset || k.isIdent(u"center"))
                return std::nullopt;
            i += 2;
        } else {
            i += 1;
        }
        const double base = keywordPercent(k);
        LengthPercentage value {0, base};
        if (offset) {
            value = base == 0 ? *offset : LengthPercentage {-offset->px, 100 - offset->percent};
        }
        // center fills x while x is still free, otherwise y. "center top 10px" puts center on x,
        // and "left 10px center" puts it on y. A second keyword on the same axis fails.
        const bool horizontal = isX(k) || (k.isIdent(u"center") && !haveX && haveY);
        if (horizontal || (k.isIdent(u"center") && !haveX)) {
            if (haveX)
                return std::nullopt;
            p.x = value;
            haveX = true;
        } else {
            if (haveY)
                return std::nullopt;
            p.y = value;
            haveY = true;
        }
    }
    return p;
}

// Each part from index from onwards is one of three things: a colour alone, a colour with one or
// two positions, or a lone length-percentage acting as a hint. A hint must follow a colour stop
// and come before another part, so two hints in a row, or a hint at either end, fail. At least two
// colour stops are required, and hints do not count.
bool parseStops(const QList<QList<Token>> &parts, qsizetype from, QList<GradientStop> *stops)
{
    for (qsizetype i = from; i < parts.size(); ++i) {
        const QList<Token> &part = parts.at(i);
        if (part.isEmpty())
            return false;
        const auto colour = parseColor(part.first());
        if (!colour) {
            // A hint: one length-percentage alone, between two colour stops.
            if (part.size() != 1 || stops->isEmpty() || !stops->last().color || i + 1 >= parts.size())
                return false;
            const auto pos = parseLengthPercentage(part.first());
            if (!pos)
                return false;
            stops->append({std::nullopt, pos});
            continue;
        }
        if (part.size() > 3)
            return false;
        if (part.size() == 1) {
            stops->append({colour, std::nullopt});
            continue;
        }
        for (qsizetype k = 1; k < part.size(); ++k) {
            const auto pos = parseLengthPercentage(part.at(k));
            if (!pos)
                return false;
            // Example: "red 10% 30%" appends two red stops, which gives a solid red band between
            // 10% and 30%.
            stops->append({colour, pos}); // two positions make two stops of the same colour
        }
    }
    int colours = 0;
    for (const GradientStop &s : *stops)
        colours += s.color ? 1 : 0;
    return colours >= 2;
}

std::optional<Gradient> parseLinear(const Token &f, bool repeating)
{
    Gradient g;
    g.kind = Gradient::Linear;
    g.repeating = repeating;
    const auto parts = splitAtCommas(f.args);
    qsizetype first = 0;
    const QList<Token> &head = parts.first();
    if (!head.isEmpty() && head.first().isIdent(u"to")) {
        if (head.size() < 2 || head.size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < head.size(); ++i) {
            const Token &t = head.at(i);
            if (t.isIdent(u"left") || t.isIdent(u"right")) {
                if (g.toX)
                    return std::nullopt;
                g.toX = t.isIdent(u"left") ? -1 : 1;
            } else if (t.isIdent(u"top") || t.isIdent(u"bottom")) {
                if (g.toY)
                    return std::nullopt;
                g.toY = t.isIdent(u"top") ? -1 : 1;
            } else {
                return std::nullopt;
            }
        }
        // A single side becomes an angle: to top 0, to right 90, to bottom 180, to left 270. Two
        // sides are left to toX and toY for the corner direction worked out at draw time.
        if (!g.toCorner())
            g.angle = g.toX == 1 ? 90 : g.toX == -1 ? 270 : g.toY == -1 ? 0 : 180;
        first = 1;
    } else if (head.size() == 1) {
        if (const auto a = parseAngle(head.first(), false)) {
            g.angle = *a;
            first = 1;
        }
    }
    if (!parseStops(parts, first, &g.stops))
        return std::nullopt;
    return g;
}

std::optional<Gradient> parseRadial(const Token &f, bool repeating)
{
    Gradient g;
    g.kind = Gradient::Radial;
    g.repeating = repeating;
    g.center = Position {};
    const auto parts = splitAtCommas(f.args);
    const QList<Token> &head = parts.first();
    qsizetype first = 0;
    // The head is a stop when it starts with a colour.
    if (!head.isEmpty() && !parseColor(head.first())) {
        first = 1;
        // Tokens before "at" give the shape and size, and those after it give the centre. Without
        // "at", the whole head is shape and size and the centre keeps its default.
        qsizetype at = head.size();
        for (qsizetype i = 0; i < head.size(); ++i) {
            if (head.at(i).isIdent(u"at")) {
                at = i;
                break;
            }
        }
        if (at < head.size()) {
            const auto pos = parsePosition(head.mid(at + 1));
            if (!pos)
                return std::nullopt;
            g.center = *pos;
        }
        bool shapeGiven = false;
        QList<LengthPercentage> sizes;
        bool extentGiven = false;
        for (qsizetype i = 0; i < at; ++i) {
            const Token &t = head.at(i);
            if (t.isIdent(u"circle") || t.isIdent(u"ellipse")) {
                if (shapeGiven)
                    return std::nullopt;
                shapeGiven = true;
                g.circle = t.isIdent(u"circle");
            } else if (t.isIdent(u"closest-side") || t.isIdent(u"closest-corner")
                || t.isIdent(u"farthest-side") || t.isIdent(u"farthest-corner")) {
                // An extent keyword and explicit sizes exclude each other, and negative sizes are
                // rejected.
                if (extentGiven || !sizes.isEmpty())
                    return std::nullopt;
                extentGiven = true;
                g.extent = t.isIdent(u"closest-side") ? Gradient::ClosestSide
                    : t.isIdent(u"closest-corner")    ? Gradient::ClosestCorner
                    : t.isIdent(u"farthest-side")     ? Gradient::FarthestSide
                                                      : Gradient::FarthestCorner;
            } else if (const auto lp = parseLengthPercentage(t)) {
                if (extentGiven || lp->px < 0 || lp->percent < 0)
                    return std::nullopt;
                sizes.append(*lp);
            } else {
                return std::nullopt;
            }
        }
        if (!sizes.isEmpty()) {
            if (sizes.size() > 2)
                return std::nullopt;
            g.extent = Gradient::Explicit;
            if (sizes.size() == 1) {
                // One length is a circle; a circle's radius cannot be a percentage.
                if ((shapeGiven && !g.circle) || sizes.first().percent != 0)
                    return std::nullopt;
                g.circle = true;
                g.radiusX = g.radiusY = sizes.first();
            } else {
                // Two sizes make an ellipse, so "circle" with two sizes fails.
                if (shapeGiven && g.circle)
                    return std::nullopt;
                g.circle = false;
                g.radiusX = sizes.at(0);
                g.radiusY = sizes.at(1);
            }
        }
    }
    if (!parseStops(parts, first, &g.stops))
        return std::nullopt;
    return g;
}

// Accepts the parts of one layer in any order, each at most once: an image (url, none or a
// gradient function), a position optionally followed by '/' and a size, a repeat, and attachment
// or box keywords. In the last layer only, it also accepts the background colour, which is written
// to *colour. Any other token fails the layer.
std::optional<Layer> parseLayer(const QList<Token> &tokens, bool last, std::optional<QColor> *colour)
{
    Layer layer;
    bool haveImage = false, havePosition = false, haveRepeat = false;
    for (qsizetype i = 0; i < tokens.size();) {
        const Token &t = tokens.at(i);
        // "none" counts as the image but leaves the layer's image at its default kind.
        if (!haveImage && (t.kind == Token::Url || t.isIdent(u"none"))) {
            haveImage = true;
            if (t.kind == Token::Url) {
                layer.image.kind = Image::Url;
                layer.image.url = t.text;
            }
            ++i;
            continue;
        }
        if (!haveImage && t.kind == Token::Function && t.text.endsWith(QLatin1String("-gradient"))) {
            const auto g = parseGradient(t);
            if (!g)
                return std::nullopt;
            haveImage = true;
            layer.image.kind = Image::GradientImage;
            layer.image.gradient = *g;
            ++i;
            continue;
        }
        if (!havePosition && isPositionToken(t)) {
            qsizetype j = i;
            // Takes the longest run of keywords and lengths; parsePosition then rejects runs
            // longer than four tokens.
            while (j < tokens.size() && isPositionToken(tokens.at(j)))
                ++j;
            const auto pos = parsePosition(tokens.mid(i, j - i));
            if (!pos)
                return std::nullopt;
            havePosition = true;
            layer.position = *pos;
            i = j;
            // A size may only follow a position, as in "50% 50% / cover". It is either cover,
            // contain, or one or two values, each auto or a non-negative length-percentage. auto
            // leaves that side unset.
            if (i < tokens.size() && tokens.at(i).kind == Token::Slash) {
                ++i;
                if (i >= tokens.size())
                    return std::nullopt;
                if (tokens.at(i).isIdent(u"cover") || tokens.at(i).isIdent(u"contain")) {
                    layer.size.mode = tokens.at(i).isIdent(u"cover") ? Size::Cover : Size::Contain;
                    ++i;
                    continue;
                }
                auto sizeValue = [&](const Token &s, std::optional<LengthPercentage> *out) {
                    if (s.isIdent(u"auto"))
                        return true;
                    const auto lp = parseLengthPercentage(s);
                    if (!lp || lp->px < 0 || lp->percent < 0)
                        return false;
                    *out = lp;
                    return true;
                };
                if (!sizeValue(tokens.at(i), &layer.size.width))
                    return std::nullopt;
                ++i;
                // The second size value is taken only when the next token looks like one, so in "0
                // 0 / 50% repeat" the repeat is left for the repeat branch.
                if (i < tokens.size()
                    && (tokens.at(i).isIdent(u"auto") || parseLengthPercentage(tokens.at(i)))) {
                    if (!sizeValue(tokens.at(i), &layer.size.height))
                        return std::nullopt;
                    ++i;
                }
            }
            continue;
        }
        // haveRepeat is only set after a keyword matches, so any other identifier falls through to
        // the checks below.
        if (!haveRepeat && t.kind == Token::Ident) {
            auto repeatOf = [](const Token &r) -> std::optional<Repeat> {
                if (r.isIdent(u"repeat"))
                    return Repeat::Repeat;
                if (r.isIdent(u"no-repeat"))
                    return Repeat::NoRepeat;
                if (r.isIdent(u"space"))
                    return Repeat::Space;
                if (r.isIdent(u"round"))
                    return Repeat::Round;
                return std::nullopt;
            };
            if (t.isIdent(u"repeat-x") || t.isIdent(u"repeat-y")) {
                layer.repeatX = t.isIdent(u"repeat-x") ? Repeat::Repeat : Repeat::NoRepeat;
                layer.repeatY = t.isIdent(u"repeat-x") ? Repeat::NoRepeat : Repeat::Repeat;
                haveRepeat = true;
                ++i;
                continue;
            }
            // One keyword sets both axes and a second one sets y, so "repeat no-repeat" repeats
            // horizontally only.
            if (const auto r = repeatOf(t)) {
                layer.repeatX = layer.repeatY = *r;
                ++i;
                if (i < tokens.size()) {
                    if (const auto r2 = repeatOf(tokens.at(i))) {
                        layer.repeatY = *r2;
                        ++i;
                    }
                }
                haveRepeat = true;
                continue;
            }
        }
        // Attachment and box keywords do not change a box without borders or scrolling.
        if (t.isIdent(u"scroll") || t.isIdent(u"fixed") || t.isIdent(u"local") || t.isIdent(u"border-box")
            || t.isIdent(u"padding-box") || t.isIdent(u"content-box")) {
            ++i;
            continue;
        }
        // A colour is accepted only in the last layer and only once; in any earlier layer it fails
        // the whole background.
        if (last && !colour->has_value()) {
            if (const auto c = parseColor(t)) {
                *colour = c;
                ++i;
                continue;
            }
        }
        return std::nullopt;
    }
    return layer;
}

} // namespace

// Absolute units convert at 96 px per inch: 12pt is 16px, 1cm is about 37.8px, and q is a quarter
// millimetre (101.6 per inch). A unitless 0 is the only bare number accepted.
std::optional<double> parseLength(const Token &t)
{
    if (t.kind == Token::Number && t.value == 0)
        return 0.0;
    if (t.kind != Token::Dimension)
        return std::nullopt;
    const QString &u = t.unit;
    if (u == u"px")
        return t.value;
    if (u == u"pt")
        return t.value * 96 / 72;
    if (u == u"pc")
        return t.value * 16;
    if (u == u"in")
        return t.value * 96;
    if (u == u"cm")
        return t.value * 96 / 2.54;
    if (u == u"mm")
        return t.value * 96 / 25.4;
    if (u == u"q")
        return t.value * 96 / 101.6;
    // Font-relative units against the initial font size of a page.
    if (u == u"em" || u == u"rem")
        return t.value * 16;
    return std::nullopt;
}

// Percentages fill the percent part and lengths the px part, so 50% is {0, 50} and 10px is {10,
// 0}.
std::optional<LengthPercentage> parseLengthPercentage(const Token &t)
{
    if (t.kind == Token::Percentage)
        return LengthPercentage {0, t.value};
    if (const auto px = parseLength(t))
        return LengthPercentage {*px, 0};
    return std::nullopt;
}

// "none" gives an empty list, which is distinct from the nullopt of a failed parse. Each comma
// part needs two or three consecutive lengths (x, y and an optional non-negative blur) and at most
// one colour, before or after them. "currentcolor" leaves the colour unset. "2px red 3px" fails
// because the colour splits the lengths.
std::optional<QList<TextShadow>> parseTextShadow(QStringView text)
{
    QList<Token> tokens;
    if (!tokenize(text, &tokens) || tokens.isEmpty())
        return std::nullopt;
    if (tokens.size() == 1 && tokens.first().isIdent(u"none"))
        return QList<TextShadow> {};
    QList<TextShadow> shadows;
    for (const QList<Token> &part : splitAtCommas(tokens)) {
        TextShadow s;
        QList<double> lengths;
        bool lengthsDone = false;
        for (const Token &t : part) {
            if (const auto len = parseLength(t)) {
                if (lengthsDone || lengths.size() == 3)
                    return std::nullopt;
                lengths.append(*len);
                continue;
            }
            if (!lengths.isEmpty())
                lengthsDone = true;
            if (t.isIdent(u"currentcolor"))
                continue; // the text colour, as when no colour is given
            const auto c = parseColor(t);
            if (!c || s.color)
                return std::nullopt;
            s.color = c;
        }
        if (lengths.size() < 2 || (lengths.size() == 3 && lengths.at(2) < 0))
            return std::nullopt;
        s.x = lengths.at(0);
        s.y = lengths.at(1);
        s.blur = lengths.value(2, 0);
        shadows.append(s);
    }
    return shadows;
}

// Only the four gradient function names are accepted; the repeating flag comes from the
// "repeating-" prefix.
std::optional<Gradient> parseGradient(const Token &f)
{
    if (f.kind != Token::Function)
        return std::nullopt;
    if (f.text == u"linear-gradient" || f.text == u"repeating-linear-gradient")
        return parseLinear(f, f.text.startsWith(u'r'));
    if (f.text == u"radial-gradient" || f.text == u"repeating-radial-gradient")
        return parseRadial(f, f.text.startsWith(QLatin1String("repeating")));
    return std::nullopt;
}

std::optional<Gradient> parseGradient(QStringView text)
{
    QList<Token> tokens;
    // The text must tokenise to exactly one token, which must be a gradient function.
    if (!tokenize(text, &tokens) || tokens.size() != 1)
        return std::nullopt;
    return parseGradient(tokens.first());
}

// Layers stay in written order, with the first on top; only the last part may also carry the
// colour.
std::optional<Background> parseBackground(QStringView text)
{
    QList<Token> tokens;
    if (!tokenize(text, &tokens) || tokens.isEmpty())
        return std::nullopt;
    const auto parts = splitAtCommas(tokens);
    Background bg;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            return std::nullopt;
        const auto layer = parseLayer(parts.at(i), i == parts.size() - 1, &bg.color);
        if (!layer)
            return std::nullopt;
        bg.layers.append(*layer);
    }
    return bg;
}

// Lists the url() addresses of the layers that are not data URLs, each once, in first-seen order.
// These match the keys BackgroundRasterizer looks up in its external image bytes; data: URLs,
// matched without regard to case, are decoded inline instead.
QStringList Background::externalUrls() const
{
    QStringList urls;
    for (const Layer &l : layers) {
        if (l.image.kind == Image::Url && !l.image.url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)
            && !urls.contains(l.image.url))
            urls.append(l.image.url);
    }
    return urls;
}

} // namespace marevo::worship::css
