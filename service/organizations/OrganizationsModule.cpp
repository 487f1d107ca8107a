#include "OrganizationsModule.h"

#include "OrganizationAccess.h"
#include "OrganizationRecords.h"
#include "OrganizationsSeed.h"
#include "core/RequestBody.h"
#include "db/Database.h"
#include "storage/ObjectStore.h"

const QString OrganizationsModule::nameRequired = QStringLiteral("El nombre es obligatorio");
const QString OrganizationsModule::nameTooLong
    = QStringLiteral("El nombre no puede tener más de 100 caracteres");
const QString OrganizationsModule::slugInvalid
    = QStringLiteral("El slug solo puede contener letras minúsculas sin acentos, números y guiones");
const QString OrganizationsModule::slugTooLong
    = QStringLiteral("El slug no puede tener más de 100 caracteres");
const QString OrganizationsModule::slugTaken = QStringLiteral("Ya existe una organización con ese slug");
const QString OrganizationsModule::descriptionTooLong
    = QStringLiteral("La descripción no puede tener más de 1000 caracteres");

OrganizationsModule::OrganizationsModule() = default;
OrganizationsModule::~OrganizationsModule() = default;

void OrganizationsModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_context = &context;
    const ObjectStore *objects = &context.objects;
    m_records = std::make_unique<OrganizationRecords>(context.db, [objects] { return objects->baseUrl(); });
    router.get(QStringLiteral("/api/organizations"), handler(&OrganizationsModule::list),
        {.access = RouteAccess::signedIn()});
    router.post(QStringLiteral("/api/organizations"), handler(&OrganizationsModule::create),
        {.access = RouteAccess::signedIn()});
    router.get(QStringLiteral("/api/organizations/{orgId}"), handler(&OrganizationsModule::read),
        {.access = RouteAccess::member(OrgRole::Viewer)});
}

void OrganizationsModule::seed(SeedContext &context)
{
    OrganizationsSeed::run(context);
}

// GET /api/organizations: the caller's organizations.
ApiResponse OrganizationsModule::list(ApiRequest &request)
{
    return ApiResponse::data(m_records->listFor(request.user().id));
}

// POST /api/organizations {name, slug?, description?}: the caller becomes its admin. Without a
// slug the one the client would propose for the name is taken.
ApiResponse OrganizationsModule::create(ApiRequest &request)
{
    RequestBody body(request);
    const QString name
        = body.text(QStringLiteral("name")).trimmed().required(nameRequired).max(MaxNameLength, nameTooLong);
    QString slug = body.text(QStringLiteral("slug")).nullable().trimmed();
    if (slug.isEmpty())
        slug = OrganizationRecords::slugFromName(name);
    if (slug.size() > MaxSlugLength)
        body.fail(slugTooLong);
    else if (!OrganizationRecords::isValidSlug(slug))
        body.fail(slugInvalid);
    const QString description = body.text(QStringLiteral("description"))
                                    .nullable()
                                    .trimmed()
                                    .max(MaxDescriptionLength, descriptionTooLong);
    if (auto refusal = body.refusal())
        return *refusal;

    const QString userId = request.user().id;
    const auto id = m_context->db.transaction([&]() -> std::optional<QString> {
        if (m_records->slugTaken(slug))
            return std::nullopt;
        return m_records->create(name, slug, description, userId, m_context->clock());
    });
    if (!id)
        return ApiResponse::error(409, slugTaken);
    return ApiResponse::data(*m_records->recordFor(*id, userId), 201);
}

// GET /api/organizations/{orgId}
ApiResponse OrganizationsModule::read(ApiRequest &request)
{
    return ApiResponse::data(
        *m_records->recordFor(request.param(QStringLiteral("orgId")), request.user().id));
}
