/*
 * Holds the control screen's projection state: slides as a JSON array, the current index, the
 * black screen and an optional theme. Changes are mirrored to the output windows as "slides",
 * "slide", "theme", "blackscreen", "close" and "logo" messages. The channel is created on the
 * first post, so a context that never projects opens none. resync re-sends the theme, the current
 * slide and the black screen state.
 */
#include "ProjectionContext.h"

#include "ProjectionChannel.h"

#include <QJsonDocument>

using marevo::worship::Slide;

ProjectionContext::ProjectionContext(QObject *parent)
    : QObject(parent)
{
}

ProjectionContext::~ProjectionContext() = default;

QVariant ProjectionContext::theme() const
{
    return m_theme ? QVariant(m_theme->toVariantMap()) : QVariant();
}

QVariant ProjectionContext::currentSlide() const
{
    // An out-of-range index, such as 0 with no slides, gives an invalid variant.
    if (m_index < 0 || m_index >= m_slides.size())
        return QVariant();
    return m_slides.at(m_index).toObject().toVariantMap();
}

void ProjectionContext::post(const QJsonObject &message)
{
    if (!m_channel)
        m_channel = new ProjectionChannel(this);
    m_channel->post(message);
}

void ProjectionContext::setIndex(int index)
{
    const bool changed = index != m_index;
    m_index = index;
    if (changed) {
        emit currentSlideIndexChanged();
        emit currentSlideChanged();
    }
}

void ProjectionContext::setBlackScreen(bool black)
{
    if (black == m_blackScreen)
        return;
    m_blackScreen = black;
    emit isBlackScreenChanged();
}

void ProjectionContext::sendCurrentSlide()
{
    if (m_index >= 0 && m_index < m_slides.size())
        post(ProjectionChannel::message(QStringLiteral("slide"), m_slides.at(m_index)));
}

void ProjectionContext::setSlides(const QList<Slide> &slides)
{
    QJsonArray array;
    for (const Slide &s : slides)
        array.append(s.toJson());
    setSlides(array);
}

void ProjectionContext::setSlides(const QJsonArray &slides)
{
    m_slides = slides;
    // New slides always start at the first one. The index signal fires only if the index moved,
    // but currentSlideChanged always fires because the slide at 0 may differ.
    const bool indexChanged = m_index != 0;
    m_index = 0;
    emit slidesChanged();
    if (indexChanged)
        emit currentSlideIndexChanged();
    emit currentSlideChanged();
    // Windows get the whole list first, then the first slide; an empty list sends only "slides".
    post(ProjectionChannel::message(QStringLiteral("slides"), m_slides));
    if (!m_slides.isEmpty())
        post(ProjectionChannel::message(QStringLiteral("slide"), m_slides.first()));
}

void ProjectionContext::setSlides(const QVariantList &slides)
{
    setSlides(QJsonArray::fromVariantList(slides));
}

void ProjectionContext::setTheme(const std::optional<QJsonObject> &config)
{
    m_theme = config;
    emit themeChanged();
    // With no theme, the message's data is a JSON null.
    post(ProjectionChannel::message(QStringLiteral("theme"), m_theme ? QJsonValue(*m_theme) : QJsonValue()));
}

void ProjectionContext::setTheme(const QVariant &config)
{
    if (config.isNull() || !config.isValid()) {
        setTheme(std::optional<QJsonObject>());
        return;
    }
    setTheme(std::optional(QJsonObject::fromVariantMap(config.toMap())));
}

void ProjectionContext::goToSlide(int index)
{
    const int count = int(m_slides.size());
    // With 5 slides, 9 becomes 4 and -2 becomes 0; with none the index becomes 0.
    setIndex(count == 0 ? 0 : std::clamp(index, 0, count - 1));
    // Moving to a slide always clears the local black screen, though only the slide itself is
    // posted.
    setBlackScreen(false);
    sendCurrentSlide();
}

void ProjectionContext::nextSlide()
{
    // With no slides, size() - 1 is -1, so index 0 also returns here.
    if (m_index >= m_slides.size() - 1)
        return;
    setIndex(m_index + 1);
    setBlackScreen(false);
    sendCurrentSlide();
}

void ProjectionContext::prevSlide()
{
    if (m_index <= 0)
        return;
    setIndex(m_index - 1);
    setBlackScreen(false);
    sendCurrentSlide();
}

void ProjectionContext::toggleBlackScreen()
{
    setBlackScreen(!m_blackScreen);
    // The state is posted after toggling, so windows get the value now in effect.
    post(ProjectionChannel::message(QStringLiteral("blackscreen"), m_blackScreen));
}

void ProjectionContext::closeProjection()
{
    // Windows are told to close before the local state is reset.
    post(ProjectionChannel::closeMessage());
    const bool hadSlides = !m_slides.isEmpty();
    m_slides = QJsonArray();
    // setIndex emits the index signals only if the index was not already 0.
    setIndex(0);
    setBlackScreen(false);
    const bool hadTheme = m_theme.has_value();
    m_theme.reset();
    if (hadSlides) {
        emit slidesChanged();
        emit currentSlideChanged();
    }
    if (hadTheme)
        emit themeChanged();
}

void ProjectionContext::resync()
{
    if (m_theme)
        post(ProjectionChannel::message(QStringLiteral("theme"), *m_theme));
    sendCurrentSlide();
    post(ProjectionChannel::message(QStringLiteral("blackscreen"), m_blackScreen));
}

void ProjectionContext::sendLogo(const QString &url)
{
    // A channel for this one message, gone once it has been sent.
    auto *channel = new ProjectionChannel(this);
    channel->post(ProjectionChannel::message(QStringLiteral("logo"), url));
    // The message waits in the channel's queue until the pending pass flushes it; ready fires only
    // after that flush, so deleting on ready does not lose the logo.
    connect(channel, &ProjectionChannel::ready, channel, &QObject::deleteLater);
}
