/*
 * Holds the passage and view state of the Bible workspace and keeps it in step with the router.
 * User picks go through select, which stores book, chapter, verse and verse count and emits change
 * signals only when something differs. Most picks then call writeAddress, which replaces the
 * router's address and remembers it in m_written. When the router reports that address back,
 * openRoute recognises it and leaves the pane alone. Any other Bible route goes through start and
 * raises generation, so the pane starts over.
 */
#include "BibleWorkspace.h"

#include "BibleCatalogue.h"
#include "BibleReferences.h"

#include <QUrl>

BibleWorkspace::BibleWorkspace(QObject *parent)
    : QObject(parent)
{
}

void BibleWorkspace::setRouter(QObject *router)
{
    if (router == m_router)
        return;
    m_router = router;
    emit routerChanged();
}

QVariantMap BibleWorkspace::book() const
{
    const marevo::bible::BibleBook *found = marevo::bible::findBook(m_bookId);
    return found ? BibleCatalogue::bookMap(*found) : QVariantMap();
}

void BibleWorkspace::setViewMode(const QString &mode)
{
    // Only the two known modes are stored; any other string is ignored.
    if (mode == m_viewMode || (mode != u"navigation" && mode != u"reading"))
        return;
    m_viewMode = mode;
    emit viewModeChanged();
}

QString BibleWorkspace::address(const QString &bookId, int chapter, int verse)
{
    // A missing book or a chapter below 1 gives the workspace root.
    if (bookId.isEmpty() || chapter < 1)
        return QStringLiteral("/bible");
    // Catalogue ids are plain slugs, but an address may carry any text as a book.
    QString href = QStringLiteral("/bible/") + QString::fromLatin1(QUrl::toPercentEncoding(bookId)) + u'/'
        + QString::number(chapter);
    // Verse 0 leaves the query out: ("juan", 3, 0) gives "/bible/juan/3", and ("juan", 3, 16)
    // gives "/bible/juan/3?verse=16".
    if (verse > 0)
        href += QStringLiteral("?verse=") + QString::number(verse);
    return href;
}

void BibleWorkspace::start(const QString &bookId, int chapter, int verse)
{
    // Negative numbers become 0, the value for a missing number, and the verse count starts at 0
    // until the pane reports one.
    select(bookId, qMax(0, chapter), qMax(0, verse), 0);
    setViewMode(hasPassage() ? QStringLiteral("reading") : QStringLiteral("navigation"));
}

void BibleWorkspace::openRoute(const QString &path, const QVariantMap &params, const QVariantMap &search)
{
    // A reader route needs both path parameters; other paths are followed only when they are
    // exactly "/bible".
    const bool reader
        = params.contains(QStringLiteral("bookId")) && params.contains(QStringLiteral("chapter"));
    if (!reader && path != u"/bible")
        return;
    // The workspace's own rewrite comes back through the router once: the pane stays. Anything
    // else, also a "/bible?book=..." address while at "/bible", opens the workspace afresh.
    QString href = path;
    // The address is rebuilt the way address() writes it, with the verse as an int, so it compares
    // equal to the workspace's own rewrite.
    if (reader && search.contains(QStringLiteral("verse")))
        href += QStringLiteral("?verse=") + QString::number(search.value(QStringLiteral("verse")).toInt());
    // m_written is cleared on every call, so only the very next route can count as the echo; a
    // later route to the same address opens afresh.
    const bool own = !m_written.isEmpty() && href == m_written;
    m_written.clear();
    if (own)
        return;
    if (reader) {
        start(params.value(QStringLiteral("bookId")).toString(),
            params.value(QStringLiteral("chapter")).toInt(), search.value(QStringLiteral("verse")).toInt());
    } else {
        // The root form carries the passage in the query as book, ch and v.
        start(search.value(QStringLiteral("book")).toString(), search.value(QStringLiteral("ch")).toInt(),
            search.value(QStringLiteral("v")).toInt());
    }
    // After the passage is set, so the fresh pane starts on it and asks for nothing else.
    ++m_generation;
    emit generationChanged();
}

void BibleWorkspace::pickBook(const QString &bookId)
{
    // Clears chapter, verse and count and switches to navigation; the address is not rewritten.
    select(bookId, 0, 0, 0);
    setViewMode(QStringLiteral("navigation"));
}

void BibleWorkspace::pickChapter(int chapter)
{
    // The same chapter again is not loaded again, so its count stays.
    select(m_bookId, chapter, 0, chapter == m_chapter ? m_verseCount : 0);
    setViewMode(QStringLiteral("reading"));
    writeAddress();
}

void BibleWorkspace::pickVerse(int verse)
{
    // The chapter stays the same, so its known verse count is kept.
    select(m_bookId, m_chapter, verse, m_verseCount);
    setViewMode(QStringLiteral("reading"));
    writeAddress();
}

void BibleWorkspace::goToChapter(int chapter)
{
    // The view mode is kept, and the count drops to 0 until the new chapter reports its own.
    select(m_bookId, chapter, 0, 0);
    writeAddress();
}

void BibleWorkspace::navigateTo(const QString &bookId, int chapter, int verse)
{
    // The count belongs to the chapter on screen; a new chapter reports its own.
    const bool sameChapter = bookId == m_bookId && chapter == m_chapter;
    select(bookId, chapter, qMax(0, verse), sameChapter ? m_verseCount : 0);
    setViewMode(QStringLiteral("reading"));
    writeAddress();
}

void BibleWorkspace::setVerseCount(int count)
{
    // Counts below 1 are ignored, so this cannot reset the count; only select can set it to 0.
    if (count < 1 || count == m_verseCount)
        return;
    m_verseCount = count;
    emit verseCountChanged();
}

void BibleWorkspace::openSearch()
{
    if (m_searchOpen)
        return;
    m_searchOpen = true;
    emit searchOpenChanged();
}

void BibleWorkspace::closeSearch()
{
    if (!m_searchOpen)
        return;
    m_searchOpen = false;
    emit searchOpenChanged();
}

void BibleWorkspace::select(const QString &bookId, int chapter, int verse, int verseCount)
{
    // Both change flags are taken before the members are overwritten.
    const bool passage = bookId != m_bookId || chapter != m_chapter || verse != m_verse;
    const bool count = verseCount != m_verseCount;
    m_bookId = bookId;
    m_chapter = chapter;
    m_verse = verse;
    m_verseCount = verseCount;
    if (passage)
        emit selectionChanged();
    // A passage change also emits verseCountChanged, because showVerseGrid depends on hasPassage
    // as well as on the count.
    if (count || passage)
        emit verseCountChanged();
}

void BibleWorkspace::writeAddress()
{
    if (!m_router)
        return;
    // Stored before replace is called, so it is already in place if the router reports the route
    // back during the call.
    m_written = address(m_bookId, m_chapter, m_verse);
    // The router's replace is called by name, so any object with an invokable replace(QString) can
    // serve as the router.
    QMetaObject::invokeMethod(m_router, "replace", Q_ARG(QString, m_written));
}
