/*
 * Seeds the demo world's planning data: each organization's starter themes, the church's extra
 * themes, two service lists, two playlists and a song that is later deleted. `run` builds the
 * theme, Bible, service-list, playlist and song stores on the seed database and fills them in a
 * fixed order. Every record gets a stable id from `SeedContext::id` and a creation time counted
 * back from the context's moment. The deleted song is created before any item or entry names it,
 * and removed only after both lists and the first playlist refer to it.
 */
#include "PlanningSeed.h"

#include "CreativePresets.h"
#include "Playlists.h"
#include "ServiceLists.h"
#include "Songs.h"
#include "Themes.h"
#include "bible/BibleTexts.h"
#include "seed/SeedContext.h"

#include <QDateTime>
#include <stdexcept>

namespace {

// Gives a church song's id from its slug under the "song/iglesia/" prefix, the same form the
// retired song's id is built with below.
QString songId(const char *slug)
{
    return SeedContext::id(QStringLiteral("song/iglesia/") + QLatin1String(slug));
}

// Gives a theme's id as "theme/<organization>/<slug>". The service lists below point at starter
// themes through this same form, so the slugs must match the ones used when the themes are
// created.
QString themeId(const QString &organization, const QString &slug)
{
    return SeedContext::id(QStringLiteral("theme/%1/%2").arg(organization, slug));
}

// A song item carries only its type and the song id; every other field keeps its default.
ServiceLists::Item songItem(const QString &id)
{
    return {QStringLiteral("song"), id};
}

// A Bible passage by book id, chapter and a verse range from `first` to `last`, such as John 3:16
// to 18.
ServiceLists::Item bibleItem(const char *book, int chapter, int first, int last)
{
    ServiceLists::Item item {QStringLiteral("bible")};
    item.bibleBookId = QLatin1String(book);
    item.bibleChapter = chapter;
    item.bibleVerseStart = first;
    item.bibleVerseEnd = last;
    return item;
}

// A free-text item with a title and a body.
ServiceLists::Item customItem(const QString &title, const QString &content)
{
    ServiceLists::Item item {QStringLiteral("custom")};
    item.customTitle = title;
    item.customContent = content;
    return item;
}

// Looks through the presets in order and returns the text of the one whose id matches. An unknown
// id throws `std::invalid_argument`, so the seed stops instead of storing a creative theme without
// a background.
QString presetText(const QString &id)
{
    for (const marevo::worship::CreativePreset &preset : marevo::worship::creativePresets()) {
        if (preset.id == id)
            return preset.text;
    }
    throw std::invalid_argument("creative preset");
}

// The church's themes beyond the starting ones, by slug: each other kind of background. A creative
// theme stores its preset's text exactly, so the style panel shows that preset as chosen.
QList<std::pair<QString, Themes::Theme>> churchThemes(const MediaSeed::Result &media)
{
    // Every church theme starts from the first starter theme's config, so `starterThemes()` must
    // not be empty.
    const QJsonObject classic = Themes::starterThemes().constFirst().config;
    // Copies the classic config and overwrites it with each given key. Keys that are not given
    // keep the classic value.
    const auto changed = [&classic](const QJsonObject &changes) {
        QJsonObject config = classic;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            config.insert(it.key(), it.value());
        return config;
    };
    // The type and preset text are inserted after `more`, so they win over any key of the same
    // name in `more`.
    const auto creative = [&](const char *preset, const QJsonObject &more) {
        QJsonObject changes = more;
        changes.insert(QStringLiteral("backgroundType"), QStringLiteral("creative"));
        changes.insert(QStringLiteral("creativeBackground"), presetText(QLatin1String(preset)));
        return changed(changes);
    };
    // The picture and video themes share this shadow.
    const QString strongShadow = QStringLiteral("3px 3px 12px rgba(0,0,0,1)");
    // Each pair holds a slug, which becomes the theme id, and the theme itself with its display
    // name and config.
    QList<std::pair<QString, Themes::Theme>> themes {
        {QStringLiteral("medianoche"),
            {QStringLiteral("Medianoche"), false,
                creative("midnight-orbs",
                    {{QStringLiteral("backgroundColor"), QStringLiteral("#0a0a1e")},
                        {QStringLiteral("fontFamily"), QStringLiteral("Source Sans 3")},
                        {QStringLiteral("fontWeight"), 600}})}},
        {QStringLiteral("esmeralda"),
            {QStringLiteral("Esmeralda"), false,
                creative("emerald-mist",
                    {{QStringLiteral("backgroundColor"), QStringLiteral("#040e0a")},
                        {QStringLiteral("fontColor"), QStringLiteral("#f0fff4")}})}},
        {QStringLiteral("dorado"),
            {QStringLiteral("Dorado"), false,
                creative("golden-warmth",
                    {{QStringLiteral("backgroundColor"), QStringLiteral("#1a0e02")},
                        {QStringLiteral("fontFamily"), QStringLiteral("Georgia")},
                        {QStringLiteral("fontColor"), QStringLiteral("#fff4dc")},
                        {QStringLiteral("frameEnabled"), true},
                        {QStringLiteral("frameColor"), QStringLiteral("rgba(255,220,160,0.35)")},
                        {QStringLiteral("frameWidth"), 2}, {QStringLiteral("frameInset"), 24}})}},
    };
    // Backgrounds of the media library, at their stored paths (answered as full addresses); the
    // picture's theme shows the church's logo too.
    if (!media.imagePath.isEmpty()) {
        // Added only when the media seed stored an image; the same holds for the video below.
        themes.append({QStringLiteral("montana-al-amanecer"),
            {QStringLiteral("Montaña al amanecer"), false,
                changed({{QStringLiteral("backgroundType"), QStringLiteral("image")},
                    {QStringLiteral("backgroundImageUrl"), media.imagePath},
                    {QStringLiteral("backgroundColor"), QStringLiteral("#2b1a4a")},
                    {QStringLiteral("textShadow"), strongShadow}, {QStringLiteral("logoEnabled"), true},
                    {QStringLiteral("logoPosition"), QStringLiteral("bottom-right")},
                    {QStringLiteral("logoSize"), 80}, {QStringLiteral("logoOpacity"), 0.8}})}});
    }
    if (!media.videoPath.isEmpty()) {
        themes.append({QStringLiteral("video-de-fondo"),
            {QStringLiteral("Video de fondo"), false,
                changed({{QStringLiteral("backgroundType"), QStringLiteral("video")},
                    {QStringLiteral("backgroundVideoUrl"), media.videoPath},
                    {QStringLiteral("backgroundColor"), QStringLiteral("#000000")},
                    {QStringLiteral("textShadow"), strongShadow}})}});
    }
    return themes;
}

} // namespace

