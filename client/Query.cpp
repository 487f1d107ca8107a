/*
 * Reads one QueryCache entry for QML. While it is enabled and has both a key and a path, it
 * registers as a reader of the key and asks the cache to ensure the data. Its getters read the
 * cache entry live, and it re-emits stateChanged whenever the cache reports a change to that key.
 */
#include "Query.h"

#include "QueryCache.h"

Query::Query(QObject *parent)
    : QObject(parent)
{
    connect(QueryCache::instance(), &QueryCache::entryChanged, this, [this](const QString &key) {
        // Compares against m_attachedKey, the key actually registered with the cache, since m_key
        // may already hold a new value.
        if (m_attached && key == QueryCache::keyText(m_attachedKey))
            emit stateChanged();
    });
}

Query::~Query()
{
    detach();
}

void Query::componentComplete()
{
    m_complete = true;
    attach();
}

void Query::setKey(const QStringList &key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit keyChanged();
    attach();
}

void Query::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit keyChanged();
    attach();
}

void Query::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit keyChanged();
    attach();
}

void Query::attach()
{
    // Inside a QML tree, attaching waits for componentComplete, so setters run during creation do
    // not each register. An object with no parent attaches immediately.
    if (!m_complete && parent())
        return;
    // Detaching first keeps each Query at no more than one reader registration when its key, path
    // or enabled state changes.
    detach();
    if (!m_enabled || m_key.isEmpty() || m_path.isEmpty()) {
        emit stateChanged();
        return;
    }
    QueryCache *cache = QueryCache::instance();
    cache->addReader(m_key, m_path);
    m_attached = true;
    m_attachedKey = m_key;
    cache->ensure(m_key, m_path, m_staleMs);
    emit stateChanged();
}

void Query::detach()
{
    if (m_attached)
        QueryCache::instance()->removeReader(m_attachedKey);
    m_attached = false;
}

QJsonValue Query::json() const
{
    const auto *e = m_attached ? QueryCache::instance()->entry(m_attachedKey) : nullptr;
    return e ? e->data : QJsonValue();
}

bool Query::isLoading() const
{
    const auto *e = m_attached ? QueryCache::instance()->entry(m_attachedKey) : nullptr;
    // True only while the first fetch runs; a refetch over existing data shows up in isFetching
    // alone.
    return e && !e->hasData && e->fetching;
}

bool Query::isFetching() const
{
    const auto *e = m_attached ? QueryCache::instance()->entry(m_attachedKey) : nullptr;
    return e && e->fetching;
}

QString Query::error() const
{
    const auto *e = m_attached ? QueryCache::instance()->entry(m_attachedKey) : nullptr;
    // The error is hidden while a fetch is in flight.
    return e && !e->fetching ? e->error : QString();
}

void Query::refetch()
{
    if (m_attached)
        QueryCache::instance()->refetch(m_attachedKey, m_path);
}
