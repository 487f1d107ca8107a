#include "DemoSeed.h"

#include "AccountsSeed.h"
#include "OrganizationsSeed.h"
#include "SeedContext.h"
#include "db/Database.h"

const QString DemoSeed::password = QStringLiteral("marevo-demo");

bool DemoSeed::isEmpty(Database &db)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM users LIMIT 1")).isValid()
        && !db.scalar(QStringLiteral("SELECT 1 FROM organizations LIMIT 1")).isValid();
}

bool DemoSeed::load(Database &db, qint64 now)
{
    if (!isEmpty(db))
        return false;
    db.transaction([&] {
        SeedContext context(db, now);
        AccountsSeed::run(context);
        OrganizationsSeed::run(context);
    });
    return true;
}
