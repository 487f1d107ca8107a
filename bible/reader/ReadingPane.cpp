/*
 * Drives a chapter reader from six queries: the version list, the chapter text, a parallel second
 * version, the user's highlights and annotations, and one verse's cross-references. The setters
 * for book, chapter, versions and the chosen verse all lead to updateQueries. It rekeys and
 * repaths every query and enables each one only when its inputs are present, and it enables
 * nothing before componentComplete. Each query's state change is turned once into QVariant lists
 * and a signal, and those lists are mirrored into typed record models. Edits go through the change
 * coroutine, which calls the API and, on success, invalidates the matching key in the query cache.
 */
#include "ReadingPane.h"

#include "Async.h"
#include "ReaderRecords.h"
#include "RecordListModel.h"

#include "ApiClient.h"
#include "AuthContext.h"
#include "BibleReferences.h"
#include "BibleWorkspace.h"
#include "HostSettings.h"
#include "Query.h"
#include "QueryCache.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

namespace {

// Percent-encodes one path or query piece so that an id containing a slash, space or ampersand
// stays a single segment; for example "a b" becomes "a%20b".
QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Lists arrive unwrapped from their envelope.
QJsonArray listOf(const QJsonValue &answer)
{
    // A value that is not an array, such as an empty answer before the first reply, gives an empty
    // array, so the loops over it run zero times.
    return answer.toArray();
}

// Keeps only the verse and text of each entry. A missing verse number becomes 0, missing text
// becomes an empty string, and input that is not an array gives an empty list.
QVariantList versesOf(const QJsonValue &verses)
{
    QVariantList out;
    for (const QJsonValue &verse : verses.toArray()) {
        const QJsonObject object = verse.toObject();
        out.append(QVariantMap {{QStringLiteral("verse"), object.value(QStringLiteral("verse")).toInt()},
            {QStringLiteral("text"), object.value(QStringLiteral("text")).toString()}});
    }
    return out;
}

} // namespace

ReadingPane::ReadingPane(QObject *parent)
    : QObject(parent)
    , m_versionModel(RecordListModel::create<BibleVersionRecord>(this))
    , m_crossReferenceModel(RecordListModel::create<CrossReferenceRecord>(this))
    , m_annotationModel(RecordListModel::create<AnnotationRecord>(this))
{
    // The starting versions are read once at construction; the setters below change only this
    // pane's copies.
    const marevo::HostSettings &settings = marevo::HostSettings::current();
    m_version = settings.bibleVersion;
    m_secondVersion = settings.bibleSecondVersion;

    // Single-shot: kTargetHoldMs (2000 ms) after a target verse is reached, the timeout below runs
    // once.
    m_targetHold.setSingleShot(true);
    m_targetHold.setInterval(kTargetHoldMs);
    connect(&m_targetHold, &QTimer::timeout, this, [this] {
        // Only the verse the address brought in is let go; one the reader chose since stays.
        if (m_activeVerse == m_targetVerse)
            setActiveVerse(0);
    });

    // Every query starts disabled (see makeQuery). Only the version list gets a stale time,
    // kVersionsStaleMs, which is 1800000 ms, or thirty minutes.
    m_versionsQuery = makeQuery();
    m_versionsQuery->setProperty("staleTime", kVersionsStaleMs);
    m_chapterQuery = makeQuery();
    m_parallelQuery = makeQuery();
    m_highlightsQuery = makeQuery();
    m_annotationsQuery = makeQuery();
    m_crossReferencesQuery = makeQuery();
    connect(m_versionsQuery, &Query::stateChanged, this, &ReadingPane::versionListChanged);
    // The typed lists follow the same answers as the property lists.
    connect(this, &ReadingPane::versionListChanged, this, [this] {
        // Rebuilt in full from versions() each time the signal fires; a missing field becomes an
        // empty string.
        QList<BibleVersionRecord> rows;
        for (const QVariant &v : versions()) {
            const QVariantMap m = v.toMap();
            rows.append({m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("name")).toString(),
                m.value(QStringLiteral("abbreviation")).toString()});
        }
        m_versionModel->setRecords(rows);
    });
    connect(this, &ReadingPane::crossReferencesChanged, this, [this] {
        QList<CrossReferenceRecord> rows;
        for (const QVariant &v : crossReferences()) {
            const QVariantMap m = v.toMap();
            rows.append(
                {m.value(QStringLiteral("label")).toString(), m.value(QStringLiteral("href")).toString()});
        }
        m_crossReferenceModel->setRecords(rows);
    });
    connect(this, &ReadingPane::marksChanged, this, [this] {
        QList<AnnotationRecord> rows;
        // Reads m_annotations, which readMarks has just refilled before emitting marksChanged, so
        // the model matches the property list.
        for (const QVariant &v : std::as_const(m_annotations)) {
            const QVariantMap m = v.toMap();
            rows.append(
                {m.value(QStringLiteral("verse")).toInt(), m.value(QStringLiteral("content")).toString()});
        }
        m_annotationModel->setRecords(rows);
    });
    connect(m_chapterQuery, &Query::stateChanged, this, &ReadingPane::onChapterData);
    connect(m_parallelQuery, &Query::stateChanged, this, &ReadingPane::secondColumnChanged);
    // Both mark queries feed one readMarks, which rebuilds highlights and annotations together, so
    // an answer to either refreshes both.
    connect(m_highlightsQuery, &Query::stateChanged, this, &ReadingPane::readMarks);
    connect(m_annotationsQuery, &Query::stateChanged, this, [this] {
        readMarks();
        emit editingChanged(); // the open editor's text comes from the annotations
    });
    connect(m_crossReferencesQuery, &Query::stateChanged, this, &ReadingPane::crossReferencesChanged);
    // A change of user changes which queries may run. readMarks also clears the marks straight
    // away when nobody is signed in, without waiting for any answer.
    connect(AuthContext::instance(), &AuthContext::userChanged, this, [this] {
        updateQueries();
        readMarks();
        emit signedInChanged();
    });
}

