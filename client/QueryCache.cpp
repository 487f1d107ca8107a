#include "QueryCache.h"

#include "ApiClient.h"
#include "AuthContext.h"
#include "ErrorMessages.h"

#include <QPointer>
#include <QTimer>
#include <qcorotimer.h>

QueryCache::QueryCache(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    auto *sweep = new QTimer(this);
    sweep->setInterval(60000);
    connect(sweep, &QTimer::timeout, this, &QueryCache::dropUnused);
    sweep->start();
    // One user's answers never reach the next: sign-out and a change of user (impersonation and
    // its end included) start from an empty cache, as the realtime channel starts a new socket.
    connect(AuthContext::instance(), &AuthContext::userChanged, this, [this] {
        const QString userId = AuthContext::instance()->user().value(QStringLiteral("id")).toString();
        if (userId == m_userId)
            return;
        const bool hadUser = !m_userId.isEmpty();
        m_userId = userId;
        if (hadUser)
            clear();
    });
}

QueryCache *QueryCache::instance()
{
    static QueryCache *cache = new QueryCache;
    return cache;
}

QString QueryCache::keyText(const QStringList &key)
{
    return key.join(QChar(0x1f));
}

void QueryCache::addReader(const QStringList &key, const QString &path)
{
    Entry &e = m_entries[keyText(key)];
    ++e.readers;
    e.path = path;
    e.lastUsed = m_clock();
}

void QueryCache::removeReader(const QStringList &key)
{
    auto it = m_entries.find(keyText(key));
    if (it == m_entries.end())
        return;
    it->readers = std::max(0, it->readers - 1);
    it->lastUsed = m_clock();
}

const QueryCache::Entry *QueryCache::entry(const QStringList &key) const
{
    const auto it = m_entries.constFind(keyText(key));
    return it == m_entries.constEnd() ? nullptr : &*it;
}

void QueryCache::ensure(const QStringList &key, const QString &path, int staleMs)
{
    Entry &e = m_entries[keyText(key)];
    e.path = path;
    e.lastUsed = m_clock();
    const bool fresh = e.hasData && !e.stale && m_clock() - e.fetchedAt < staleMs;
    if (fresh || e.fetching)
        return;
    fetch(key, path);
}

void QueryCache::refetch(const QStringList &key, const QString &path)
{
    Entry &e = m_entries[keyText(key)];
    e.path = path;
    if (!e.fetching)
        fetch(key, path);
}

void QueryCache::invalidate(const QStringList &prefix)
{
    QList<QPair<QStringList, QString>> refetchNow;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const QStringList key = it.key().split(QChar(0x1f));
        if (key.size() < prefix.size() || key.mid(0, prefix.size()) != prefix)
            continue;
        it->stale = true;
        // A read already out may have been answered before the change: it is read again after.
        if (it->fetching)
            it->invalidatedWhileFetching = true;
        else if (it->readers > 0)
            refetchNow.append({key, it->path});
    }
    for (const auto &[key, path] : refetchNow)
        fetch(key, path);
}

void QueryCache::setData(const QStringList &key, const QJsonValue &data)
{
    Entry &e = m_entries[keyText(key)];
    e.data = data;
    e.hasData = true;
    e.error.clear();
    e.stale = false;
    e.fetchedAt = m_clock();
    emit entryChanged(keyText(key));
}

void QueryCache::clear()
{
    ++m_generation;
    QList<QStringList> shown;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->readers == 0) {
            it = m_entries.erase(it);
            continue;
        }
        Entry empty;
        empty.readers = it->readers;
        empty.path = it->path;
        empty.lastUsed = it->lastUsed;
        *it = empty;
        shown.append(it.key().split(QChar(0x1f)));
        ++it;
    }
    for (const QStringList &key : std::as_const(shown))
        emit entryChanged(keyText(key));
    // Read again after the current event, so screens reacting to the same change (a sign-out
    // turning their reads off) settle first.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation != m_generation)
            return;
        QList<QPair<QStringList, QString>> again;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (it->readers > 0 && !it->fetching && !it->hasData)
                again.append({it.key().split(QChar(0x1f)), it->path});
        }
        for (const auto &[key, path] : again)
            fetch(key, path);
    });
}

void QueryCache::dropUnused()
{
    const qint64 now = m_clock();
    m_entries.removeIf([now](const QHash<QString, Entry>::iterator &it) {
        return it->readers == 0 && !it->fetching && now - it->lastUsed > kUnusedLifetimeMs;
    });
}

QCoro::Task<> QueryCache::fetch(QStringList key, QString path)
{
    const QString text = keyText(key);
    const int generation = m_generation;
    m_entries[text].fetching = true;
    m_entries[text].invalidatedWhileFetching = false;
    emit entryChanged(text);
    QJsonValue data;
    QString error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        error.clear();
        try {
            data = co_await ApiClient::instance()->get(path);
            break;
        } catch (...) {
            error = marevo::client::errorText(std::current_exception(),
                QStringLiteral("No se pudo cargar la información. Inténtalo de nuevo en un momento."));
        }
        if (attempt == 0) {
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(m_retryDelayMs);
            co_await pause;
        }
    }
    if (generation != m_generation)
        co_return; // asked for before the cache was cleared: another session's answer
    Entry &e = m_entries[text];
    e.fetching = false;
    // The key's request changed while this one was out (a screen set its key and path one after
    // the other): this answer belongs to another request, so ask again with the current one.
    if (e.path != path) {
        fetch(key, e.path);
        co_return;
    }
    if (error.isEmpty()) {
        e.data = data;
        e.hasData = true;
        e.error.clear();
        e.stale = false;
        e.fetchedAt = m_clock();
    } else {
        e.error = error;
    }
    // Changed while it was out: kept to show meanwhile, but stale, and read again for a reader.
    const bool again = e.invalidatedWhileFetching;
    if (again) {
        e.invalidatedWhileFetching = false;
        e.stale = true;
    }
    emit entryChanged(text); // handlers may add entries: `e` is not used after this
    const auto it = m_entries.constFind(text);
    if (again && it != m_entries.constEnd() && it->readers > 0 && !it->fetching)
        fetch(key, it->path);
}
