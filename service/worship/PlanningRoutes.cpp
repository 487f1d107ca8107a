/*
 * Serves an organization's worship planning API: themes, service lists with their items, and
 * playlists with their song entries. The constructor builds the stores over the service's
 * database, giving ServiceLists the Themes and BibleTexts objects. install maps each route to a
 * member through handler. Handlers check that the parent record belongs to the organization in the
 * path, read the body through RequestBody, and return its refusal if there is one. Otherwise they
 * answer with the record reloaded after the change.
 */
#include "PlanningRoutes.h"

#include "Playlists.h"
#include "ServiceLists.h"
#include "Songs.h"
#include "Themes.h"
#include "WorshipModule.h"
#include "bible/BibleBookIds.h"
#include "bible/BibleTexts.h"
#include "core/RequestBody.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "storage/ObjectStore.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;

const QString PlanningRoutes::listNotFound = QStringLiteral("No encontramos el servicio");
const QString PlanningRoutes::itemNotFound = QStringLiteral("No encontramos ese elemento en el servicio");
const QString PlanningRoutes::playlistNotFound = QStringLiteral("No encontramos la playlist");
const QString PlanningRoutes::entryNotFound = QStringLiteral("No encontramos ese canto en la playlist");
const QString PlanningRoutes::themeNotFound = QStringLiteral("No encontramos el tema elegido");
const QString PlanningRoutes::dateInvalid = QStringLiteral("La fecha no es válida");
const QString PlanningRoutes::descriptionTooLong
    = QStringLiteral("La descripción no puede tener más de 5000 caracteres");
const QString PlanningRoutes::itemTypeInvalid = QStringLiteral("El tipo de elemento no es válido");
const QString PlanningRoutes::songRequired = QStringLiteral("Elige el canto que quieres agregar");
const QString PlanningRoutes::bookInvalid = QStringLiteral("El libro de la Biblia no es válido");
const QString PlanningRoutes::chapterInvalid = QStringLiteral("El capítulo no es válido");
const QString PlanningRoutes::versesInvalid = QStringLiteral("Los versículos no son válidos");
const QString PlanningRoutes::passageNotFound = QStringLiteral("No encontramos ese pasaje en la Biblia");
const QString PlanningRoutes::contentTooLong
    = QStringLiteral("El contenido no puede tener más de 5000 caracteres");
const QString PlanningRoutes::entryKeyTooLong
    = QStringLiteral("La tonalidad no puede tener más de 10 caracteres");
const QString PlanningRoutes::entryNotesTooLong
    = QStringLiteral("Las notas no pueden tener más de 2000 caracteres");
const QString PlanningRoutes::reorderInvalid
    = QStringLiteral("El nuevo orden debe incluir cada canto de la playlist una sola vez");

namespace {

// Names of the placeholders in the route patterns that install registers.
const QString orgIdParam = u"orgId"_s;
const QString listIdParam = u"serviceListId"_s;
const QString itemIdParam = u"itemId"_s;
const QString playlistIdParam = u"playlistId"_s;
const QString entryIdParam = u"entryId"_s;

// The values addItem accepts for `type`. song, bible and custom each have their own members there;
// blank has none.
const QStringList itemTypes {u"song"_s, u"bible"_s, u"blank"_s, u"custom"_s};

// Turns an empty but non-null text into a null one, so a blank member and a JSON null end up as
// the same null QString.
QString orNull(const QString &text)
{
    return text.isEmpty() ? QString() : text;
}

// A random UUID as text without braces; new service lists and playlists take it as their id.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// An ISO 8601 date-time text ("2025-03-09T00:00:00.000Z"); none when it is not one. A text
// without an offset is read as UTC: it only orders the lists.
std::optional<qint64> instantOf(const QString &text)
{
    // Only ISO texts parse, with or without milliseconds. For example, "2025-03-09T00:00:00.000Z"
    // gives 1741478400000 ms.
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    // A text with no Z or offset parses as local time. Relabeling it UTC keeps the same digits, so
    // "2025-03-09T00:00:00" also gives 1741478400000 whatever the server's zone.
    if (moment.timeSpec() == Qt::LocalTime)
        moment.setTimeSpec(Qt::UTC);
    return moment.toMSecsSinceEpoch();
}

// Whether a form member is read: every member when creating, the members sent when editing (one
// left out keeps its stored value).
struct FormMembers
{
    const ApiRequest &request;
    // True for PATCH, where a member left out is skipped; false for POST, where every member is
    // read.
    bool editing;

