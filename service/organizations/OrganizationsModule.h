#pragma once

#include "core/ServiceModule.h"

#include <memory>

class OrganizationRecords;

// The /api/organizations family: the caller's organizations, creating one, reading one. The demo
// organizations and their members are its part of the demo world.
class OrganizationsModule final : public ServiceModule
{
public:
    static const QString nameRequired;
    static const QString nameTooLong;
    static const QString slugInvalid;
    static const QString slugTooLong;
    static const QString slugTaken;
    static const QString descriptionTooLong;

    static constexpr int MaxNameLength = 100;
    static constexpr int MaxSlugLength = 100;
    static constexpr int MaxDescriptionLength = 1000;

    OrganizationsModule();
    ~OrganizationsModule() override;

    QString name() const override { return QStringLiteral("organizations"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse list(ApiRequest &request);
    ApiResponse create(ApiRequest &request);
    ApiResponse read(ApiRequest &request);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<OrganizationRecords> m_records;
};
