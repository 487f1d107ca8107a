#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <functional>
#include <qcorotask.h>

// Service reads cached by key (a list of texts starting with the data's name). A fresh result is
// served without a request; one request per key is in flight at a time, shared by every reader;
// a failed read is retried once after a second; invalidating a prefix marks every entry under
// it stale and refetches those on screen (one being read is read again once that read ends).
// Entries nobody reads are dropped after a while. Keys do not name the user, so the cache is
// emptied when the user signs out or another one takes over.
class QueryCache : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultStaleMs = 300000;
    static constexpr int kUnusedLifetimeMs = 300000;

    struct Entry
    {
        QJsonValue data;
        QString error;
        bool hasData = false;
        bool fetching = false;
        bool stale = true;
        qint64 fetchedAt = 0;
        int readers = 0;
        qint64 lastUsed = 0;
        QString path;
        bool invalidatedWhileFetching = false;
    };

    static QueryCache *instance();
    static QString keyText(const QStringList &key);

    // Reader bookkeeping: an entry with readers is refetched on invalidation and never dropped.
    void addReader(const QStringList &key, const QString &path);
    void removeReader(const QStringList &key);

    // Fetches unless fresh (or already in flight); `entryChanged` tells when something changed.
    void ensure(const QStringList &key, const QString &path, int staleMs = kDefaultStaleMs);
    void refetch(const QStringList &key, const QString &path);
    void invalidate(const QStringList &prefix);
    void setData(const QStringList &key, const QJsonValue &data);
    const Entry *entry(const QStringList &key) const;
    // Forgets every answer, and those still on their way; what is on screen is read again.
    void clear();
    int size() const { return int(m_entries.size()); }

    // Tests shorten the retry pause and drive time.
    void setRetryDelay(int ms) { m_retryDelayMs = ms; }
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void dropUnused();

signals:
    void entryChanged(const QString &keyText);

private:
    explicit QueryCache(QObject *parent = nullptr);
    QCoro::Task<> fetch(QStringList key, QString path);

    QHash<QString, Entry> m_entries;
    int m_generation = 0; // grows with every clear: answers asked for before it are dropped
    QString m_userId;
    int m_retryDelayMs = 1000;
    std::function<qint64()> m_clock;
};