    bool operator()(const QString &name) const
    {
        // When editing with a body that is not an object, every member is read as when creating.
        // The readers then meet the body itself, rather than the call passing as a patch that
        // changes nothing.
        return !editing || !request.json().isObject() || request.jsonObject().contains(name);
    }
};

// A date member: null, or a date-time text kept exactly as sent.
void readDate(RequestBody &body, const QString &name, QString &text, std::optional<qint64> &instant)
{
    // The text is kept exactly as sent, without trimming, so the answer repeats the client's own
    // text. The length bound comes before the parse, and `matches` uses instantOf, so a stored
    // text always has an instant.
    text = body.text(name, PlanningRoutes::dateInvalid)
               .nullable()
               .max(PlanningRoutes::maxDateLength, PlanningRoutes::dateInvalid)
               .matches([](const QString &value) { return instantOf(value).has_value(); },
                   PlanningRoutes::dateInvalid);
    // Null, left out or sent as JSON null, gives no instant, which clears the date. A text that
    // failed a check has left a refusal in `body`, so the pair is never stored.
    instant = text.isNull() ? std::nullopt : instantOf(text);
}

} // namespace

// The themes callback captures `context` by reference and reads the object store's base address on
// each call. `context` must therefore outlive this object.
PlanningRoutes::PlanningRoutes(const ServiceContext &context)
    : m_context(context)
    , m_bible(std::make_unique<BibleTexts>(context.db))
    , m_themes(std::make_unique<Themes>(context.db, [&context] { return context.objects.baseUrl(); }))
    , m_lists(std::make_unique<ServiceLists>(context.db, *m_themes, *m_bible))
    , m_playlists(std::make_unique<Playlists>(context.db))
{
}

PlanningRoutes::~PlanningRoutes() = default;

// Binds a member function to this object. The router must not call the returned handler after this
// object is destroyed.
ApiRouter::Handler PlanningRoutes::handler(ApiResponse (PlanningRoutes::*method)(ApiRequest &))
{
    return [this, method](ApiRequest &request) { return (this->*method)(request); };
}

void PlanningRoutes::install(ApiRouter &router)
{
    // Reading needs Viewer and changes need Contributor. Deleting a whole list or playlist needs
    // Manager, while removing a single item or entry stays with planners. Every route also needs
    // the worship feature.
    const RouteOptions readers {.access = RouteAccess::member(OrgRole::Viewer, OrgFeatures::worship)};
    const RouteOptions planners {.access = RouteAccess::member(OrgRole::Contributor, OrgFeatures::worship)};
    const RouteOptions deleters {.access = RouteAccess::member(OrgRole::Manager, OrgFeatures::worship)};
    const QString base = u"/api/organizations/{orgId}/worship"_s;
    router.get(base + u"/themes"_s, handler(&PlanningRoutes::themes), readers);

    const QString lists = base + u"/service-lists"_s;
    const QString oneList = lists + u"/{serviceListId}"_s;
    router.get(lists, handler(&PlanningRoutes::lists), readers);
    router.post(lists, handler(&PlanningRoutes::createList), planners);
    router.get(oneList, handler(&PlanningRoutes::list), readers);
    router.patch(oneList, handler(&PlanningRoutes::updateList), planners);
    router.del(oneList, handler(&PlanningRoutes::removeList), deleters);
    router.post(oneList + u"/duplicate"_s, handler(&PlanningRoutes::duplicateList), planners);
    router.post(oneList + u"/items"_s, handler(&PlanningRoutes::addItem), planners);
    router.del(oneList + u"/items/{itemId}"_s, handler(&PlanningRoutes::removeItem), planners);

    const QString playlists = base + u"/playlists"_s;
    const QString onePlaylist = playlists + u"/{playlistId}"_s;
    router.get(playlists, handler(&PlanningRoutes::playlists), readers);
    router.post(playlists, handler(&PlanningRoutes::createPlaylist), planners);
    router.get(onePlaylist, handler(&PlanningRoutes::playlist), readers);
    router.patch(onePlaylist, handler(&PlanningRoutes::updatePlaylist), planners);
    router.del(onePlaylist, handler(&PlanningRoutes::removePlaylist), deleters);
    router.post(onePlaylist + u"/duplicate"_s, handler(&PlanningRoutes::duplicatePlaylist), planners);
    router.patch(onePlaylist + u"/reorder"_s, handler(&PlanningRoutes::reorder), planners);
    router.post(onePlaylist + u"/songs"_s, handler(&PlanningRoutes::addSong), planners);
    router.patch(onePlaylist + u"/songs/{entryId}"_s, handler(&PlanningRoutes::updateEntry), planners);
    router.del(onePlaylist + u"/songs/{entryId}"_s, handler(&PlanningRoutes::removeEntry), planners);
}

