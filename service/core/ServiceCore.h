#pragma once

#include "ServiceConfig.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class ApiRouter;
class ApiServer;
class AuthGuard;
class Database;
class MailOutbox;
class ObjectStore;
class OrganizationAccess;
class ServiceModule;
class StaffProfiles;
class TokenStore;
class Users;
class WebSocketHub;
struct ServiceContext;

// The whole local service in one object: the database, the shared context, the domain modules
// (ServiceModules) with their routes, and the listening server. main() runs one; tests and the
// benchmark run it in-process.
class ServiceCore : public QObject
{
    Q_OBJECT
public:
    explicit ServiceCore(const ServiceConfig &config, QObject *parent = nullptr);
    // With other modules than ServiceModules::create() (tests).
    ServiceCore(const ServiceConfig &config, std::vector<std::unique_ptr<ServiceModule>> modules,
        QObject *parent = nullptr);
    ~ServiceCore() override;

    // Opens and migrates the database, loads the demo world when asked, installs the modules'
    // routes; refuses a route registered without an access.
    bool prepare();
    // prepare(), then listens.
    bool start();
    // Whether start() loaded the demo world (asked for, and the database was empty).
    bool demoLoaded() const { return m_demoLoaded; }
    QString errorString() const { return m_errorString; }
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    const ServiceConfig &config() const { return m_config; }
    // What the modules share; valid once start() has succeeded.
    const ServiceContext &context() const { return *m_context; }
    Database &database() { return *m_db; }
    ApiRouter &router() { return *m_router; }
    // The names of the modules, in their order.
    QStringList moduleNames() const;

private:
    bool fail(const QString &message);

    ServiceConfig m_config;
    QString m_errorString;
    bool m_demoLoaded = false;
    bool m_prepared = false;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Users> m_users;
    std::unique_ptr<TokenStore> m_tokens;
    std::unique_ptr<AuthGuard> m_auth;
    std::unique_ptr<MailOutbox> m_outbox;
    std::unique_ptr<OrganizationAccess> m_organizations;
    std::unique_ptr<StaffProfiles> m_staff;
    std::unique_ptr<ObjectStore> m_objects;
    std::unique_ptr<WebSocketHub> m_hub;
    std::unique_ptr<ServiceContext> m_context;
    std::vector<std::unique_ptr<ServiceModule>> m_modules;
    std::unique_ptr<ApiRouter> m_router;
    std::unique_ptr<ApiServer> m_server;
};
