/*
 * Serves an organization's song repertoire over HTTP and fills demo data for it. install must run
 * before any handler, since it sets the context pointer and builds the Songs and Media stores the
 * handlers use; it then registers the song, media and guide routes by role and hands the planning
 * routes to PlanningRoutes. Each writing handler reads its input through RequestBody, returns the
 * recorded refusal if there is one, and only then writes through Songs. The song handlers that
 * write read the stored record back to answer. seed works on its own Songs object, so it needs no
 * install.
 */
#include "WorshipModule.h"

#include "LyricText.h"
#include "Media.h"
#include "MediaSeed.h"
#include "PlanningRoutes.h"
#include "PlanningSeed.h"
#include "Songs.h"
#include "SongsSeed.h"
#include "core/RequestBody.h"
#include "db/Database.h"
#include "organizations/OrgFeatures.h"
#include "seed/SeedContext.h"
#include "storage/MultipartBody.h"
#include "storage/ObjectStore.h"

#include <QUuid>

using namespace Qt::StringLiterals;

// These texts are the error messages clients see. The limits written in them are literals, not
// built from the max constants, so changing a limit also means editing its message.
const QString WorshipModule::songNotFound = QStringLiteral("No encontramos el canto");
const QString WorshipModule::titleRequired = QStringLiteral("El título es obligatorio");
const QString WorshipModule::titleTooLong = QStringLiteral("El título no puede tener más de 200 caracteres");
const QString WorshipModule::authorTooLong = QStringLiteral("El autor no puede tener más de 200 caracteres");
const QString WorshipModule::keyTooLong = QStringLiteral("La tonalidad no puede tener más de 20 caracteres");
const QString WorshipModule::tempoInvalid
    = QStringLiteral("El tempo debe ser un número entero entre 0 y 400");
const QString WorshipModule::categoryInvalid = QStringLiteral("La categoría no es válida");
const QString WorshipModule::lyricsTooLong
    = QStringLiteral("La letra no puede tener más de 50000 caracteres");
const QString WorshipModule::notesTooLong
    = QStringLiteral("Las notas no pueden tener más de 5000 caracteres");
const QString WorshipModule::rawTextRequired = QStringLiteral("El texto de la canción es obligatorio");
const QString WorshipModule::notMultipart
    = QStringLiteral("La subida debe enviarse como formulario multipart");
const QString WorshipModule::invalidForm = QStringLiteral("El formulario de subida no es válido");
const QString WorshipModule::missingFile = QStringLiteral("Falta el archivo en el formulario de subida");
const QString WorshipModule::fileTooLarge = QStringLiteral("El archivo supera el tamaño máximo de 25 MB");
const QString WorshipModule::previewInvalid = QStringLiteral("El modo de vista previa no es válido");
const QString WorshipModule::mediaTypeInvalid = QStringLiteral("El tipo de medio no es válido");
// The same path is used both to register the guide route and as the address the guide is served
// from.
const QString WorshipModule::guidePath = QStringLiteral("/docs/guides/migrate-songs");