// GET .../worship/themes: the organization's themes, the default first.
ApiResponse PlanningRoutes::themes(ApiRequest &request)
{
    // The themes come from the store in its own order, the default first.
    return ApiResponse::data(m_themes->list(request.param(orgIdParam)));
}

// GET .../worship/service-lists
ApiResponse PlanningRoutes::lists(ApiRequest &request)
{
    return ApiResponse::data(m_lists->list(request.param(orgIdParam)));
}

// GET .../worship/service-lists/{serviceListId}: the list with its theme and items.
ApiResponse PlanningRoutes::list(ApiRequest &request)
{
    // record is scoped by organization, so a list id from another organization answers 404 just
    // like an unknown one.
    const auto record = m_lists->record(request.param(orgIdParam), request.param(listIdParam));
    if (!record)
        return ApiResponse::error(404, listNotFound);
    return ApiResponse::data(*record);
}

namespace {

// The service list form {title, date, notes, themeId} over `fields`: when editing, the stored
// values, which a member left out keeps.
ServiceLists::Fields readListForm(RequestBody &body, const FormMembers &read, ServiceLists::Fields fields,
    Themes &themes, const QString &organizationId)
{
    // When read, the title is trimmed, required and bounded. A PATCH without title keeps the
    // stored one, while a POST always reads it and refuses it when missing or blank.
    if (read(u"title"_s)) {
        fields.title = body.text(u"title"_s)
                           .trimmed()
                           .required(WorshipModule::titleRequired)
                           .max(WorshipModule::maxTitleLength, WorshipModule::titleTooLong);
    }
    // readDate writes both the text and its instant, so the two stay paired in `fields`.
    if (read(u"date"_s))
        readDate(body, u"date"_s, fields.date, fields.dateMs);
    if (read(u"notes"_s)) {
        // Notes are optional: null, missing or blank after trimming all store null.
        fields.notes = orNull(body.text(u"notes"_s)
                                  .nullable()
                                  .trimmed()
                                  .max(WorshipModule::maxNotesLength, WorshipModule::notesTooLong));
    }
    if (read(u"themeId"_s)) {
        fields.themeId = body.id(u"themeId"_s).nullable();
        // The theme lookup runs only for a non-empty id on a clean body. A null themeId clears the
        // theme, and after an earlier refusal no lookup is made.
        if (!fields.themeId.isEmpty() && !body.hasError() && !themes.find(organizationId, fields.themeId))
            body.fail(PlanningRoutes::themeNotFound);
    }
    return fields;
}

} // namespace

// POST .../worship/service-lists: 201 with the new list.
ApiResponse PlanningRoutes::createList(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    RequestBody body(request);
    // editing is false: every member is read, starting from default fields.
    const ServiceLists::Fields fields = readListForm(body, {request, false}, {}, *m_themes, organizationId);
    if (auto refusal = body.refusal())
        return *refusal;
    const QString id = newId();
    m_lists->create(id, organizationId, request.user().id, fields, m_context.clock());
    // The answer is the stored record as GET returns it, reloaded rather than built from `fields`;
    // create must have stored it for the dereference.
    return ApiResponse::data(*m_lists->record(organizationId, id), 201);
}

