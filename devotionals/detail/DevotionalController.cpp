/*
 * Follows one devotional through a cached Query keyed by slug, rebuilding the shown record
 * whenever the cache entry's data changes. onAnswer runs on every query state change: it reparses
 * data only when it differs from the copy last shown, re-renders the body only when the text
 * changed, and takes the bookmark and read marks according to the arrival rule. Bookmark and read
 * requests capture the slug and a generation number; their results reach the screen only if it
 * still exists and still shows that slug, and a successful one invalidates the cache entry so the
 * devotional is read again.
 */
#include "DevotionalController.h"

#include "ApiClient.h"
#include "Async.h"
#include "Query.h"
#include "QueryCache.h"
#include "richtext/RichText.h"

#include <QUrl>

using namespace marevo::devotionals;

DevotionalController::DevotionalController(QObject *parent)
    : QObject(parent)
    , m_query(new Query(this))
{
    // Every cache state change, including changes to fetching alone, goes through onAnswer.
    connect(m_query, &Query::stateChanged, this, &DevotionalController::onAnswer);
}

DevotionalController::~DevotionalController() = default;

void DevotionalController::componentComplete()
{
    // The Query is created in C++, so QML never completes it; this forwards the call.
    m_query->componentComplete();
}

void DevotionalController::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    // Pending bookmark or read requests for the previous slug no longer touch this screen.
    ++m_generation;
    m_devotional = {};
    m_has = false;
    m_bodyHtml.clear();
    // Undefined differs from any cached value, even null, so the first data for the new slug is
    // always read.
    m_shown = QJsonValue::Undefined;
    m_marksTaken = false;
    m_wasFetching = false;
    m_bookmarked = false;
    m_read = false;
    m_bookmarkBusy = false;
    m_markingRead = false;
    emit slugChanged();
    emit marksChanged();
    // Key and path change together: no read goes out under the new key with the old request.
    m_query->setEnabled(false);
    m_query->setKey(devotionalKey(slug));
    m_query->setPath(devotionalPath(slug));
    m_query->setEnabled(!slug.isEmpty());
}

void DevotionalController::onAnswer()
{
    const QueryCache::Entry *entry
        = m_query->enabled() ? QueryCache::instance()->entry(m_query->key()) : nullptr;
    const bool fetching = entry && entry->fetching;
    // The comparison skips reparsing when only the fetching flag or error changed.
    if (entry && entry->hasData && entry->data != m_shown) {
        m_shown = entry->data;
        const Devotional devotional
            = entry->data.isObject() ? Devotional::fromJson(entry->data.toObject()) : Devotional();
        // An empty body gives empty HTML and is retried on every new copy, which stays cheap.
        if (devotional.content != m_devotional.content || m_bodyHtml.isEmpty())
            m_bodyHtml = devotional.content.trimmed().isEmpty()
                ? QString()
                : marevo::richtext::linkBibleReferences(devotional.content);
        m_devotional = devotional;
        // The image path is turned into a full media address for display.
        m_devotional.summary.imageUrl = ApiClient::instance()->mediaUrl(devotional.summary.imageUrl);
        // An answer without an id counts as no devotional, which failed then reports.
        m_has = !devotional.summary.id.isEmpty();
    }
    // The marks come from the first copy shown and from every copy read since; a failed read
    // brings no copy.
    const bool arrived = entry && entry->hasData && !fetching
        && (!m_marksTaken || (m_wasFetching && entry->error.isEmpty()));
    m_wasFetching = fetching;
    if (arrived) {
        m_marksTaken = true;
        m_bookmarked = m_devotional.isBookmarked;
        m_read = m_devotional.isRead;
        emit marksChanged();
    }
    emit stateChanged();
}

bool DevotionalController::loading() const
{
    return m_query->isLoading();
}

bool DevotionalController::failed() const
{
    // True once fetching is over with no devotional shown, whether data came without an id or an
    // error was recorded.
    const QueryCache::Entry *entry
        = m_query->enabled() ? QueryCache::instance()->entry(m_query->key()) : nullptr;
    // Failed, or answered with no devotional.
    return entry && !entry->fetching && !m_has && (entry->hasData || !entry->error.isEmpty());
}

QString DevotionalController::crumbTitle() const
{
    return m_has ? m_devotional.summary.title : QStringLiteral("Cargando...");
}

QString DevotionalController::publishedLine() const
{
    return marevo::devotionals::publishedLine(m_devotional.publishedAt);
}

QString DevotionalController::readingTimeLabel() const
{
    return m_has ? m_devotional.summary.readingTimeLabel() : QString();
}

void DevotionalController::toggleBookmark()
{
    // Only one bookmark request is in flight at a time.
    if (!m_has || m_bookmarkBusy)
        return;
    m_bookmarkBusy = true;
    emit marksChanged();
    sendBookmark(m_devotional.summary.id, m_slug, m_generation);
}

void DevotionalController::markRead()
{
    if (!m_has || m_read || m_markingRead)
        return;
    m_markingRead = true;
    emit marksChanged();
    sendRead(m_devotional.summary.id, m_slug, m_generation);
}

QCoro::Task<> DevotionalController::sendBookmark(QString id, QString slug, int generation)
{
    // Captured before the await, because the screen can be destroyed while the request is out.
    const auto alive = marevo::stillAlive(this);
    const QString path = QStringLiteral("/api/devotionals/%1/bookmark")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    bool sent = true;
    try {
        co_await ApiClient::instance()->post(path);
    } catch (...) {
        sent = false; // the service's answer is logged; the screen keeps its state
    }
    if (alive && generation == m_generation) {
        m_bookmarkBusy = false;
        // The local mark is flipped rather than read from the answer; the reread that follows
        // brings the service's value.
        if (sent)
            m_bookmarked = !m_bookmarked;
        emit marksChanged();
    }
    // The saved copy is read again, also when the screen is already gone.
    if (sent)
        QueryCache::instance()->invalidate(devotionalKey(slug));
}

QCoro::Task<> DevotionalController::sendRead(QString id, QString slug, int generation)
{
    const auto alive = marevo::stillAlive(this);
    const QString path = QStringLiteral("/api/devotionals/%1/mark-read")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    bool sent = true;
    try {
        co_await ApiClient::instance()->post(path);
    } catch (...) {
        sent = false;
    }
    if (alive && generation == m_generation) {
        m_markingRead = false;
        // A successful request only ever sets read to true; nothing here clears it.
        if (sent)
            m_read = true;
        emit marksChanged();
    }
    // Uses the captured slug, so the devotional that was changed is refreshed even if the screen
    // has moved on.
    if (sent)
        QueryCache::instance()->invalidate(devotionalKey(slug));
}
