/*
 * Reads the organization's whole course list in one request and returns findCourseBySlug's match.
 * A failed request throws through to the awaiting caller.
 */
#include "CourseLookup.h"

#include "ApiClient.h"
#include "SeminaryRules.h"

namespace marevo::seminary {

QCoro::Task<std::optional<CourseSummary>> lookupCourse(QString organizationId, QString slug)
{
    const QJsonValue answer = co_await ApiClient::instance()->get(coursesPath(organizationId));
    co_return findCourseBySlug(CourseSummary::listFromJson(answer), slug);
}

} // namespace marevo::seminary
