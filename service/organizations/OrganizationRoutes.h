/*
 * Declares what the organization route handlers need. Services bundles the shared objects, and the
 * static strings and limits are the validation messages and maximum lengths. Services is copied
 * into route lambdas, so the objects its references name must outlive the router.
 */
#pragma once

#include "core/Clock.h"

#include <QString>

class ApiRouter;
class Database;
class OrganizationAccess;
class OrganizationRecords;

// The /api/organizations family: the caller's organizations, creating one, reading one.
class OrganizationRoutes
{
public:
    struct Services
    {
        Database &db;
        OrganizationRecords &organizations;
        OrganizationAccess &access;
        // Called as s.clock() for the time in milliseconds stored with a new organization.
        Clock clock;
    };

    static const QString nameRequired;
    static const QString nameTooLong;
    static const QString slugInvalid;
    static const QString slugTooLong;
    static const QString slugTaken;
    static const QString descriptionTooLong;

    static constexpr int MaxNameLength = 100;
    static constexpr int MaxSlugLength = 100;
    static constexpr int MaxDescriptionLength = 1000;

    static void install(ApiRouter &router, const Services &services);
};
