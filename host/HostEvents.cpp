/*
 * Keeps listeners per event name, each with an id, an optional window label, a handler and an
 * optional context object. Emitting queues one delivery per matching listener. Each delivery looks
 * its listener up again by event and id before calling it. The QML forms wrap a JavaScript
 * callback in a handler that converts the payload through the engine recorded in create().
 */
#include "HostEvents.h"

#include <QJSEngine>
#include <QQmlEngine>

HostEvents::HostEvents(QObject *parent)
    : QObject(parent)
{
}

HostEvents *HostEvents::instance()
{
    static HostEvents *events = new HostEvents;
    return events;
}

HostEvents *HostEvents::create(QQmlEngine *, QJSEngine *engine)
{
    // Until create() records an engine, wrapped QML callbacks are skipped instead of being called.
    instance()->m_jsEngine = engine;
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

int HostEvents::listen(const QString &event, Handler handler, const QString &label, QObject *context)
{
    // Ids are handed out from 1 upward, so 0, which the QML form returns for a callback that
    // cannot be called, names no listener.
    const int id = m_nextId++;
    m_listeners[event].append({id, label, std::move(handler), context, context != nullptr});
    if (context) {
        // hasContext tells a listener that never had a context apart from one whose context is
        // gone. Deliveries to the second kind are dropped until the destroyed connection removes
        // it.
        connect(context, &QObject::destroyed, this, [this, event, id] { unlisten(event, id); });
    }
    return id;
}

int HostEvents::listen(const QString &event, const QJSValue &callback, const QString &label)
{
    if (!callback.isCallable())
        return 0;
    return listen(
        event,
        [this, callback](const QString &, const QJsonValue &payload) mutable {
            if (m_jsEngine)
                callback.call({m_jsEngine->toScriptValue(payload.toVariant())});
        },
        label);
}

void HostEvents::unlisten(const QString &event, int id)
{
    auto it = m_listeners.find(event);
    if (it == m_listeners.end())
        return;
    it->removeIf([id](const Listener &l) { return l.id == id; });
    // Dropping an emptied list keeps empty entries out of listenerCount and out of later lookups.
    if (it->isEmpty())
        m_listeners.erase(it);
}

void HostEvents::emitEvent(const QString &event, const QJsonValue &payload)
{
    dispatch(event, nullptr, payload);
}

void HostEvents::emitTo(const QString &label, const QString &event, const QJsonValue &payload)
{
    dispatch(event, &label, payload);
}

void HostEvents::dispatch(const QString &event, const QString *label, const QJsonValue &payload)
{
    const auto it = m_listeners.constFind(event);
    if (it == m_listeners.constEnd())
        return;
    for (const Listener &l : *it) {
        // emitTo passes a label and reaches only listeners with exactly that label; emitEvent
        // passes null and reaches every listener, labelled or not.
        if (label && l.label != *label)
            continue;
        // Queued: each delivery runs later, in emission order; a listener removed in between
        // is skipped because the lookup happens at delivery time.
        const int id = l.id;
        QMetaObject::invokeMethod(
            this,
            [this, event, id, payload] {
                const auto found = m_listeners.constFind(event);
                if (found == m_listeners.constEnd())
                    return;
                for (const Listener &current : *found) {
                    if (current.id != id)
                        continue;
                    if (current.hasContext && !current.context)
                        return;
                    const Handler handler = current.handler; // the handler may unlisten itself
                    handler(event, payload);
                    return;
                }
            },
            Qt::QueuedConnection);
    }
}

int HostEvents::listenerCount() const
{
    int n = 0;
    for (const auto &list : m_listeners)
        n += list.size();
    return n;
}
