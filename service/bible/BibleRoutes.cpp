#include "BibleRoutes.h"

#include "BibleBookIds.h"
#include "BibleTexts.h"
#include "core/ApiRouter.h"

#include <QJsonObject>

namespace {

const QString unknownVersion = QStringLiteral("No encontramos esa versión de la Biblia");
const QString unknownBook = QStringLiteral("No encontramos ese libro de la Biblia");
const QString unknownChapter = QStringLiteral("No encontramos ese capítulo");

// What every chapter answer needs, or the 404 to send instead.
struct ChapterAddress
{
    const marevo::bible::BibleBook *book = nullptr;
    int chapter = 0;
    std::optional<ApiResponse> refusal;
};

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

QJsonObject bookJson(const marevo::bible::BibleBook &book)
{
    return {{QStringLiteral("id"), book.id}, {QStringLiteral("name"), book.name}};
}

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
    return {{QStringLiteral("version"), versionId}, {QStringLiteral("book"), bookJson(book)},
        {QStringLiteral("chapter"), chapter}, {QStringLiteral("verses"), versesJson(verses, QStringLiteral("verse"))},
        {QStringLiteral("totalChapters"), book.chapters}};
}

} // namespace

void BibleRoutes::install(ApiRouter &router, BibleTexts &texts)
{
    // GET /api/bible/versions: `data`, the versions whose text is stored.
    router.get(QStringLiteral("/api/bible/versions"), [&texts](ApiRequest &) {
        QJsonArray list;
        for (const BibleTexts::Version &version : texts.versions()) {
            list.append(QJsonObject {{QStringLiteral("id"), version.id}, {QStringLiteral("name"), version.name},
                {QStringLiteral("abbreviation"), version.abbreviation}});
        }
        return ApiResponse::data(list);
    });

    // GET /api/bible/versions/{version}/books/{bookId}/chapters/{chapter}: the chapter, bare.
    router.get(QStringLiteral("/api/bible/versions/{version}/books/{bookId}/chapters/{chapter}"),
        [&texts](ApiRequest &request) {
            const auto version = texts.version(request.param(QStringLiteral("version")));
            if (!version)
                return ApiResponse::error(404, unknownVersion);
            const ChapterAddress address = chapterAddress(request);
            if (address.refusal)
                return *address.refusal;
            const QList<BibleTexts::Verse> verses = texts.chapter(version->id, address.book->id, address.chapter);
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
        const QList<BibleTexts::Version> versions = texts.versions();
        if (versions.isEmpty())
            return ApiResponse::error(404, unknownVersion);
        const QString versionId = versions.first().id;
        const QList<BibleTexts::Verse> verses = texts.chapter(versionId, address.book->id, address.chapter);
        if (verses.isEmpty())
            return ApiResponse::error(404, unknownChapter);
        QJsonObject answer = chapterJson(versionId, *address.book, address.chapter, verses);
        answer.insert(QStringLiteral("data"),
            QJsonObject {{QStringLiteral("verses"), versesJson(verses, QStringLiteral("number"))}});
        return ApiResponse::bare(answer);
    });

    // GET /api/bible/parallel/{bookId}/{chapter}?v1=&v2=: the chapter in two versions, bare.
    router.get(QStringLiteral("/api/bible/parallel/{bookId}/{chapter}"), [&texts](ApiRequest &request) {
        const auto first = texts.version(request.queryValue(QStringLiteral("v1")));
        const auto second = texts.version(request.queryValue(QStringLiteral("v2")));
        if (!first || !second)
            return ApiResponse::error(404, unknownVersion);
        const ChapterAddress address = chapterAddress(request);
        if (address.refusal)
            return *address.refusal;
        const QList<BibleTexts::Verse> firstVerses = texts.chapter(first->id, address.book->id, address.chapter);
        const QList<BibleTexts::Verse> secondVerses
            = texts.chapter(second->id, address.book->id, address.chapter);
        if (firstVerses.isEmpty() || secondVerses.isEmpty())
            return ApiResponse::error(404, unknownChapter);
        const auto column = [](const QString &versionId, const QList<BibleTexts::Verse> &verses) {
            return QJsonObject {{QStringLiteral("version"), versionId},
                {QStringLiteral("verses"), versesJson(verses, QStringLiteral("verse"))}};
        };
        return ApiResponse::bare({{QStringLiteral("book"), bookJson(*address.book)},
            {QStringLiteral("chapter"), address.chapter}, {QStringLiteral("totalChapters"), address.book->chapters},
            {QStringLiteral("v1"), column(first->id, firstVerses)},
            {QStringLiteral("v2"), column(second->id, secondVerses)}});
    });
}
