/*
 * Returns the secret stored under a name, or creates, stores and returns fresh random bytes, with
 * the lookup and the insert inside one transaction.
 */
#include "SecretStore.h"

#include "Database.h"
#include "core/Crypto.h"

QByteArray SecretStore::getOrCreate(Database &db, const QString &name, int byteCount)
{
    return db.transaction([&] {
        const QVariant existing
            = db.scalar(QStringLiteral("SELECT value FROM service_secrets WHERE name = ?"), {name});
        // A stored value comes back as it is, whatever its length compared with byteCount.
        if (existing.isValid())
            return existing.toByteArray();
        const QByteArray secret = Crypto::randomBytes(byteCount);
        db.exec(QStringLiteral("INSERT INTO service_secrets (name, value) VALUES (?, ?)"), {name, secret});
        return secret;
    });
}
