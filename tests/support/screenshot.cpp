// marevo_screenshot OUT.png PATH [dark|light] [WIDTHxHEIGHT] [as=EMAIL]: starts the client offscreen at a
// path, waits until the page settles, and writes the main window to a PNG. For looking at screens in light
// and dark without a display.
#include "AppModules.h"
#include "HostSettings.h"
#include "UpdateCheck.h"

#include "AppearanceContext.h"
#include "AuthContext.h"
#include "HostAssets.h"
#include "WindowHost.h"
#include <QSslCertificate>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <qcorotask.h>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: marevo_screenshot OUT.png PATH [dark] [WxH] [as=EMAIL]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The media backend the executable chooses (host/main.cpp).
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QGuiApplication app(argc, argv);
    QString error;
    marevo::HostAssets::loadFonts(&error);
    QFont font(marevo::HostAssets::bodyFamily());
    font.setPixelSize(16);
    QGuiApplication::setFont(font);
    const QStringList args = app.arguments();
    const bool dark = args.contains(QStringLiteral("dark"));
    QSize size(1280, 800);
    for (const QString &a : args) {
        const auto parts = a.split(u'x');
        if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }

    // The dark theme goes through the appearance setting, as a user would choose it.
    if (dark)
        AppearanceContext::instance()->setTheme(QStringLiteral("dark"));
    else if (args.contains(QStringLiteral("light")))
        AppearanceContext::instance()->setTheme(QStringLiteral("light"));
    // The service and signing key come from the environment, as for the client itself.
    const auto settings = marevo::HostSettings::assemble(
        {QStringLiteral("marevo")}, QProcessEnvironment::systemEnvironment(), &error);
    if (settings)
        marevo::HostSettings::setCurrent(*settings);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    error = marevo::app::start(engine, args.at(2));
    // "as=EMAIL" signs in with the demo password, then opens the path again: a screen behind the
    // sign-in guard is captured signed in, not as the sign-in page it was sent to meanwhile.
    for (const QString &a : args) {
        if (a.startsWith(u"as=")) {
            [](QString email, QString path) -> QCoro::Task<> {
                const QString password
                    = qEnvironmentVariable("MAREVO_DEMO_PASSWORD", QStringLiteral("marevo-demo"));
                try {
                    co_await AuthContext::instance()->signIn(email, password);
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "sign-in as %s failed: %s\n", qPrintable(email), e.what());
                    co_return;
                }
                if (QQuickWindow *main = WindowHost::instance()->window(QStringLiteral("main"))) {
                    if (QObject *router = main->findChild<QObject *>(QStringLiteral("router")))
                        QMetaObject::invokeMethod(router, "replace", Q_ARG(QString, path));
                }
            }(a.mid(3), args.at(2));
        }
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // With an update endpoint named in the environment (and, for a private server, SHOT_EXTRA_CA
    // naming its authority's certificate), the update question is put as it is at a real start.
    if (settings && qEnvironmentVariableIsSet("MAREVO_UPDATE_URL") && !settings->updateUrl.isEmpty()) {
        marevo::update::UpdaterConfig update;
        update.manifestUrl = QUrl(settings->updateUrl);
        update.publicKey = settings->updateKey;
        update.runningVersion = QStringLiteral("1.0.3");
        update.extraCaCertificates = QSslCertificate::fromPath(qEnvironmentVariable("SHOT_EXTRA_CA"));
        UpdateCheck::instance()->start(update);
    }
    QQuickWindow *window = WindowHost::instance()->window(QStringLiteral("main"));
    window->resize(size);
    const int settle = qEnvironmentVariableIntValue("SHOT_SETTLE_MS") > 0
        ? qEnvironmentVariableIntValue("SHOT_SETTLE_MS")
        : 1500;
    QTimer::singleShot(settle, &app, [&] {
        const QImage image = window->grabWindow();
        app.exit(image.save(args.at(1)) ? 0 : 1);
    });
    return app.exec();
}
