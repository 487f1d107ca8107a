#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;

// What every module's demo seeder gets: the database (inside the seed's one transaction), the
// moment the world is created, the accounts' password hash, and stable ids, so the same name gives the same
// id in every demo world and seeders can refer to each other's rows.
class SeedContext
{
public:
    SeedContext(Database &db, qint64 now, const QByteArray &demoPasswordHash,
        const QStringList &bibleVersions = {}, const QString &dataDir = {});

    Database &db() { return m_db; }
    qint64 now() const { return m_now; }
    // The stored hash of the demo accounts' shared password.
    const QByteArray &demoPasswordHash() const { return m_demoPasswordHash; }
    // Ids of the Bible versions to import from the installed modules.
    const QStringList &bibleVersions() const { return m_bibleVersions; }
    // The service's data folder, for files the world comes with (the demo videos); empty when the
    // world is loaded without one.
    const QString &dataDir() const { return m_dataDir; }
    // How many generated songs the church gets on top of its repertoire (load tests); 0 by default.
    qsizetype generatedSongs() const { return m_generatedSongs; }
    void setGeneratedSongs(qsizetype count) { m_generatedSongs = count; }
    qint64 daysAgo(int days) const { return m_now - qint64(days) * 24 * 60 * 60 * 1000; }

    static QString id(const QString &name);
    static QString userId(const QString &handle) { return id(QStringLiteral("user/") + handle); }
    static QString organizationId(const QString &handle)
    {
        return id(QStringLiteral("organization/") + handle);
    }

private:
    Database &m_db;
    qint64 m_now;
    QByteArray m_demoPasswordHash;
    QStringList m_bibleVersions;
    QString m_dataDir;
    qsizetype m_generatedSongs = 0;
};
