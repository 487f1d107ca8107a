#pragma once

#include "core/Clock.h"

#include <QHash>
#include <QList>
#include <QString>

// Slows down password guessing: once an e-mail address or a client address has collected the
// allowed number of failed sign-ins within the window, further attempts from it are refused
// until the oldest failure leaves the window. A successful sign-in clears the account's count
// (not the address's: one good password must not reopen an address that guesses at others).
// Kept in memory: a restart of the service starts the counts afresh.
class SignInThrottle
{
public:
    SignInThrottle(Clock clock, qint64 windowMs, int maxPerAccount, int maxPerAddress);

    bool isBlocked(const QString &account, const QString &address);
    void recordFailure(const QString &account, const QString &address);
    void clearAccount(const QString &account);

private:
    using Failures = QHash<QString, QList<qint64>>;

    // Drops failures older than the window from one entry; returns how many remain.
    qsizetype recent(Failures &failures, const QString &key, qint64 now) const;
    // Forgets entries that have nothing left in the window, so unknown addresses do not pile up.
    void sweep(qint64 now);
    static QString accountKey(const QString &account);

    Clock m_clock;
    qint64 m_windowMs;
    int m_maxPerAccount;
    int m_maxPerAddress;
    Failures m_accounts;
    Failures m_addresses;
    qint64 m_lastSweepAt = 0;
};
