/*
 * Registers three endpoints on an ApiRouter, each requiring a signed-in caller: list the caller's
 * organizations, create one, and read one. Each route lambda carries its own copy of the Services
 * bundle. The handlers read the body through trimmedField, validate it fully before touching the
 * database, and answer with records from OrganizationRecords. read first checks membership through
 * OrganizationAccess::require.
 */
#include "OrganizationRoutes.h"

#include "OrganizationAccess.h"
#include "OrganizationRecords.h"
#include "core/ApiRouter.h"
#include "db/Database.h"

namespace {
using Services = OrganizationRoutes::Services;

// A string member of the body, trimmed; anything else counts as missing.
QString trimmedField(const ApiRequest &request, const QString &name)
{
    return request.jsonObject().value(name).toString().trimmed();
}

// POST /api/organizations {name, slug?, description?}: the caller becomes its admin. Without a
// slug the one the client would propose for the name is taken.
ApiResponse create(ApiRequest &request, const Services &s)
{
    const QString name = trimmedField(request, QStringLiteral("name"));
    const QString description = trimmedField(request, QStringLiteral("description"));
    QString slug = trimmedField(request, QStringLiteral("slug"));
    // Checks run in a fixed order and the first failure answers: the name, its length, the slug
    // (derived from the name when absent), then the description. For example, an empty name gives
    // 400 nameRequired even when the slug is also invalid.
    if (name.isEmpty())
        return ApiResponse::error(400, OrganizationRoutes::nameRequired);
    if (name.size() > OrganizationRoutes::MaxNameLength)
        return ApiResponse::error(400, OrganizationRoutes::nameTooLong);
    // A slug derived from the name goes through the same length and format checks as one that was
    // sent.
    if (slug.isEmpty())
        slug = OrganizationRecords::slugFromName(name);
    if (slug.size() > OrganizationRoutes::MaxSlugLength)
        return ApiResponse::error(400, OrganizationRoutes::slugTooLong);
    if (!OrganizationRecords::isValidSlug(slug))
        return ApiResponse::error(400, OrganizationRoutes::slugInvalid);
    if (description.size() > OrganizationRoutes::MaxDescriptionLength)
        return ApiResponse::error(400, OrganizationRoutes::descriptionTooLong);

    const QString userId = request.user().id;
    // The slugTaken check and the inserts share one transaction. A taken slug yields none, which
    // is answered with 409.
    const auto id = s.db.transaction([&]() -> std::optional<QString> {
        if (s.organizations.slugTaken(slug))
            return std::nullopt;
        return s.organizations.create(name, slug, description, userId, s.clock());
    });
    if (!id)
        return ApiResponse::error(409, OrganizationRoutes::slugTaken);
    // The new record is read back as its creator, who is now its admin.
    return ApiResponse::data(*s.organizations.recordFor(*id, userId), 201);
}

// GET /api/organizations/{orgId}: for members only.
ApiResponse read(ApiRequest &request, const Services &s)
{
    const QString organizationId = request.param(QStringLiteral("orgId"));
    const QString userId = request.user().id;
    // Viewer is the lowest role, so any member passes. A non-member gets the 403 or 404 that
    // require chooses.
    if (auto refusal = s.access.require(userId, organizationId, OrgRole::Viewer))
        return *refusal;
    return ApiResponse::data(*s.organizations.recordFor(organizationId, userId));
}
} // namespace

const QString OrganizationRoutes::nameRequired = QStringLiteral("El nombre es obligatorio");
const QString OrganizationRoutes::nameTooLong
    = QStringLiteral("El nombre no puede tener más de 100 caracteres");
const QString OrganizationRoutes::slugInvalid
    = QStringLiteral("El slug solo puede contener letras minúsculas sin acentos, números y guiones");
const QString OrganizationRoutes::slugTooLong
    = QStringLiteral("El slug no puede tener más de 100 caracteres");
const QString OrganizationRoutes::slugTaken = QStringLiteral("Ya existe una organización con ese slug");
const QString OrganizationRoutes::descriptionTooLong
    = QStringLiteral("La descripción no puede tener más de 1000 caracteres");

void OrganizationRoutes::install(ApiRouter &router, const Services &services)
{
    // This lambda keeps a reference to the OrganizationRecords, and the other lambdas copy
    // Services, whose members are references. Every object referenced must therefore outlive the
    // router.
    router.get(QStringLiteral("/api/organizations"),
        [&organizations = services.organizations](
            ApiRequest &request) { return ApiResponse::data(organizations.listFor(request.user().id)); },
        {.authenticated = true});
    router.post(QStringLiteral("/api/organizations"),
        [services](ApiRequest &request) { return create(request, services); }, {.authenticated = true});
    router.get(QStringLiteral("/api/organizations/{orgId}"),
        [services](ApiRequest &request) { return read(request, services); }, {.authenticated = true});
}