ReadingPane::~ReadingPane() = default;

Query *ReadingPane::makeQuery()
{
    // Held back until the pane's inputs are all known, so no request goes out for a half-set passage.
    auto *query = new Query(this);
    query->setEnabled(false);
    return query;
}

void ReadingPane::componentComplete()
{
    // Set before updateQueries, which returns early until it is true, so properties assigned from
    // QML during creation send no request.
    m_complete = true;
    // The queries are made in code, not by QML, so the pane forwards completion to each of them
    // itself.
    for (Query *query : {m_versionsQuery, m_chapterQuery, m_parallelQuery, m_highlightsQuery,
             m_annotationsQuery, m_crossReferencesQuery})
        query->componentComplete();
    updateQueries();
}

void ReadingPane::setBookId(const QString &bookId)
{
    if (bookId == m_bookId)
        return;
    m_bookId = bookId;
    passageMoved();
}

void ReadingPane::passageMoved()
{
    // Shared by setBookId and setChapter: a target verse that is still set is armed again, so it
    // is scrolled to once the new chapter's verses arrive.
    m_targetPending = m_targetVerse > 0;
    // Verse numbers chosen in one chapter mean nothing in another: an open editor would save
    // its text onto the wrong verse.
    setActiveVerse(0);
    m_editingVerse = 0;
    // With the cross-reference verse at 0, the updateQueries call below disables the
    // cross-reference query.
    m_crossReferenceVerse = 0;
    emit editingChanged();
    emit crossReferencesChanged();
    emit passageChanged();
    updateQueries();
}

void ReadingPane::setChapter(int chapter)
{
    if (chapter == m_chapter)
        return;
    m_chapter = chapter;
    passageMoved();
}

void ReadingPane::setTargetVerse(int verse)
{
    // Negative values clamp to 0, which means no target. Setting the same verse twice does not arm
    // it again.
    verse = qMax(0, verse);
    if (verse == m_targetVerse)
        return;
    m_targetVerse = verse;
    m_targetPending = verse > 0;
    emit targetVerseChanged();
    goToTargetIfReady();
}

