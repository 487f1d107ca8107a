/*
 * Implements the deferred attach. Each constructor adds its channel to a shared pending list, and
 * the first one in a turn also queues attachPending. That pass marks the batch ready, registers
 * listeners, flushes the queues and emits ready, in that order. QPointer entries let a channel
 * deleted before the pass be skipped.
 */
#include "ProjectionChannel.h"

#include "HostEvents.h"

#include <QCoreApplication>
#include <QPointer>

const QString ProjectionChannel::eventName = QStringLiteral("marevo://projection");

namespace {

QList<QPointer<ProjectionChannel>> &pendingChannels()
{
    static QList<QPointer<ProjectionChannel>> pending;
    return pending;
}

} // namespace

ProjectionChannel::ProjectionChannel(QObject *parent)
    : QObject(parent)
{
    auto &pending = pendingChannels();
    // Only a channel that finds the list empty queues the pass, so one pass handles every channel
    // opened in that turn.
    if (pending.isEmpty())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), &ProjectionChannel::attachPending, Qt::QueuedConnection);
    pending.append(this);
}

ProjectionChannel::~ProjectionChannel()
{
    close();
}

QJsonObject ProjectionChannel::message(const QString &type, const QJsonValue &data)
{
    return QJsonObject {{QLatin1String("type"), type}, {QLatin1String("data"), data}};
}

QJsonObject ProjectionChannel::closeMessage()
{
    return QJsonObject {{QLatin1String("type"), QStringLiteral("close")}};
}

void ProjectionChannel::post(const QJsonObject &message)
{
    if (m_closed)
        return;
    if (!m_ready) {
        m_queue.append(message);
        return;
    }
    HostEvents::instance()->emitEvent(eventName, message);
}

void ProjectionChannel::setReceiver(Receiver receiver)
{
    if (m_closed)
        return;
    m_receiver = std::move(receiver);
    // Before the channel is ready the receiver is only stored, and attachPending registers it.
    // Listening only when there is no listener yet keeps a second receiver from adding a second
    // host listener.
    if (m_ready && m_listenerId == 0)
        listen();
}

void ProjectionChannel::close()
{
    if (m_listenerId)
        HostEvents::instance()->unlisten(eventName, m_listenerId);
    m_listenerId = 0;
    m_receiver = nullptr;
    m_queue.clear();
    m_closed = true;
}

void ProjectionChannel::listen()
{
    m_listenerId = HostEvents::instance()->listen(
        eventName,
        [this](const QString &, const QJsonValue &payload) {
            // Payloads that are not JSON objects are ignored.
            if (m_receiver && payload.isObject())
                m_receiver(payload.toObject());
        },
        QString(), this);
}

void ProjectionChannel::attachPending()
{
    // The list is taken out first, so channels created during this pass form a new batch with
    // their own queued pass.
    const QList<QPointer<ProjectionChannel>> channels = std::exchange(pendingChannels(), {});
    for (const auto &channel : channels) {
        if (!channel || channel->m_closed)
            continue;
        channel->m_ready = true;
        if (channel->m_receiver)
            channel->listen();
    }
    // Every listener of the batch is registered before this loop, so each queued message reaches
    // all of them.
    for (const auto &channel : channels) {
        if (!channel || channel->m_closed)
            continue;
        const QList<QJsonObject> queued = std::exchange(channel->m_queue, {});
        for (const QJsonObject &message : queued)
            HostEvents::instance()->emitEvent(eventName, message);
    }
    for (const auto &channel : channels) {
        // ready is emitted after every flush, and also for channels closed in the meantime.
        if (channel)
            emit channel->ready();
    }
}
