/*
 * Counts failed sign-ins in two in-memory tables of timestamps, one keyed by normalized e-mail and
 * one by client address. isBlocked first sweeps stale entries, then trims the two entries it asks
 * about and compares their counts with the limits. recordFailure appends to both tables, and
 * clearAccount drops only the account's entry.
 */
#include "SignInThrottle.h"

SignInThrottle::SignInThrottle(Clock clock, qint64 windowMs, int maxPerAccount, int maxPerAddress)
    : m_clock(std::move(clock))
    , m_windowMs(windowMs)
    , m_maxPerAccount(maxPerAccount)
    , m_maxPerAddress(maxPerAddress)
{
}

QString SignInThrottle::accountKey(const QString &account)
{
    // E-mail addresses are matched without regard to case, so their counts are too.
    return account.trimmed().toLower();
}

qsizetype SignInThrottle::recent(Failures &failures, const QString &key, qint64 now) const
{
    const auto it = failures.find(key);
    if (it == failures.end())
        return 0;
    QList<qint64> &times = it.value();
    // With a 60 000 ms window, a failure at 1 000 still counts at 60 999 and drops out at 61 000.
    times.removeIf([&](qint64 at) { return now - at >= m_windowMs; });
    if (times.isEmpty()) {
        failures.erase(it);
        return 0;
    }
    return times.size();
}

void SignInThrottle::sweep(qint64 now)
{
    // Each list is appended in time order, so last() is its newest failure. A whole sweep runs at
    // most once per window.
    if (now - m_lastSweepAt < m_windowMs)
        return;
    m_lastSweepAt = now;
    for (Failures *failures : {&m_accounts, &m_addresses}) {
        failures->removeIf([&](const Failures::iterator &it) {
            return it.value().isEmpty() || now - it.value().last() >= m_windowMs;
        });
    }
}

bool SignInThrottle::isBlocked(const QString &account, const QString &address)
{
    const qint64 now = m_clock();
    sweep(now);
    return recent(m_accounts, accountKey(account), now) >= m_maxPerAccount
        || recent(m_addresses, address, now) >= m_maxPerAddress;
}

void SignInThrottle::recordFailure(const QString &account, const QString &address)
{
    const qint64 now = m_clock();
    m_accounts[accountKey(account)].append(now);
    m_addresses[address].append(now);
}

void SignInThrottle::clearAccount(const QString &account)
{
    m_accounts.remove(accountKey(account));
}
