/*
 * Installs the four object-store routes on a router with handlers that capture one ObjectStore by
 * reference, so the store must outlive the router. The two signed-in routes read plain JSON.
 * upload-url checks an optional content type and size, then asks the store for a form under
 * users/<id>/. download-url signs an address only for a file the caller owns. The form post and
 * the signed download go straight to the store.
 */
#include "StorageRoutes.h"

#include "ObjectStore.h"
#include "core/ApiRouter.h"

#include <QDateTime>

namespace {
const QString invalidContentType = QStringLiteral("El tipo de archivo no es válido");
const QString invalidFileSize = QStringLiteral("El tamaño del archivo no es válido");

ApiResponse uploadUrl(ApiRequest &request, ObjectStore &store)
{
    const QJsonObject body = request.jsonObject();
    const QString contentType = body.value(QStringLiteral("contentType")).toString();
    // An empty or absent type passes and becomes application/octet-stream in createUploadForm().
    if (!contentType.isEmpty() && !ObjectStore::isValidContentType(contentType))
        return ApiResponse::error(400, invalidContentType);
    qint64 maxBytes = -1;
    const QJsonValue fileSize = body.value(QStringLiteral("fileSize"));
    // fileSize must be a JSON number holding a non-negative integer. 1.5 reads as -1 and "10"
    // fails isDouble(), so both get 400, while an absent or null size leaves -1, the store's
    // limit.
    if (!fileSize.isUndefined() && !fileSize.isNull()) {
        maxBytes = fileSize.toInteger(-1);
        if (!fileSize.isDouble() || maxBytes < 0)
            return ApiResponse::error(400, invalidFileSize);
        // More than the store allows is refused with 413 rather than capped.
        if (maxBytes > store.maxBytes())
            return ApiResponse::error(413, ObjectStore::tooLarge);
    }
    const UploadForm form = store.createUploadForm(
        QStringLiteral("users/") + request.user().id, request.user().id, contentType, maxBytes);
    return ApiResponse::dataText(form.toJson());
}

ApiResponse downloadUrl(ApiRequest &request, ObjectStore &store)
{
    const auto object = store.find(request.queryValue(QStringLiteral("fileKey")));
    // Someone else's file answers as a missing one: its existence is not the caller's business.
    if (!object || object->ownerUserId != request.user().id)
        return ApiResponse::error(404, ApiErrors::notFound);
    qint64 expiresAt = 0;
    const QString url = store.downloadUrl(object->key, &expiresAt);
    return ApiResponse::data(QJsonObject {
        {QStringLiteral("url"), url},
        {QStringLiteral("expiresAt"),
            QDateTime::fromMSecsSinceEpoch(expiresAt, Qt::UTC).toString(Qt::ISODateWithMs)},
    });
}
} // namespace

void StorageRoutes::install(ApiRouter &router, ObjectStore &store)
{
    router.post(QStringLiteral("/api/storage/upload-url"),
        [&store](ApiRequest &request) { return uploadUrl(request, store); }, {.authenticated = true});
    router.get(QStringLiteral("/api/storage/download-url"),
        [&store](ApiRequest &request) { return downloadUrl(request, store); }, {.authenticated = true});
    // The client posts forms and opens download addresses bare, without the service headers.
    router.post(QStringLiteral("/api/storage/objects"),
        [&store](ApiRequest &request) { return store.receive(request); }, {.signature = false});
    router.get(QStringLiteral("/api/storage/objects/{key*}"),
        [&store](ApiRequest &request) { return store.serve(request, request.param(QStringLiteral("key"))); },
        {.signature = false});
}
