#pragma once

#include "core/ServiceModule.h"

#include <memory>

class Courses;

// An organization's seminary under /api/organizations/{orgId}/courses: the course list (the
// catalogue, or the caller's enrolled courses with their progress). The demo courses, enrollments
// and progress are its part of the demo world.
class SeminaryModule final : public ServiceModule
{
public:
    static const QString listingInvalid;

    SeminaryModule();
    ~SeminaryModule() override;

    QString name() const override { return QStringLiteral("seminary"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse list(ApiRequest &request);

    std::unique_ptr<Courses> m_courses;
};
