#pragma once

#include <QDateTime>
#include <functional>

// Milliseconds since 1970-01-01 UTC. Injected so tests can move time instead of waiting for it.
using Clock = std::function<qint64()>;

inline Clock systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}
