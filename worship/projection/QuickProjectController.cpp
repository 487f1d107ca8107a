/*
 * Ties the quick-project screen to a SongSearch and to the shared ProjectionContext. reload points
 * the search at the current organization, loads the themes and starts or repeats the search. Song
 * and passage loads share one LatestAnswer ticket source, so an answer is used only if no later
 * song or passage load has started since; themes have their own. Each kept answer replaces the
 * context's slides and the header label, and a projectSong load also starts the single-shot timer
 * that calls the context's resync.
 */
#include "QuickProjectController.h"

#include "ApiClient.h"
#include "BibleProjectionChoice.h"
#include "LyricText.h"
#include "ProjectionContext.h"
#include "RecordListModel.h"
#include "SlideBuilders.h"
#include "SongSearch.h"
#include "VerseRange.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace marevo::worship;

QuickProjectController::QuickProjectController(QObject *parent)
    : ProjectionScreen(parent)
    , m_search(new SongSearch(this))
{
    // Single shot: a second project within the delay restarts the wait, so the outputs get one
    // resync rather than several.
    m_resync.setSingleShot(true);
    m_resync.setInterval(100);
    connect(&m_resync, &QTimer::timeout, context(), &ProjectionContext::resync);
    // New results start without a highlight.
    connect(m_search, &SongSearch::resultsChanged, this, [this] { setHighlightedIndex(-1); });
    // Keeps the search's organization in step whenever the screen's address changes.
    connect(this, &PlanningScreen::addressChanged, this,
        [this] { m_search->setProperty("organizationId", organizationId()); });
}

void QuickProjectController::reload()
{
    // Nothing is requested before the screen is complete or while the organization is unknown.
    if (!complete() || organizationId().isEmpty())
        return;
    m_search->setProperty("organizationId", organizationId());
    loadThemes();
    if (m_search->active())
        m_search->repeat();
    else
        m_search->setActive(true);
}

QCoro::Task<> QuickProjectController::loadThemes()
{
    // The ticket is taken before the request; once the wait ends, a ticket that tests false makes
    // the answer go unused.
    const auto ticket = m_themesAnswer.next();
    const QString path = base() + QStringLiteral("/themes");
    QJsonArray themes;
    try {
        themes = (co_await ApiClient::instance()->get(path)).toArray();
    } catch (...) {
        // A failed read leaves the themes already shown.
        co_return;
    }
    if (!ticket)
        co_return;
    takeThemes(themes);
}

QVariantList QuickProjectController::categoryOptions()
{
    // "Todas" carries the empty value, so a category with an empty value is skipped to avoid a
    // second row with that value.
    QVariantList options {QVariantMap {
        {QStringLiteral("value"), QString()}, {QStringLiteral("label"), QStringLiteral("Todas")}}};
    for (const SongCategory &category : songCategories()) {
        if (!category.value.isEmpty())
            options.append(QVariantMap {
                {QStringLiteral("value"), category.value}, {QStringLiteral("label"), category.label}});
    }
    return options;
}

void QuickProjectController::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void QuickProjectController::setHighlightedIndex(int index)
{
    const int count = m_search->results()->count();
    // Clamped to -1 through count - 1: with 5 results, 9 becomes 4 and -3 becomes -1; with no
    // results it is always -1.
    const int clamped = count == 0 ? -1 : std::clamp(index, -1, count - 1);
    if (clamped == m_highlighted)
        return;
    m_highlighted = clamped;
    emit highlightChanged();
}

QString QuickProjectController::resultId(int row) const
{
    const RecordListModel *results = m_search->results();
    if (row < 0 || row >= results->count())
        return {};
    return results->data(results->index(row), results->roleNames().key("songId")).toString();
}

bool QuickProjectController::resultKey(ResultKey key)
{
    const int count = m_search->results()->count();
    // Enter projects the highlighted song; with no highlight resultId is empty and the key is
    // reported as unhandled.
    if (key == ResultKey::Enter) {
        const QString id = resultId(m_highlighted);
        if (id.isEmpty())
            return false;
        projectSong(id);
        return true;
    }
    // Other keys move the highlight through movedHighlight; with no key or no results the key is
    // reported as unhandled.
    if (key == ResultKey::None || count == 0)
        return false;
    setHighlightedIndex(movedHighlight(m_highlighted, count, key));
    return true;
}

void QuickProjectController::showSong(const QString &songId)
{
    loadSong(songId, false);
}

void QuickProjectController::projectSong(const QString &songId)
{
    loadSong(songId, true);
}

QCoro::Task<> QuickProjectController::loadSong(QString songId, bool resyncAfter)
{
    if (songId.isEmpty() || organizationId().isEmpty())
        co_return;
    // Shared with loadPassage, so a song requested after a passage makes the passage's answer go
    // unused, and the reverse.
    const auto ticket = m_contentAnswer.next();
    const QString path = base() + QStringLiteral("/songs/") + songId;
    QJsonObject song;
    try {
        song = (co_await ApiClient::instance()->get(path)).toObject();
    } catch (...) {
        co_return;
    }
    if (!ticket)
        co_return;
    // Slides are replaced before setLoaded, so the header label changes together with what is
    // shown.
    context()->setSlides(buildSongSlides(song));
    setLoaded(songId, song.value(u"title").toString());
    // Only projectSong passes true here; a plain click sets the slides without the resync.
    if (resyncAfter)
        m_resync.start();
}

void QuickProjectController::projectPassage(const QString &bookId, int chapter, int firstVerse, int lastVerse)
{
    loadPassage(bookId, chapter, firstVerse, lastVerse);
}

QCoro::Task<> QuickProjectController::loadPassage(QString bookId, int chapter, int firstVerse, int lastVerse)
{
    const auto ticket = m_contentAnswer.next();
    const QString path = BibleProjectionChoice::chapterPath(bookId, chapter);
    // passageLoading shares loadedChanged with the header label and the loaded song id.
    m_passageLoading = true;
    emit loadedChanged();
    QJsonObject answer;
    bool ok = true;
    try {
        answer = (co_await ApiClient::instance()->get(path)).toObject();
    } catch (...) {
        ok = false;
    }
    if (!ticket)
        co_return;
    m_passageLoading = false;
    // On failure only the loading flag changes; the slides and header stay as they were.
    if (!ok) {
        emit loadedChanged();
        co_return;
    }
    const QString bookName = answer.value(u"book").toObject().value(u"name").toString();
    context()->setSlides(
        buildPassageSlides(bookName, chapter, firstVerse, lastVerse, answer.value(u"verses").toArray()));
    // A passage clears the loaded song id, so deleting any song later leaves the passage on
    // screen.
    setLoaded(QString(), passageLabel(bookName, chapter, firstVerse, lastVerse));
}

void QuickProjectController::setLoaded(const QString &songId, const QString &label)
{
    m_loadedSongId = songId;
    m_headerLabel = label;
    emit loadedChanged();
}

void QuickProjectController::songSaved(const QString &songId)
{
    // The search runs again so the saved song appears as it is now, then the song is reloaded
    // without a resync.
    m_search->repeat();
    showSong(songId);
}

void QuickProjectController::songDeleted(const QString &songId)
{
    m_search->repeat();
    // Slides are cleared only when the deleted song is the loaded one; an empty id never matches.
    if (songId.isEmpty() || songId != m_loadedSongId)
        return;
    context()->setSlides(QList<Slide>());
    setLoaded(QString(), QString());
}