namespace PlanningSeed {

// Opens each store on the same database. The service lists are given the theme and Bible stores.
void run(SeedContext &context, const MediaSeed::Result &media)
{
    Database &db = context.db();
    Themes themes(db);
    BibleTexts bible(db);
    ServiceLists lists(db, themes, bible);
    Playlists playlists(db);
    Songs songs(db);
    const qint64 now = context.now();

    // The themes loop pairs the slugs with the starter themes by position, so the first starter
    // becomes "clasico" and the third "amanecer". These are the ids the two service lists use
    // below.
    const QStringList organizations {QStringLiteral("iglesia"), QStringLiteral("seminario"),
        QStringLiteral("ministerio"), QStringLiteral("mision"), QStringLiteral("red-oracion")};
    const QStringList themeSlugs {QStringLiteral("clasico"), QStringLiteral("alto-contraste"),
        QStringLiteral("amanecer"), QStringLiteral("pergamino")};
    const QList<Themes::Theme> starters = Themes::starterThemes();
    // Gives each of the five organizations one theme per starter, all dated thirty days ago.
    for (const QString &organization : organizations) {
        for (qsizetype i = 0; i < starters.size(); ++i) {
            themes.create(themeId(organization, themeSlugs.at(i)), SeedContext::organizationId(organization),
                starters.at(i), context.daysAgo(30));
        }
    }

    const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
    // The church's extra themes come after its starters and are dated twenty days ago.
    for (const auto &[slug, theme] : churchThemes(media))
        themes.create(themeId(QStringLiteral("iglesia"), slug), church, theme, context.daysAgo(20));

    const QString author = SeedContext::userId(QStringLiteral("admin"));
    // Service days are sent as midnight UTC; next Sunday is the first one after the world's moment.
    const QDate today = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).date();
    // `dayOfWeek` runs from 1 (Monday) to 7 (Sunday). On a Monday this adds 7 - 1 = 6 days. On a
    // Saturday it adds 1. On a Sunday 7 % 7 is 0, so it adds 7 and picks the following Sunday,
    // never today.
    const QDate nextSunday = today.addDays(7 - today.dayOfWeek() % 7);
    // Gives both forms of a day's UTC midnight: ISO text with milliseconds, and the same moment in
    // milliseconds since the epoch. Lists and playlists store both.
    const auto day = [](const QDate &date) {
        const QDateTime midnight(date, QTime(0, 0), Qt::UTC);
        return std::pair {midnight.toString(Qt::ISODateWithMs), midnight.toMSecsSinceEpoch()};
    };

