#include "SeminaryModule.h"

#include "Courses.h"
#include "SeminarySeed.h"
#include "organizations/OrgFeatures.h"
#include "organizations/OrganizationAccess.h"
#include "storage/ObjectStore.h"

#include <QRegularExpression>

const QString SeminaryModule::listingInvalid = QStringLiteral("El filtro de cursos no es válido");
const QString SeminaryModule::courseNotFound = QStringLiteral("Curso no encontrado");
const QString SeminaryModule::enrollmentClosed
    = QStringLiteral("Solo puedes matricularte en un curso publicado");

namespace {
const QString orgIdParam = QStringLiteral("orgId");
const QString courseIdParam = QStringLiteral("courseId");

// The one value a filter key may take, or none when it is absent; false when the key is
// repeated or carries anything else (a mistyped filter must not return another list).
bool readFilter(const ApiRequest &request, const QString &key, const QStringList &accepted, QString *value)
{
    const QStringList values = request.query().allQueryItemValues(key, QUrl::FullyDecoded);
    if (values.size() > 1 || (values.size() == 1 && !accepted.contains(values.first())))
        return false;
    *value = values.value(0);
    return true;
}
} // namespace

SeminaryModule::SeminaryModule() = default;
SeminaryModule::~SeminaryModule() = default;

void SeminaryModule::install(ApiRouter &router, const ServiceContext &context)
{
    m_context = &context;
    const ObjectStore *objects = &context.objects;
    m_courses = std::make_unique<Courses>(context.db, [objects] { return objects->baseUrl(); });
    const RouteOptions reader {.access = RouteAccess::member(OrgRole::Viewer, OrgFeatures::seminary)};
    router.get(QStringLiteral("/api/organizations/{orgId}/courses"), handler(&SeminaryModule::list), reader);
    router.get(QStringLiteral("/api/organizations/{orgId}/courses/{courseId}"),
        handler(&SeminaryModule::detail), reader);
    router.get(QStringLiteral("/api/organizations/{orgId}/courses/{courseId}/enrollment"),
        handler(&SeminaryModule::enrollment), reader);
    router.post(QStringLiteral("/api/organizations/{orgId}/courses/{courseId}/enroll"),
        handler(&SeminaryModule::enroll),
        {.access = RouteAccess::member(OrgRole::Member, OrgFeatures::seminary)});
    // Image elements fetch covers bare, without the service's headers; the random id is the key.
    router.get(QStringLiteral("/api/public/course-thumbnails/{file}"), handler(&SeminaryModule::thumbnail),
        {.access = RouteAccess::anyone(), .signature = false});
}

void SeminaryModule::seed(SeedContext &context)
{
    SeminarySeed::run(context);
}

namespace {
Courses::Reader readerOf(const ServiceContext &context, const ApiRequest &request)
{
    const QString userId = request.user().id;
    const auto role = context.organizations.roleOf(userId, request.param(orgIdParam));
    return {userId, role && OrgRoles::atLeast(*role, OrgRole::Contributor)};
}
} // namespace

// GET /api/organizations/{orgId}/courses[?enrolled=true|false][&instructor=me]
ApiResponse SeminaryModule::list(ApiRequest &request)
{
    QString enrolled;
    QString instructor;
    if (!readFilter(
            request, QStringLiteral("enrolled"), {QStringLiteral("true"), QStringLiteral("false")}, &enrolled)
        || !readFilter(request, QStringLiteral("instructor"), {QStringLiteral("me")}, &instructor))
        return ApiResponse::error(422, listingInvalid);
    const Courses::Filter filter {.enrolled = enrolled == u"true", .teaching = instructor == u"me"};
    return ApiResponse::data(
        m_courses->list(request.param(orgIdParam), readerOf(*m_context, request), filter));
}

// GET /api/organizations/{orgId}/courses/{courseId}
ApiResponse SeminaryModule::detail(ApiRequest &request)
{
    const auto course = m_courses->detail(
        request.param(orgIdParam), request.param(courseIdParam), readerOf(*m_context, request));
    if (!course)
        return ApiResponse::error(404, courseNotFound);
    return ApiResponse::data(*course);
}

// GET /api/organizations/{orgId}/courses/{courseId}/enrollment: the record, or null when the
// caller is not enrolled.
ApiResponse SeminaryModule::enrollment(ApiRequest &request)
{
    const QString courseId = request.param(courseIdParam);
    if (!m_courses->standing(request.param(orgIdParam), courseId, readerOf(*m_context, request)))
        return ApiResponse::error(404, courseNotFound);
    const auto record = m_courses->enrollment(courseId, request.user().id);
    return ApiResponse::data(record ? QJsonValue(*record) : QJsonValue(QJsonValue::Null));
}

// POST /api/organizations/{orgId}/courses/{courseId}/enroll: 201 with the new record; 200 with
// the existing one when already enrolled, whatever the course's status now.
ApiResponse SeminaryModule::enroll(ApiRequest &request)
{
    const QString courseId = request.param(courseIdParam);
    const QString userId = request.user().id;
    const auto standing
        = m_courses->standing(request.param(orgIdParam), courseId, readerOf(*m_context, request));
    if (!standing)
        return ApiResponse::error(404, courseNotFound);
    if (!standing->enrolled) {
        if (standing->status != u"published")
            return ApiResponse::error(422, enrollmentClosed);
        if (m_courses->enroll(courseId, userId, m_context->clock()))
            return ApiResponse::data(*m_courses->enrollment(courseId, userId), 201);
    }
    return ApiResponse::data(*m_courses->enrollment(courseId, userId));
}

// GET /api/public/course-thumbnails/{id}.png
ApiResponse SeminaryModule::thumbnail(ApiRequest &request)
{
    static const QRegularExpression name(QStringLiteral("^([0-9a-f]{32})\\.png$"));
    const auto match = name.match(request.param(QStringLiteral("file")));
    const auto image = match.hasMatch() ? m_courses->thumbnail(match.captured(1)) : std::nullopt;
    if (!image)
        return ApiResponse::error(404, ApiErrors::notFound);
    return ApiResponse::content(*image, "image/png");
}
