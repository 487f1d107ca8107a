/*
 * Registers the storage routes and turns each request into a call on the context's ObjectStore or
 * on a PublicFiles built over the store's folder. install() must run before any handler, since it
 * keeps the context pointer and creates the PublicFiles they use, and the context must outlive the
 * module. The two signed-in routes validate their input and reach only the caller's own files. The
 * three bare routes carry their credential in the request itself: a signed policy, a signed
 * address or a random public id.
 */
#include "StorageModule.h"

#include "ObjectStore.h"
#include "PublicFiles.h"
#include "core/Ownership.h"
#include "core/RequestBody.h"

#include <QDateTime>

const QString StorageModule::invalidContentType = QStringLiteral("El tipo de archivo no es válido");
const QString StorageModule::invalidFileSize = QStringLiteral("El tamaño del archivo no es válido");

StorageModule::StorageModule() = default;
StorageModule::~StorageModule() = default;

void StorageModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_context = &context;
    m_public = std::make_unique<PublicFiles>(context.db, context.objects.rootDir());
    router.post(QStringLiteral("/api/storage/upload-url"), handler(&StorageModule::uploadUrl),
        {.access = RouteAccess::signedIn()});
    router.get(QStringLiteral("/api/storage/download-url"), handler(&StorageModule::downloadUrl),
        {.access = RouteAccess::signedIn()});
    // The client posts forms and opens download addresses bare, without the service headers.
    router.post(QStringLiteral("/api/storage/objects"), handler(&StorageModule::receive),
        {.access = RouteAccess::anyone(), .signature = false});
    router.get(QStringLiteral("/api/storage/objects/{key*}"), handler(&StorageModule::serve),
        {.access = RouteAccess::anyone(), .signature = false});
    // Output windows and image elements load published files bare; the random id is the key.
    router.get(QStringLiteral("/files/public/{fileId}/{fileName}"), handler(&StorageModule::publicFile),
        {.access = RouteAccess::anyone(), .signature = false});
}

// POST /api/storage/upload-url {fileName?, contentType?, fileSize?}
ApiResponse StorageModule::uploadUrl(ApiRequest &request)
{
    ObjectStore &store = m_context->objects;
    RequestBody body(request);
    // Not used, but a file name of another type is refused like any broken rule.
    body.text(QStringLiteral("fileName")).nullable();
    // An empty type passes this check. createUploadForm() then stores it as
    // application/octet-stream, while a non-empty invalid type is refused with invalidContentType.
    const QString contentType
        = body.text(QStringLiteral("contentType"), invalidContentType)
              .nullable()
              .matches(
                  [](const QString &type) { return type.isEmpty() || ObjectStore::isValidContentType(type); },
                  invalidContentType);
    const auto fileSize = body.number(QStringLiteral("fileSize"), invalidFileSize)
                              .nullable()
                              .min(0, invalidFileSize)
                              .optional();
    // Any broken rule is answered here, before the size limit or the form is looked at.
    if (auto refusal = body.refusal())
        return *refusal;
    // A size above the store's limit is refused with 413 rather than quietly capped. A missing
    // size becomes -1, which means the store's whole limit.
    if (fileSize && *fileSize > store.maxBytes())
        return ApiResponse::error(413, ObjectStore::tooLarge);
    // Every form from this route lies under users/<id>/ and records the caller as owner, which
    // downloadUrl() later compares with the caller.
    const UploadForm form = store.createUploadForm(
        QStringLiteral("users/") + request.user().id, request.user().id, contentType, fileSize.value_or(-1));
    return ApiResponse::dataText(form.toJson());
}

// GET /api/storage/download-url?fileKey=
ApiResponse StorageModule::downloadUrl(ApiRequest &request)
{
    ObjectStore &store = m_context->objects;
    const auto object = store.find(request.queryValue(QStringLiteral("fileKey")));
    // Someone else's file answers as a missing one.
    if (auto refusal = Ownership::require(
            object.has_value(), object && object->ownerUserId == request.user().id, ApiErrors::notFound))
        return *refusal;
    qint64 expiresAt = 0;
    const QString url = store.downloadUrl(object->key, &expiresAt);
    // expiresAt is sent as ISO 8601 UTC with milliseconds, the same format UploadForm::toJson()
    // uses.
    return ApiResponse::data(QJsonObject {
        {QStringLiteral("url"), url},
        {QStringLiteral("expiresAt"),
            QDateTime::fromMSecsSinceEpoch(expiresAt, Qt::UTC).toString(Qt::ISODateWithMs)},
    });
}

// POST /api/storage/objects: a form post, checked against its own signed policy.
ApiResponse StorageModule::receive(ApiRequest &request)
{
    return m_context->objects.receive(request);
}

// GET /api/storage/objects/{key}?expires=&signature=
ApiResponse StorageModule::serve(ApiRequest &request)
{
    // The {key*} parameter may span several segments; ObjectStore::serve() validates it before any
    // use.
    return m_context->objects.serve(request, request.param(QStringLiteral("key")));
}

// GET /files/public/{fileId}/{fileName}
ApiResponse StorageModule::publicFile(ApiRequest &request)
{
    // fileId and fileName are passed unchanged; PublicFiles::serve() checks both against its
    // table.
    return m_public->serve(
        request, request.param(QStringLiteral("fileId")), request.param(QStringLiteral("fileName")));
}
