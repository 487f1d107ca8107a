#pragma once

#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// Events between the application's windows. Emitting never calls a listener directly: every
// delivery is queued on the event loop, so listeners run after the emitter returns and in the
// order each sender emitted.
class HostEvents : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using Handler = std::function<void(const QString &event, const QJsonValue &payload)>;

    static HostEvents *instance();
    static HostEvents *create(QQmlEngine *, QJSEngine *);

    // Listens to an event. With a label, only events emitted to that window label arrive;
    // without one, every emission of the event arrives. A context object ends the listener
    // when it is destroyed. Returns the listener id.
    int listen(const QString &event, Handler handler, const QString &label = {}, QObject *context = nullptr);
    void unlisten(const QString &event, int id);

    // Emits to every listener of the event.
    void emitEvent(const QString &event, const QJsonValue &payload);
    // Emits only to listeners registered for one window label.
    void emitTo(const QString &label, const QString &event, const QJsonValue &payload);

    // QML forms: the callback receives the payload.
    Q_INVOKABLE int listen(const QString &event, const QJSValue &callback, const QString &label = {});
    Q_INVOKABLE void unlistenQml(const QString &event, int id) { unlisten(event, id); }
    Q_INVOKABLE void emitAll(const QString &event, const QJsonValue &payload) { emitEvent(event, payload); }
    Q_INVOKABLE void emitToLabel(const QString &label, const QString &event, const QJsonValue &payload)
    {
        emitTo(label, event, payload);
    }

    int listenerCount() const;

private:
    explicit HostEvents(QObject *parent = nullptr);
    void dispatch(const QString &event, const QString *label, const QJsonValue &payload);

    struct Listener
    {
        int id;
        QString label;
        Handler handler;
        QPointer<QObject> context;
        bool hasContext;
    };
    QHash<QString, QList<Listener>> m_listeners;
    QPointer<QJSEngine> m_jsEngine;
    int m_nextId = 1;
};