// PATCH .../worship/service-lists/{serviceListId}: the members sent; the list after it.
ApiResponse PlanningRoutes::updateList(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString listId = request.param(listIdParam);
    const auto stored = m_lists->record(organizationId, listId);
    if (!stored)
        return ApiResponse::error(404, listNotFound);
    // Null members of the stored record become null texts, so orNull and the later null checks
    // treat them as unset.
    const auto storedText = [&stored](const QString &key) {
        const QJsonValue value = stored->value(key);
        return value.isNull() ? QString() : value.toString();
    };
    // The positional order follows ServiceLists::Fields: title, date, dateMs, notes, themeId. The
    // record holds only the date text, so dateMs is derived again below; otherwise a PATCH without
    // `date` would lose the instant.
    ServiceLists::Fields current {storedText(u"title"_s), storedText(u"date"_s), std::nullopt,
        storedText(u"notes"_s), storedText(u"themeId"_s)};
    current.dateMs = current.date.isNull() ? std::nullopt : instantOf(current.date);
    RequestBody body(request);
    const ServiceLists::Fields fields
        = readListForm(body, {request, true}, current, *m_themes, organizationId);
    if (auto refusal = body.refusal())
        return *refusal;
    // update receives the merged fields, so every column is written, and those left out get their
    // stored values back.
    m_lists->update(listId, fields, m_context.clock());
    return ApiResponse::data(*m_lists->record(organizationId, listId));
}

// POST .../worship/service-lists/{serviceListId}/duplicate: 201 with the copy.
ApiResponse PlanningRoutes::duplicateList(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString listId = request.param(listIdParam);
    // The existence check scopes the source to the organization; duplicate itself takes only the
    // list id.
    if (!m_lists->exists(organizationId, listId))
        return ApiResponse::error(404, listNotFound);
    // The copy is attributed to the caller and answered as its own record under the same
    // organization.
    const QString copy = m_lists->duplicate(listId, request.user().id, m_context.clock());
    return ApiResponse::data(*m_lists->record(organizationId, copy), 201);
}

// DELETE .../worship/service-lists/{serviceListId}: the list and its items.
ApiResponse PlanningRoutes::removeList(ApiRequest &request)
{
    const QString listId = request.param(listIdParam);
    if (!m_lists->exists(request.param(orgIdParam), listId))
        return ApiResponse::error(404, listNotFound);
    // The organization check above is the only scoping, since remove takes the list id alone.
    m_lists->remove(listId);
    return ApiResponse::noContent();
}

