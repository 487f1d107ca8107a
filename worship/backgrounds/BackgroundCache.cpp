/*
 * Caches rasterized CSS backgrounds in one shared, mutex-guarded list kept in least-recently-used
 * order under a byte budget. image() looks up a key built from the CSS, size, fallback colour and
 * external images, and on a miss renders without holding the lock, then stores the result and
 * evicts the oldest entries.
 */
#include "BackgroundCache.h"

#include <QCryptographicHash>

BackgroundCache *BackgroundCache::instance()
{
    static BackgroundCache cache;
    return &cache;
}

BackgroundCache::BackgroundCache(qint64 budgetBytes)
    : m_budget(budgetBytes)
{
}

// With size 1920x1080 and opaque black as fallback, the key begins "1920x1080|ff000000|" followed
// by the hash and "|", then the CSS.
QString BackgroundCache::key(const QString &css, QSize size, const QColor &fallback,
    const BackgroundRasterizer::ExternalImages &external)
{
    // Which outside images were at hand changes the picture, so it is part of the key.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Sorting makes the key independent of the order the map yields its URLs.
    QStringList urls = external.keys();
    urls.sort();
    for (const QString &url : std::as_const(urls)) {
        hash.addData(url.toUtf8());
        // Only a digest of each image's bytes enters the hash, not the bytes themselves.
        hash.addData(QCryptographicHash::hash(external.value(url), QCryptographicHash::Sha1));
    }
    return QStringLiteral("%1x%2|%3|%4|")
               .arg(size.width())
               .arg(size.height())
               .arg(fallback.rgba(), 8, 16)
               .arg(QString::fromLatin1(hash.result().toHex()))
        + css;
}

QImage BackgroundCache::image(const QString &css, QSize size, const QColor &fallback,
    const BackgroundRasterizer::ExternalImages &external)
{
    const QString k = key(css, size, fallback, external);
    {
        QMutexLocker lock(&m_mutex);
        // A hit is moved to the end, so the front always holds the least recently used entry.
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).key == k) {
                m_entries.move(i, m_entries.size() - 1);
                return m_entries.last().image;
            }
        }
    }
    // Drawn outside the lock so other threads can read the cache meanwhile; two threads may draw
    // the same key, hence the second check.
    const QImage image = BackgroundRasterizer::render(css, size, fallback, external);
    QMutexLocker lock(&m_mutex);
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.key == k)
            return e.image; // drawn meanwhile by another thread
    }
    m_entries.append({k, image});
    m_bytes += image.sizeInBytes();
    // Evicts from the front but always keeps the newest entry, so an image larger than the whole
    // budget is still stored alone.
    while (m_bytes > m_budget && m_entries.size() > 1) {
        m_bytes -= m_entries.first().image.sizeInBytes();
        m_entries.removeFirst();
    }
    return image;
}

// Unlike image(), a lookup here leaves the order untouched.
bool BackgroundCache::contains(const QString &css, QSize size, const QColor &fallback,
    const BackgroundRasterizer::ExternalImages &external) const
{
    const QString k = key(css, size, fallback, external);
    QMutexLocker lock(&m_mutex);
    for (const Entry &e : m_entries) {
        if (e.key == k)
            return true;
    }
    return false;
}

void BackgroundCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_bytes = 0;
}

int BackgroundCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}
