#pragma once

#include "core/ServiceModule.h"

#include <memory>

class PublicFiles;

// The object store's own addresses (see service/README.md):
//   POST /api/storage/upload-url     a form for the signed-in user's own files
//   POST /api/storage/objects        receives a form post (its policy is its credential)
//   GET  /api/storage/download-url   a download address for one of the user's own files
//   GET  /api/storage/objects/{key}  serves a signed download address
//   GET  /files/public/{id}/{name}   serves a published file (PublicFiles), bare
// The store itself (ObjectStore) is in the service context: every feature hands out its forms.
class StorageModule final : public ServiceModule
{
public:
    static const QString invalidContentType;
    static const QString invalidFileSize;

    StorageModule();
    ~StorageModule() override;
    QString name() const override { return QStringLiteral("storage"); }
    void install(ApiRouter &router, const ServiceContext &context) override;

private:
    ApiResponse uploadUrl(ApiRequest &request);
    ApiResponse downloadUrl(ApiRequest &request);
    ApiResponse receive(ApiRequest &request);
    ApiResponse serve(ApiRequest &request);
    ApiResponse publicFile(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<PublicFiles> m_public;
};
