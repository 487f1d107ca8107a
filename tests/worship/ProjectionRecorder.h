#pragma once
// Projection tests: every message on the projection channel, recorded as "type:data", and a
// way to wait until everything posted so far has arrived.
#include "HostEvents.h"
#include "ProjectionChannel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QtTest>

namespace marevo::test {

// Every projection message that reaches the host events, written "type:data".
class Recorder
{
public:
    Recorder()
    {
        m_id = HostEvents::instance()->listen(
            ProjectionChannel::eventName, [this](const QString &, const QJsonValue &payload) {
                m_messages << describe(payload.toObject());
            });
    }
    ~Recorder() { HostEvents::instance()->unlisten(ProjectionChannel::eventName, m_id); }
    QStringList take() { return std::exchange(m_messages, {}); }
    const QStringList &messages() const { return m_messages; }

    static QString describe(const QJsonObject &m)
    {
        const QString type = m.value("type").toString();
        const QJsonValue data = m.value("data");
        if (!m.contains("data"))
            return type;
        if (data.isArray())
            return type + ":" + QString::number(data.toArray().size());
        if (data.isObject())
            return type + ":"
                + data.toObject().value(data.toObject().contains("id") ? "id" : "name").toString();
        if (data.isBool())
            return type + ":" + (data.toBool() ? "true" : "false");
        if (data.isNull())
            return type + ":null";
        return type + ":" + data.toString();
    }

private:
    int m_id;
    QStringList m_messages;
};

inline QJsonArray slides(int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(QJsonObject {
            {"id", QString("s%1").arg(i)}, {"itemId", "x"}, {"type", "custom"}, {"content", "c"}});
    return a;
}

// Waits until everything posted so far has been delivered and returns it: a marker posted on a
// later channel arrives after all of it.
inline QStringList settle(Recorder &recorder)
{
    ProjectionChannel marker;
    marker.post(ProjectionChannel::message("marker", QJsonValue()));
    if (!QTest::qWaitFor([&] { return recorder.messages().contains("marker:null"); }, 20000))
        return {"timed out"};
    QStringList all = recorder.take();
    all.removeAll("marker:null");
    return all;
}

} // namespace marevo::test