namespace {

const QString orgIdParam = QStringLiteral("orgId");
const QString songIdParam = QStringLiteral("songId");

// Turns an empty text, such as a field trimmed down to nothing, into a null QString, so an empty
// value and a missing one end up as the same value.
QString orNull(const QString &text)
{
    return text.isEmpty() ? QString() : text;
}

// Built fresh on each call from songCategories(), so validation always follows the current
// category list.
QStringList categoryValues()
{
    QStringList values;
    for (const marevo::worship::SongCategory &category : marevo::worship::songCategories())
        values.append(category.value);
    return values;
}

// Reads the song form. When a stored song is given (an edit), a member left out keeps its stored
// value, so a form without `notes` never loses them.
Songs::Song readForm(RequestBody &body, const ApiRequest &request, const std::optional<Songs::Song> &stored)
{
    // The read lambda reads every member on a create (no stored song) and whenever the body isn't
    // a JSON object. On an edit with a JSON object, it reads only the keys sent: PATCH
    // {"title":"X"} changes the title and keeps the stored author, key, tempo, category, lyrics
    // and notes.
    Songs::Song song = stored.value_or(Songs::Song {});
    const QJsonValue sent = request.json();
    const auto read
        = [&](const QString &name) { return !stored || !sent.isObject() || sent.toObject().contains(name); };
    if (read(u"title"_s)) {
        song.title = body.text(u"title"_s)
                         .trimmed()
                         .required(WorshipModule::titleRequired)
                         .max(WorshipModule::maxTitleLength, WorshipModule::titleTooLong);
    }
    if (read(u"author"_s)) {
        song.author = orNull(body.text(u"author"_s)
                                 .nullable()
                                 .trimmed()
                                 .max(WorshipModule::maxAuthorLength, WorshipModule::authorTooLong));
    }
    if (read(u"musicalKey"_s)) {
        song.musicalKey = orNull(body.text(u"musicalKey"_s)
                                     .nullable()
                                     .trimmed()
                                     .max(WorshipModule::maxKeyLength, WorshipModule::keyTooLong));
    }
    if (read(u"tempo"_s)) {
        // The builder enforces only the lower bound; the upper bound is checked by hand just below
        // with the same message. A null tempo leaves the optional empty.
        song.tempo = body.number(u"tempo"_s, WorshipModule::tempoInvalid)
                         .nullable()
                         .min(0, WorshipModule::tempoInvalid)
                         .optional();
        if (song.tempo && *song.tempo > WorshipModule::maxTempo)
            body.fail(WorshipModule::tempoInvalid);
    }
    if (read(u"category"_s)) {
        // null is allowed and clears the category; any other value must be one of
        // categoryValues().
        song.category = orNull(body.text(u"category"_s, WorshipModule::categoryInvalid)
                                   .nullable()
                                   .oneOf(categoryValues(), WorshipModule::categoryInvalid));
    }
    if (read(u"lyrics"_s)) {
        // Unlike the other text members, lyrics are not trimmed, so leading and trailing blank
        // lines are kept as sent.
        song.lyrics = orNull(body.text(u"lyrics"_s)
                                 .nullable()
                                 .max(WorshipModule::maxLyricsLength, WorshipModule::lyricsTooLong));
    }
    if (read(u"notes"_s)) {
        song.notes = orNull(body.text(u"notes"_s)
                                .nullable()
                                .trimmed()
                                .max(WorshipModule::maxNotesLength, WorshipModule::notesTooLong));
    }
    return song;
}

// The sections after new lyrics are written: the stanzas take the sections' places, keeping their
// labels, when there are as many of each; otherwise the sections no longer match the words and go.
QList<Songs::Section> sectionsAfterLyrics(const QList<Songs::Section> &sections, const QString &lyrics)
{
    // With stored sections "Verso 1", "Coro", "Verso 2" and new lyrics of three stanzas, each
    // section keeps its label and takes stanza i. Four stanzas return an empty list.
    const QStringList stanzas = marevo::worship::splitStanzas(lyrics);
    if (stanzas.size() != sections.size())
        return {};
    QList<Songs::Section> updated = sections;
    for (qsizetype i = 0; i < updated.size(); ++i)
        updated[i].lyrics = stanzas.at(i);
    return updated;
}

QString joinedLyrics(const QList<Songs::Section> &sections)
{
    QStringList texts;
    for (const Songs::Section &section : sections)
        texts.append(section.lyrics);
    // Sections are joined with one blank line between them, so the lyrics field mirrors the
    // section texts in order.
    return texts.join(u"\n\n"_s);
}

QString newId()
{
    // A random UUID without braces serves as the id of every song created here.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The static HTML served by guide. The 25 MB it mentions is written out here independently of
// maxImportFileBytes and the fileTooLarge message.
const QByteArray guidePage = QByteArrayLiteral(R"(<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="utf-8">
<title>Cómo traer tu repertorio de cantos</title>
</head>
<body>
<h1>Cómo traer tu repertorio de cantos</h1>
<p>Puedes pasar los cantos que ya tienes en otro programa de proyección a tu organización en pocos
minutos, sin volver a escribirlos.</p>
<h2>1. Exporta tus cantos</h2>
<p>En el programa que usas hoy, busca la opción de exportar o de copia de seguridad y guarda el
resultado en un archivo. Se admiten estos formatos:</p>
<ul>
<li>OpenLyrics (<code>.xml</code>), el formato abierto que exportan muchos programas de proyección.</li>
<li>ChordPro (<code>.cho</code>, <code>.crd</code>, <code>.pro</code>), con los acordes entre corchetes.</li>
<li>Texto plano (<code>.txt</code>): la primera línea es el título y las etiquetas como
«Verso 1:», «Coro:» o «Puente:» separan las secciones.</li>
<li>Bases de datos de cantos (<code>.db</code>, <code>.sqlite</code>).</li>
</ul>
<h2>2. Súbelo</h2>
<p>Abre <strong>Cantos</strong>, elige <strong>Importar cantos</strong> y la pestaña
<strong>Importar desde archivo</strong>. Arrastra el archivo o haz clic para elegirlo. El archivo
puede pesar hasta <strong>25 MB</strong>.</p>
<h2>3. Revisa y confirma</h2>
<p>Antes de guardar nada verás cuántos cantos se detectaron, con su autor, el número de secciones y
si traen acordes. Si todo está bien, confirma la importación. Si el archivo no se puede leer, no se
guarda ningún canto.</p>
<h2>Cantos repetidos</h2>
<p>Un canto cuyo título ya existe en tu organización (sin importar mayúsculas, acentos ni espacios)
no se vuelve a crear: se cuenta como omitido, igual que un canto sin letra. Así puedes importar el
mismo archivo dos veces sin duplicar tu repertorio.</p>
</body>
</html>
)");

} // namespace

// An empty reader falls back to SongFileImport's default, so a caller can pass its own reader or
// none.
WorshipModule::WorshipModule(SongFileReader reader)
    : m_reader(reader ? std::move(reader) : SongFileImport::defaultReader())
{
}

WorshipModule::~WorshipModule() = default;

void WorshipModule::install(ApiRouter &router, const ServiceContext &context)
{
    // Only a pointer is kept, so the context must outlive this module.
    m_context = &context;
    m_songs = std::make_unique<Songs>(context.db);
    // Runs once per install, before any route is registered.
    m_songs->foldAuthors();
    const ObjectStore *objects = &context.objects;
    // The lambda calls baseUrl() each time Media needs it, not once here, and it holds a pointer
    // into the context.
    m_media = std::make_unique<Media>(context.db, [objects] { return objects->baseUrl(); });

    // Any member reads the repertoire (it is what the screens project); writing is for the
    // contributors and above, deleting for the managers and above.
    const RouteOptions readers {.access = RouteAccess::member(OrgRole::Viewer, OrgFeatures::worship)};
    const RouteOptions writers {.access = RouteAccess::member(OrgRole::Contributor, OrgFeatures::worship)};
    const RouteOptions deleters {.access = RouteAccess::member(OrgRole::Manager, OrgFeatures::worship)};
    const QString base = u"/api/organizations/{orgId}/worship/songs"_s;
    // The role and feature checks live on the route options, so the handlers below do no access
    // checks of their own beyond scoping queries to orgId.
    router.get(base, handler(&WorshipModule::list), readers);
    router.post(base, handler(&WorshipModule::create), writers);
    router.post(base + u"/import"_s, handler(&WorshipModule::importText), writers);
    router.post(base + u"/import-file"_s, handler(&WorshipModule::importFile), writers);
    router.get(base + u"/{songId}"_s, handler(&WorshipModule::song), readers);
    router.patch(base + u"/{songId}"_s, handler(&WorshipModule::update), writers);
    router.del(base + u"/{songId}"_s, handler(&WorshipModule::remove), deleters);
    router.get(u"/api/organizations/{orgId}/worship/media"_s, handler(&WorshipModule::media), readers);
    // A page the import screen links to, opened in a browser: public and unsigned.
    router.get(
        guidePath, handler(&WorshipModule::guide), {.access = RouteAccess::anyone(), .signature = false});

    // Planning routes get the same context and are registered on the same router after the song
    // routes.
    m_planning = std::make_unique<PlanningRoutes>(context);
    m_planning->install(router);
}

void WorshipModule::seed(SeedContext &context)
{
    // A local Songs on the seed's database is used rather than m_songs, which exists only after
    // install.
    Songs songs(context.db());
    SongsSeed::run(context, songs);
    SongsSeed::generate(context, context.generatedSongs());
    // MediaSeed runs first because its result is handed to PlanningSeed.
    PlanningSeed::run(context, MediaSeed::run(context));
}

// GET /api/organizations/{orgId}/worship/songs?q=&category=: by title.
ApiResponse WorshipModule::list(ApiRequest &request)
{
    // An absent category means no filter. A category key that is present but empty, as in
    // ?category=, or one that isn't a known value, answers 422.
    const QString category = request.queryValue(u"category"_s);
    if (request.query().hasQueryItem(u"category"_s)
        && (category.isEmpty() || !categoryValues().contains(category)))
        return ApiResponse::error(422, categoryInvalid);
    return ApiResponse::dataText(
        m_songs->list(request.param(orgIdParam), request.queryValue(u"q"_s), category));
}

// GET /api/organizations/{orgId}/worship/songs/{songId}
ApiResponse WorshipModule::song(ApiRequest &request)
{
    // Looked up by organization and id together, so another organization's song id answers 404.
    const auto record = m_songs->record(request.param(orgIdParam), request.param(songIdParam));
    if (!record)
        return ApiResponse::error(404, songNotFound);
    return ApiResponse::data(*record);
}

// POST /api/organizations/{orgId}/worship/songs: 201 with the new song.
ApiResponse WorshipModule::create(ApiRequest &request)
{
    RequestBody body(request);
    const Songs::Song song = readForm(body, request, std::nullopt);
    // Any failure recorded while reading the form ends the request here, before anything is
    // written.
    if (auto refusal = body.refusal())
        return *refusal;
    const QString id = newId();
    const QString organizationId = request.param(orgIdParam);
    // A song created from the form starts with no sections.
    m_songs->create(id, organizationId, request.user().id, song, {}, m_context->clock());
    // The song was just written under this organization, so the record lookup is dereferenced
    // without a check.
    return ApiResponse::data(*m_songs->record(organizationId, id), 201);
}

// PATCH /api/organizations/{orgId}/worship/songs/{songId}: the members sent; the song after it.
ApiResponse WorshipModule::update(ApiRequest &request)
{
    const QString organizationId = request.param(orgIdParam);
    const QString songId = request.param(songIdParam);
    // The song is looked up before the form is read, so an unknown song answers 404 rather than a
    // validation error.
    const auto stored = m_songs->find(organizationId, songId);
    if (!stored)
        return ApiResponse::error(404, songNotFound);
    RequestBody body(request);
    const Songs::Song song = readForm(body, request, stored);
    if (auto refusal = body.refusal())
        return *refusal;

    std::optional<QList<Songs::Section>> sections;
    // sections stays empty when lyrics weren't sent, were cleared, or the song has no stored
    // sections. Otherwise it holds the realigned sections, or an empty list when the stanza count
    // no longer matches.
    const bool lyricsSent = request.jsonObject().contains(u"lyrics"_s);
    if (lyricsSent && !song.lyrics.isEmpty()) {
        const QList<Songs::Section> current = m_songs->sections(songId);
        if (!current.isEmpty())
            sections = sectionsAfterLyrics(current, song.lyrics);
    }
    m_songs->update(songId, song, sections, m_context->clock());
    return ApiResponse::data(*m_songs->record(organizationId, songId));
}

// DELETE /api/organizations/{orgId}/worship/songs/{songId}
ApiResponse WorshipModule::remove(ApiRequest &request)
{
    const QString songId = request.param(songIdParam);
    if (!m_songs->find(request.param(orgIdParam), songId))
        return ApiResponse::error(404, songNotFound);
    // Runs only after the organization-scoped find, so one organization cannot delete another's
    // song by id.
    m_songs->remove(songId);
    return ApiResponse::noContent();
}

// POST /api/organizations/{orgId}/worship/songs/import {title, author, category, rawText}: the
// text cut into sections at its tags ("Verso 1:", "Coro"...); the lyrics are the sections joined.
ApiResponse WorshipModule::importText(ApiRequest &request)
{
    RequestBody body(request);
    Songs::Song song;
    // Title, author and category are checked as in create. Key, tempo and notes are not read, so
    // an imported song starts without them.
    song.title = body.text(u"title"_s).trimmed().required(titleRequired).max(maxTitleLength, titleTooLong);
    song.author = orNull(body.text(u"author"_s).nullable().trimmed().max(maxAuthorLength, authorTooLong));
    song.category = orNull(
        body.text(u"category"_s, categoryInvalid).nullable().oneOf(categoryValues(), categoryInvalid));
    // rawText must be present and contain some non-whitespace text, up to maxLyricsLength.
    const QString rawText
        = body.text(u"rawText"_s)
              .present(rawTextRequired)
              .matches([](const QString &text) { return !text.trimmed().isEmpty(); }, rawTextRequired)
              .max(maxLyricsLength, lyricsTooLong);
    QList<Songs::Section> sections;
    // Each tag becomes one section: its label and the text under it.
    for (const marevo::worship::TaggedSection &tagged : marevo::worship::parseSectionTags(rawText))
        sections.append({tagged.label, tagged.text});
    // Tags alone carry no words.
    if (sections.isEmpty())
        body.fail(rawTextRequired);
    if (auto refusal = body.refusal())
        return *refusal;

    // The lyrics are built from the sections, so the two always agree on a text import.
    song.lyrics = joinedLyrics(sections);
    const QString id = newId();
    const QString organizationId = request.param(orgIdParam);
    m_songs->create(id, organizationId, request.user().id, song, sections, m_context->clock());
    return ApiResponse::data(*m_songs->record(organizationId, id), 201);
}

// POST /api/organizations/{orgId}/worship/songs/import-file[?preview=true], one multipart part
// `file`: with preview, what the file holds; without, its songs stored, all or none.
ApiResponse WorshipModule::importFile(ApiRequest &request)
{
    // Judged on the declared length first, so an oversized upload is refused before it is read.
    bool declared = false;
    // Content-Length is trusted only when it parses as a number. When it is missing or unreadable,
    // only the size of the body actually received is checked.
    const qint64 length = request.header("Content-Length").trimmed().toLongLong(&declared);
    if ((declared && length > maxImportFormBytes) || request.body().size() > maxImportFormBytes)
        return ApiResponse::error(413, fileTooLarge);
    const QString previewValue = request.queryValue(u"preview"_s);
    // Only "true" and "false" are accepted; ?preview= or ?preview=1 answers 422. A missing preview
    // means a real import.
    if (request.query().hasQueryItem(u"preview"_s) && previewValue != u"true" && previewValue != u"false")
        return ApiResponse::error(422, previewInvalid);
    const bool preview = previewValue == u"true";
    if (!request.isMultipart())
        return ApiResponse::error(400, notMultipart);
    // A body that claims to be multipart but cannot be parsed answers 400.
    const auto form = MultipartBody::parse(request.contentType(), request.body());
    if (!form)
        return ApiResponse::error(400, invalidForm);
    const MultipartBody::Part *file = nullptr;
    // Exactly one part named "file" is required. A second one answers invalidForm, and parts with
    // other names are ignored.
    for (const MultipartBody::Part &part : form->parts()) {
        if (part.name != "file")
            continue;
        if (file)
            return ApiResponse::error(400, invalidForm);
        file = &part;
    }
    if (!file)
        return ApiResponse::error(400, missingFile);
    // The file part has its own limit, separate from the limit on the whole form checked above.
    if (file->data.size() > maxImportFileBytes)
        return ApiResponse::error(413, fileTooLarge);

    const SongFileResult read = m_reader(file->data.toByteArray(), file->fileName);
    // Any error from the reader answers 422 with the reader's own message, and nothing is stored
    // or previewed.
    if (!read.error.isEmpty())
        return ApiResponse::error(422, read.error);

    // The preview writes nothing. It reports each song's title, its trimmed author or null when
    // blank, its section count and whether it has chords.
    if (preview) {
        QJsonArray songs;
        for (const ImportedSong &song : read.songs) {
            songs.append(QJsonObject {{u"title"_s, song.title},
                {u"author"_s,
                    song.author.trimmed().isEmpty() ? QJsonValue() : QJsonValue(song.author.trimmed())},
                {u"sections"_s, song.sections.size()}, {u"hasChords"_s, song.hasChords}});
        }
        return ApiResponse::data(QJsonObject {{u"total"_s, read.songs.size()}, {u"songs"_s, songs}});
    }

    const QString organizationId = request.param(orgIdParam);
    const qint64 now = m_context->clock();
    qsizetype imported = 0;
    m_context->db.transaction([&] {
        // Seeded with the folded titles already in the organization, then extended with each song
        // stored. A file holding "Cristo vive" twice, for an organization that already has it,
        // skips both copies.
        QSet<QString> titles = m_songs->foldedTitles(organizationId);
        for (const ImportedSong &imported_song : read.songs) {
            Songs::Song song;
            // simplified() collapses inner whitespace, and the title is cut to the limit before
            // folding, so duplicates are compared on the title as it will be stored.
            song.title = imported_song.title.simplified().left(maxTitleLength);
            const QString folded = Songs::fold(song.title);
            QList<Songs::Section> sections;
            for (const ImportedSection &section : imported_song.sections) {
                if (!section.lyrics.trimmed().isEmpty())
                    sections.append({section.key.isEmpty() ? section.label : section.key, section.lyrics});
            }
            // Chords are stripped before the check, so a song holding only chords counts as having
            // no words and is skipped.
            const bool hasWords = !marevo::worship::stripChords(joinedLyrics(sections)).isEmpty();
            if (folded.isEmpty() || titles.contains(folded) || !hasWords)
                continue;
            titles.insert(folded);
            song.author = orNull(imported_song.author.trimmed().left(maxAuthorLength));
            song.musicalKey = orNull(imported_song.musicalKey.trimmed().left(maxKeyLength));
            // A tempo outside 0 to maxTempo is dropped, but the song itself is still stored.
            if (imported_song.tempo && *imported_song.tempo >= 0 && *imported_song.tempo <= maxTempo)
                song.tempo = *imported_song.tempo;
            song.lyrics = joinedLyrics(sections);
            // Every song from one upload gets the same creation time, taken once before the
            // transaction.
            m_songs->create(newId(), organizationId, request.user().id, song, sections, now);
            ++imported;
        }
    });
    // skipped counts every song not stored: duplicates, songs whose title folds to nothing, and
    // songs without words. imported plus skipped always equals total.
    return ApiResponse::data(QJsonObject {{u"imported"_s, imported}, {u"total"_s, read.songs.size()},
        {u"skipped"_s, read.songs.size() - imported}});
}

// GET /docs/guides/migrate-songs: the guide on moving a repertoire here.
ApiResponse WorshipModule::guide(ApiRequest &)
{
    // The page is a fixed byte string served as HTML; the request itself is not read.
    return ApiResponse::content(guidePage, "text/html; charset=utf-8");
}

// GET /api/organizations/{orgId}/worship/media[?mediaType=image|video]: newest first.
ApiResponse WorshipModule::media(ApiRequest &request)
{
    const QString type = request.queryValue(u"mediaType"_s);
    // mediaType must be one of Media::types() when present; when absent, the empty type is passed
    // to Media::list.
    if (request.query().hasQueryItem(u"mediaType"_s) && !Media::types().contains(type))
        return ApiResponse::error(422, mediaTypeInvalid);
    return ApiResponse::data(m_media->list(request.param(orgIdParam), type));
}