// POST .../worship/service-lists/{serviceListId}/items {type, ...}: the item at the end; 201 with
// the list after it. A member of another type than the one sent is refused rather than dropped.
ApiResponse PlanningRoutes::addItem(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString listId = request.param(listIdParam);
    if (!m_lists->exists(organizationId, listId))
        return ApiResponse::error(404, listNotFound);

    RequestBody body(request);
    ServiceLists::Item item;
    // An unknown or non-text type fails with itemTypeInvalid. No block below then matches, so only
    // that refusal and any misplaced members remain.
    item.type = body.text(u"type"_s, itemTypeInvalid).oneOf(itemTypes, itemTypeInvalid);
    // Refuses a member sent for another type with invalidField, then tells whether this type is
    // the chosen one. For example, a songId with type "bible" is refused. Each block thus reads
    // its members only for its own type.
    const auto notForType = [&](const QString &type, bool present) {
        if (present && item.type != type)
            body.fail(RequestBody::invalidField);
        return item.type == type;
    };

    // Null and absent both give an empty id, which a song item refuses below as songRequired.
    TextField songId = body.id(u"songId"_s).nullable();
    if (notForType(u"song"_s, songId.isPresent())) {
        item.songId = songId.value();
        // The song lookup runs only on a clean body, and it scopes the song to this organization.
        if (item.songId.isEmpty())
            body.fail(songRequired);
        else if (!body.hasError() && !Songs(m_context.db).find(organizationId, item.songId))
            body.fail(WorshipModule::songNotFound);
    }

    // All four bible members are read before the type test, so any one of them sent with another
    // type is refused.
    TextField bookId = body.text(u"bibleBookId"_s, bookInvalid).nullable();
    NumberField chapter = body.number(u"bibleChapter"_s, chapterInvalid).nullable();
    NumberField verseStart = body.number(u"bibleVerseStart"_s, versesInvalid).nullable();
    NumberField verseEnd = body.number(u"bibleVerseEnd"_s, versesInvalid).nullable();
    const bool anyBible
        = bookId.isPresent() || chapter.isPresent() || verseStart.isPresent() || verseEnd.isPresent();
    if (notForType(u"bible"_s, anyBible)) {
        const marevo::bible::BibleBook *book = BibleBookIds::resolve(bookId.value());
        const auto first = verseStart.optional();
        const auto last = verseEnd.optional();
        // Checks stop at the first failure: book, then chapter within the book's count, then
        // verses within maxVerse. For example, chapter 3 of a two-chapter book fails
        // chapterInvalid, and verses 5 to 3 fail versesInvalid.
        if (!book)
            body.fail(bookInvalid);
        else if (!chapter.isPresent() || chapter.value() < 1 || chapter.value() > book->chapters)
            body.fail(chapterInvalid);
        else if (!first || *first < 1 || *first > maxVerse || (last && (*last < *first || *last > maxVerse)))
            body.fail(versesInvalid);
        // A clean body here means book, chapter and the first verse were all checked and found.
        if (!body.hasError()) {
            // Judged against the stored text; without one, any verse up to the bound.
            const int stored = m_bible->verseCount(book->id, int(chapter.value()));
            // Only the start is judged against the stored count. With 20 stored verses, a start at
            // 21 is passageNotFound, while an end at 25 passes if within maxVerse. A count of 0
            // skips the check.
            if (stored > 0 && *first > stored)
                body.fail(passageNotFound);
            // The fields are filled even after the failure above, but the refusal below returns
            // before anything is stored.
            item.bibleBookId = book->id;
            item.bibleChapter = chapter.value();
            item.bibleVerseStart = first;
            // With no end, the end is the start, e.g. verse 16 alone becomes 16 to 16.
            item.bibleVerseEnd = last.value_or(*first);
        }
    }

    // Custom members are optional; a blank or null title or content is stored as null.
    TextField title = body.text(u"customTitle"_s)
                          .nullable()
                          .trimmed()
                          .max(WorshipModule::maxTitleLength, WorshipModule::titleTooLong);
    TextField content
        = body.text(u"customContent"_s).nullable().trimmed().max(maxContentLength, contentTooLong);
    if (notForType(u"custom"_s, title.isPresent() || content.isPresent())) {
        item.customTitle = orNull(title.value());
        item.customContent = orNull(content.value());
    }
    // One refusal covers every member read above, and nothing has been written before it.
    if (auto refusal = body.refusal())
        return *refusal;

    // The item goes at the end of the list; the 201 carries the whole list, not just the item.
    m_lists->addItem(listId, item, m_context.clock());
    return ApiResponse::data(*m_lists->record(organizationId, listId), 201);
}

// DELETE .../worship/service-lists/{serviceListId}/items/{itemId}
ApiResponse PlanningRoutes::removeItem(ApiRequest &request)
{
    const QString listId = request.param(listIdParam);
    if (!m_lists->exists(request.param(orgIdParam), listId))
        return ApiResponse::error(404, listNotFound);
    // The list check scopes the item to the organization. false means there is no such item in
    // this list.
    if (!m_lists->removeItem(listId, request.param(itemIdParam)))
        return ApiResponse::error(404, itemNotFound);
    return ApiResponse::noContent();
}

// GET .../worship/playlists
ApiResponse PlanningRoutes::playlists(ApiRequest &request)
{
    return ApiResponse::data(m_playlists->list(request.param(orgIdParam)));
}

// GET .../worship/playlists/{playlistId}: the playlist with its songs in order.
ApiResponse PlanningRoutes::playlist(ApiRequest &request)
{
    // Scoped by organization as service lists are, so a foreign id answers 404.
    const auto record = m_playlists->record(request.param(orgIdParam), request.param(playlistIdParam));
    if (!record)
        return ApiResponse::error(404, playlistNotFound);
    return ApiResponse::data(*record);
}

namespace {

// The playlist form {title, serviceDate, description}, read as the service list form is.
Playlists::Fields readPlaylistForm(RequestBody &body, const FormMembers &read, Playlists::Fields fields)
{
    // Title, date and description follow the same rules as title, date and notes in readListForm,
    // but the description has its own bound.
    if (read(u"title"_s)) {
        fields.title = body.text(u"title"_s)
                           .trimmed()
                           .required(WorshipModule::titleRequired)
                           .max(WorshipModule::maxTitleLength, WorshipModule::titleTooLong);
    }
    if (read(u"serviceDate"_s))
        readDate(body, u"serviceDate"_s, fields.serviceDate, fields.serviceDateMs);
    if (read(u"description"_s)) {
        fields.description
            = orNull(body.text(u"description"_s)
                         .nullable()
                         .trimmed()
                         .max(PlanningRoutes::maxDescriptionLength, PlanningRoutes::descriptionTooLong));
    }
    return fields;
}

} // namespace

