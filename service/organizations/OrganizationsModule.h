#pragma once

#include "core/ServiceModule.h"

#include <memory>

class Billing;
class OrganizationMembers;
class OrganizationRecords;

// The /api/organizations family: the caller's organizations, creating, reading and editing one,
// its members, its feature switches and its subscription, with the checkout pages the system
// browser opens. The demo organizations, their members and subscriptions are its part of the
// demo world.
class OrganizationsModule final : public ServiceModule
{
public:
    static const QString nameRequired;
    static const QString nameTooLong;
    static const QString slugInvalid;
    static const QString slugTooLong;
    static const QString slugTaken;
    static const QString descriptionTooLong;

    static const QString userIdRequired;
    static const QString roleInvalid;
    static const QString userNotFound;
    static const QString alreadyMember;
    static const QString onlyAdminGrantsAdmin;
    static const QString memberNotFound;
    static const QString onlyAdminRemovesManagers;
    static const QString lastAdmin;

    static const QString featuresInvalid;
    static const QString featureUnknown;
    static const QString featureNotBoolean;

    static const QString planInvalid;
    static const QString planFree;

    static constexpr int MaxNameLength = 120;
    static constexpr int MaxSlugLength = 60;
    static constexpr int MaxDescriptionLength = 1000;

    // The checkout pages' address, before the token.
    static const QString checkoutPath;

    OrganizationsModule();
    ~OrganizationsModule() override;

    QString name() const override { return QStringLiteral("organizations"); }
    void install(ApiRouter &router, const ServiceContext &context) override;
    void seed(SeedContext &context) override;

private:
    ApiResponse list(ApiRequest &request);
    ApiResponse create(ApiRequest &request);
    ApiResponse read(ApiRequest &request);
    ApiResponse update(ApiRequest &request);
    ApiResponse members(ApiRequest &request);
    ApiResponse addMember(ApiRequest &request);
    ApiResponse removeMember(ApiRequest &request);
    ApiResponse saveFeatures(ApiRequest &request);
    ApiResponse subscription(ApiRequest &request);
    ApiResponse startCheckout(ApiRequest &request);
    ApiResponse checkoutPage(ApiRequest &request);
    ApiResponse confirmCheckout(ApiRequest &request);
    ApiResponse cancelCheckout(ApiRequest &request);

    // The organization record as the caller's list has it.
    ApiResponse recordOf(ApiRequest &request, int status = 200);

    const ServiceContext *m_context = nullptr;
    std::unique_ptr<OrganizationRecords> m_records;
    std::unique_ptr<OrganizationMembers> m_members;
    std::unique_ptr<Billing> m_billing;
};
