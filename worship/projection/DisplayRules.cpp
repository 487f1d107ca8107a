/*
 * Turns a theme's JSON config into what the renderer draws. Each key is read defensively: a
 * missing key, or one of the wrong JSON type, counts as empty text or as the given default number.
 * A partial config therefore still yields a full background, frame and logo.
 */
#include "DisplayRules.h"

#include <QJsonValue>

namespace marevo::worship {

namespace {

QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A non-string value, such as a number under a text key, reads as empty.
    return v.isString() ? v.toString() : QString();
}

double number(const QJsonObject &o, const char *key, double fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
}

// A URL inside url("..."): quotes and backslashes escaped so the address cannot end the value.
QString quotedUrl(const QString &url)
{
    QString escaped = url;
    // Backslashes are escaped first; otherwise the backslashes added before quotes would be
    // doubled again. a"b becomes url("a\"b").
    escaped.replace(u'\\', QLatin1String("\\\\"));
    escaped.replace(u'"', QLatin1String("\\\""));
    return QStringLiteral("url(\"%1\")").arg(escaped);
}

} // namespace

QString displayBackgroundColor(const QJsonObject &theme)
{
    const QString colour = text(theme, "backgroundColor");
    return colour.isEmpty() ? QStringLiteral("#000000") : colour;
}

QString displayBackgroundCss(const QJsonObject &theme)
{
    const QString type = text(theme, "backgroundType");
    // A type whose needed fields are empty falls through to the plain colour; "gradient" with only
    // gradientFrom set gives the background colour.
    if (type == u"creative" && !text(theme, "creativeBackground").isEmpty())
        return text(theme, "creativeBackground");
    if (type == u"gradient" && !text(theme, "gradientFrom").isEmpty()
        && !text(theme, "gradientTo").isEmpty()) {
        QString direction = text(theme, "gradientDirection");
        if (direction.isEmpty())
            direction = QStringLiteral("to bottom");
        // From "#111" to "#222" with no direction this gives "linear-gradient(to bottom, #111,
        // #222)".
        return QStringLiteral("linear-gradient(%1, %2, %3)")
            .arg(direction, text(theme, "gradientFrom"), text(theme, "gradientTo"));
    }
    if (type == u"image" && !text(theme, "backgroundImageUrl").isEmpty())
        return quotedUrl(text(theme, "backgroundImageUrl")) + QStringLiteral(" center/cover no-repeat");
    return displayBackgroundColor(theme);
}

QString themeSwatchCss(const QJsonObject &theme)
{
    if (text(theme, "backgroundType") == u"image" && !text(theme, "backgroundImageUrl").isEmpty())
        return quotedUrl(text(theme, "backgroundImageUrl")) + QStringLiteral(" center/cover");
    const QString css = displayBackgroundCss(theme);
    // Only the fallback "#000000", with no colour set, becomes "#000"; an explicitly set "#000000"
    // stays as it is.
    return text(theme, "backgroundColor").isEmpty() && css == u"#000000" ? QStringLiteral("#000") : css;
}

QString displayVideoUrl(const QJsonObject &theme)
{
    return text(theme, "backgroundType") == u"video" ? text(theme, "backgroundVideoUrl") : QString();
}

FrameStyle frameStyle(const QJsonObject &theme)
{
    FrameStyle f;
    f.enabled = theme.value(QLatin1String("frameEnabled")).toBool();
    f.inset = number(theme, "frameInset", 20);
    f.width = number(theme, "frameWidth", 2);
    const QString colour = text(theme, "frameColor");
    if (!colour.isEmpty())
        f.color = colour;
    return f;
}

LogoPlacement logoPlacement(const QJsonObject &theme)
{
    LogoPlacement p;
    p.enabled = theme.value(QLatin1String("logoEnabled")).toBool();
    const QString corner = text(theme, "logoPosition");
    // Only these three names are taken; any other value, "bottom-right" included, keeps the
    // default bottom-right.
    if (corner == u"top-left" || corner == u"top-right" || corner == u"bottom-left")
        p.corner = corner;
    const FrameStyle frame = frameStyle(theme);
    // With a frame, the logo sits 12 beyond the frame's inner edge: inset 20 plus width 2 gives
    // 34. Without a frame the offset is 24.
    p.offset = frame.enabled ? frame.inset + frame.width + 12 : 24;
    p.size = number(theme, "logoSize", 60);
    p.opacity = number(theme, "logoOpacity", 0.7);
    return p;
}

} // namespace marevo::worship
