/*
 * Assembles and runs the whole service. prepare() opens and migrates the SQLite file in the data
 * folder and seeds the demo world when asked. It then builds the shared stores, the WebSocket hub
 * and the ServiceContext, and lets each module install its routes into the router. start() runs
 * prepare() if it has not succeeded yet, then binds an ApiServer that hands HTTP requests to the
 * router and sockets on /api/ws to the hub. Any failing step returns false with its message left
 * in errorString().
 */
#include "ServiceCore.h"

#include "ApiRouter.h"
#include "ApiServer.h"
#include "Crypto.h"
#include "ServiceContext.h"
#include "ServiceModules.h"
#include "admin/StaffProfiles.h"
#include "auth/AuthGuard.h"
#include "auth/TokenStore.h"
#include "auth/Users.h"
#include "db/Database.h"
#include "db/Migrations.h"
#include "db/SecretStore.h"
#include "mail/MailOutbox.h"
#include "organizations/OrganizationAccess.h"
#include "seed/DemoSeed.h"
#include "storage/ObjectStore.h"
#include "ws/WebSocketHub.h"

#include <QDir>

// Delegates with the default module list.
ServiceCore::ServiceCore(const ServiceConfig &config, QObject *parent)
    : ServiceCore(config, ServiceModules::create(), parent)
{
}

