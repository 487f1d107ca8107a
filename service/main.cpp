// marevo-service --port <n> --data <folder> [--seed demo [--seed-songs <n>]] [--signing-key <text>]
//                [--ai-endpoint <url> --ai-model <name>]
// marevo-service --routes
// marevo-service --backup <folder> [--data <folder>]
// marevo-service --restore <folder> [--data <folder>]
#include "core/ApiRouter.h"
#include "core/DataBackup.h"
#include "core/ServiceCore.h"
#include "core/ShutdownSignals.h"
#include "seed/DemoSeed.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Reports a command-line mistake on standard error with exit status 2, which sets it apart from
// the status 1 used when the service or a backup fails.
int usageError(const QString &message)
{
    std::fprintf(stderr, "marevo-service: %s\n", qPrintable(message));
    return 2;
}

// The handler Qt had before ours, kept so that every message other than the filtered warning still
// goes where it would have gone.
QtMessageHandler defaultHandler = nullptr;

// The GUI start-up asks for a runtime folder, which the service never uses, and warns when the
// session has none; standard error stays for what the service itself has to say.
void withoutRuntimeFolderNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    defaultHandler(type, context, message);
}
} // namespace

int main(int argc, char *argv[])
{
    // A GUI application only for its fonts (the demo world's course covers carry their titles);
    // the service never shows a window, so it needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object is built, because the warning appears while it
    // starts up.
    defaultHandler = qInstallMessageHandler(withoutRuntimeFolderNotice);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marevo-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servicio local de Marevo"));
    parser.addHelpOption();
    // The default is 8787, and the value is checked only after parsing, since --routes, --backup
    // and --restore never use it.
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Puerto en 127.0.0.1 (0 elige uno libre)."), QStringLiteral("n"),
        QStringLiteral("8787"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
        QStringLiteral("Carpeta de datos (base de datos y archivos)."), QStringLiteral("carpeta"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
        QStringLiteral("Carga el mundo de demostración en una base vacía."), QStringLiteral("demo"));
    const QCommandLineOption seedSongsOption(QStringLiteral("seed-songs"),
        QStringLiteral("Con --seed demo: agrega n cantos generados a la iglesia (pruebas de carga)."),
        QStringLiteral("n"));
    const QCommandLineOption keyOption(QStringLiteral("signing-key"),
        QStringLiteral("Clave de firma de solicitudes (o la variable "
                       "MAREVO_SIGNING_KEY); vacía: sin comprobación."),
        QStringLiteral("texto"));
    const QCommandLineOption routesOption(QStringLiteral("routes"),
        QStringLiteral("Lista las rutas con su acceso (método, ruta, acceso) y termina."));
    const QCommandLineOption backupOption(QStringLiteral("backup"),
        QStringLiteral("Copia la carpeta de datos (también con el servicio en marcha) en una carpeta "
                       "nueva o vacía y termina."),
        QStringLiteral("carpeta"));
    const QCommandLineOption restoreOption(QStringLiteral("restore"),
        QStringLiteral("Restaura una copia en la carpeta de datos, que debe estar vacía, y termina."),
        QStringLiteral("carpeta"));
    const QCommandLineOption aiEndpointOption(QStringLiteral("ai-endpoint"),
        QStringLiteral("Dirección de un modelo compatible con OpenAI para el asistente de IA (o la variable "
                       "MAREVO_AI_ENDPOINT); la clave, solo en la variable MAREVO_AI_API_KEY."),
        QStringLiteral("url"));
    const QCommandLineOption aiModelOption(QStringLiteral("ai-model"),
        QStringLiteral("Nombre del modelo del asistente de IA (o la variable MAREVO_AI_MODEL)."),
        QStringLiteral("nombre"));
    parser.addOptions({portOption, dataOption, seedOption, seedSongsOption, keyOption, routesOption,
        backupOption, restoreOption, aiEndpointOption, aiModelOption});
    // process prints help or an unknown-option error and exits by itself, so the code below only
    // sees options it recognizes.
    parser.process(app);

    if (parser.isSet(routesOption)) {
        // The routes exist once the modules are installed, which needs a database: a throwaway one.
        QTemporaryDir scratch;
        ServiceConfig config;
        config.dataDir = scratch.path();
        ServiceCore service(config);
        // The temporary folder, and whatever the service wrote in it, is deleted when scratch
        // leaves this block.
        if (!scratch.isValid() || !service.prepare()) {
            std::fprintf(stderr, "marevo-service: %s\n", qPrintable(service.errorString()));
            return 1;
        }
        for (const ApiRouter::RouteInfo &route : service.router().routes()) {
            // Prints one line per route with method, pattern and access separated by spaces; a
            // route without an access rule prints "-".
            std::printf("%s %s %s\n", route.method.constData(), qPrintable(route.pattern),
                route.access ? qPrintable(route.access->toString()) : "-");
        }
        return 0;
    }

    // Without --data, the data folder is marevo-service under the user's generic data location,
    // and the same default applies to serving, backup and restore.
    const QString dataDir = parser.isSet(dataOption)
        ? parser.value(dataOption)
        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/marevo-service");
    // Backup and restore run on their own and exit without starting the service; the data folder
    // is the source of a backup and the target of a restore.
    if (parser.isSet(backupOption) || parser.isSet(restoreOption)) {
        if (parser.isSet(backupOption) && parser.isSet(restoreOption))
            return usageError(QStringLiteral("--backup y --restore no van juntas"));
        QString error;
        const bool done = parser.isSet(backupOption)
            ? DataBackup::backup(dataDir, parser.value(backupOption), &error)
            : DataBackup::restore(parser.value(restoreOption), dataDir, &error);
        if (!done) {
            std::fprintf(stderr, "marevo-service: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    ServiceConfig config;
    bool portOk = false;
    // toUInt fails on text, signs and values beyond the unsigned range, and the 65535 check
    // catches the rest, so the quint16 cast below never truncates. Port 0 passes and, per the help
    // text, picks a free port.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return usageError(QStringLiteral("puerto no válido: %1").arg(parser.value(portOption)));
    config.port = quint16(port);
    config.dataDir = dataDir;
    if (parser.isSet(seedOption)) {
        // The seed name must be exactly "demo". The password comes only from the environment, and
        // when it is unset or empty the config keeps its own default.
        if (parser.value(seedOption) != u"demo")
            return usageError(
                QStringLiteral("semilla desconocida: %1 (solo existe «demo»)").arg(parser.value(seedOption)));
        config.seedDemo = true;
        if (const QString password = qEnvironmentVariable("MAREVO_DEMO_PASSWORD"); !password.isEmpty())
            config.demoPassword = password;
    }
    // Generated songs extend the demo world, so this option is refused without --seed demo. Counts
    // from 0 to 1000000 pass; "-5" and "2e3" do not.
    if (parser.isSet(seedSongsOption)) {
        if (!config.seedDemo)
            return usageError(QStringLiteral("--seed-songs necesita --seed demo"));
        bool countOk = false;
        const qlonglong count = parser.value(seedSongsOption).toLongLong(&countOk);
        if (!countOk || count < 0 || count > 1000000)
            return usageError(
                QStringLiteral("número de cantos no válido: %1").arg(parser.value(seedSongsOption)));
        config.seedSongs = qsizetype(count);
    }
    // The flag, even when empty, wins over MAREVO_SIGNING_KEY; per the help text, an empty key
    // turns the signature check off.
    config.signingKey
        = parser.isSet(keyOption) ? parser.value(keyOption).toUtf8() : qgetenv("MAREVO_SIGNING_KEY");

    config.aiEndpoint = parser.isSet(aiEndpointOption) ? parser.value(aiEndpointOption)
                                                       : qEnvironmentVariable("MAREVO_AI_ENDPOINT");
    config.aiModel
        = parser.isSet(aiModelOption) ? parser.value(aiModelOption) : qEnvironmentVariable("MAREVO_AI_MODEL");
    // Without an endpoint, the assistant settings are not validated and no API key is read.
    if (!config.aiEndpoint.isEmpty()) {
        // StrictMode refuses malformed URLs instead of guessing, and only http or https with a
        // host is accepted. For example, "localhost:8080" parses with the scheme "localhost" and
        // is refused.
        const QUrl endpoint(config.aiEndpoint, QUrl::StrictMode);
        if (!endpoint.isValid() || (endpoint.scheme() != u"http" && endpoint.scheme() != u"https")
            || endpoint.host().isEmpty())
            return usageError(QStringLiteral("dirección del modelo no válida: %1").arg(config.aiEndpoint));
        if (config.aiModel.isEmpty())
            return usageError(QStringLiteral("--ai-endpoint necesita --ai-model (o MAREVO_AI_MODEL)"));
        // Only from the environment: a command line is visible to other local users.
        config.aiApiKey = qgetenv("MAREVO_AI_API_KEY");
    }

    // A shutdown signal quits the event loop, so app.exec returns and main's locals, the service
    // included, are destroyed in reverse order.
    ShutdownSignals shutdown;
    QObject::connect(&shutdown, &ShutdownSignals::shutdownRequested, &app, &QCoreApplication::quit);

    ServiceCore service(config);
    // A failed start exits with status 1 and the service's message before anything reaches
    // standard output, so scripts never see an address line.
    if (!service.start()) {
        std::fprintf(stderr, "marevo-service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    // Standard output carries only the address line, which scripts read.
    if (service.demoLoaded())
        std::fprintf(stderr, "%s", qPrintable(DemoSeed::credentials(config.demoPassword)));
    std::printf("listening on %s\n", qPrintable(service.baseUrl()));
    // Flushes so that a script reading through a pipe gets the address now; piped standard output
    // is block-buffered, and exec would otherwise hold it back.
    std::fflush(stdout);
    return app.exec();
}
