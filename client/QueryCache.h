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
// it stale and refetches those on screen. Entries nobody reads are dropped after a while.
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
    int m_retryDelayMs = 1000;
    std::function<qint64()> m_clock;
};
