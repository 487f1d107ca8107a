/*
 * Loads the organizations part of the demo world straight into the database: five organization
 * rows, the church's logo when a data folder is set, fourteen memberships and two subscriptions.
 * Organization and membership rows go in as plain SQL, while feature maps, the logo file and
 * subscriptions go through OrganizationRecords, PublicFiles and Billing. The organizations are
 * inserted first, so the logo update and the membership rows refer to ids that already exist.
 * Every id comes from a SeedContext handle and every date from context.daysAgo.
 */
#include "OrganizationsSeed.h"

#include "db/Database.h"
#include "organizations/Billing.h"
#include "organizations/OrganizationRecords.h"
#include "seed/DemoPictures.h"
#include "seed/SeedContext.h"
#include "storage/ObjectStore.h"
#include "storage/PublicFiles.h"

#include <QJsonObject>

namespace {
// One row of the membership table below, held as handles and role names; joinedDaysAgo becomes a
// date through context.daysAgo.
struct Membership
{
    const char *organization;
    const char *user;
    const char *role;
    int joinedDaysAgo;
};
} // namespace

void OrganizationsSeed::run(SeedContext &context)
{
    Database &db = context.db();
    OrganizationRecords organizations(db);
    // Inserts one organization with its slug derived from its name, both timestamps on the same
    // day `age` days back, and logo_url NULL. A feature map is saved only when one is passed, so
    // std::nullopt leaves the organization with no saved map at all.
    const auto addOrganization = [&](const QString &handle, const QString &name, const QString &description,
                                     int age, const std::optional<QJsonObject> &features) {
        const QString id = SeedContext::organizationId(handle);
        db.exec(QStringLiteral("INSERT INTO organizations (id, name, slug, description, logo_url, created_at,"
                               " updated_at) VALUES (?, ?, ?, ?, NULL, ?, ?)"),
            {id, name, OrganizationRecords::slugFromName(name), description, context.daysAgo(age),
                context.daysAgo(age)});
        if (features)
            organizations.setEnabledFeatures(id, *features, context.daysAgo(age));
    };
    // The church saves a map holding only seminary, set to true.
    addOrganization(QStringLiteral("iglesia"), QStringLiteral("Iglesia Comunidad de Gracia"),
        QStringLiteral("Una comunidad que crece en la Palabra, la adoración y el servicio."), 150,
        QJsonObject {{QStringLiteral("seminary"), true}});
    // The church's logo, at a stable public address the projection windows load without a session.
    if (!context.dataDir().isEmpty()) {
        const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
        PublicFiles files(db, ObjectStore::folder(context.dataDir()));
        const DemoPictures::Encoded logo = DemoPictures::png(DemoPictures::logo());
        // logo_url stores the path that PublicFiles.add returns, not the key passed in. This runs
        // after the church's insert, so the UPDATE finds its row.
        const QString logoPath
            = files
                  .add(QStringLiteral("organizations/") + church + QStringLiteral("/logo"), logo.bytes,
                      logo.contentType, QStringLiteral("logo.png"), context.daysAgo(150))
                  .path;
        db.exec(QStringLiteral("UPDATE organizations SET logo_url = ? WHERE id = ?"), {logoPath, church});
    }
    addOrganization(QStringLiteral("seminario"), QStringLiteral("Seminario Bíblico Monte Sion"),
        QStringLiteral("Formación teológica para líderes y ministerios."), 140, std::nullopt);
    // The youth ministry saves an explicit map with most modules off, seminary among them.
    addOrganization(QStringLiteral("ministerio"), QStringLiteral("Ministerio Juvenil Nueva Generación"),
        QStringLiteral("Jóvenes que sirven, adoran y crecen juntos."), 60,
        QJsonObject {
            {QStringLiteral("seminary"), false},
            {QStringLiteral("worship"), true},
            {QStringLiteral("worshipMedia"), false},
            {QStringLiteral("chat"), true},
            {QStringLiteral("bible"), true},
            {QStringLiteral("aiAssistant"), false},
            {QStringLiteral("people"), false},
            {QStringLiteral("documents"), false},
            {QStringLiteral("pastoral"), false},
        });
    // Two more for the assistant's allowances: one that has spent most of its month, one with none.
    addOrganization(QStringLiteral("mision"), QStringLiteral("Misión Camino de Vida"),
        QStringLiteral("Misión urbana que sirve a familias del barrio."), 45, std::nullopt);
    addOrganization(QStringLiteral("red-oracion"), QStringLiteral("Red de Oración Emanuel"),
        QStringLiteral("Intercesores de varias iglesias unidos en oración."), 30, std::nullopt);

    // Handles repeat across organizations with different roles. The manager account is admin of
    // ministerio, mision and red-oracion, while the admin account is only a member in ministerio,
    // and the viewer account belongs to the church alone.
    const Membership memberships[] = {
        {"iglesia", "admin", "admin", 100},
        {"iglesia", "manager", "manager", 100},
        {"iglesia", "contributor", "contributor", 100},
        {"iglesia", "member", "member", 100},
        {"iglesia", "viewer", "viewer", 100},
        {"seminario", "admin", "admin", 100},
        {"seminario", "contributor", "contributor", 100},
        {"seminario", "member", "member", 100},
        {"ministerio", "manager", "admin", 50},
        {"ministerio", "member", "contributor", 50},
        {"ministerio", "admin", "member", 50},
        {"mision", "manager", "admin", 40},
        {"mision", "contributor", "member", 40},
        {"red-oracion", "manager", "admin", 25},
    };
    // Each row becomes one organization_members insert, with handles turned into ids the same way
    // as for the organizations above.
    for (const Membership &m : memberships) {
        db.exec(QStringLiteral("INSERT INTO organization_members (organization_id, user_id, role, joined_at)"
                               " VALUES (?, ?, ?, ?)"),
            {SeedContext::organizationId(QString::fromLatin1(m.organization)),
                SeedContext::userId(QString::fromLatin1(m.user)), QString::fromLatin1(m.role),
                context.daysAgo(m.joinedDaysAgo)});
    }

    // Subscriptions: the church pays for "Ministerio" (renewing in twelve days), the seminary's
    // first payment for "Seminario" did not go through; the others have none (the free plan).
    Billing billing(db);
    // daysAgo(-12) lands twelve days ahead of the seed day, and the last argument eighteen days
    // back.
    billing.setSubscription(SeedContext::organizationId(QStringLiteral("iglesia")),
        QStringLiteral("ministerio"), QStringLiteral("active"), context.daysAgo(-12), context.daysAgo(18));
    // Passes std::nullopt where the church's subscription passes its future date.
    billing.setSubscription(SeedContext::organizationId(QStringLiteral("seminario")),
        QStringLiteral("seminario"), QStringLiteral("incomplete"), std::nullopt, context.daysAgo(3));
}
