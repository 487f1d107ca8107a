/*
 * Seeds two organizations and their memberships through the context's database. Every row uses the
 * name-based ids of `SeedContext`, so a handle such as "admin" names the same user row that
 * another seeder inserted under `SeedContext::userId`. Timestamps are offsets back from the
 * context's fixed `now`.
 */
#include "OrganizationsSeed.h"

#include "SeedContext.h"
#include "db/Database.h"

namespace {
// One membership as ASCII literals, which `fromLatin1` turns into QStrings at insert time.
struct Membership
{
    const char *organization;
    const char *user;
    const char *role;
};
} // namespace

void OrganizationsSeed::run(SeedContext &context)
{
    Database &db = context.db();
    const auto addOrganization = [&](const QString &handle, const QString &name, const QString &description,
                                     int age) {
        // `created_at` and `updated_at` take the same `daysAgo(age)`, so a seeded organization
        // looks never edited. An age of 150 puts both 150 × 86 400 000 ms before `now`.
        db.exec(QStringLiteral(
                    "INSERT INTO organizations (id, name, description, logo_url, created_at, updated_at)"
                    " VALUES (?, ?, ?, NULL, ?, ?)"),
            {SeedContext::organizationId(handle), name, description, context.daysAgo(age),
                context.daysAgo(age)});
    };
    addOrganization(QStringLiteral("iglesia"), QStringLiteral("Iglesia Comunidad de Gracia"),
        QStringLiteral("Una comunidad que crece en la Palabra, la adoración y el servicio."), 150);
    addOrganization(QStringLiteral("seminario"), QStringLiteral("Seminario Bíblico Monte Sion"),
        QStringLiteral("Formación teológica para líderes y ministerios."), 140);

    // The church gets one user for each role and the seminary two. Each user handle equals the
    // role it is given here, so every demo account shows that role.
    const Membership memberships[] = {
        {"iglesia", "admin", "admin"},
        {"iglesia", "manager", "manager"},
        {"iglesia", "contributor", "contributor"},
        {"iglesia", "member", "member"},
        {"iglesia", "viewer", "viewer"},
        {"seminario", "admin", "admin"},
        {"seminario", "member", "member"},
    };
    for (const Membership &m : memberships) {
        // Every membership joins 100 days ago, after both organizations were created at 150 and
        // 140 days ago.
        db.exec(QStringLiteral("INSERT INTO organization_members (organization_id, user_id, role, joined_at)"
                               " VALUES (?, ?, ?, ?)"),
            {SeedContext::organizationId(QString::fromLatin1(m.organization)),
                SeedContext::userId(QString::fromLatin1(m.user)), QString::fromLatin1(m.role),
                context.daysAgo(100)});
    }
}
