/*
 * Registers the Bible HTTP endpoints on a router. Reading routes take the catalogue book and
 * chapter from the path, check them with chapterAddress or verseAddress, and then read stored text
 * through BibleTexts. Note routes do the same checks, then read or write the signed-in user's
 * highlights and annotations through one BibleNotes instance that all of them share. Each handler
 * validates its input before it reads or writes anything, so a refused request touches no stored
 * data. The small JSON builders keep the field names the same across routes that return the same
 * kind of record.
 */
#include "BibleRoutes.h"

#include "BibleBookIds.h"
#include "BibleNotes.h"
#include "BibleTexts.h"
#include "core/ApiRouter.h"

#include <QDateTime>
#include <QJsonObject>
#include <memory>

namespace {

// These messages are the `error` bodies of the 404 and 422 answers below; each route picks the one
// for the first check that fails.
const QString unknownVersion = QStringLiteral("No encontramos esa versión de la Biblia");
const QString unknownBook = QStringLiteral("No encontramos ese libro de la Biblia");
const QString unknownChapter = QStringLiteral("No encontramos ese capítulo");
const QString unknownVerse = QStringLiteral("No encontramos ese versículo");
const QString invalidColor = QStringLiteral("Color de resaltado no válido");
const QString annotationRequired = QStringLiteral("La anotación no puede estar vacía");
const QString annotationTooLong = QStringLiteral("La anotación no puede superar 5000 caracteres");

// The only values PUT highlight accepts, compared exactly: "Yellow" or "red" is refused with 422.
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
    // Null only when the book id did not resolve, and then refusal is set. Callers must test
    // refusal before using any field, because an invalid chapter leaves book set.
    const marevo::bible::BibleBook *book = nullptr;
    int chapter = 0;
    int verse = 0;
    // When set, the handler returns this response as is and does nothing else.
    std::optional<ApiResponse> refusal;
};

ChapterAddress chapterAddress(const ApiRequest &request)
{
    ChapterAddress address;
    // Book is checked before chapter, so a bad book with a bad chapter answers unknownBook.
    address.book = BibleBookIds::resolve(request.param(QStringLiteral("bookId")));
    if (!address.book) {
        address.refusal = ApiResponse::error(404, unknownBook);
        return address;
    }
    bool ok = false;
    // A non-numeric or empty segment fails toInt and is refused like an out-of-range one. With
    // book->chapters at 50, "0", "51" and "x" all get unknownChapter.
    address.chapter = request.param(QStringLiteral("chapter")).toInt(&ok);
    if (!ok || address.chapter < 1 || address.chapter > address.book->chapters)
        address.refusal = ApiResponse::error(404, unknownChapter);
    return address;
}

// A chapter address plus a verse within the chapter's stored length.
ChapterAddress verseAddress(const ApiRequest &request, BibleTexts &texts)
{
    // The verse is checked only after the book and chapter pass, so the verse bound always has a
    // valid chapter to look up.
    ChapterAddress address = chapterAddress(request);
    if (address.refusal)
        return address;
    bool ok = false;
    address.verse = request.param(QStringLiteral("verse")).toInt(&ok);
    const int stored = texts.verseCount(address.book->id, address.chapter);
    // The bound comes from the stored text of the chapter. With 31 stored verses, verse 32 is
    // refused. With none stored, verses 1 to 200 pass.
    if (!ok || address.verse < 1 || address.verse > (stored > 0 ? stored : unstoredVerseLimit))
        address.refusal = ApiResponse::error(404, unknownVerse);
    return address;
}

// Milliseconds since the epoch in UTC with milliseconds shown; 0 gives "1970-01-01T00:00:00.000Z".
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

// The key name is a parameter so the same verses can be written as "verse" for bare readers and
// "number" for the `data` shape.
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
    // totalChapters is the catalogue count for the book, not the number of chapters stored in this
    // version.
    return {{QStringLiteral("version"), versionId}, {QStringLiteral("book"), bookJson(book)},
        {QStringLiteral("chapter"), chapter},
        {QStringLiteral("verses"), versesJson(verses, QStringLiteral("verse"))},
        {QStringLiteral("totalChapters"), book.chapters}};
}

} // namespace

