#include "AppModules.h"
#include "BuildConfig.h"
#include "HostAssets.h"
#include "HostSettings.h"
#include "LocalStore.h"
#include "UpdateCheck.h"
#include "WindowHost.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <qcorotask.h>

namespace {

// Warnings from before the event loop runs, shown only when the start fails.
QStringList &earlyMessages()
{
    static QStringList messages;
    return messages;
}
bool running = false;

[[noreturn]] void failStart(const QString &error)
{
    std::fprintf(stderr, "error while running the application: %s\n", error.toLocal8Bit().constData());
    for (const QString &message : std::as_const(earlyMessages()))
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(101);
}

// A host that cannot run (no display, no platform plugin) ends with status 101 like any other
// start-up failure, instead of Qt's abort.
void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        failStart(message);
    if (type != QtCriticalMsg && type != QtWarningMsg)
        return;
    if (running)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    else
        earlyMessages().append(message);
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    qInstallMessageHandler(messageHandler);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString error;
    const auto settings = marevo::HostSettings::assemble(arguments, environment, &error);
    if (!settings)
        failStart(error);
    marevo::HostSettings::setCurrent(*settings);

    QGuiApplication::setApplicationName(QString::fromUtf8(marevo::build::productName));
    QGuiApplication::setApplicationVersion(QString::fromUtf8(marevo::build::version));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(marevo::build::identifier));
    // Video plays through the FFmpeg backend: it handles HLS and files without extra system plugins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    if (!marevo::HostAssets::loadFonts(&error))
        failStart(error);
    QFont font(marevo::HostAssets::bodyFamily());
    font.setPixelSize(16);
    QGuiApplication::setFont(font);
    QIcon icon;
    for (int size : {32, 128, 256})
        icon.addFile(marevo::HostAssets::iconPath(size), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);

    QQmlApplicationEngine engine;
    error = marevo::app::start(engine, settings->startPath);
    if (!error.isEmpty())
        failStart(error);
    WindowHost *host = WindowHost::instance();

    // One update check per run, once the window is up. Without a public key nothing could be
    // verified, so there is nothing to offer and no question is put.
    if (!settings->updateUrl.isEmpty() && !settings->updateKey.isEmpty()
        && environment.value(QStringLiteral("MAREVO_STARTUP_PROBE")) != u"1") {
        marevo::update::UpdaterConfig update;
        update.manifestUrl = QUrl(settings->updateUrl);
        update.publicKey = settings->updateKey;
        update.runningVersion = QString::fromUtf8(marevo::build::version);
        update.executablePath = QCoreApplication::applicationFilePath();
        update.arguments = arguments.mid(1);
        QTimer::singleShot(0, &app, [update] { UpdateCheck::instance()->start(update); });
    }

    // Benchmarks ask for one line at the first frame of the main window, then the process ends.
    if (environment.value(QStringLiteral("MAREVO_STARTUP_PROBE")) == u"1") {
        QQuickWindow *window = host->window(QStringLiteral("main"));
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [&] {
                std::printf("first-frame-ms %lld rss-kb %ld\n", static_cast<long long>(sinceStart.elapsed()),
                    residentKilobytes());
                std::fflush(stdout);
                QTimer::singleShot(0, &app, &QGuiApplication::quit);
            },
            Qt::SingleShotConnection);
    }

    running = true;
    earlyMessages().clear();
    const int status = app.exec();

    // Let pending credential-store writes finish before the process ends.
    LocalStore *store = LocalStore::instance();
    if (store->hasPendingWrites()) {
        QEventLoop loop;
        QObject::connect(store, &LocalStore::writesFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return status;
}
