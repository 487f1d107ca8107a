/*
 * Serves the Bible routes. install builds the text, notes and collections stores over the shared
 * database and registers each handler with its access rule. Every chapter or verse route first
 * goes through chapterAddress or verseAddress. These resolve the book, check the chapter against
 * the catalogue and the verse against the stored text, and carry a ready 404 instead of an
 * address. Handlers then read from BibleTexts, BibleNotes or BibleCollections and build JSON, some
 * bare and some under data; install must run before any handler, since they use the stores it
 * creates.
 */
#include "BibleModule.h"

#include "BibleBookIds.h"
#include "BibleCollections.h"
#include "BibleNotes.h"
#include "BibleSeed.h"
#include "BibleTexts.h"
#include "CollectionsSeed.h"
#include "core/RequestBody.h"
#include "seed/SeedContext.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

// Messages for the 404 and validation answers below; they are passed to ApiResponse::error or to
// RequestBody as written.
const QString unknownVersion = QStringLiteral("No encontramos esa versión de la Biblia");
const QString unknownBook = QStringLiteral("No encontramos ese libro de la Biblia");
const QString unknownChapter = QStringLiteral("No encontramos ese capítulo");
const QString unknownVerse = QStringLiteral("No encontramos ese versículo");
const QString invalidColor = QStringLiteral("Color de resaltado no válido");
const QString annotationRequired = QStringLiteral("La anotación no puede estar vacía");
const QString annotationTooLong = QStringLiteral("La anotación no puede superar 5000 caracteres");

// The only colors setHighlight accepts; any other value is refused with invalidColor.
const QStringList highlightColors = {QStringLiteral("yellow"), QStringLiteral("green"),
    QStringLiteral("blue"), QStringLiteral("pink"), QStringLiteral("orange")};
// In UTF-16 code units, as the client's editor counts.
constexpr qsizetype maxAnnotationLength = 5000;
// The verse bound while no version of the chapter is stored: above any chapter's count (Psalm 119
// has 176), so no real verse is refused.
constexpr int unstoredVerseLimit = 200;

// What every chapter answer needs, or the 404 to send instead. `verse` only for verse addresses.
struct ChapterAddress
{
    // When refusal is empty, this points to a catalogue entry.
    const marevo::bible::BibleBook *book = nullptr;
    int chapter = 0;
    int verse = 0;
    // When set, callers return it unchanged; book may already be filled in, but chapter and verse
    // are then not to be used.
    std::optional<ApiResponse> refusal;
};

// Resolves bookId by catalogue id or three-letter code, then parses chapter. For a book with 21
// chapters, "21" passes, while "0", "22" or "x" gets the chapter 404. Whether the chapter's text
// is stored is not checked here.
ChapterAddress chapterAddress(const ApiRequest &request)
{
    ChapterAddress address;
    address.book = BibleBookIds::resolve(request.param(QStringLiteral("bookId")));
    if (!address.book) {
        address.refusal = ApiResponse::error(404, unknownBook);
        return address;
    }
    bool ok = false;
    address.chapter = request.param(QStringLiteral("chapter")).toInt(&ok);
    if (!ok || address.chapter < 1 || address.chapter > address.book->chapters)
        address.refusal = ApiResponse::error(404, unknownChapter);
    return address;
}

// A chapter address plus a verse within the chapter's stored length.
ChapterAddress verseAddress(const ApiRequest &request, BibleTexts &texts)
{
    // The chapter checks run first, so a bad book or chapter answers with its own 404 before the
    // verse is looked at.
    ChapterAddress address = chapterAddress(request);
    if (address.refusal)
        return address;
    bool ok = false;
    address.verse = request.param(QStringLiteral("verse")).toInt(&ok);
    // A stored count of 0 or less means no version holds this chapter, and then the bound is
    // unstoredVerseLimit. For a chapter with 36 stored verses, 36 passes and 37 is refused; an
    // unstored chapter accepts 1 to 200.
    const int stored = texts.verseCount(address.book->id, address.chapter);
    if (!ok || address.verse < 1 || address.verse > (stored > 0 ? stored : unstoredVerseLimit))
        address.refusal = ApiResponse::error(404, unknownVerse);
    return address;
}

// Converts epoch milliseconds to a UTC ISO-8601 string with milliseconds, used for annotation
// times.
QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonObject highlightJson(const BibleNotes::Highlight &highlight)
{
    return {{QStringLiteral("verse"), highlight.verse}, {QStringLiteral("color"), highlight.color}};
}

QJsonObject annotationJson(const BibleNotes::Annotation &annotation)
{
    return {{QStringLiteral("verse"), annotation.verse}, {QStringLiteral("content"), annotation.content},
        {QStringLiteral("updatedAt"), isoTime(annotation.updatedAt)}};
}

