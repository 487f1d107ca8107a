/*
 * Every derived value is recomputed from the current config each time it is read, not cached, so
 * one changed signal after any setter refreshes them all. setSlide and setTheme emit even for
 * equal values; setBlackScreen and setLogoUrl emit only on a real change.
 */
#include "DisplayStyle.h"

#include "CssColor.h"
#include "DisplayRules.h"
#include "ThemeConfig.h"

#include <QJsonObject>

using namespace marevo::worship;

DisplayStyle::DisplayStyle(QObject *parent)
    : QObject(parent)
{
}

void DisplayStyle::setSlide(const QVariant &slide)
{
    m_slide = slide;
    emit changed();
}

void DisplayStyle::setTheme(const QVariant &theme)
{
    m_theme = theme;
    emit changed();
}

void DisplayStyle::setBlackScreen(bool black)
{
    if (black == m_blackScreen)
        return;
    m_blackScreen = black;
    emit changed();
}

void DisplayStyle::setLogoUrl(const QString &url)
{
    if (url == m_logoUrl)
        return;
    m_logoUrl = url;
    emit changed();
}

QJsonObject DisplayStyle::config() const
{
    // A missing or null theme falls back to the renderer's default, so each getter below still has
    // a theme to read.
    if (!m_theme.isValid() || m_theme.isNull())
        return rendererDefaultTheme();
    return QJsonObject::fromVariantMap(m_theme.toMap());
}

bool DisplayStyle::showContent() const
{
    if (m_blackScreen || !m_slide.isValid() || m_slide.isNull())
        return false;
    // A slide without a "type" shows; only "blank" hides the content.
    return m_slide.toMap().value(QStringLiteral("type")).toString() != u"blank";
}

QVariant DisplayStyle::effectiveTheme() const
{
    return config().toVariantMap();
}

QString DisplayStyle::backgroundCss() const
{
    return displayBackgroundCss(config());
}

QColor DisplayStyle::backgroundColor() const
{
    // A colour text that parseColor cannot read gives black.
    return css::parseColor(displayBackgroundColor(config())).value_or(QColor(Qt::black));
}

QString DisplayStyle::videoUrl() const
{
    return displayVideoUrl(config());
}

QString DisplayStyle::content() const
{
    return m_slide.toMap().value(QStringLiteral("content")).toString();
}

QString DisplayStyle::subtitle() const
{
    return m_slide.toMap().value(QStringLiteral("subtitle")).toString();
}

bool DisplayStyle::frameVisible() const
{
    return frameStyle(config()).enabled;
}

qreal DisplayStyle::frameInset() const
{
    return frameStyle(config()).inset;
}

qreal DisplayStyle::frameWidth() const
{
    return frameStyle(config()).width;
}

QColor DisplayStyle::frameColor() const
{
    // Alpha 77 is 0.3 × 255 rounded up, the same as the FrameStyle default rgba(255,255,255,0.3).
    return css::parseColor(frameStyle(config()).color).value_or(QColor(255, 255, 255, 77));
}

bool DisplayStyle::logoVisible() const
{
    // A theme that enables the logo still hides it while no logo address is set.
    return logoPlacement(config()).enabled && !m_logoUrl.isEmpty();
}

bool DisplayStyle::logoTop() const
{
    // The first word of the corner name picks the edge and the last word the side; "bottom-right"
    // is neither top nor left.
    return logoPlacement(config()).corner.startsWith(QLatin1String("top"));
}

bool DisplayStyle::logoLeft() const
{
    return logoPlacement(config()).corner.endsWith(QLatin1String("left"));
}

qreal DisplayStyle::logoOffset() const
{
    return logoPlacement(config()).offset;
}

qreal DisplayStyle::logoSize() const
{
    return logoPlacement(config()).size;
}

qreal DisplayStyle::logoOpacity() const
{
    return logoPlacement(config()).opacity;
}
