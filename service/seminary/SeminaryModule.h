#pragma once

#include "core/ServiceModule.h"

#include <memory>

class Courses;

// An organization's seminary under /api/organizations/{orgId}/courses: the course list (every
// course the caller may see, or those they are enrolled in or teach), a course with its modules
// and lessons, the caller's enrollment and enrolling; and the courses' covers, public by their
// random address. The demo courses, enrollments and progress are its part of the demo world.
class SeminaryModule final : public ServiceModule
{
public:
    static const QString listingInvalid;
    static const QString courseNotFound;
    static const QString enrollmentClosed;

    SeminaryModule();
    ~SeminaryModule() override;

    QString name() const override { return QStringLiteral("seminary"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse list(ApiRequest &request);
    ApiResponse detail(ApiRequest &request);
    ApiResponse enrollment(ApiRequest &request);
    ApiResponse enroll(ApiRequest &request);
    ApiResponse thumbnail(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<Courses> m_courses;
};
