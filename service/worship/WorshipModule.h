#pragma once

#include "SongFileImport.h"
#include "core/ServiceModule.h"

#include <memory>

class Media;
class PlanningRoutes;
class Songs;

// The organization's song repertoire: songs with their lyrics and labelled sections, written by
// hand, pasted with section tags or imported from song files, and the public guide on moving a
// repertoire here; the planning of services with them (PlanningRoutes); and the media library's
// pictures and videos for projection backgrounds (Media). Every song route needs membership and
// the `worship` module: any member reads, contributors and above write, managers and above delete.
// Any member reads the media library.
class WorshipModule final : public ServiceModule
{
public:
    static const QString songNotFound;
    static const QString titleRequired;
    static const QString titleTooLong;
    static const QString authorTooLong;
    static const QString keyTooLong;
    static const QString tempoInvalid;
    static const QString categoryInvalid;
    static const QString lyricsTooLong;
    static const QString notesTooLong;
    static const QString rawTextRequired;
    static const QString notMultipart;
    static const QString invalidForm;
    static const QString missingFile;
    static const QString fileTooLarge;
    static const QString previewInvalid;
    static const QString mediaTypeInvalid;

    static constexpr qsizetype maxTitleLength = 200;
    static constexpr qsizetype maxAuthorLength = 200;
    static constexpr qsizetype maxKeyLength = 20;
    static constexpr qsizetype maxNotesLength = 5000;
    static constexpr qsizetype maxLyricsLength = 50000;
    static constexpr qint64 maxTempo = 400;
    // A song file, at most; the form around it may add its framing.
    static constexpr qint64 maxImportFileBytes = 25LL * 1024 * 1024;
    static constexpr qint64 maxImportFormBytes = maxImportFileBytes + 64 * 1024;
    static const QString guidePath;

    // `reader`: how uploaded song files are read (the plain-text reader when none is given).
    explicit WorshipModule(SongFileReader reader = {});
    ~WorshipModule() override;
    QString name() const override { return QStringLiteral("worship"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse list(ApiRequest &request);
    ApiResponse song(ApiRequest &request);
    ApiResponse create(ApiRequest &request);
    ApiResponse update(ApiRequest &request);
    ApiResponse remove(ApiRequest &request);
    ApiResponse importText(ApiRequest &request);
    ApiResponse importFile(ApiRequest &request);
    ApiResponse guide(ApiRequest &request);
    ApiResponse media(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    SongFileReader m_reader;
    std::unique_ptr<Songs> m_songs;
    std::unique_ptr<Media> m_media;
    std::unique_ptr<PlanningRoutes> m_planning;
};
