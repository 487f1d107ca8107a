#pragma once

#include "core/ApiRouter.h"
#include "core/ServiceContext.h"

#include <memory>

class BibleTexts;
class Playlists;
class ServiceLists;
class Themes;

// The worship team's planning: service lists (the running order of a service: songs, Bible
// passages, blank screens and free texts, with a date, notes and a theme), playlists (the
// musicians' songs with a key and notes each) and the projection themes they choose from. Part of
// the worship module: every route needs membership and the `worship` module; any member reads,
// contributors and above plan, managers and above delete a list or a playlist.
class PlanningRoutes
{
public:
    static const QString listNotFound;
    static const QString itemNotFound;
    static const QString playlistNotFound;
    static const QString entryNotFound;
    static const QString themeNotFound;
    static const QString dateInvalid;
    static const QString descriptionTooLong;
    static const QString itemTypeInvalid;
    static const QString songRequired;
    static const QString bookInvalid;
    static const QString chapterInvalid;
    static const QString versesInvalid;
    static const QString passageNotFound;
    static const QString contentTooLong;
    static const QString entryKeyTooLong;
    static const QString entryNotesTooLong;
    static const QString reorderInvalid;

    static constexpr qsizetype maxDateLength = 64;
    static constexpr qsizetype maxDescriptionLength = 5000;
    static constexpr qsizetype maxContentLength = 5000;
    static constexpr qsizetype maxEntryKeyLength = 10;
    static constexpr qsizetype maxEntryNotesLength = 2000;
    // Above any chapter's verse count (Psalm 119 has 176).
    static constexpr qint64 maxVerse = 200;

    explicit PlanningRoutes(const ServiceContext &context);
    ~PlanningRoutes();
    void install(ApiRouter &router);

private:
    ApiResponse themes(ApiRequest &request);
    ApiResponse lists(ApiRequest &request);
    ApiResponse list(ApiRequest &request);
    ApiResponse createList(ApiRequest &request);
    ApiResponse updateList(ApiRequest &request);
    ApiResponse duplicateList(ApiRequest &request);
    ApiResponse removeList(ApiRequest &request);
    ApiResponse addItem(ApiRequest &request);
    ApiResponse removeItem(ApiRequest &request);
    ApiResponse playlists(ApiRequest &request);
    ApiResponse playlist(ApiRequest &request);
    ApiResponse createPlaylist(ApiRequest &request);
    ApiResponse updatePlaylist(ApiRequest &request);
    ApiResponse duplicatePlaylist(ApiRequest &request);
    ApiResponse removePlaylist(ApiRequest &request);
    ApiResponse addSong(ApiRequest &request);
    ApiResponse updateEntry(ApiRequest &request);
    ApiResponse removeEntry(ApiRequest &request);
    ApiResponse reorder(ApiRequest &request);

    ApiRouter::Handler handler(ApiResponse (PlanningRoutes::*method)(ApiRequest &));

    const ServiceContext &m_context;
    std::unique_ptr<BibleTexts> m_bible;
    std::unique_ptr<Themes> m_themes;
    std::unique_ptr<ServiceLists> m_lists;
    std::unique_ptr<Playlists> m_playlists;
};