void ReadingPane::setVersion(const QString &version)
{
    // An empty id is ignored, so the chapter path never gets an empty version segment.
    if (version == m_version || version.isEmpty())
        return;
    m_version = version;
    emit versionChoiceChanged();
    updateQueries();
}

void ReadingPane::setParallel(bool on)
{
    if (on == m_parallel)
        return;
    m_parallel = on;
    emit versionChoiceChanged();
    updateQueries();
}

void ReadingPane::setSecondVersion(const QString &version)
{
    if (version == m_secondVersion || version.isEmpty())
        return;
    m_secondVersion = version;
    emit versionChoiceChanged();
    updateQueries();
}

QString ReadingPane::chapterPath() const
{
    // The version-independent chapter path, which highlights, annotations and cross-references
    // build on; for example book "john", chapter 3 gives /api/bible/books/john/chapters/3.
    return QStringLiteral("/api/bible/books/%1/chapters/%2").arg(segment(m_bookId)).arg(m_chapter);
}

QStringList ReadingPane::chapterKey(const QString &what) const
{
    // The cache key prefix for per-chapter data. The edits below invalidate with this same key, so
    // it has to stay equal to the keys set in updateQueries.
    return {QStringLiteral("bible"), what, m_bookId, QString::number(m_chapter)};
}

void ReadingPane::updateQueries()
{
    if (!m_complete)
        return;
    // A passage needs both a book and a positive chapter; being signed in gates the per-user
    // queries.
    const bool passage = !m_bookId.isEmpty() && m_chapter > 0;
    const bool user = signedIn();

    // Once the pane is complete, the version list is enabled even when there is no passage.
    m_versionsQuery->setKey({QStringLiteral("bible"), QStringLiteral("versions")});
    m_versionsQuery->setPath(QStringLiteral("/api/bible/versions"));
    m_versionsQuery->setEnabled(true);

    // The version is appended to the key, so each version's text of a chapter has its own cache
    // entry.
    m_chapterQuery->setKey(chapterKey(QStringLiteral("chapter")) << m_version);
    m_chapterQuery->setPath(QStringLiteral("/api/bible/versions/%1/books/%2/chapters/%3")
                                .arg(segment(m_version), segment(m_bookId))
                                .arg(m_chapter));
    m_chapterQuery->setEnabled(passage);

    m_parallelQuery->setKey(chapterKey(QStringLiteral("parallel")) << m_version << m_secondVersion);
    m_parallelQuery->setPath(QStringLiteral("/api/bible/parallel/%1/%2?v1=%3&v2=%4")
                                 .arg(segment(m_bookId))
                                 .arg(m_chapter)
                                 .arg(segment(m_version), segment(m_secondVersion)));
    // No parallel request is made when both columns would show the same version; showSecondColumn
    // applies the same test.
    m_parallelQuery->setEnabled(passage && m_parallel && m_version != m_secondVersion);

    m_annotationsQuery->setKey(chapterKey(QStringLiteral("annotations")));
    m_annotationsQuery->setPath(chapterPath() + QStringLiteral("/annotations"));
    // Highlights and annotations are per user but keyed only by chapter; readMarks ignores them
    // while nobody is signed in.
    m_annotationsQuery->setEnabled(passage && user);

    m_highlightsQuery->setKey(chapterKey(QStringLiteral("highlights")));
    m_highlightsQuery->setPath(chapterPath() + QStringLiteral("/highlights"));
    m_highlightsQuery->setEnabled(passage && user);

    // The verse is part of the key; for example verse 16 gives [bible, crossrefs, book, chapter,
    // "16"]. With verse 0 the query stays disabled.
    m_crossReferencesQuery->setKey(
        chapterKey(QStringLiteral("crossrefs")) << QString::number(m_crossReferenceVerse));
    m_crossReferencesQuery->setPath(
        chapterPath() + QStringLiteral("/verses/%1/cross-references").arg(m_crossReferenceVerse));
    m_crossReferencesQuery->setEnabled(passage && m_crossReferenceVerse > 0);
}

