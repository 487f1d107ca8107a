#pragma once

#include "ServiceConfig.h"

#include <QObject>
#include <memory>

class AccountTokens;
class ApiRouter;
class ApiServer;
class AuthGuard;
class BibleTexts;
class Conversations;
class Database;
class MailOutbox;
class ObjectStore;
class OrganizationAccess;
class OrganizationRecords;
class SignInThrottle;
class StaffProfiles;
class TokenStore;
class Users;
class WebSocketHub;

// The whole local service in one object: database, modules, routes and the listening server.
// main() runs one; tests and the benchmark run it in-process.
class ServiceCore : public QObject
{
    Q_OBJECT
public:
    explicit ServiceCore(const ServiceConfig &config, QObject *parent = nullptr);
    ~ServiceCore() override;

    // Opens and migrates the database, loads the demo world when asked, starts listening.
    bool start();
    // Whether start() loaded the demo world (asked for, and the database was empty).
    bool demoLoaded() const { return m_demoLoaded; }
    QString errorString() const { return m_errorString; }
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    const ServiceConfig &config() const { return m_config; }
    Database &database() { return *m_db; }
    ApiRouter &router() { return *m_router; }
    TokenStore &tokens() { return *m_tokens; }
    Users &users() { return *m_users; }
    AuthGuard &auth() { return *m_auth; }
    AccountTokens &accountTokens() { return *m_accountTokens; }
    SignInThrottle &signInThrottle() { return *m_signInThrottle; }
    MailOutbox &outbox() { return *m_outbox; }
    OrganizationAccess &organizations() { return *m_organizations; }
    OrganizationRecords &organizationRecords() { return *m_organizationRecords; }
    Conversations &conversations() { return *m_conversations; }
    ObjectStore &objects() { return *m_objects; }
    WebSocketHub &hub() { return *m_hub; }

private:
    bool fail(const QString &message);
    void installRoutes();

    ServiceConfig m_config;
    QString m_errorString;
    bool m_demoLoaded = false;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Users> m_users;
    std::unique_ptr<TokenStore> m_tokens;
    std::unique_ptr<AuthGuard> m_auth;
    std::unique_ptr<AccountTokens> m_accountTokens;
    std::unique_ptr<SignInThrottle> m_signInThrottle;
    std::unique_ptr<MailOutbox> m_outbox;
    std::unique_ptr<OrganizationAccess> m_organizations;
    std::unique_ptr<OrganizationRecords> m_organizationRecords;
    std::unique_ptr<Conversations> m_conversations;
    std::unique_ptr<StaffProfiles> m_staff;
    std::unique_ptr<BibleTexts> m_bibleTexts;
    std::unique_ptr<ObjectStore> m_objects;
    std::unique_ptr<ApiRouter> m_router;
    std::unique_ptr<WebSocketHub> m_hub;
    std::unique_ptr<ApiServer> m_server;
};