ServiceCore::ServiceCore(
    const ServiceConfig &config, std::vector<std::unique_ptr<ServiceModule>> modules, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_modules(std::move(modules))
{
}

// Members go in reverse order of creation: the server stops before what it serves, the routes
// (which call into the modules) before the modules, the modules before the context they use.
ServiceCore::~ServiceCore()
{
    m_server.reset();
    m_router.reset();
    m_modules.clear();
    m_context.reset();
    m_hub.reset();
    m_objects.reset();
    m_staff.reset();
    m_organizations.reset();
    m_outbox.reset();
    m_auth.reset();
    m_tokens.reset();
    m_users.reset();
    m_db.reset();
}

// Lets every step end with `return fail(...)`, keeping only the latest message.
bool ServiceCore::fail(const QString &message)
{
    m_errorString = message;
    return false;
}

QStringList ServiceCore::moduleNames() const
{
    QStringList names;
    for (const auto &module : m_modules)
        names.append(module->name());
    return names;
}

bool ServiceCore::prepare()
{
    if (!Crypto::initialize())
        return fail(QStringLiteral("No se pudo iniciar la biblioteca criptográfica"));
    const QDir dataDir(m_config.dataDir);
    // An empty path is refused outright rather than falling back to the working directory.
    if (m_config.dataDir.isEmpty() || !QDir().mkpath(dataDir.absolutePath()))
        return fail(QStringLiteral("No se pudo crear la carpeta de datos %1").arg(m_config.dataDir));

    m_db = std::make_unique<Database>(dataDir.absoluteFilePath(QStringLiteral("marevo.sqlite")));
    QString error;
    if (!m_db->open(&error))
        return fail(QStringLiteral("No se pudo abrir la base de datos: %1").arg(error));
    // Migrations run before any store is built, in module order with core first, so every store
    // finds its tables.
    if (!Migrations::apply(*m_db, moduleNames(), &error))
        return fail(QStringLiteral("No se pudo actualizar la base de datos: %1").arg(error));

    // The seed and the store constructors may throw; DatabaseError is a std::exception, so it
    // lands in the catch below as an ordinary failure.
    try {
        // Seeding runs against the migrated schema but before the stores exist; m_demoLoaded keeps
        // load()'s answer.
        if (m_config.seedDemo)
            m_demoLoaded = DemoSeed::load(*m_db, m_modules, m_config);
        // Fetched here because the ObjectStore constructor below takes it.
        const QByteArray storageSecret = SecretStore::getOrCreate(*m_db, QStringLiteral("object-store"));

        m_users = std::make_unique<Users>(*m_db);
        m_tokens = std::make_unique<TokenStore>(
            *m_db, m_config.clock, m_config.accessTokenTtlMs, m_config.refreshTokenTtlMs);
        m_auth = std::make_unique<AuthGuard>(*m_tokens, *m_users);
        m_outbox = std::make_unique<MailOutbox>(
            dataDir.absoluteFilePath(QStringLiteral("outbox")), m_config.clock);
        m_organizations = std::make_unique<OrganizationAccess>(*m_db);
        m_staff = std::make_unique<StaffProfiles>(*m_db);
        m_objects
            = std::make_unique<ObjectStore>(*m_db, ObjectStore::folder(dataDir.absolutePath()), storageSecret,
                m_config.clock, m_config.maxUploadBytes, m_config.uploadFormTtlMs, m_config.downloadUrlTtlMs);
    } catch (const std::exception &e) {
        return fail(
            QStringLiteral("No se pudo preparar la base de datos: %1").arg(QString::fromUtf8(e.what())));
    }

    // The hub needs AuthGuard and OrganizationAccess, so it is built after the try block has
    // created them.
    m_hub = std::make_unique<WebSocketHub>(*m_auth, *m_organizations);
    m_hub->setKeepAliveInterval(m_config.webSocketPingIntervalMs);
    // The context only holds references to these members, so it must be built after all of them
    // and, as the destructor does, destroyed before them.
    m_context = std::make_unique<ServiceContext>(ServiceContext {*m_db, m_config, m_config.clock, *m_users,
        *m_tokens, *m_organizations, *m_hub, *m_outbox, *m_objects});

    // An empty signing key means requests are not signature-checked.
    m_router = std::make_unique<ApiRouter>(m_config.signingKey, m_config.clock);
    // Captures this, so the AuthGuard is looked up at dispatch time rather than at registration.
    m_router->setAuthenticator(
        [this](const QByteArray &token, QString *error) { return m_auth->userForAccessToken(token, error); });
    m_router->setAccessChecks(
        [this](const UserRecord &user, const QString &organizationId, OrgRole minimum, const QString &feature,
            const QString &roleRefused) -> std::optional<ApiResponse> {
            // A membership or role refusal is returned as is; the feature is checked only once the
            // role passes.
            if (auto refusal = m_organizations->require(user.id, organizationId, minimum, roleRefused))
                return refusal;
            if (!feature.isEmpty())
                return m_organizations->requireFeature(organizationId, feature);
            // nullopt means the call is allowed.
            return std::nullopt;
        },
        [this](const UserRecord &user, const QString &area) { return m_staff->mayUse(user.id, area); });
    // A module that throws while installing stops prepare(); modules installed before it keep
    // their routes in the router.
    try {
        for (const auto &module : m_modules)
            module->install(*m_router, *m_context);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("No se pudo preparar el módulo: %1").arg(QString::fromUtf8(e.what())));
    }
    // Every route says who may call it; one that does not would be open by mistake.
    if (const QStringList open = m_router->routesWithoutAccess(); !open.isEmpty())
        return fail(
            QStringLiteral("Ruta registrada sin acceso declarado: %1").arg(open.join(QStringLiteral(", "))));
    // Lets start() skip a second prepare() after a successful one; a failed prepare() leaves this
    // false.
    m_prepared = true;
    return true;
}

bool ServiceCore::start()
{
    if (!m_prepared && !prepare())
        return false;
    m_server = std::make_unique<ApiServer>();
    m_server->setRequestHandler([this](ApiRequest &request) { return m_router->dispatch(request); });
    m_server->setWebSocketPath(QStringLiteral("/api/ws"),
        [this](std::unique_ptr<QWebSocket> socket) { m_hub->accept(std::move(socket)); });
    // Nothing is served until listen succeeds; on failure the server's own error text is kept.
    if (!m_server->listen(m_config.address, m_config.port))
        return fail(QStringLiteral("No se pudo escuchar en el puerto %1: %2")
                        .arg(m_config.port)
                        .arg(m_server->errorString()));
    // port() reads the listening server's port, so the base URL is only set once listening has
    // succeeded.
    m_objects->setBaseUrl(baseUrl());
    return true;
}

quint16 ServiceCore::port() const
{
    // 0 until start() has created the server.
    return m_server ? m_server->port() : 0;
}

QString ServiceCore::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(m_config.address.toString()).arg(port());
}
