/*
 * Seeds the demo accounts from one fixed list: run creates the users and runStaff then adds staff
 * roles for the entries that have one. runStaff copies each staff member's creation time from the
 * users row, so it needs run to have gone first. A missing user simply gets no staff row. Each
 * account's id comes from its handle through SeedContext::userId, so both passes and other seed
 * steps find the same user.
 */
#include "AccountsSeed.h"

#include "auth/Users.h"
#include "db/Database.h"
#include "seed/SeedContext.h"

const QList<AccountsSeed::Account> &AccountsSeed::accounts()
{
    // Of the nine accounts, only "staff" and "soporte" have a staff role. Only "soporte" has
    // areas, and only "staff" has the "superadmin" account role.
    static const QList<Account> list {
        {QStringLiteral("admin"), QStringLiteral("admin@marevo.test"), QStringLiteral("Laura"),
            QStringLiteral("Méndez"), QStringLiteral("user"), {}, {}, true,
            QStringLiteral("+52 55 1234 5678"),
            QStringLiteral("Administro la Iglesia Comunidad de Gracia y el Seminario Bíblico Monte Sion.\n"
                           "Coordino los grupos de estudio bíblico de los miércoles.\n"
                           "Me gusta leer, caminar y compartir un buen café.")},
        {QStringLiteral("manager"), QStringLiteral("manager@marevo.test"), QStringLiteral("Carlos"),
            QStringLiteral("Ramírez"), QStringLiteral("user"), {}, {}},
        {QStringLiteral("contributor"), QStringLiteral("contributor@marevo.test"), QStringLiteral("Sofía"),
            QStringLiteral("Herrera"), QStringLiteral("user"), {}, {}},
        {QStringLiteral("member"), QStringLiteral("member@marevo.test"), QStringLiteral("Miguel"),
            QStringLiteral("Torres"), QStringLiteral("user"), {}, {}},
        {QStringLiteral("viewer"), QStringLiteral("viewer@marevo.test"), QStringLiteral("Elena"),
            QStringLiteral("Castillo"), QStringLiteral("user"), {}, {}},
        {QStringLiteral("staff"), QStringLiteral("staff@marevo.test"), QStringLiteral("Daniel"),
            QStringLiteral("Ortega"), QStringLiteral("superadmin"), QStringLiteral("superadmin"), {}},
        {QStringLiteral("soporte"), QStringLiteral("soporte@marevo.test"), QStringLiteral("Lucía"),
            QStringLiteral("Vargas"), QStringLiteral("user"), QStringLiteral("support_agent"),
            {QStringLiteral("content"), QStringLiteral("support")}},
        {QStringLiteral("nuevo"), QStringLiteral("nuevo@marevo.test"), QStringLiteral("Andrés"),
            QStringLiteral("Molina"), QStringLiteral("user"), {}, {}},
        {QStringLiteral("noverificado"), QStringLiteral("noverificado@marevo.test"), QStringLiteral("Paula"),
            QStringLiteral("Navarro"), QStringLiteral("user"), {}, {}, false},
    };
    return list;
}

void AccountsSeed::run(SeedContext &context)
{
    Users users(context.db());
    // The accounts are created 120, 110, …, 40 days ago in list order, so the first is the oldest.
    int age = 120;
    for (const Account &account : accounts()) {
        UserRecord user;
        user.id = SeedContext::userId(account.handle);
        user.email = account.email;
        user.firstName = account.firstName;
        user.lastName = account.lastName;
        user.role = account.accountRole;
        user.emailVerified = account.emailVerified;
        user.phone = account.phone;
        user.bio = account.bio;
        user.createdAt = context.daysAgo(age);
        age -= 10;
        // Every demo account gets the same password hash from the seed context.
        users.insert(user, context.demoPasswordHash(), context.now());
    }
}

void AccountsSeed::runStaff(SeedContext &context)
{
    for (const Account &account : accounts()) {
        if (account.staffRole.isEmpty())
            continue;
        const QString userId = SeedContext::userId(account.handle);
        // INSERT … SELECT inserts nothing when the user row does not exist.
        context.db().exec(QStringLiteral("INSERT INTO staff_members (user_id, role, created_at)"
                                         " SELECT id, ?, created_at FROM users WHERE id = ?"),
            {account.staffRole, userId});
        for (const QString &area : account.staffAreas)
            context.db().exec(QStringLiteral("INSERT INTO staff_member_areas (user_id, area) VALUES (?, ?)"),
                {userId, area});
    }
}