// The handlers capture `texts` by reference, so it must outlive every handler the router may still
// call.
void BibleRoutes::install(ApiRouter &router, BibleTexts &texts, Clock clock)
{
    // GET /api/bible/versions: `data`, the versions whose text is stored.
    router.get(QStringLiteral("/api/bible/versions"), [&texts](ApiRequest &) {
        QJsonArray list;
        for (const BibleTexts::Version &version : texts.versions()) {
            list.append(
                QJsonObject {{QStringLiteral("id"), version.id}, {QStringLiteral("name"), version.name},
                    {QStringLiteral("abbreviation"), version.abbreviation}});
        }
        return ApiResponse::data(list);
    });

    // GET /api/bible/versions/{version}/books/{bookId}/chapters/{chapter}: the chapter, bare.
    router.get(QStringLiteral("/api/bible/versions/{version}/books/{bookId}/chapters/{chapter}"),
        [&texts](ApiRequest &request) {
            // The version is checked before the address, so an unknown version answers
            // unknownVersion even when the book is also wrong.
            const auto version = texts.version(request.param(QStringLiteral("version")));
            if (!version)
                return ApiResponse::error(404, unknownVersion);
            const ChapterAddress address = chapterAddress(request);
            if (address.refusal)
                return *address.refusal;
            const QList<BibleTexts::Verse> verses
                = texts.chapter(version->id, address.book->id, address.chapter);
            // The book and chapter exist in the catalogue, but this version stores no verses for
            // them.
            if (verses.isEmpty())
                return ApiResponse::error(404, unknownChapter);
            return ApiResponse::bare(chapterJson(version->id, *address.book, address.chapter, verses));
        });

    // GET /api/bible/books/{bookId}/chapters/{chapter}: the chapter in the first stored version,
    // bare with `verse` numbers and also under `data` with `number`, for the two kinds of readers.
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}"), [&texts](ApiRequest &request) {
        const ChapterAddress address = chapterAddress(request);
        if (address.refusal)
            return *address.refusal;
        // The first entry of versions() is the version used; the route has no way to choose
        // another.
        const QList<BibleTexts::Version> versions = texts.versions();
        // With no version stored, the route answers unknownVersion, not unknownChapter.
        if (versions.isEmpty())
            return ApiResponse::error(404, unknownVersion);
        const QString versionId = versions.first().id;
        const QList<BibleTexts::Verse> verses = texts.chapter(versionId, address.book->id, address.chapter);
        if (verses.isEmpty())
            return ApiResponse::error(404, unknownChapter);
        QJsonObject answer = chapterJson(versionId, *address.book, address.chapter, verses);
        // The data object sits beside the bare fields, so one answer serves both kinds of reader;
        // the verses appear twice under different number keys.
        answer.insert(QStringLiteral("data"),
            QJsonObject {{QStringLiteral("verses"), versesJson(verses, QStringLiteral("number"))}});
        return ApiResponse::bare(answer);
    });

    // GET /api/bible/parallel/{bookId}/{chapter}?v1=&v2=: the chapter in two versions, bare.
    router.get(QStringLiteral("/api/bible/parallel/{bookId}/{chapter}"), [&texts](ApiRequest &request) {
        // Both query values are resolved before the path is checked. If either does not name a
        // stored version, the answer is 404.
        const auto first = texts.version(request.queryValue(QStringLiteral("v1")));
        const auto second = texts.version(request.queryValue(QStringLiteral("v2")));
        if (!first || !second)
            return ApiResponse::error(404, unknownVersion);
        const ChapterAddress address = chapterAddress(request);
        if (address.refusal)
            return *address.refusal;
        const QList<BibleTexts::Verse> firstVerses
            = texts.chapter(first->id, address.book->id, address.chapter);
        const QList<BibleTexts::Verse> secondVerses
            = texts.chapter(second->id, address.book->id, address.chapter);
        // Both columns must hold the chapter. If one version lacks it, the whole answer is refused
        // rather than showing one column.
        if (firstVerses.isEmpty() || secondVerses.isEmpty())
            return ApiResponse::error(404, unknownChapter);
        // Builds one side of the answer: its version id and its verses keyed by "verse".
        const auto column = [](const QString &versionId, const QList<BibleTexts::Verse> &verses) {
            return QJsonObject {{QStringLiteral("version"), versionId},
                {QStringLiteral("verses"), versesJson(verses, QStringLiteral("verse"))}};
        };
        return ApiResponse::bare(
            {{QStringLiteral("book"), bookJson(*address.book)}, {QStringLiteral("chapter"), address.chapter},
                {QStringLiteral("totalChapters"), address.book->chapters},
                {QStringLiteral("v1"), column(first->id, firstVerses)},
                {QStringLiteral("v2"), column(second->id, secondVerses)}});
    });

    // GET /api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/cross-references: bare
    // `references`, the passages the verse's notes point to (catalogue ids and names).
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/cross-references"),
        [&texts](ApiRequest &request) {
            // The verse must fall within the chapter's stored length, or the 200 bound, before any
            // cross-reference is looked up.
            const ChapterAddress address = verseAddress(request, texts);
            if (address.refusal)
                return *address.refusal;
            QJsonArray list;
            for (const BibleTexts::Passage &passage :
                texts.crossReferences(address.book->id, address.chapter, address.verse)) {
                // Each target is resolved against the catalogue again. One that does not resolve
                // is left out, and the rest of the list is still sent.
                const marevo::bible::BibleBook *book = BibleBookIds::resolve(passage.bookId);
                if (!book)
                    continue;
                list.append(QJsonObject {{QStringLiteral("bookId"), book->id},
                    {QStringLiteral("bookName"), book->name}, {QStringLiteral("chapter"), passage.chapter},
                    {QStringLiteral("verse"), passage.verse}});
            }
            return ApiResponse::bare({{QStringLiteral("references"), list}});
        });

    // The signed-in reader's highlights and annotations. Shared by the handlers, which the router
    // keeps until it goes.
    const auto notes = std::make_shared<BibleNotes>(texts.database());

    // GET /api/bible/books/{bookId}/chapters/{chapter}/highlights: `data`, the chapter's
    // highlights by verse.
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/highlights"),
        [notes](ApiRequest &request) {
            const ChapterAddress address = chapterAddress(request);
            if (address.refusal)
                return *address.refusal;
            QJsonArray list;
            for (const BibleNotes::Highlight &highlight :
                notes->highlights(request.user().id, address.book->id, address.chapter))
                list.append(highlightJson(highlight));
            return ApiResponse::data(list);
        },
        {.authenticated = true});

    // GET /api/bible/books/{bookId}/chapters/{chapter}/annotations: `data`, the chapter's
    // annotations by verse.
    router.get(QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/annotations"),
        [notes](ApiRequest &request) {
            const ChapterAddress address = chapterAddress(request);
            if (address.refusal)
                return *address.refusal;
            QJsonArray list;
            for (const BibleNotes::Annotation &annotation :
                notes->annotations(request.user().id, address.book->id, address.chapter))
                list.append(annotationJson(annotation));
            return ApiResponse::data(list);
        },
        {.authenticated = true});

    // Each path is shared by a PUT and a DELETE handler.
    const QString highlightPath
        = QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/highlight");
    const QString annotationPath
        = QStringLiteral("/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}/annotation");

    // PUT .../verses/{verse}/highlight {color}: creates or replaces the verse's highlight.
    router.put(highlightPath,
        [&texts, notes, clock](ApiRequest &request) {
            const ChapterAddress address = verseAddress(request, texts);
            if (address.refusal)
                return *address.refusal;
            // A missing body key, a number or any string outside highlightColors gets 422, and
            // nothing is written.
            const QJsonValue color = request.jsonObject().value(QStringLiteral("color"));
            if (!color.isString() || !highlightColors.contains(color.toString()))
                return ApiResponse::error(422, invalidColor);
            notes->setHighlight(request.user().id, address.book->id, address.chapter, address.verse,
                color.toString(), clock());
            // The answer echoes the values just written; it does not read them back from storage.
            return ApiResponse::data(highlightJson({address.verse, color.toString()}));
        },
        {.authenticated = true});

    // DELETE .../verses/{verse}/highlight: 204, whether or not there was one.
    router.del(highlightPath,
        [&texts, notes](ApiRequest &request) {
            // The address is still validated, so a bad book, chapter or verse gets 404 rather than
            // 204.
            const ChapterAddress address = verseAddress(request, texts);
            if (address.refusal)
                return *address.refusal;
            notes->removeHighlight(request.user().id, address.book->id, address.chapter, address.verse);
            return ApiResponse::noContent();
        },
        {.authenticated = true});

    // PUT .../verses/{verse}/annotation {content}: creates or replaces the verse's annotation,
    // trimmed.
    router.put(annotationPath,
        [&texts, notes, clock](ApiRequest &request) {
            const ChapterAddress address = verseAddress(request, texts);
            if (address.refusal)
                return *address.refusal;
            // A missing or non-string content becomes empty and so gets annotationRequired.
            // Trimming happens before both checks, so "   " is refused and "  x  " counts as one
            // code unit.
            const QString content
                = request.jsonObject().value(QStringLiteral("content")).toString().trimmed();
            if (content.isEmpty())
                return ApiResponse::error(422, annotationRequired);
            // A 5001-unit annotation gets 422, while exactly 5000 is accepted.
            if (content.size() > maxAnnotationLength)
                return ApiResponse::error(422, annotationTooLong);
            // The clock is read once, so the stored updatedAt and the one in the answer are the
            // same instant.
            const qint64 now = clock();
            notes->setAnnotation(
                request.user().id, address.book->id, address.chapter, address.verse, content, now);
            return ApiResponse::data(annotationJson({address.verse, content, now}));
        },
        {.authenticated = true});

    // DELETE .../verses/{verse}/annotation: 204, whether or not there was one.
    router.del(annotationPath,
        [&texts, notes](ApiRequest &request) {
            // As with highlights, an invalid address gets 404; a valid one with no annotation
            // still gets 204.
            const ChapterAddress address = verseAddress(request, texts);
            if (address.refusal)
                return *address.refusal;
            notes->removeAnnotation(request.user().id, address.book->id, address.chapter, address.verse);
            return ApiResponse::noContent();
        },
        {.authenticated = true});
}
