#include "ServiceCore.h"

#include "ApiRouter.h"
#include "ApiServer.h"
#include "Crypto.h"
#include "admin/AdminRoutes.h"
#include "admin/StaffProfiles.h"
#include "auth/AccountTokens.h"
#include "auth/AuthGuard.h"
#include "auth/AuthRoutes.h"
#include "auth/SignInThrottle.h"
#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "bible/BibleRoutes.h"
#include "bible/BibleTexts.h"
#include "chat/ChatRoutes.h"
#include "chat/Conversations.h"
#include "db/Database.h"
#include "db/Migrations.h"
#include "db/SecretStore.h"
#include "mail/MailOutbox.h"
#include "organizations/OrganizationAccess.h"
#include "organizations/OrganizationRecords.h"
#include "organizations/OrganizationRoutes.h"
#include "seed/DemoSeed.h"
#include "storage/ObjectStore.h"
#include "storage/StorageRoutes.h"
#include "users/UserRoutes.h"
#include "ws/WebSocketHub.h"

#include <QDir>

ServiceCore::ServiceCore(const ServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
}

// Members go in reverse order of creation: the server stops before what it serves.
ServiceCore::~ServiceCore()
{
    m_server.reset();
    m_hub.reset();
    m_router.reset();
    m_objects.reset();
    m_bibleTexts.reset();
    m_staff.reset();
    m_conversations.reset();
    m_organizationRecords.reset();
    m_organizations.reset();
    m_outbox.reset();
    m_signInThrottle.reset();
    m_accountTokens.reset();
    m_auth.reset();
    m_tokens.reset();
    m_users.reset();
    m_db.reset();
}

bool ServiceCore::fail(const QString &message)
{
    m_errorString = message;
    return false;
}

bool ServiceCore::start()
{
    if (!Crypto::initialize())
        return fail(QStringLiteral("No se pudo iniciar la biblioteca criptográfica"));
    const QDir dataDir(m_config.dataDir);
    if (m_config.dataDir.isEmpty() || !QDir().mkpath(dataDir.absolutePath()))
        return fail(QStringLiteral("No se pudo crear la carpeta de datos %1").arg(m_config.dataDir));

    m_db = std::make_unique<Database>(dataDir.absoluteFilePath(QStringLiteral("marevo.sqlite")));
    QString error;
    if (!m_db->open(&error))
        return fail(QStringLiteral("No se pudo abrir la base de datos: %1").arg(error));
    if (!Migrations::apply(*m_db, &error))
        return fail(QStringLiteral("No se pudo actualizar la base de datos: %1").arg(error));

    try {
        if (m_config.seedDemo)
            m_demoLoaded = DemoSeed::load(*m_db, m_config.clock(), m_config.demoPassword,
                m_config.passwordCost, m_config.bibleVersions);
        const QByteArray storageSecret = SecretStore::getOrCreate(*m_db, QStringLiteral("object-store"));

        m_users = std::make_unique<Users>(*m_db);
        m_tokens = std::make_unique<TokenStore>(
            *m_db, m_config.clock, m_config.accessTokenTtlMs, m_config.refreshTokenTtlMs);
        m_auth = std::make_unique<AuthGuard>(*m_tokens, *m_users);
        m_accountTokens = std::make_unique<AccountTokens>(
            *m_db, m_config.clock, m_config.emailVerificationTtlMs, m_config.passwordResetTtlMs);
        m_signInThrottle = std::make_unique<SignInThrottle>(m_config.clock, m_config.signInWindowMs,
            m_config.signInFailuresPerAccount, m_config.signInFailuresPerAddress);
        m_outbox = std::make_unique<MailOutbox>(
            dataDir.absoluteFilePath(QStringLiteral("outbox")), m_config.clock);
        m_organizations = std::make_unique<OrganizationAccess>(*m_db);
        m_organizationRecords = std::make_unique<OrganizationRecords>(*m_db);
        m_conversations = std::make_unique<Conversations>(*m_db);
        m_staff = std::make_unique<StaffProfiles>(*m_db);
        m_bibleTexts = std::make_unique<BibleTexts>(*m_db);
        m_objects = std::make_unique<ObjectStore>(*m_db, dataDir.absoluteFilePath(QStringLiteral("objects")),
            storageSecret, m_config.clock, m_config.maxUploadBytes, m_config.uploadFormTtlMs,
            m_config.downloadUrlTtlMs);
    } catch (const std::exception &e) {
        return fail(
            QStringLiteral("No se pudo preparar la base de datos: %1").arg(QString::fromUtf8(e.what())));
    }

    m_router = std::make_unique<ApiRouter>(m_config.signingKey, m_config.clock);
    m_router->setAuthenticator(
        [this](const QByteArray &token, QString *error) { return m_auth->userForAccessToken(token, error); });
    m_hub = std::make_unique<WebSocketHub>(*m_auth, *m_organizations);
    m_hub->setKeepAliveInterval(m_config.webSocketPingIntervalMs);
    installRoutes();

    m_server = std::make_unique<ApiServer>();
    m_server->setRequestHandler([this](ApiRequest &request) { return m_router->dispatch(request); });
    m_server->setWebSocketPath(QStringLiteral("/api/ws"),
        [this](std::unique_ptr<QWebSocket> socket) { m_hub->accept(std::move(socket)); });
    if (!m_server->listen(m_config.address, m_config.port))
        return fail(QStringLiteral("No se pudo escuchar en el puerto %1: %2")
                        .arg(m_config.port)
                        .arg(m_server->errorString()));
    m_objects->setBaseUrl(baseUrl());
    return true;
}

void ServiceCore::installRoutes()
{
    AuthRoutes::install(*m_router,
        {*m_db, *m_tokens, *m_users, *m_accountTokens, *m_signInThrottle, *m_outbox, m_config.clock,
            m_config.passwordCost});
    UserRoutes::install(*m_router);
    AdminRoutes::install(*m_router, *m_staff);
    StorageRoutes::install(*m_router, *m_objects);
    OrganizationRoutes::install(*m_router, {*m_db, *m_organizationRecords, *m_organizations, m_config.clock});
    ChatRoutes::install(
        *m_router, {*m_organizationRecords, *m_organizations, *m_conversations, *m_hub, m_config.clock});
    BibleRoutes::install(*m_router, *m_bibleTexts, m_config.clock);
}

quint16 ServiceCore::port() const
{
    return m_server ? m_server->port() : 0;
}

QString ServiceCore::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(m_config.address.toString()).arg(port());
}