// The answers are turned into QML values once per change, not on every read of a binding.
void ReadingPane::onChapterData()
{
    // A missing or non-object answer gives an empty list, which also stops goToTargetIfReady.
    m_verses = versesOf(m_chapterQuery->json().toObject().value(QStringLiteral("verses")));
    emit chapterChanged();
    // Once per chapter loaded, even when the count equals the last chapter's: the workspace
    // forgot the count when the chapter changed.
    const int count = int(m_verses.size());
    // The key holds book, chapter and version, so switching version reports the count again even
    // for the same chapter.
    const QStringList loaded = m_chapterQuery->key();
    if (count > 0 && loaded != m_reportedChapter) {
        m_reportedChapter = loaded;
        emit verseCountKnown(count);
    }
    goToTargetIfReady();
}

void ReadingPane::goToTargetIfReady()
{
    // Called both from setTargetVerse and on chapter arrival, and acts on whichever comes last;
    // clearing the pending flag makes it act once per arming.
    if (!m_targetPending || m_targetVerse < 1 || m_verses.isEmpty())
        return;
    m_targetPending = false;
    // The scroll is requested first, then the verse is made active; the hold timer clears it after
    // 2000 ms unless the reader has picked another verse.
    emit scrollToVerseRequested(m_targetVerse);
    setActiveVerse(m_targetVerse);
    m_targetHold.start();
}

void ReadingPane::setActiveVerse(int verse)
{
    if (verse == m_activeVerse)
        return;
    m_activeVerse = verse;
    emit activeVerseChanged();
}

QVariantList ReadingPane::crossReferences() const
{
    QVariantList out;
    // With no verse chosen the list is empty, even if the query still holds an older answer.
    if (m_crossReferenceVerse < 1)
        return out;
    const QJsonArray list
        = m_crossReferencesQuery->json().toObject().value(QStringLiteral("references")).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject reference = value.toObject();
        const QString bookId = reference.value(QStringLiteral("bookId")).toString();
        const int chapter = reference.value(QStringLiteral("chapter")).toInt();
        const int verse = reference.value(QStringLiteral("verse")).toInt();
        // Each reference becomes a display label and a workspace address.
        out.append(
            QVariantMap {{QStringLiteral("label"),
                             marevo::bible::formatReference(
                                 reference.value(QStringLiteral("bookName")).toString(), chapter, verse)},
                {QStringLiteral("href"), BibleWorkspace::address(bookId, chapter, verse)}});
    }
    return out;
}

bool ReadingPane::loading() const
{
    return m_chapterQuery->isLoading();
}

bool ReadingPane::failed() const
{
    // Failed only when there is an error and no object answer; an error while the query still
    // holds an object answer does not count as failed.
    return !m_chapterQuery->error().isEmpty() && !m_chapterQuery->json().isObject();
}

QString ReadingPane::bookName() const
{
    return m_chapterQuery->json()
        .toObject()
        .value(QStringLiteral("book"))
        .toObject()
        .value(QStringLiteral("name"))
        .toString();
}

int ReadingPane::shownChapter() const
{
    // Falls back to the requested chapter until the answer names one.
    return m_chapterQuery->json().toObject().value(QStringLiteral("chapter")).toInt(m_chapter);
}

int ReadingPane::totalChapters() const
{
    // 0 until the chapter answer arrives, which also makes nextChapter 0.
    return m_chapterQuery->json().toObject().value(QStringLiteral("totalChapters")).toInt();
}

int ReadingPane::previousChapter() const
{
    // 0 means there is no previous chapter: chapter 1 gives 0, chapter 4 gives 3.
    return m_chapter > 1 ? m_chapter - 1 : 0;
}

int ReadingPane::nextChapter() const
{
    // Chapter 5 of 5 gives 0, chapter 4 of 5 gives 5, and before the total is known the result is
    // 0.
    return m_chapter < totalChapters() ? m_chapter + 1 : 0;
}

