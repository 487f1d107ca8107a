/*
 * Keeps what one output window shows, updated from the messages its own channel passes to receive.
 * The channel is created in the constructor with this object as parent, and it is closed in the
 * destructor.
 */
#include "ProjectionOutput.h"

#include "ProjectionChannel.h"

ProjectionOutput::ProjectionOutput(QObject *parent)
    : QObject(parent)
    , m_channel(new ProjectionChannel(this))
{
    m_channel->setReceiver([this](const QJsonObject &message) { receive(message); });
}

ProjectionOutput::~ProjectionOutput()
{
    m_channel->close();
}

void ProjectionOutput::setBlackScreen(bool black)
{
    if (black == m_blackScreen)
        return;
    m_blackScreen = black;
    emit isBlackScreenChanged();
}

void ProjectionOutput::receive(const QJsonObject &message)
{
    const QString type = message.value(QLatin1String("type")).toString();
    const QJsonValue data = message.value(QLatin1String("data"));
    // A new slide always lifts the black screen.
    if (type == u"slide") {
        m_slide = data.isObject() ? QVariant(data.toObject().toVariantMap()) : QVariant();
        emit slideChanged();
        setBlackScreen(false);
    } else if (m_stage && (type == u"theme" || type == u"logo")) {
        return;
    } else if (type == u"theme") {
        m_theme = data.isObject() ? QVariant(data.toObject().toVariantMap()) : QVariant();
        emit themeChanged();
    } else if (type == u"blackscreen") {
        // A missing or non-boolean value turns the black screen off.
        setBlackScreen(data.toBool());
    } else if (type == u"logo") {
        m_logoUrl = data.toString();
        emit logoUrlChanged();
    } else if (type == u"close") {
        emit closeRequested();
    }
    // "slides" and anything else: nothing to show.
}
