/*
 * Loads the demo world at most once and describes its accounts. `load` first checks that neither
 * users nor organizations has a row. It then hashes the shared demo password a single time and
 * runs each module's seeder, in list order, inside one `db.transaction` with a single
 * `SeedContext`. `credentials` builds the text that lists the seeded accounts.
 */
#include "DemoSeed.h"

#include "SeedContext.h"
#include "auth/AccountsSeed.h"
#include "core/ServiceConfig.h"
#include "core/ServiceModule.h"
#include "db/Database.h"

bool DemoSeed::isEmpty(Database &db)
{
    // `scalar` yields an invalid value when the query finds no row, so the database counts as
    // empty only when both tables have none. A single user or a single organization is enough to
    // skip the seed.
    return !db.scalar(QStringLiteral("SELECT 1 FROM users LIMIT 1")).isValid()
        && !db.scalar(QStringLiteral("SELECT 1 FROM organizations LIMIT 1")).isValid();
}

bool DemoSeed::load(
    Database &db, const std::vector<std::unique_ptr<ServiceModule>> &modules, const ServiceConfig &config)
{
    if (!isEmpty(db))
        return false;
    // One hash for every account: they share a published password, so separate salts would
    // protect nothing and only slow the start.
    const QByteArray passwordHash = PasswordHasher::hash(config.demoPassword, config.passwordCost);
    db.transaction([&] {
        // Built once and shared, so every module sees the same `now` and the same hash, and the
        // name-based ids agree across modules.
        SeedContext context(db, config.clock(), passwordHash, config.bibleVersions, config.dataDir);
        context.setGeneratedSongs(config.seedSongs);
        for (const auto &module : modules)
            module->seed(context);
    });
    return true;
}

QString DemoSeed::credentials(const QString &password)
{
    QString text = QStringLiteral("Mundo de demostración cargado. Cuentas (contraseña: %1):\n").arg(password);
    for (const AccountsSeed::Account &account : AccountsSeed::accounts()) {
        // `leftJustified(24)` pads the email so the names line up. A longer address is not cut,
        // because the default truncate flag is false.
        text
            += QStringLiteral("  %1  %2 %3 (%4)\n")
                   .arg(account.email.leftJustified(24), account.firstName, account.lastName, account.handle);
    }
    return text;
}