bool ReadingPane::showSecondColumn() const
{
    // Also false until the parallel answer is an object.
    return m_parallel && m_version != m_secondVersion && m_parallelQuery->json().isObject();
}

QVariantList ReadingPane::secondVerses() const
{
    if (!showSecondColumn())
        return {};
    // Only the v2 part of the parallel answer is read here; the first column uses m_verses.
    return versesOf(m_parallelQuery->json()
                        .toObject()
                        .value(QStringLiteral("v2"))
                        .toObject()
                        .value(QStringLiteral("verses")));
}

void ReadingPane::readMarks()
{
    // Cleared first, so being signed out or receiving an empty answer leaves no stale marks.
    m_highlights.clear();
    m_annotations.clear();
    if (signedIn()) {
        for (const QJsonValue &value : listOf(m_highlightsQuery->json())) {
            const QJsonObject object = value.toObject();
            // Keyed by the verse number as text, the form ChapterDocument's highlights map uses. A
            // later entry for the same verse overwrites an earlier one.
            m_highlights.insert(QString::number(object.value(QStringLiteral("verse")).toInt()),
                object.value(QStringLiteral("color")).toString());
        }
        for (const QJsonValue &value : listOf(m_annotationsQuery->json())) {
            const QJsonObject object = value.toObject();
            // Kept as a list in answer order; annotationOf returns the first entry it finds for a
            // verse.
            m_annotations.append(
                QVariantMap {{QStringLiteral("verse"), object.value(QStringLiteral("verse")).toInt()},
                    {QStringLiteral("content"), object.value(QStringLiteral("content")).toString()}});
        }
    }
    emit marksChanged();
}

QVariantList ReadingPane::versions() const
{
    QVariantList out;
    // Rebuilt on every read; a missing field becomes an empty string.
    for (const QJsonValue &value : listOf(m_versionsQuery->json())) {
        const QJsonObject object = value.toObject();
        out.append(QVariantMap {{QStringLiteral("id"), object.value(QStringLiteral("id")).toString()},
            {QStringLiteral("name"), object.value(QStringLiteral("name")).toString()},
            {QStringLiteral("abbreviation"), object.value(QStringLiteral("abbreviation")).toString()}});
    }
    return out;
}

bool ReadingPane::signedIn() const
{
    return AuthContext::instance()->isAuthenticated();
}

QString ReadingPane::versionLabel(const QString &versionId) const
{
    for (const QJsonValue &value : listOf(m_versionsQuery->json())) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("id")).toString() == versionId)
            return object.value(QStringLiteral("abbreviation")).toString();
    }
    // Fallback used until the list arrives or when the id is not listed; for example "abc" shows
    // "ABC".
    return versionId.toUpper();
}

QString ReadingPane::highlightOf(int verse) const
{
    // An empty string for a verse without a highlight.
    return m_highlights.value(QString::number(verse)).toString();
}

QString ReadingPane::annotationOf(int verse) const
{
    if (verse < 1)
        return {};
    for (const QVariant &annotation : m_annotations) {
        const QVariantMap map = annotation.toMap();
        if (map.value(QStringLiteral("verse")).toInt() == verse)
            return map.value(QStringLiteral("content")).toString();
    }
    return {};
}

void ReadingPane::activateVerse(int verse)
{
    if (verse < 1)
        return;
    // Toggles the active mark, while the cross-reference verse is only ever set here: activating
    // the active verse again deactivates it, but its cross-references stay open.
    setActiveVerse(m_activeVerse == verse ? 0 : verse);
    if (m_crossReferenceVerse != verse) {
        m_crossReferenceVerse = verse;
        updateQueries();
        emit crossReferencesChanged();
    }
}

void ReadingPane::clearActiveVerse()
{
    setActiveVerse(0);
}

const QStringList &ReadingPane::highlightColors()
{
    // highlight() refuses any colour that is not in this list.
    static const QStringList colors = {QStringLiteral("yellow"), QStringLiteral("green"),
        QStringLiteral("blue"), QStringLiteral("pink"), QStringLiteral("orange")};
    return colors;
}

