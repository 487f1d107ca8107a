#include "SeedContext.h"

#include <QUuid>

namespace {
// A fixed namespace for name-based (version 5) ids of the demo world.
const QUuid demoNamespace(QStringLiteral("{6f1c2a4e-3b7d-4f0a-9c51-2d8e7a6b4c10}"));
} // namespace

SeedContext::SeedContext(Database &db, qint64 now, const QByteArray &demoPasswordHash,
    const QStringList &bibleVersions, const QString &dataDir)
    : m_db(db)
    , m_now(now)
    , m_demoPasswordHash(demoPasswordHash)
    , m_bibleVersions(bibleVersions)
    , m_dataDir(dataDir)
{
}

QString SeedContext::id(const QString &name)
{
    return QUuid::createUuidV5(demoNamespace, name).toString(QUuid::WithoutBraces);
}
