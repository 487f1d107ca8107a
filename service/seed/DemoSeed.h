#pragma once

#include <QString>
#include <memory>
#include <vector>

class Database;
class ServiceModule;
struct ServiceConfig;

// The demo world behind `--seed demo`: each module adds its part (ServiceModule::seed), in the
// order of the module list, all in one transaction.
class DemoSeed
{
public:
    static bool isEmpty(Database &db);
    // Loads the world into an empty database, every account with the configured demo password
    // (at the configured hashing cost) and the configured Bible versions. A database that already
    // holds data is left as it is (the service is started with --seed demo every time); returns
    // whether it loaded.
    static bool load(Database &db, const std::vector<std::unique_ptr<ServiceModule>> &modules,
        const ServiceConfig &config);
    // The demo accounts and their password, one account a line, for the person who started the
    // service.
    static QString credentials(const QString &password);
};