QJsonObject bookJson(const marevo::bible::BibleBook &book)
{
    return {{QStringLiteral("id"), book.id}, {QStringLiteral("name"), book.name}};
}

// numberKey names the verse number field, since the bare chapter uses "verse" and the data copy
// uses "number".
QJsonArray versesJson(const QList<BibleTexts::Verse> &verses, const QString &numberKey)
{
    QJsonArray list;
    for (const BibleTexts::Verse &verse : verses)
        list.append(QJsonObject {{numberKey, verse.number}, {QStringLiteral("text"), verse.text}});
    return list;
}

// The chapter record the reader reads without envelope.
QJsonObject chapterJson(const QString &versionId, const marevo::bible::BibleBook &book, int chapter,
    const QList<BibleTexts::Verse> &verses)
{
    // totalChapters comes from the catalogue book, not from how many chapters are stored.
    return {{QStringLiteral("version"), versionId}, {QStringLiteral("book"), bookJson(book)},
        {QStringLiteral("chapter"), chapter},
        {QStringLiteral("verses"), versesJson(verses, QStringLiteral("verse"))},
        {QStringLiteral("totalChapters"), book.chapters}};
}

} // namespace

// Defined out of line so the unique_ptr members are destroyed where BibleTexts, BibleNotes and
// BibleCollections are complete types.
BibleModule::BibleModule() = default;
BibleModule::~BibleModule() = default;

void BibleModule::install(ApiRouter &router, const ServiceContext &context)
{
    // Only a pointer is kept, so the context must outlive the module; the clock for highlight and
    // annotation writes is read through it.
    m_context = &context;
    // The stores are created here rather than in the constructor because they need the context's
    // database; handlers dereference them without checks.
    m_texts = std::make_unique<BibleTexts>(context.db);
    m_notes = std::make_unique<BibleNotes>(context.db);
    m_collections = std::make_unique<BibleCollections>(context.db);

    // The text is open to anyone; a reader's highlights, annotations and collections are read and
    // written only as that reader (they are stored per user).
    const RouteOptions anyone {.access = RouteAccess::anyone()};
    router.get(QStringLiteral("/api/bible/versions"), handler(&BibleModule::versions), anyone);
    router.get(QStringLiteral("/api/bible/books"), handler(&BibleModule::books), anyone);
    router.get(QStringLiteral("/api/bible/versions/{version}/books/{bookId}/chapters/{chapter}"),
        handler(&BibleModule::chapterByVersion), anyone);
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}"), handler(&BibleModule::chapter),
        anyone);
    router.get(
        QStringLiteral("/api/bible/parallel/{bookId}/{chapter}"), handler(&BibleModule::parallel), anyone);
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/cross-references"),
        handler(&BibleModule::crossReferences), anyone);
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/highlights"),
        handler(&BibleModule::highlights), {.access = RouteAccess::signedIn()});
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/annotations"),
        handler(&BibleModule::annotations), {.access = RouteAccess::signedIn()});
    // The PUT and the DELETE for a verse share one path and are told apart by method.
    const QString highlightPath
        = QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/highlight");
    const QString annotationPath
        = QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/annotation");
    router.put(highlightPath, handler(&BibleModule::setHighlight), {.access = RouteAccess::signedIn()});
    router.del(highlightPath, handler(&BibleModule::removeHighlight), {.access = RouteAccess::signedIn()});
    router.put(annotationPath, handler(&BibleModule::setAnnotation), {.access = RouteAccess::signedIn()});
    router.del(annotationPath, handler(&BibleModule::removeAnnotation), {.access = RouteAccess::signedIn()});
    router.get(QStringLiteral("/api/bible/collections"), handler(&BibleModule::collections),
        {.access = RouteAccess::signedIn()});
}

// Imports the Bible text for the versions the seed context lists, then runs the collections seed.
void BibleModule::seed(SeedContext &context)
{
    BibleSeed::run(context, context.bibleVersions());
    CollectionsSeed::run(context);
}

// GET /api/bible/versions: `data`, the versions whose text is stored.
ApiResponse BibleModule::versions(ApiRequest &)
{
    QJsonArray list;
    // One entry per stored version, in the order BibleTexts returns them.
    for (const BibleTexts::Version &version : m_texts->versions()) {
        list.append(QJsonObject {{QStringLiteral("id"), version.id}, {QStringLiteral("name"), version.name},
            {QStringLiteral("abbreviation"), version.abbreviation}});
    }
    return ApiResponse::data(list);
}

// GET /api/bible/books: bare `books`, the catalogue's 66 books in canonical order (id, name,
// chapters), for the reference pickers.
ApiResponse BibleModule::books(ApiRequest &)
{
    QJsonArray list;
    // Lists the whole catalogue, whether or not a book's text is stored.
    for (const marevo::bible::BibleBook &book : marevo::bible::BIBLE_BOOKS()) {
        list.append(QJsonObject {{QStringLiteral("id"), book.id}, {QStringLiteral("name"), book.name},
            {QStringLiteral("chapters"), book.chapters}});
    }
    return ApiResponse::bare({{QStringLiteral("books"), list}});
}