    // A song the church sang once and has since removed from its repertoire.
    const QString retired = SeedContext::id(QStringLiteral("song/iglesia/himno-retirado"));
    // Created ninety days ago, before the previous service and the playlist name it.
    songs.create(retired, church, author,
        {QStringLiteral("Himno retirado"), QStringLiteral("Autor desconocido"), QStringLiteral("E"),
            std::nullopt, QStringLiteral("hymn"), QString(), QStringLiteral("Letra del himno retirado.")},
        {}, context.daysAgo(90));

    const auto [sundayText, sundayMs] = day(nextSunday);
    const QString next = SeedContext::id(QStringLiteral("service-list/iglesia/proximo-domingo"));
    lists.create(next, church, author,
        {QStringLiteral("Servicio dominical"), sundayText, sundayMs,
            QStringLiteral("Llegar 30 minutos antes para el ensayo. Santa Cena al final del servicio."),
            themeId(QStringLiteral("iglesia"), QStringLiteral("amanecer"))},
        context.daysAgo(3));
    // The blank screen is built from its type alone.
    const QList<ServiceLists::Item> nextItems {
        songItem(songId("santo-santo-santo")),
        bibleItem("juan", 3, 16, 18),
        songItem(songId("tu-fidelidad-cada-manana")),
        {QStringLiteral("blank")},
        customItem(QStringLiteral("Anuncios"),
            QStringLiteral(
                "Reunión de oración el miércoles a las 19:00.\nRetiro de jóvenes el próximo mes.")),
    };
    // Each item id is built from the list's id and the item's index, so reseeding gives the same
    // ids.
    for (qsizetype i = 0; i < nextItems.size(); ++i)
        lists.addItem(next, nextItems.at(i), context.daysAgo(3),
            SeedContext::id(QStringLiteral("service-item/%1/%2").arg(next).arg(i)));

    // One week before next Sunday. When today is a Sunday, this is today itself.
    const auto [pastText, pastMs] = day(nextSunday.addDays(-7));
    const QString past = SeedContext::id(QStringLiteral("service-list/iglesia/domingo-anterior"));
    lists.create(past, church, author,
        {QStringLiteral("Culto de Santa Cena"), pastText, pastMs, QString(),
            themeId(QStringLiteral("iglesia"), QStringLiteral("clasico"))},
        context.daysAgo(10));
    // The second item is the song deleted at the end.
    const QList<ServiceLists::Item> pastItems {
        songItem(songId("pan-partido")),
        songItem(retired),
        bibleItem("lucas", 22, 19, 20),
        songItem(songId("esta-es-mi-sangre")),
    };
    for (qsizetype i = 0; i < pastItems.size(); ++i)
        lists.addItem(past, pastItems.at(i), context.daysAgo(10),
            SeedContext::id(QStringLiteral("service-item/%1/%2").arg(past).arg(i)));

    const QString set = SeedContext::id(QStringLiteral("playlist/iglesia/domingo-de-adoracion"));
    // The playlist shares next Sunday's date text and milliseconds.
    playlists.create(set, church, author,
        {QStringLiteral("Domingo de adoración"), sundayText, sundayMs,
            QStringLiteral("Set del domingo: ensayo el sábado a las 17:00.")},
        context.daysAgo(2));
    struct Entry
    {
        QString song;
        QString key;
        QString notes;
    };
    // A null key or note is stored as NULL by `updateEntry`, not as empty text.
    const QList<Entry> entries {
        {songId("cantemos-al-que-vive"), QStringLiteral("D"), QStringLiteral("Empezar en coro")},
        {songId("tu-fidelidad-cada-manana"), QStringLiteral("A"), QString()},
        {retired, QString(), QStringLiteral("Solo piano")},
        {songId("ante-tu-trono"), QString(), QStringLiteral("Repetir el coro 2x")},
    };
    // `addSong` stores an entry with no key and no notes, so each entry is updated right after it
    // is added. Entries get fixed ids and are appended in list order.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString entry = playlists.addSong(set, entries.at(i).song, context.daysAgo(2),
            SeedContext::id(QStringLiteral("playlist-entry/%1/%2").arg(set).arg(i)));
        playlists.updateEntry(entry, {entries.at(i).key, entries.at(i).notes});
    }
    // A playlist with no date (the empty optional becomes NULL) and no songs.
    playlists.create(SeedContext::id(QStringLiteral("playlist/iglesia/ensayo-de-jovenes")), church, author,
        {QStringLiteral("Ensayo de jóvenes"), QString(), std::nullopt, QString()}, context.daysAgo(1));

    // Deleting it leaves its service item and playlist entry without a song.
    songs.remove(retired);
}

} // namespace PlanningSeed
