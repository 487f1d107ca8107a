#pragma once

#include "auth/PasswordHasher.h"

#include <QString>
#include <QStringList>

class Database;

// The demo world behind `--seed demo`. Each module adds its data in its own seeder
// (seed/<Module>Seed.cpp) and one line in DemoSeed::load(); seeders run in that order, all in
// one transaction.
class DemoSeed
{
public:
    static bool isEmpty(Database &db);
    // Loads the world into an empty database, every account with `password`. A database that
    // already holds data is left as it is (the service is started with --seed demo every time);
    // returns whether it loaded.
    static bool load(Database &db, qint64 now, const QString &password,
        PasswordHasher::Cost cost = PasswordHasher::Cost::Interactive, const QStringList &bibleVersions = {});
    // The demo accounts and their password, one account a line, for the person who started the
    // service.
    static QString credentials(const QString &password);
};
