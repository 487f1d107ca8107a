#pragma once

#include "core/ServiceModule.h"

#include <memory>

class BibleCollections;
class BibleNotes;
class BibleTexts;

// The Bible reading endpoints: versions, a chapter by version, a chapter in the default version,
// two versions of a chapter side by side and a verse's cross-references; and the signed-in
// reader's highlights, annotations and verse collections. The imported Bible text and the demo
// collections are its part of the demo world.
class BibleModule final : public ServiceModule
{
public:
    BibleModule();
    ~BibleModule() override;

    QString name() const override { return QStringLiteral("bible"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse versions(ApiRequest &request);
    ApiResponse books(ApiRequest &request);
    ApiResponse chapterByVersion(ApiRequest &request);
    ApiResponse chapter(ApiRequest &request);
    ApiResponse parallel(ApiRequest &request);
    ApiResponse crossReferences(ApiRequest &request);
    ApiResponse highlights(ApiRequest &request);
    ApiResponse annotations(ApiRequest &request);
    ApiResponse setHighlight(ApiRequest &request);
    ApiResponse removeHighlight(ApiRequest &request);
    ApiResponse setAnnotation(ApiRequest &request);
    ApiResponse removeAnnotation(ApiRequest &request);
    ApiResponse collections(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<BibleTexts> m_texts;
    std::unique_ptr<BibleNotes> m_notes;
    std::unique_ptr<BibleCollections> m_collections;
};