// POST .../worship/playlists: 201 with the new playlist.
ApiResponse PlanningRoutes::createPlaylist(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    RequestBody body(request);
    // editing is false: every member is read, starting from default fields.
    const Playlists::Fields fields = readPlaylistForm(body, {request, false}, {});
    if (auto refusal = body.refusal())
        return *refusal;
    const QString id = newId();
    m_playlists->create(id, organizationId, request.user().id, fields, m_context.clock());
    return ApiResponse::data(*m_playlists->record(organizationId, id), 201);
}

// PATCH .../worship/playlists/{playlistId}: the members sent; the playlist after it.
ApiResponse PlanningRoutes::updatePlaylist(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString playlistId = request.param(playlistIdParam);
    const auto stored = m_playlists->record(organizationId, playlistId);
    if (!stored)
        return ApiResponse::error(404, playlistNotFound);
    const auto storedText = [&stored](const QString &key) {
        const QJsonValue value = stored->value(key);
        return value.isNull() ? QString() : value.toString();
    };
    Playlists::Fields current {
        storedText(u"title"_s), storedText(u"serviceDate"_s), std::nullopt, storedText(u"description"_s)};
    // serviceDateMs is derived again from the stored text, as dateMs is for lists.
    current.serviceDateMs = current.serviceDate.isNull() ? std::nullopt : instantOf(current.serviceDate);
    RequestBody body(request);
    const Playlists::Fields fields = readPlaylistForm(body, {request, true}, current);
    if (auto refusal = body.refusal())
        return *refusal;
    // update gets the merged fields, so the members left out are written back with their stored
    // values.
    m_playlists->update(playlistId, fields, m_context.clock());
    return ApiResponse::data(*m_playlists->record(organizationId, playlistId));
}

// POST .../worship/playlists/{playlistId}/duplicate: 201 with the copy.
ApiResponse PlanningRoutes::duplicatePlaylist(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString playlistId = request.param(playlistIdParam);
    if (!m_playlists->exists(organizationId, playlistId))
        return ApiResponse::error(404, playlistNotFound);
    // The copy is attributed to the caller and answered as its own record.
    const QString copy = m_playlists->duplicate(playlistId, request.user().id, m_context.clock());
    return ApiResponse::data(*m_playlists->record(organizationId, copy), 201);
}

// DELETE .../worship/playlists/{playlistId}: the playlist and its entries.
ApiResponse PlanningRoutes::removePlaylist(ApiRequest &request)
{
    const QString playlistId = request.param(playlistIdParam);
    if (!m_playlists->exists(request.param(orgIdParam), playlistId))
        return ApiResponse::error(404, playlistNotFound);
    // remove takes only the playlist id; the existence check above scoped it.
    m_playlists->remove(playlistId);
    return ApiResponse::noContent();
}

// POST .../worship/playlists/{playlistId}/songs {songId}: the song at the end; 201 with the
// playlist after it.
ApiResponse PlanningRoutes::addSong(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString playlistId = request.param(playlistIdParam);
    if (!m_playlists->exists(organizationId, playlistId))
        return ApiResponse::error(404, playlistNotFound);
    RequestBody body(request);
    // A missing or null songId fails as songRequired, and the lookup below is skipped.
    const QString songId = body.id(u"songId"_s, songRequired).required(songRequired);
    // The song must belong to this organization; a song from another organization answers as not
    // found.
    if (!body.hasError() && !Songs(m_context.db).find(organizationId, songId))
        body.fail(WorshipModule::songNotFound);
    if (auto refusal = body.refusal())
        return *refusal;
    // The entry goes at the end; the 201 answers the whole playlist.
    m_playlists->addSong(playlistId, songId, m_context.clock());
    return ApiResponse::data(*m_playlists->record(organizationId, playlistId), 201);
}

