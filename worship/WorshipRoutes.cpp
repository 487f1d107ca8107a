/*
 * Registers the worship module's screens in the shell's route table and its entries in the
 * navigation registry. Routes are added through RouteGroup chains that share a module name, a path
 * prefix and default rules, while navigation is built by callbacks that read a NavigationInput and
 * return the entries to show. Each navigation entry is gated by the same feature names ("worship",
 * "worshipMedia") that guard its routes.
 */
#include "WorshipRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"

namespace marevo::worship {

using namespace marevo::shell;

// Each group is named "worship" and gives default rules to the paths chained after it; a route
// with rules of its own, such as /media, states them in full, sign-in included.
void registerRoutes(RouteTable &table)
{
    // The music library needs only a signed-in user and no organization feature; the navigation
    // link "/music/library" below points into this group.
    RouteGroup(table, QStringLiteral("worship"), QStringLiteral("/music"), {.signedIn = true})
        .add(QStringLiteral("/library"))
        .add(QStringLiteral("/library/songs/$songId"))
        .add(QStringLiteral("/library/artists/$artist"))
        .add(QStringLiteral("/tools"));
    RouteGroup(
        table, QStringLiteral("worship"), QStringLiteral("/organizations/$orgId/music"), {.signedIn = true})
        .add(QStringLiteral("/discover"));

    // The control screens fill the whole window.
    const RouteRules control {.signedIn = true, .feature = QStringLiteral("worship"), .inLayout = false};
    // Kept in one value because two routes open this page under the control rules: the group's own
    // root (empty path) and "/project".
    const QUrl quickProject = modulePage(QStringLiteral("Worship/projection/QuickProjectPage.qml"));
    // The group's defaults require sign-in and the worship feature; the control rules keep both
    // and add inLayout = false for the full-window screens.
    RouteGroup(table, QStringLiteral("worship"), QStringLiteral("/organizations/$orgId/worship"),
        {.signedIn = true, .feature = QStringLiteral("worship")})
        .add(QString(), control, quickProject)
        .add(QStringLiteral("/songs/new"), modulePage(QStringLiteral("Worship/songs/SongEditorPage.qml")))
        .add(QStringLiteral("/songs/import"), modulePage(QStringLiteral("Worship/songs/SongImportPage.qml")))
        .add(QStringLiteral("/songs/$songId"), modulePage(QStringLiteral("Worship/songs/SongDetailPage.qml")))
        .add(QStringLiteral("/songs/$songId/edit"),
            modulePage(QStringLiteral("Worship/songs/SongEditorPage.qml")))
        .add(QStringLiteral("/services"), modulePage(QStringLiteral("Worship/planning/ServiceListsPage.qml")))
        .add(QStringLiteral("/services/new"),
            modulePage(QStringLiteral("Worship/planning/ServiceListEditorPage.qml")))
        .add(QStringLiteral("/services/$serviceListId"),
            modulePage(QStringLiteral("Worship/planning/ServiceListDetailPage.qml")))
        .add(QStringLiteral("/services/$serviceListId/edit"),
            modulePage(QStringLiteral("Worship/planning/ServiceListEditorPage.qml")))
        .add(QStringLiteral("/services/$serviceListId/project"), control,
            modulePage(QStringLiteral("Worship/projection/ProjectionControlPage.qml")))
        .add(QStringLiteral("/playlists"), modulePage(QStringLiteral("Worship/planning/PlaylistsPage.qml")))
        .add(QStringLiteral("/playlists/new"),
            modulePage(QStringLiteral("Worship/planning/PlaylistEditorPage.qml")))
        .add(QStringLiteral("/playlists/$playlistId"),
            modulePage(QStringLiteral("Worship/planning/PlaylistDetailPage.qml")))
        .add(QStringLiteral("/playlists/$playlistId/edit"),
            modulePage(QStringLiteral("Worship/planning/PlaylistEditorPage.qml")))
        .add(QStringLiteral("/project"), control, quickProject)
        .add(QStringLiteral("/media"), {.signedIn = true, .feature = QStringLiteral("worshipMedia")})
        .add(QStringLiteral("/themes"))
        .add(QStringLiteral("/themes/new"))
        .add(QStringLiteral("/themes/$themeId"));

    // The output windows draw only the projection.
    RouteGroup(table, QStringLiteral("worship"), QStringLiteral("/worship"), {.inLayout = false})
        .add(QStringLiteral("/display"),
            modulePage(QStringLiteral("Worship/projection/ProjectionDisplayPage.qml")))
        .add(QStringLiteral("/stage"), modulePage(QStringLiteral("Worship/projection/StageDisplayPage.qml")));
}

// Two callbacks are registered, one per NavOrder slot, so their entries can be placed separately.
void registerNavigation(NavigationRegistry &navigation)
{
    // The library link is returned for every input, with a fixed path outside any organization.
    navigation.add(NavOrder::MusicLibrary, [](const NavigationInput &in) -> QList<NavEntry> {
        return {navLink(in, QStringLiteral("Biblioteca musical"), QStringLiteral("/music/library"),
            QStringLiteral("library_music"), false)};
    });
    navigation.add(NavOrder::Worship, [](const NavigationInput &in) -> QList<NavEntry> {
        // Every worship link is built from this prefix; if it were "/organizations/o1", "Cantos"
        // would point to "/organizations/o1/worship", the pattern "/organizations/$orgId/worship"
        // registered above.
        const QString p = in.organizationPath();
        QList<NavEntry> entries;
        // The section and its four children appear only with the feature their routes require.
        if (in.featureOn("worship"))
            entries.append(navSection(in, QStringLiteral("Multimedia"), p + QStringLiteral("/worship"),
                QStringLiteral("music_note"),
                {navChild(in, QStringLiteral("Cantos"), p + QStringLiteral("/worship"),
                     QStringLiteral("music_note")),
                    navChild(in, QStringLiteral("Playlists"), p + QStringLiteral("/worship/playlists"),
                        QStringLiteral("library_music")),
                    navChild(in, QStringLiteral("Servicios"), p + QStringLiteral("/worship/services"),
                        QStringLiteral("event_note")),
                    navChild(in, QStringLiteral("Temas"), p + QStringLiteral("/worship/themes"),
                        QStringLiteral("palette"))}));
        // Gated on its own feature, matching the /media route's rules, so this link can show
        // without the worship section.
        if (in.featureOn("worshipMedia"))
            entries.append(navLink(in, QStringLiteral("Biblioteca de medios"),
                p + QStringLiteral("/worship/media"), QStringLiteral("palette"), false));
        // Empty when neither feature is on.
        return entries;
    });
}

} // namespace marevo::worship