// GET /api/bible/versions/{version}/books/{bookId}/chapters/{chapter}: the chapter, bare.
ApiResponse BibleModule::chapterByVersion(ApiRequest &request)
{
    // The version is checked before the address, so an unknown version together with a bad book
    // answers with the version 404.
    const auto version = m_texts->version(request.param(QStringLiteral("version")));
    if (!version)
        return ApiResponse::error(404, unknownVersion);
    const ChapterAddress address = chapterAddress(request);
    if (address.refusal)
        return *address.refusal;
    const QList<BibleTexts::Verse> verses = m_texts->chapter(version->id, address.book->id, address.chapter);
    // An empty result means this version does not store the chapter, even though the catalogue
    // allows the chapter number.
    if (verses.isEmpty())
        return ApiResponse::error(404, unknownChapter);
    return ApiResponse::bare(chapterJson(version->id, *address.book, address.chapter, verses));
}

// GET /api/bible/books/{bookId}/chapters/{chapter}: the chapter in the first stored version,
// bare with `verse` numbers and also under `data` with `number`, for the two kinds of readers.
ApiResponse BibleModule::chapter(ApiRequest &request)
{
    const ChapterAddress address = chapterAddress(request);
    if (address.refusal)
        return *address.refusal;
    // The default version is the first one versions() lists; with no stored version at all, the
    // answer is the version 404.
    const QList<BibleTexts::Version> versions = m_texts->versions();
    if (versions.isEmpty())
        return ApiResponse::error(404, unknownVersion);
    const QString versionId = versions.first().id;
    const QList<BibleTexts::Verse> verses = m_texts->chapter(versionId, address.book->id, address.chapter);
    if (verses.isEmpty())
        return ApiResponse::error(404, unknownChapter);
    QJsonObject answer = chapterJson(versionId, *address.book, address.chapter, verses);
    // Only the verses go under data; the other chapter fields stay at the top level.
    answer.insert(QStringLiteral("data"),
        QJsonObject {{QStringLiteral("verses"), versesJson(verses, QStringLiteral("number"))}});
    return ApiResponse::bare(answer);
}

// GET /api/bible/parallel/{bookId}/{chapter}?v1=&v2=: the chapter in two versions, bare.
ApiResponse BibleModule::parallel(ApiRequest &request)
{
    // Both versions are looked up first; if either is unknown, the answer is the version 404
    // before the address is checked.
    const auto first = m_texts->version(request.queryValue(QStringLiteral("v1")));
    const auto second = m_texts->version(request.queryValue(QStringLiteral("v2")));
    if (!first || !second)
        return ApiResponse::error(404, unknownVersion);
    const ChapterAddress address = chapterAddress(request);
    if (address.refusal)
        return *address.refusal;
    const QList<BibleTexts::Verse> firstVerses
        = m_texts->chapter(first->id, address.book->id, address.chapter);
    const QList<BibleTexts::Verse> secondVerses
        = m_texts->chapter(second->id, address.book->id, address.chapter);
    // Both columns must have text; if one version lacks the chapter, the whole pair is refused
    // rather than sent with one column.
    if (firstVerses.isEmpty() || secondVerses.isEmpty())
        return ApiResponse::error(404, unknownChapter);
    // Each column carries its version id beside its verses, so v1 and v2 are built the same way.
    const auto column = [](const QString &versionId, const QList<BibleTexts::Verse> &verses) {
        return QJsonObject {{QStringLiteral("version"), versionId},
            {QStringLiteral("verses"), versesJson(verses, QStringLiteral("verse"))}};
    };
    return ApiResponse::bare(
        {{QStringLiteral("book"), bookJson(*address.book)}, {QStringLiteral("chapter"), address.chapter},
            {QStringLiteral("totalChapters"), address.book->chapters},
            {QStringLiteral("v1"), column(first->id, firstVerses)},
            {QStringLiteral("v2"), column(second->id, secondVerses)}});
}

// GET /api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/cross-references: bare
// `references`, the passages the verse's notes point to (catalogue ids and names).
ApiResponse BibleModule::crossReferences(ApiRequest &request)
{
    // Uses the verse bound, so a verse beyond the stored count gets the verse 404 before any
    // references are looked up.
    const ChapterAddress address = verseAddress(request, *m_texts);
    if (address.refusal)
        return *address.refusal;
    QJsonArray list;
    for (const BibleTexts::Passage &passage :
        m_texts->crossReferences(address.book->id, address.chapter, address.verse)) {
        // A passage whose book id resolves to no catalogue book is skipped rather than failing the
        // answer; the others are sent with the catalogue's id and name.
        const marevo::bible::BibleBook *book = BibleBookIds::resolve(passage.bookId);
        if (!book)
            continue;
        list.append(
            QJsonObject {{QStringLiteral("bookId"), book->id}, {QStringLiteral("bookName"), book->name},
                {QStringLiteral("chapter"), passage.chapter}, {QStringLiteral("verse"), passage.verse}});
    }
    return ApiResponse::bare({{QStringLiteral("references"), list}});
}