void ReadingPane::highlight(int verse, const QString &color)
{
    // The active verse is cleared even when the request is then refused.
    setActiveVerse(0);
    if (!signedIn() || verse < 1 || !highlightColors().contains(color))
        return;
    const QJsonObject body {{QStringLiteral("color"), color}};
    // Passing false means the annotation editor's state is left alone when the change ends.
    change("PUT", chapterPath() + QStringLiteral("/verses/%1/highlight").arg(verse), body,
        chapterKey(QStringLiteral("highlights")), false);
}

void ReadingPane::removeHighlight(int verse)
{
    setActiveVerse(0);
    if (!signedIn() || verse < 1)
        return;
    change("DELETE", chapterPath() + QStringLiteral("/verses/%1/highlight").arg(verse), std::nullopt,
        chapterKey(QStringLiteral("highlights")), false);
}

void ReadingPane::editAnnotation(int verse)
{
    setActiveVerse(0);
    // Opening the verse that is already being edited does nothing.
    if (!signedIn() || verse < 1 || verse == m_editingVerse)
        return;
    // The editor reads its verse's text when it opens: an editor open on another verse is
    // closed first, so the new one starts from this verse's annotation and not the other's.
    if (m_editingVerse > 0) {
        m_editingVerse = 0;
        emit editingChanged();
    }
    m_editingVerse = verse;
    emit editingChanged();
}

void ReadingPane::cancelAnnotation()
{
    // A save in progress cannot be cancelled; change() closes the editor itself when that save
    // succeeds.
    if (m_saving || m_editingVerse == 0)
        return;
    m_editingVerse = 0;
    emit editingChanged();
}

void ReadingPane::saveAnnotation(const QString &text)
{
    // Whitespace-only text is refused, and a second save while one is pending is dropped.
    const QString content = text.trimmed();
    if (!signedIn() || m_editingVerse < 1 || m_saving || content.isEmpty())
        return;
    // m_saving stays true until change() ends and holds the editor open meanwhile.
    m_saving = true;
    emit editingChanged();
    const QJsonObject body {{QStringLiteral("content"), content}};
    // Passing true makes change() clear m_saving and, on success, close the editor when it ends.
    change("PUT", chapterPath() + QStringLiteral("/verses/%1/annotation").arg(m_editingVerse), body,
        chapterKey(QStringLiteral("annotations")), true);
}

void ReadingPane::deleteAnnotation(int verse)
{
    // Deleting does not close an editor that is open on this verse.
    if (!signedIn() || verse < 1)
        return;
    change("DELETE", chapterPath() + QStringLiteral("/verses/%1/annotation").arg(verse), std::nullopt,
        chapterKey(QStringLiteral("annotations")), false);
}

void ReadingPane::closeCrossReferences()
{
    if (m_crossReferenceVerse == 0)
        return;
    m_crossReferenceVerse = 0;
    updateQueries();
    emit crossReferencesChanged();
}

QCoro::Task<> ReadingPane::change(QByteArray method, QString path, std::optional<QJsonValue> body,
    QStringList invalidate, bool annotationSave)
{
    // alive is tested after the await and before any member is touched again.
    const auto alive = marevo::stillAlive(this);
    ApiClient *api = ApiClient::instance();
    bool ok = true;
    // An exception from either call counts as a failure.
    try {
        if (method == "DELETE")
            co_await api->del(path);
        else
            co_await api->put(path, body);
    } catch (...) {
        // A failed change shows nothing: the marks on screen stay as the service has them.
        ok = false;
    }
    // Only a successful change invalidates the cache key.
    if (ok)
        QueryCache::instance()->invalidate(invalidate);
    // Highlight changes and deletions stop here.
    if (!alive || !annotationSave)
        co_return;
    m_saving = false;
    // On failure the editor stays on its verse, so the same verse can be saved again.
    if (ok)
        m_editingVerse = 0;
    emit editingChanged();
}
