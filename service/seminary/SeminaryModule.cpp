#include "SeminaryModule.h"

#include "Courses.h"
#include "SeminarySeed.h"
#include "organizations/OrgFeatures.h"

const QString SeminaryModule::listingInvalid = QStringLiteral("El filtro de cursos no es válido");

SeminaryModule::SeminaryModule() = default;
SeminaryModule::~SeminaryModule() = default;

void SeminaryModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_courses = std::make_unique<Courses>(context.db);
    router.get(QStringLiteral("/api/organizations/{orgId}/courses"), handler(&SeminaryModule::list),
        {.access = RouteAccess::member(OrgRole::Viewer, OrgFeatures::seminary)});
}

void SeminaryModule::seed(SeedContext &context)
{
    SeminarySeed::run(context);
}

// GET /api/organizations/{orgId}/courses[?enrolled=true|false]: `data`, the published courses,
// or with enrolled=true the caller's. A list of different courses must not come from a mistyped
// filter, so any other value (or a repeated key) is refused.
ApiResponse SeminaryModule::list(ApiRequest &request)
{
    const QStringList values
        = request.query().allQueryItemValues(QStringLiteral("enrolled"), QUrl::FullyDecoded);
    if (values.size() > 1 || (values.size() == 1 && values.first() != u"true" && values.first() != u"false"))
        return ApiResponse::error(422, listingInvalid);
    const Courses::Listing listing
        = values.value(0) == u"true" ? Courses::Listing::Enrolled : Courses::Listing::Catalogue;
    return ApiResponse::data(
        m_courses->list(request.param(QStringLiteral("orgId")), request.user().id, listing));
}
