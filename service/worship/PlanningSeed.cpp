#include "PlanningSeed.h"

#include "Playlists.h"
#include "ServiceLists.h"
#include "Songs.h"
#include "Themes.h"
#include "bible/BibleTexts.h"
#include "seed/SeedContext.h"

#include <QDateTime>

namespace {

QString songId(const char *slug)
{
    return SeedContext::id(QStringLiteral("song/iglesia/") + QLatin1String(slug));
}

QString themeId(const QString &organization, const QString &slug)
{
    return SeedContext::id(QStringLiteral("theme/%1/%2").arg(organization, slug));
}

ServiceLists::Item songItem(const QString &id)
{
    return {QStringLiteral("song"), id};
}

ServiceLists::Item bibleItem(const char *book, int chapter, int first, int last)
{
    ServiceLists::Item item {QStringLiteral("bible")};
    item.bibleBookId = QLatin1String(book);
    item.bibleChapter = chapter;
    item.bibleVerseStart = first;
    item.bibleVerseEnd = last;
    return item;
}

ServiceLists::Item customItem(const QString &title, const QString &content)
{
    ServiceLists::Item item {QStringLiteral("custom")};
    item.customTitle = title;
    item.customContent = content;
    return item;
}

} // namespace

namespace PlanningSeed {

void run(SeedContext &context)
{
    Database &db = context.db();
    Themes themes(db);
    BibleTexts bible(db);
    ServiceLists lists(db, themes, bible);
    Playlists playlists(db);
    Songs songs(db);
    const qint64 now = context.now();

    const QStringList organizations {QStringLiteral("iglesia"), QStringLiteral("seminario"),
        QStringLiteral("ministerio"), QStringLiteral("mision"), QStringLiteral("red-oracion")};
    const QStringList themeSlugs {QStringLiteral("clasico"), QStringLiteral("alto-contraste"),
        QStringLiteral("amanecer"), QStringLiteral("pergamino")};
    const QList<Themes::Theme> starters = Themes::starterThemes();
    for (const QString &organization : organizations) {
        for (qsizetype i = 0; i < starters.size(); ++i) {
            themes.create(themeId(organization, themeSlugs.at(i)), SeedContext::organizationId(organization),
                starters.at(i), context.daysAgo(30));
        }
    }

    const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
    const QString author = SeedContext::userId(QStringLiteral("admin"));
    // Service days are sent as midnight UTC; next Sunday is the first one after the world's moment.
    const QDate today = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).date();
    const QDate nextSunday = today.addDays(7 - today.dayOfWeek() % 7);
    const auto day = [](const QDate &date) {
        const QDateTime midnight(date, QTime(0, 0), Qt::UTC);
        return std::pair {midnight.toString(Qt::ISODateWithMs), midnight.toMSecsSinceEpoch()};
    };

    // A song the church sang once and has since removed from its repertoire.
    const QString retired = SeedContext::id(QStringLiteral("song/iglesia/himno-retirado"));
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
    const QList<ServiceLists::Item> nextItems {
        songItem(songId("santo-santo-santo")),
        bibleItem("juan", 3, 16, 18),
        songItem(songId("tu-fidelidad-cada-manana")),
        {QStringLiteral("blank")},
        customItem(QStringLiteral("Anuncios"),
            QStringLiteral(
                "Reunión de oración el miércoles a las 19:00.\nRetiro de jóvenes el próximo mes.")),
    };
    for (qsizetype i = 0; i < nextItems.size(); ++i)
        lists.addItem(next, nextItems.at(i), context.daysAgo(3),
            SeedContext::id(QStringLiteral("service-item/%1/%2").arg(next).arg(i)));

    const auto [pastText, pastMs] = day(nextSunday.addDays(-7));
    const QString past = SeedContext::id(QStringLiteral("service-list/iglesia/domingo-anterior"));
    lists.create(past, church, author,
        {QStringLiteral("Culto de Santa Cena"), pastText, pastMs, QString(),
            themeId(QStringLiteral("iglesia"), QStringLiteral("clasico"))},
        context.daysAgo(10));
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
    const QList<Entry> entries {
        {songId("cantemos-al-que-vive"), QStringLiteral("D"), QStringLiteral("Empezar en coro")},
        {songId("tu-fidelidad-cada-manana"), QStringLiteral("A"), QString()},
        {retired, QString(), QStringLiteral("Solo piano")},
        {songId("ante-tu-trono"), QString(), QStringLiteral("Repetir el coro 2x")},
    };
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString entry = playlists.addSong(set, entries.at(i).song, context.daysAgo(2),
            SeedContext::id(QStringLiteral("playlist-entry/%1/%2").arg(set).arg(i)));
        playlists.updateEntry(entry, {entries.at(i).key, entries.at(i).notes});
    }
    playlists.create(SeedContext::id(QStringLiteral("playlist/iglesia/ensayo-de-jovenes")), church, author,
        {QStringLiteral("Ensayo de jóvenes"), QString(), std::nullopt, QString()}, context.daysAgo(1));

    // Deleting it leaves its service item and playlist entry without a song.
    songs.remove(retired);
}

} // namespace PlanningSeed