// GET /api/bible/books/{bookId}/chapters/{chapter}/highlights: `data`, the chapter's highlights
// by verse.
ApiResponse BibleModule::highlights(ApiRequest &request)
{
    // Only the chapter number is checked, not whether its text is stored, so an unstored chapter
    // gives an empty list.
    const ChapterAddress address = chapterAddress(request);
    if (address.refusal)
        return *address.refusal;
    QJsonArray list;
    // Highlights are read for the caller's own user id; the route is registered as signedIn.
    for (const BibleNotes::Highlight &highlight :
        m_notes->highlights(request.user().id, address.book->id, address.chapter))
        list.append(highlightJson(highlight));
    return ApiResponse::data(list);
}

// GET /api/bible/books/{bookId}/chapters/{chapter}/annotations: `data`, the chapter's
// annotations by verse.
ApiResponse BibleModule::annotations(ApiRequest &request)
{
    const ChapterAddress address = chapterAddress(request);
    if (address.refusal)
        return *address.refusal;
    QJsonArray list;
    // Follows the same pattern as highlights, with each entry carrying its content and its ISO
    // update time.
    for (const BibleNotes::Annotation &annotation :
        m_notes->annotations(request.user().id, address.book->id, address.chapter))
        list.append(annotationJson(annotation));
    return ApiResponse::data(list);
}

// PUT .../verses/{verse}/highlight {color}: creates or replaces the verse's highlight.
ApiResponse BibleModule::setHighlight(ApiRequest &request)
{
    const ChapterAddress address = verseAddress(request, *m_texts);
    if (address.refusal)
        return *address.refusal;
    RequestBody body(request);
    // Both the text call and oneOf are given invalidColor, so a missing or unknown color gets the
    // same message. The write happens only after refusal() comes back empty.
    const QString color
        = body.text(QStringLiteral("color"), invalidColor).oneOf(highlightColors, invalidColor);
    if (auto refusal = body.refusal())
        return *refusal;
    m_notes->setHighlight(
        request.user().id, address.book->id, address.chapter, address.verse, color, m_context->clock());
    // The answer is built from the request's values rather than read back from the store.
    return ApiResponse::data(highlightJson({address.verse, color}));
}

// DELETE .../verses/{verse}/highlight: 204, whether or not there was one.
ApiResponse BibleModule::removeHighlight(ApiRequest &request)
{
    const ChapterAddress address = verseAddress(request, *m_texts);
    if (address.refusal)
        return *address.refusal;
    // There is no check that a highlight exists before deleting.
    m_notes->removeHighlight(request.user().id, address.book->id, address.chapter, address.verse);
    return ApiResponse::noContent();
}

// PUT .../verses/{verse}/annotation {content}: creates or replaces the verse's annotation,
// trimmed.
ApiResponse BibleModule::setAnnotation(ApiRequest &request)
{
    const ChapterAddress address = verseAddress(request, *m_texts);
    if (address.refusal)
        return *address.refusal;
    RequestBody body(request);
    // Trimming comes first in the chain, so "   " counts as empty, and surrounding spaces do not
    // count toward the 5000-unit limit.
    const QString content = body.text(QStringLiteral("content"))
                                .trimmed()
                                .required(annotationRequired)
                                .max(maxAnnotationLength, annotationTooLong);
    if (auto refusal = body.refusal())
        return *refusal;
    // One clock reading is used for both the stored updated_at and the answer, so the two match.
    const qint64 now = m_context->clock();
    m_notes->setAnnotation(request.user().id, address.book->id, address.chapter, address.verse, content, now);
    return ApiResponse::data(annotationJson({address.verse, content, now}));
}

// DELETE .../verses/{verse}/annotation: 204, whether or not there was one.
ApiResponse BibleModule::removeAnnotation(ApiRequest &request)
{
    const ChapterAddress address = verseAddress(request, *m_texts);
    if (address.refusal)
        return *address.refusal;
    m_notes->removeAnnotation(request.user().id, address.book->id, address.chapter, address.verse);
    return ApiResponse::noContent();
}

// GET /api/bible/collections: `data`, the caller's collections, newest first.
ApiResponse BibleModule::collections(ApiRequest &request)
{
    // The caller's id selects the collections, and the whole list is sent in one answer.
    return ApiResponse::data(m_collections->listFor(request.user().id));
}