// PATCH .../worship/playlists/{playlistId}/songs/{entryId} {musicalKey?, notes?}: only the
// members sent change; the playlist after it.
ApiResponse PlanningRoutes::updateEntry(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString playlistId = request.param(playlistIdParam);
    const QString entryId = request.param(entryIdParam);
    if (!m_playlists->exists(organizationId, playlistId))
        return ApiResponse::error(404, playlistNotFound);
    // entry ties the entry id to this playlist. A foreign or unknown entry id is a 404, and its
    // stored key and notes are the starting values.
    auto fields = m_playlists->entry(playlistId, entryId);
    if (!fields)
        return ApiResponse::error(404, entryNotFound);
    RequestBody body(request);
    const FormMembers read {request, true};
    // Only members sent change. A null or blank key clears it, as do null or blank notes below.
    if (read(u"musicalKey"_s)) {
        fields->musicalKey
            = orNull(body.text(u"musicalKey"_s).nullable().trimmed().max(maxEntryKeyLength, entryKeyTooLong));
    }
    if (read(u"notes"_s)) {
        fields->notes
            = orNull(body.text(u"notes"_s).nullable().trimmed().max(maxEntryNotesLength, entryNotesTooLong));
    }
    if (auto refusal = body.refusal())
        return *refusal;
    // updateEntry is keyed by the entry id alone; the lookup above has already scoped it to the
    // playlist.
    m_playlists->updateEntry(entryId, *fields);
    return ApiResponse::data(*m_playlists->record(organizationId, playlistId));
}

// DELETE .../worship/playlists/{playlistId}/songs/{entryId}
ApiResponse PlanningRoutes::removeEntry(ApiRequest &request)
{
    const QString playlistId = request.param(playlistIdParam);
    if (!m_playlists->exists(request.param(orgIdParam), playlistId))
        return ApiResponse::error(404, playlistNotFound);
    if (!m_playlists->removeEntry(playlistId, request.param(entryIdParam)))
        return ApiResponse::error(404, entryNotFound);
    return ApiResponse::noContent();
}

// PATCH .../worship/playlists/{playlistId}/reorder {items: [{id, sortOrder}]}: every entry once,
// at the positions 0 to n-1, or nothing changes; the playlist after it.
ApiResponse PlanningRoutes::reorder(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString playlistId = request.param(playlistIdParam);
    if (!m_playlists->exists(organizationId, playlistId))
        return ApiResponse::error(404, playlistNotFound);
    RequestBody body(request);
    QList<QPair<QString, qint64>> positions;
    // Each element needs an id and an integer sortOrder. The pairs are collected as sent and are
    // judged against the stored entries only inside the transaction below.
    for (const QJsonValue &value : body.list(u"items"_s, reorderInvalid).required(reorderInvalid).value()) {
        RequestBody entry = body.item(value, reorderInvalid);
        const QString id = entry.id(u"id"_s, reorderInvalid).required(reorderInvalid);
        const qint64 position = entry.number(u"sortOrder"_s, reorderInvalid).required(reorderInvalid);
        positions.append({id, position});
    }
    if (auto refusal = body.refusal())
        return *refusal;

    // The stored ids are read and the new order written inside one transaction, so the check and
    // the write see the same entries.
    return m_context.db.transaction([&] {
        const QStringList stored = m_playlists->entryIds(playlistId);
        QSet<QString> ids;
        QSet<qint64> taken;
        for (const auto &[id, position] : positions) {
            ids.insert(id);
            taken.insert(position);
        }
        // Equal sizes of the list, its id set and its position set rule out duplicates. Together
        // with the range check below, they make the positions exactly 0 to n-1, with each stored
        // entry once. For example, with 3 entries {0,2,1} passes, while {0,1,1} or {0,1,3} fails.
        bool valid = positions.size() == stored.size() && ids.size() == stored.size()
            && taken.size() == stored.size();
        for (const auto &[id, position] : positions)
            valid = valid && stored.contains(id) && position >= 0 && position < stored.size();
        // Returned from inside the transaction before any write, so a refused order changes
        // nothing.
        if (!valid)
            return ApiResponse::error(RequestBody::ruleStatus, reorderInvalid);
        // The validated pairs are written as sent; the answer reloads the playlist in its new
        // order.
        m_playlists->reorder(positions);
        return ApiResponse::data(*m_playlists->record(organizationId, playlistId));
    });
}
