#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace marevo {

// Across a co_await the object that started a request may be destroyed (its screen was left):
//
//     const auto alive = stillAlive(this);
//     const QJsonValue answer = co_await api->get(path);
//     if (!alive)
//         co_return;
class AliveCheck
{
public:
    explicit AliveCheck(QObject *object)
        : m_object(object)
    {
    }
    explicit operator bool() const { return !m_object.isNull(); }

private:
    QPointer<QObject> m_object;
};

inline AliveCheck stillAlive(QObject *object)
{
    return AliveCheck(object);
}

// "Last answer wins": an object keeps one LatestAnswer per kind of request. A request takes a
// ticket when it starts and applies its answer only while the ticket is current: no newer request
// has started, nothing has reset the line, and the owner still exists (the ticket watches the
// owner's LatestAnswer, which dies with it).
class LatestAnswer
{
public:
    class Ticket
    {
    public:
        bool current() const
        {
            const auto generation = m_generation.lock();
            return generation && *generation == m_number;
        }
        explicit operator bool() const { return current(); }

    private:
        friend class LatestAnswer;
        std::weak_ptr<quint64> m_generation;
        quint64 m_number = 0;
    };

    Ticket next()
    {
        Ticket ticket;
        ticket.m_generation = m_generation;
        ticket.m_number = ++*m_generation;
        return ticket;
    }
    // Every running request becomes stale.
    void reset() { ++*m_generation; }

private:
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};

} // namespace marevo
