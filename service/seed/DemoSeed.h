#pragma once

#include <QString>

class Database;

// The demo world behind `--seed demo`. Each module adds its data in its own seeder
// (seed/<Module>Seed.cpp) and one line in DemoSeed::load(); seeders run in that order, all in
// one transaction.
class DemoSeed
{
public:
    // The password of every demo account.
    static const QString password;

    static bool isEmpty(Database &db);
    // Loads the world into an empty database. A database that already holds data is left as it
    // is (the service is started with --seed demo every time); returns whether it loaded.
    static bool load(Database &db, qint64 now);
};
